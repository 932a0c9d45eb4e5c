/*
 * Turns one picture file into a library presentation. import_image first checks that the file
 * opens as a regular file. It then has canvas_edit::import_image store the picture under the
 * library root with a freshly generated item id. Finally it wraps the stored reference in a
 * presentation with a single blank slide holding one full-frame image. The title comes from the
 * file stem, with a fixed fallback, and failures come back as localised user text.
 */
#include "kelvra/appcore/import/picture_files.hpp"

#include "import/read_error.hpp"
#include "import/text_decoding.hpp"
#include "text/ascii.hpp"

#include "kelvra/appcore/canvas/canvas_media.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/file_io.hpp"
#include "kelvra/lyrics/text.hpp"

namespace kelvra::appcore {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view untitled_picture = "Bilde";

// PNG and JPEG are stored as they are; other kinds must be converted.
bool needs_conversion(const fs::path& path)
{
    // Lower-casing first lets ".PNG" or ".Jpeg" count as storable as they are; any other
    // extension, or none at all, needs conversion.
    const auto extension = ascii_lower(path.extension().string());
    return extension != ".jpg" && extension != ".jpeg" && extension != ".png";
}

std::string title_of(const fs::path& path)
{
    const auto name = path.filename().string();
    // A path ending in a separator has an empty file name, and "." and ".." name no file, so these
    // get the fixed title.
    if (name.empty() || name == "." || name == "..")
        return std::string(untitled_picture);
    const auto stem = path.filename().stem().string();
    // A stem that lossy_utf8 changes (it is not valid UTF-8) or that is only white space also
    // falls back to the fixed title.
    if (lossy_utf8(stem) != stem || lyrics::trim(stem).empty())
        return std::string(untitled_picture);
    return stem;
}

model::Presentation one_picture(const model::ItemId& id, std::string title, std::string picture)
{
    auto presentation = model::Presentation::create(std::move(title));
    // The presentation takes the same id the picture was stored under in import_image.
    presentation.id = id;
    auto slide = model::CanvasSlide::blank();
    // One element covers the whole 1920×1080 frame, and Contain fitting keeps the entire picture
    // visible.
    slide.elements.push_back(model::Element::create(
        model::Frame { 0, 0, 1920, 1080 },
        model::ElementKind { model::CanvasImage { std::move(picture), model::ImageFit::Contain } }));
    presentation.slides = { std::move(slide) };
    return presentation;
}

}

std::expected<model::Presentation, std::string> import_image(const fs::path& path, const model::Library& library)
{
    // A file that cannot be opened is a read failure whatever its kind; past
    // that, a picture that must be converted fails for its contents.
    if (auto opened = base::open_regular_file(path); !opened)
        return std::unexpected(read_error_text(opened.error()));
    // The id is made before storing so the stored file and the presentation share it.
    const auto id = model::ItemId::generate();
    auto stored = canvas_edit::import_image(library.root(), id, path);
    if (!stored) {
        // A failed store of a PNG or JPEG is reported as a read error, and of any other kind as a
        // conversion error, both carrying the store's message.
        const auto key = needs_conversion(path) ? "import.error.image_convert" : "import.error.read";
        return std::unexpected(i18n::tf(key, { { "error", stored.error().message } }));
    }
    return one_picture(id, title_of(path), std::move(*stored));
}

}
