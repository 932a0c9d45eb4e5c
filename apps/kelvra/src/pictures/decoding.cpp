/*
 * Reads picture files through QImageReader, taking the format from the file's extension. The
 * caller's Reduce callback is asked for the size to read at. to_bgra converts the result to
 * ARGB32.
 */
#include "pictures/decoding.hpp"

#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace kelvra::console::pictures {

void allow_camera_pictures()
{
    static std::once_flag raised;
    // A 100-megapixel picture decodes to 400 MB.
    std::call_once(raised, [] { QImageReader::setAllocationLimit(1024); });
}

QSize fitted(QSize size, QSize box)
{
    // The smaller ratio makes the whole picture fit. Example: 4000×3000 in 512×512 scales by 0.128
    // to 512×384.
    const double scale = std::min(static_cast<double>(box.width()) / size.width(),
        static_cast<double>(box.height()) / size.height());
    const auto side = [&](int length) { return std::max(1, static_cast<int>(std::lround(length * scale))); };
    return QSize(side(size.width()), side(size.height()));
}

std::expected<QImage, std::string> read_picture(const std::filesystem::path& path, const Reduce& reduce)
{
    allow_camera_pictures();
    const QString name = QString::fromStdString(path.string());
    QByteArray format = QString::fromStdString(path.extension().string()).mid(1).toLower().toLatin1();
    QImageReader reader(name, format);
    const QSize size = reader.size();
    // When the reader knows the size up front, the picture is reduced while decoding. Otherwise it
    // is decoded in full and scaled afterwards.
    if (size.isValid()) {
        const QSize wanted = reduce(size);
        if (wanted != size)
            reader.setScaledSize(wanted);
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::unexpected(reader.errorString().toStdString());
    if (!size.isValid()) {
        const QSize wanted = reduce(image.size());
        if (wanted != image.size())
            image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

QImage to_bgra(QImage image)
{
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    return image;
}

}
