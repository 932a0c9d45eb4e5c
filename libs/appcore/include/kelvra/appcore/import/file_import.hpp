#pragma once

// Turning dropped or chosen paths into library items: which importer reads
// each file, the walk through dropped folders, and the run that imports the
// files one after another with progress reports and a cancel flag. Every file
// gives one result: its items or one line saying why not.

#include "kelvra/bible/model.hpp"
#include "kelvra/model/canvas.hpp"
#include "kelvra/model/deck.hpp"
#include "kelvra/model/deck_stage.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/media.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/store.hpp"

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvra::appcore {

// One new library item.
using Imported = std::variant<model::Song, kelvra::bible::Translation, model::Deck, model::MediaItem, model::Presentation>;

// A file's items, or the user text of why it gave none.
using ImportResult = std::expected<std::vector<Imported>, std::string>;

struct FileImport {
    ImportResult result;
    std::filesystem::path path;
};

// The readers of text-based files: songs and Bibles.
enum class TextFormat { ChordPro, PlainText, OpenLyrics, Zefania, Osis, Kbib };

struct Importer {
    enum class Kind { Text, Deck, Media, Image };
    Kind kind = Kind::Text;
    TextFormat format = TextFormat::ChordPro; // Text only

    friend bool operator==(const Importer&, const Importer&) = default;
};

// What one run does: import new files and folders, or rebuild one deck from
// its recorded source or a replacement.
struct ImportJob {
    struct Files {
        std::vector<std::filesystem::path> paths;
    };
    struct Reimport {
        model::ItemId deck;
        std::optional<std::filesystem::path> source;
    };
    std::variant<Files, Reimport> value;
};

struct ImportProgress {
    std::optional<std::uint64_t> size; // set for regular files
    std::string name;
    std::optional<std::filesystem::path> slide_file; // a slide picture just written
    std::optional<model::Stage> stage; // set by deck imports
    std::size_t index = 0;
    std::size_t total = 0;
    std::optional<model::DeckKind> kind; // set for decks
};

using ProgressCallback = std::function<void(const ImportProgress&)>;

// What the importers of one run share. The cancel flag and the progress
// callback are shared with whoever cancels or watches the run.
struct ImportContext {
    model::Library library;
    std::optional<std::filesystem::path> pdfium_library;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::shared_ptr<const ProgressCallback> progress; // may be empty

    // A clear cancel flag and no progress callback.
    static ImportContext create(model::Library library);

    // A context for another run that shares this one's library, cancel flag
    // and progress callback.
    ImportContext new_session() const;

    bool cancelled() const { return cancel && cancel->load(); }
};

std::vector<FileImport> run_import(const ImportJob& job, const ImportContext& context);

// Imports the paths in order; a folder gives the songs and Bibles found
// within it. Stops before the next file once the cancel flag is set.
std::vector<FileImport> import_files(const std::vector<std::filesystem::path>& paths, const ImportContext& context);

// The importer for a file by its extension (lower-cased), and for XML by its
// root element; none when the file is of no known kind.
std::optional<Importer> importer_for(const std::filesystem::path& path);

// Gathers the files below a dropped folder: hidden names are skipped, linked
// folders are not entered, and folders deeper than 16 levels are ignored.
void collect_at(const std::filesystem::path& folder, std::vector<std::filesystem::path>& out, unsigned depth);

// The file opened for reading through an 8192-byte buffer; only regular
// files are opened.
std::expected<std::unique_ptr<std::ifstream>, std::string> open_reader(const std::filesystem::path& path);

// Reads a file with one of the text readers.
ImportResult read_with(TextFormat format, const std::filesystem::path& path);

}
