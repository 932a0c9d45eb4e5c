#pragma once

// The checklist the import sheet shows while files are imported, and the
// texts of its result page: built from the run's progress reports, with no
// user interface of its own. All texts are in the interface language.

#include "kelvra/appcore/import/file_import.hpp"
#include "kelvra/appcore/import/import_summary.hpp"
#include "kelvra/model/deck.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::appcore {

enum class StepState { Waiting, Active, Done };

struct Step {
    std::string label;
    StepState state = StepState::Waiting;

    friend bool operator==(const Step&, const Step&) = default;
};

// Who turns a PowerPoint deck into pictures.
struct ConverterPhase {
    enum class Kind { Looking, Converting, Converted, Simplified };
    Kind kind = Kind::Looking;
    model::DeckRenderer app = model::DeckRenderer::Builtin; // Converting and Converted

    friend bool operator==(const ConverterPhase&, const ConverterPhase&) = default;
};

// The progress of the deck being imported.
struct DeckSteps {
    std::optional<std::uint64_t> size;
    std::optional<std::size_t> total; // slides, once known
    std::string name;
    std::vector<std::filesystem::path> slides; // pictures written so far
    std::size_t rendered = 0;
    ConverterPhase converter;
    bool notes = false;
    bool finished = false;
    model::DeckKind kind = model::DeckKind::Pdf;

    // The deck's checklist.
    std::vector<Step> steps() const;
    // "12 slides · 3.4 MB", or whichever half is known.
    std::string detail() const;

    friend bool operator==(const DeckSteps&, const DeckSteps&) = default;
};

// The progress of one run. The console keeps it behind a lock and draws
// from a copy.
struct ImportSteps {
    std::optional<std::size_t> current;
    std::optional<DeckSteps> deck;
    std::vector<std::string> done;
    std::optional<std::string> current_name;
    std::size_t total = 0;
    bool finished = false;

    void apply(const ImportProgress& progress);
    // The files' checklist: the finished ones, the current one and how many
    // are left.
    std::vector<Step> file_steps() const;
    // After the run: the deck's pictures become those of the first deck
    // the run brought, as stored under the library's media folder.
    void commit_images(const std::vector<FileImport>& results, const std::filesystem::path& media_folder);

    friend bool operator==(const ImportSteps&, const ImportSteps&) = default;
};

// A renderer's name as the operator knows it.
std::string renderer_name(model::DeckRenderer renderer);

// "999 byte", "1.0 kB", "10 kB", "1.5 MB" (with a decimal comma outside
// English).
std::string format_size(std::uint64_t bytes, bool english);

// "3 imported · 2 need attention"; empty when nothing came and nothing failed.
std::string import_tally(std::size_t imported, std::size_t failures);

// One file that gave no item, with whether trying again may help and
// whether it failed for want of access.
struct FailureRow {
    std::string path;
    std::string name;
    std::string message;
    bool retry = false;
    bool needs_access = false;

    friend bool operator==(const FailureRow&, const FailureRow&) = default;
};

FailureRow failure_row(const std::filesystem::path& path, std::string message);

// What the result page of an import shows.
struct ImportOutcome {
    std::string tally;
    std::vector<std::string> names; // songs, decks, media, presentations, then Bibles
    std::vector<model::ItemId> new_items; // what may go into the service; none after a cancel
    std::vector<FailureRow> failures;
    std::optional<std::string> single; // the one item that came cleanly

    friend bool operator==(const ImportOutcome&, const ImportOutcome&) = default;
};

ImportOutcome import_outcome(const ImportSummary& summary, bool cancelled);

// The label of the button that adds the items to the service, or to a new
// one when none is open.
std::string add_label(std::size_t count, const std::optional<std::string>& service);

}
