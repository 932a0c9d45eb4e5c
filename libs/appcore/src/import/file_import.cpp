/*
 * Turns dropped paths into imported items. expand turns each folder into a sorted list of
 * text-format files found by collect_at; any other path becomes a single entry. import_files then
 * walks the entries: it checks for cancellation, reports progress, and runs run_importer,
 * producing one FileImport per entry whether it succeeded or failed. importer_for chooses the
 * importer from the lower-cased extension and sniffs the content only for .xml. Text, image and
 * media imports each yield one item, while decks and reimports come back as unsupported. Failures
 * travel as localized message strings.
 */
#include "kelvra/appcore/import/file_import.hpp"

#include "import/read_error.hpp"
#include "import/text_decoding.hpp"
#include "text/ascii.hpp"

#include "kelvra/appcore/import/bible_files.hpp"
#include "kelvra/appcore/import/picture_files.hpp"
#include "kelvra/appcore/import/song_files.hpp"
#include "kelvra/appcore/media/import.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/file_io.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace kelvra::appcore {

namespace fs = std::filesystem;

namespace {

// Folders below a dropped folder are entered down to this depth.
constexpr unsigned deepest_folder = 16;

// The lower-cased extension of a file's name; none for a name without one.
std::optional<std::string> extension_of(const fs::path& path)
{
    const auto name = path.filename().string();
    // Empty names and the "." and ".." entries have no extension.
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    const auto dot = name.rfind('.');
    // A leading dot, as in ".txt", counts as a hidden name without an extension. "song.CHO" yields
    // "cho" below.
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    const auto extension = name.substr(dot + 1);
    // An extension that lossy UTF-8 conversion would change is treated as having no extension, so
    // it never matches a format.
    if (lossy_utf8(extension) != extension)
        return std::nullopt;
    return ascii_lower(extension);
}

std::optional<Importer> importer_for_xml(const fs::path& path)
{
    // For .xml the content decides between OpenLyrics, Zefania and OSIS. An unrecognized file gets
    // no importer and is reported as unsupported.
    const auto kind = sniff_xml_file(path);
    if (!kind)
        return std::nullopt;
    switch (*kind) {
    case XmlKind::OpenLyrics:
        return Importer { Importer::Kind::Text, TextFormat::OpenLyrics };
    case XmlKind::Zefania:
        return Importer { Importer::Kind::Text, TextFormat::Zefania };
    case XmlKind::Osis:
        return Importer { Importer::Kind::Text, TextFormat::Osis };
    }
    return std::nullopt;
}

bool is_one_of(std::string_view extension, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), extension) != names.end();
}

std::optional<model::DeckKind> deck_kind(const fs::path& path)
{
    // Uses the same deck extensions as importer_for and only labels progress; a path without an
    // extension compares as "".
    const auto extension = extension_of(path).value_or("");
    if (extension == "pdf")
        return model::DeckKind::Pdf;
    if (extension == "pptx")
        return model::DeckKind::Pptx;
    if (extension == "htm" || extension == "html")
        return model::DeckKind::Html;
    return std::nullopt;
}

std::string unsupported()
{
    return std::string(i18n::t_in(i18n::current_language(), "import.error.unsupported"));
}

template <typename Item>
ImportResult one(std::expected<Item, std::string> item)
{
    // Wraps a single successful item as a one-element list, or passes its message through as the
    // failure.
    if (!item)
        return std::unexpected(std::move(item.error()));
    return std::vector<Imported> { Imported { std::move(*item) } };
}

// Only regular files are handed to an importer: a FIFO or a device would
// block the import thread or feed it endless bytes.
std::optional<std::string> not_a_regular_file(const fs::path& path)
{
    std::error_code error;
    const auto status = fs::status(path, error);
    // When the status cannot be read the path is let through, and the reader's own open reports
    // the error.
    if (error || fs::is_regular_file(status))
        return std::nullopt;
    return read_error_text(base::ReadError { .kind = base::ReadError::Kind::NotRegular });
}

ImportResult run_importer(const std::optional<Importer>& importer, const fs::path& path, const ImportContext& context)
{
    // A path without an importer fails as unsupported before the file is touched.
    if (!importer)
        return std::unexpected(unsupported());
    if (auto refused = not_a_regular_file(path))
        return std::unexpected(std::move(*refused));
    switch (importer->kind) {
    case Importer::Kind::Text:
        return read_with(importer->format, path);
    case Importer::Kind::Image:
        return one(import_image(path, context.library));
    case Importer::Kind::Media: {
        // A context without a cancel flag gets a local flag that stays false for the duration of
        // the call.
        const std::atomic<bool> never { false };
        return one(import_media(path, context.library, context.cancel ? *context.cancel : never));
    }
    case Importer::Kind::Deck:
        // Decks are read once their importer stands; until then they are
        // named but refused.
        break;
    }
    return std::unexpected(unsupported());
}

// Pairs a path with the importer chosen during expansion; importer is empty when the file is
// unsupported.
struct Entry {
    fs::path path;
    std::optional<Importer> importer;
};

std::vector<Entry> expand(const std::vector<fs::path>& paths)
{
    std::vector<Entry> entries;
    for (const auto& path : paths) {
        std::error_code error;
        // A path that is not a folder, or whose status fails, becomes one entry. Its importer may
        // be empty, and it is then reported as a failure.
        if (!fs::is_directory(fs::status(path, error)) || error) {
            entries.push_back({ path, importer_for(path) });
            continue;
        }
        std::vector<fs::path> found;
        collect_at(path, found, 0);
        // Sorting makes files import in path order, whatever order the directory listing gives.
        std::stable_sort(found.begin(), found.end());
        for (auto& file : found) {
            auto importer = importer_for(file);
            // Inside folders only text formats are kept. Pictures, media, decks and unknown files
            // in a dropped folder are skipped without a failure row, while the same files dropped
            // directly are imported or reported.
            if (importer && importer->kind == Importer::Kind::Text)
                entries.push_back({ std::move(file), importer });
        }
    }
    return entries;
}

ImportProgress progress_of(const Entry& entry, std::size_t index, std::size_t total)
{
    ImportProgress progress;
    progress.name = display_name(entry.path);
    progress.index = index;
    progress.total = total;
    // The deck kind is set only for deck entries, which lets ImportSteps start its deck steps.
    if (entry.importer && entry.importer->kind == Importer::Kind::Deck)
        progress.kind = deck_kind(entry.path);
    std::error_code error;
    // The size is filled in only for regular files whose size can be read; otherwise it stays
    // unset.
    if (fs::is_regular_file(fs::status(entry.path, error)) && !error) {
        const auto size = fs::file_size(entry.path, error);
        if (!error)
            progress.size = size;
    }
    return progress;
}

}

ImportContext ImportContext::create(model::Library library)
{
    // Takes ownership of the library and starts with a new shared atomic flag set to false.
    return ImportContext { std::move(library), std::nullopt, std::make_shared<std::atomic<bool>>(false), nullptr };
}

ImportContext ImportContext::new_session() const
{
    return *this;
}

std::optional<Importer> importer_for(const fs::path& path)
{
    const auto extension = extension_of(path);
    if (!extension)
        return std::nullopt;
    // Each extension maps to exactly one importer kind; only .xml looks inside the file.
    if (is_one_of(*extension, { "cho", "crd", "chopro", "chordpro" }))
        return Importer { Importer::Kind::Text, TextFormat::ChordPro };
    if (*extension == "txt")
        return Importer { Importer::Kind::Text, TextFormat::PlainText };
    if (*extension == "xml")
        return importer_for_xml(path);
    if (*extension == "kbib")
        return Importer { Importer::Kind::Text, TextFormat::Kbib };
    if (is_one_of(*extension, { "pdf", "pptx", "htm", "html" }))
        return Importer { Importer::Kind::Deck };
    if (is_one_of(*extension, { "jpg", "jpeg", "png", "heic", "heif", "webp" }))
        return Importer { Importer::Kind::Image };
    // Any remaining extension that the model's media table recognizes becomes a media import.
    if (model::media_kind_for_extension(*extension))
        return Importer { Importer::Kind::Media };
    return std::nullopt;
}

void collect_at(const fs::path& folder, std::vector<fs::path>& out, unsigned depth)
{
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        return;
    // Errors are reported through the error code. A listing error ends the walk and keeps the
    // paths collected so far.
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error)
            return;
        const auto& entry = *entries;
        const auto path = folder / entry.path().filename();
        // Dot-prefixed entries are skipped, whether they are files or folders.
        if (path.filename().string().starts_with("."))
            continue;
        std::error_code type_error;
        // symlink_status does not follow links, so a link to a folder is never entered; a link is
        // kept only when it resolves to a regular file.
        const auto type = entry.symlink_status(type_error).type();
        if (type_error)
            continue;
        if (type == fs::file_type::directory) {
            // The dropped folder is depth 0. Sub-folders are entered while depth is below 16, and
            // anything deeper is ignored.
            if (depth < deepest_folder)
                collect_at(path, out, depth + 1);
        } else if (type == fs::file_type::symlink) {
            if (fs::is_regular_file(fs::status(path, type_error)) && !type_error)
                out.push_back(path);
        } else {
            // Every other type is collected, including non-regular ones; run_importer's
            // regular-file check refuses those later.
            out.push_back(path);
        }
    }
}

std::expected<std::unique_ptr<std::ifstream>, std::string> open_reader(const fs::path& path)
{
    // Checked first so that a FIFO never blocks the open below.
    if (auto checked = base::open_regular_file(path); !checked)
        return std::unexpected(read_error_text(checked.error()));
    auto reader = std::make_unique<std::ifstream>();
    reader->open(path, std::ios::binary);
    if (!reader->is_open())
        return std::unexpected(io_reason(std::error_code(errno, std::system_category())));
    return reader;
}

ImportResult read_with(TextFormat format, const fs::path& path)
{
    switch (format) {
    case TextFormat::ChordPro:
        return one(import_chordpro(path));
    case TextFormat::PlainText:
        return one(import_plaintext(path));
    case TextFormat::OpenLyrics:
        return one(import_openlyrics(path));
    case TextFormat::Zefania:
        return one(import_zefania(path));
    case TextFormat::Osis:
        return one(import_osis(path));
    case TextFormat::Kbib:
        return one(import_kbib(path));
    }
    return std::unexpected(unsupported());
}

std::vector<FileImport> import_files(const std::vector<fs::path>& paths, const ImportContext& context)
{
    const auto entries = expand(paths);
    std::vector<FileImport> results;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        // Cancellation is checked before each file starts. Entries that never started produce no
        // result, so results can be shorter than entries.
        if (context.cancelled())
            break;
        const auto& entry = entries[index];
        // The progress callback is optional and its function may be empty, so both are checked.
        // Each file is reported before it runs, with a zero-based index.
        if (context.progress && *context.progress)
            (*context.progress)(progress_of(entry, index, entries.size()));
        results.push_back({ run_importer(entry.importer, entry.path, context), entry.path });
    }
    return results;
}

std::vector<FileImport> run_import(const ImportJob& job, const ImportContext& context)
{
    if (const auto* files = std::get_if<ImportJob::Files>(&job.value))
        return import_files(files->paths, context);
    // Decks are rebuilt once their importer stands.
    const auto& reimport = std::get<ImportJob::Reimport>(job.value);
    // A reimport yields one failure; its path is empty when the job has no source.
    return { FileImport { std::unexpected(unsupported()), reimport.source.value_or(fs::path()) } };
}

}
