#pragma once

// The running-order builder's view of the open service: one row per entry
// with its kind, slide count, estimated length, readiness and song order
// chips, and the service's count, slide and length texts.

#include "kelvra/appcore/core/items.hpp"
#include "kelvra/appcore/core/song_items.hpp"
#include "kelvra/model/date.hpp"
#include "kelvra/model/deck.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/canvas.hpp"
#include "kelvra/model/media.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/theme.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra::appcore {

// The kind of a running-order row; the order is the stored value 0 to 7.
enum class EntryKind : std::uint8_t { Heading, Song, Deck, Scripture, Presentation, Video, Audio, Missing };

// The catalogue key of the kind's label ("program.kind.song").
std::string_view kind_label_key(EntryKind kind);

// One row of the running order as the view rebuild makes it.
struct EntryRow {
    std::string title;
    std::optional<std::string> detail;
    std::optional<std::string> from; // "From {name} · {kind}" for an item from the inbox
    std::optional<std::string> note; // the operator note, trimmed; absent when blank
    std::optional<model::ItemId> item; // a passage's id for scripture; absent for headings
    bool focused = false;
    bool live = false;
    bool changed = false; // changed elsewhere while not focused
    EntryKind kind = EntryKind::Heading;

    friend bool operator==(const EntryRow&, const EntryRow&) = default;
};

// A section of a song, for the order editor.
struct SectionChip {
    std::string label;
    model::SectionId id;

    friend bool operator==(const SectionChip&, const SectionChip&) = default;
};

namespace program {

// A run-sheet status (the first five, in the run sheet's order) or the
// row's own state.
enum class Readiness : std::uint8_t {
    Found,
    MissingSong,
    MissingSlides,
    MissingVideo,
    Check,
    Ready,
    FileMissing,
    NoText,
    NoSlides,
    FontMissing,
};

// The catalogue key of the row's badge; none for Ready.
std::optional<std::string_view> readiness_label_key(Readiness readiness);

// A section chip of a song entry, marked when this service's order differs.
struct ProgramChip {
    std::string label;
    bool changed = false;

    friend bool operator==(const ProgramChip&, const ProgramChip&) = default;
};

struct ProgramRow {
    std::uint64_t index = 0;
    EntryKind kind = EntryKind::Heading;
    std::string title;
    std::optional<model::ItemId> item;
    std::optional<std::string> detail;
    std::optional<std::string> from;
    bool focused = false;
    bool live = false;
    model::EntryNotes notes;
    std::optional<std::uint64_t> slides;
    std::uint64_t duration_secs = 0;
    Readiness readiness = Readiness::Ready;
    std::optional<std::string> missing_text;
    bool missing = false;
    std::vector<ProgramChip> chips;
    std::vector<SectionChip> order;
    std::vector<SectionChip> sections;
    std::vector<std::uint64_t> section_lines;
    bool order_changed = false;
    bool theme_overridden = false;
    std::optional<std::string> theme_name;

    friend bool operator==(const ProgramRow&, const ProgramRow&) = default;
};

struct ProgramView {
    model::ItemId service;
    std::string name;
    std::string subtitle;
    std::string summary;
    std::vector<ProgramRow> rows;
    std::optional<std::string> duplicated_from;
    std::optional<std::string> length;
    std::uint64_t entry_count = 0;
    std::uint64_t ready_count = 0;
    std::optional<model::Date> date;
    bool is_duplicate_source = false;

    friend bool operator==(const ProgramView&, const ProgramView&) = default;
};

// Slides of a song in an order; the core passes its cached counts.
using SlideCount = std::function<std::uint64_t(const model::Song&, std::span<const model::SectionId>)>;

// What the view rebuild hands over.
struct ProgramInput {
    const model::Service& service;
    std::span<const EntryRow> rows;
    const SongItems& songs;
    const Items<model::Deck>& decks;
    const Items<model::Presentation>& presentations;
    const Items<model::MediaItem>& media_items;
    std::span<const model::Theme> themes;
    std::optional<model::ItemId> default_theme;
    // Run-sheet statuses by entry position; empty until run sheets are read.
    std::span<const std::pair<std::size_t, Readiness>> plan_statuses;
    bool is_duplicate_source = false;
    SlideCount slide_count; // may be empty: the slides are built
};

ProgramView program_view(const ProgramInput& input);

// One flag per element of `after`: true when it is not part of the longest
// common subsequence with `before`.
std::vector<bool> changed_chips(std::span<const model::SectionId> before, std::span<const model::SectionId> after);

}

}
