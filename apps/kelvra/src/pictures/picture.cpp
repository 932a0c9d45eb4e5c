/*
 * Wraps a pixel vector in a QImage without copying. The vector moves to the heap, and the image's
 * cleanup callback deletes it once Qt releases the image data.
 */
#include "pictures/picture.hpp"

namespace kelvra::console::pictures {

std::shared_ptr<const QImage> bgra_image(std::vector<std::uint8_t> bgra, std::uint32_t width, std::uint32_t height)
{
    auto* bytes = new std::vector<std::uint8_t>(std::move(bgra));
    const auto free_bytes = [](void* held) { delete static_cast<std::vector<std::uint8_t>*>(held); };
    // Rows are packed with no padding: each row is width × 4 bytes.
    return std::make_shared<const QImage>(bytes->data(), static_cast<int>(width), static_cast<int>(height),
        static_cast<qsizetype>(width) * 4, QImage::Format_ARGB32, free_bytes, bytes);
}

}
