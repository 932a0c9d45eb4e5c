/*
 * Builds the display model for a service's running order. Each service entry is paired with the
 * precomputed EntryRow at the same index. fill_entry looks up the referenced song, deck,
 * presentation or media item to learn its slide count, media length and song arrangement.
 * readiness_of and duration_of then turn those facts into a status and an estimated time per row.
 * program_view totals non-heading rows into counts, a summary line and a length label.
 * changed_chips marks which sections of a song's effective order differ from the song's own
 * arrangement.
 */
#include "kelvra/appcore/program/program_view.hpp"

#include "kelvra/appcore/program/dates.hpp"
#include "kelvra/appcore/slides/focused.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/overloaded.hpp"
#include "kelvra/lyrics/text.hpp"
#include "kelvra/show/build.hpp"
#include "kelvra/show/state.hpp"

#include <algorithm>

namespace kelvra::appcore {

std::string_view kind_label_key(EntryKind kind)
{
    switch (kind) {
    // Heading entries map to the "header" label key.
    case EntryKind::Heading: return "program.kind.header";
    case EntryKind::Song: return "program.kind.song";
    case EntryKind::Deck: return "program.kind.deck";
    case EntryKind::Scripture: return "program.kind.scripture";
    case EntryKind::Presentation: return "program.kind.presentation";
    case EntryKind::Video: return "program.kind.video";
    case EntryKind::Audio: return "program.kind.audio";
    case EntryKind::Missing: return "program.kind.missing";
    }
    // Fallback for a value outside the named enumerators.
    return "program.kind.missing";
}

namespace program {
namespace {

// What one entry adds beyond its row.
struct EntryFacts {
    // Left absent when the slide count is unknown, as for a missing presentation file. This
    // differs from a known count of zero.
    std::optional<std::uint64_t> slides;
    // Set only for media entries whose media item is found.
    std::optional<std::uint64_t> media_ms;
    Readiness own = Readiness::Ready; // a deck's missing fonts
    bool song = false;
    // True when no section of the song has any lines, including a song with no sections.
    bool song_without_text = false;
};

// Keeps the order of `order` and silently drops ids that the song has no section for.
std::vector<SectionChip> chips_of(const model::Song& song, std::span<const model::SectionId> order)
{
    std::vector<SectionChip> chips;
    for (const model::SectionId& id : order) {
        const auto found = std::find_if(song.sections.begin(), song.sections.end(),
                                        [&](const model::Section& section) { return section.id == id; });
        if (found != song.sections.end())
            chips.push_back({ found->label, id });
    }
    return chips;
}

// A theme override that names no known theme falls back to the default theme. If neither is found,
// the result is nullopt.
std::optional<std::string> theme_name(const ProgramInput& input, const std::optional<model::ItemId>& override_)
{
    const auto name_of = [&](const model::ItemId& id) -> std::optional<std::string> {
        for (const model::Theme& theme : input.themes) {
            if (theme.id == id)
                return theme.name;
        }
        return std::nullopt;
    };
    if (override_) {
        if (std::optional<std::string> name = name_of(*override_))
            return name;
    }
    return input.default_theme ? name_of(*input.default_theme) : std::nullopt;
}

void fill_song(const ProgramInput& input, const model::Song& song, const model::ItemEntry& entry, ProgramRow& row,
               EntryFacts& facts)
{
    const std::vector<model::SectionId> own = song.effective_arrangement();
    const std::vector<model::SectionId> order = effective_arrangement(song, entry.arrangement_override);
    // changed[at] is indexed by position in order. It lines up with row.order only because
    // chips_of drops nothing here.
    const std::vector<bool> changed = changed_chips(own, order);
    // The effective order names only sections the song has.
    row.order = chips_of(song, order);
    for (std::size_t at = 0; at < row.order.size(); ++at) {
        std::string label(lyrics::trim(show::short_label(row.order[at].label)));
        // Sections whose short label trims to empty get no chip, so chips can be fewer than
        // row.order.
        if (!label.empty())
            row.chips.push_back({ std::move(label), changed[at] });
    }
    row.order_changed = own != order;
    for (const model::Section& section : song.sections) {
        row.sections.push_back({ section.label, section.id });
        row.section_lines.push_back(section.lines.size());
    }
    row.theme_overridden = entry.theme_override.has_value();
    row.theme_name = theme_name(input, entry.theme_override);

    facts.song = true;
    facts.song_without_text = std::all_of(song.sections.begin(), song.sections.end(),
                                          [](const model::Section& section) { return section.lines.empty(); });
    // An injected slide counter takes precedence. Without one, the slides are built with the
    // song's own lines per slide.
    facts.slides = input.slide_count ? input.slide_count(song, order)
                                     : show::build_song(song, order, song.lines_per_slide).slides.size();
}

EntryFacts fill_entry(const ProgramInput& input, const model::ServiceEntry& entry, ProgramRow& row)
{
    EntryFacts facts;
    std::visit(base::overloaded {
                   [](const model::HeaderEntry&) {},
                   [&](const model::ItemEntry& item) {
                       row.notes = item.notes;
                       // An item entry's id is tried as a song first and then as a deck. If
                       // neither is found, the row is marked missing.
                       if (const model::Song* song = input.songs.get(item.item)) {
                           fill_song(input, *song, item, row, facts);
                       } else if (const model::Deck* deck = input.decks.get(item.item)) {
                           facts.slides = deck->slides.size();
                           facts.own = deck->missing_fonts.empty() ? Readiness::Ready : Readiness::FontMissing;
                       } else {
                           row.missing = true;
                       }
                   },
                   [&](const model::PresentationEntry& item) {
                       row.notes = item.notes;
                       // A presentation or media file that is not found leaves the facts empty and
                       // does not mark the row missing.
                       if (const model::Presentation* presentation = input.presentations.get(item.item))
                           facts.slides = presentation->slides.size();
                   },
                   [&](const model::MediaEntry& item) {
                       row.notes = item.notes;
                       if (const model::MediaItem* media = input.media_items.get(item.item))
                           facts.media_ms = media->duration_ms;
                   },
                   [&](const model::ScriptureEntry& item) { row.notes = item.notes; },
               },
               entry.value);
    return facts;
}

Readiness readiness_of(const ProgramRow& row, const EntryFacts& facts)
{
    // Compares the optional with zero, so this is true only for a known count of zero. An unknown
    // count never yields NoSlides.
    const bool no_slides = facts.slides == std::uint64_t { 0 };
    switch (row.kind) {
    case EntryKind::Song:
        // A song with no text at all reports NoText before any slide check.
        if (facts.song_without_text)
            return Readiness::NoText;
        return no_slides ? Readiness::NoSlides : Readiness::Ready;
    case EntryKind::Deck: return no_slides ? Readiness::NoSlides : facts.own;
    case EntryKind::Presentation: return no_slides ? Readiness::NoSlides : Readiness::Ready;
    case EntryKind::Missing: return Readiness::FileMissing;
    default: return Readiness::Ready;
    }
}

std::uint64_t duration_of(const ProgramRow& row, const EntryFacts& facts)
{
    const std::uint64_t slides = facts.slides.value_or(0);
    switch (row.kind) {
    // The estimate allows 30 s per song slide, 20 s per deck or presentation slide, and a fixed 90
    // s per scripture. Media uses its real length.
    case EntryKind::Song: return 30 * slides;
    case EntryKind::Deck:
    case EntryKind::Presentation: return 20 * slides;
    case EntryKind::Scripture: return 90;
    case EntryKind::Video:
    // Milliseconds are rounded up to whole seconds, so 1001 ms gives 2 s. Unknown media length
    // counts as 0.
    case EntryKind::Audio: return facts.media_ms ? (*facts.media_ms + 999) / 1000 : 0;
    default: return 0;
    }
}

std::string joined(std::initializer_list<std::optional<std::string>> parts)
{
    std::string text;
    for (const std::optional<std::string>& part : parts) {
        // Absent and empty parts are skipped, so separators never double up or dangle.
        if (!part || part->empty())
            continue;
        if (!text.empty())
            text += " · ";
        text += *part;
    }
    return text;
}

std::string counted(std::string_view one_key, std::string_view many_key, std::uint64_t count)
{
    // A count of exactly 1 uses the singular text as it stands. Every other count, including 0,
    // fills the plural text's "count" placeholder.
    if (count == 1)
        return std::string(i18n::t_in(i18n::current_language(), one_key));
    return i18n::tf(many_key, { { "count", std::to_string(count) } });
}

}

std::optional<std::string_view> readiness_label_key(Readiness readiness)
{
    switch (readiness) {
    case Readiness::Found: return "plan.status.found";
    case Readiness::MissingSong: return "plan.status.missing_song";
    case Readiness::MissingSlides: return "plan.status.missing_slides";
    case Readiness::MissingVideo: return "plan.status.missing_video";
    case Readiness::Check: return "plan.status.check";
    // Ready shows no status label.
    case Readiness::Ready: return std::nullopt;
    case Readiness::FileMissing: return "readiness.file_missing";
    case Readiness::NoText: return "readiness.no_text";
    case Readiness::NoSlides: return "readiness.no_slides";
    case Readiness::FontMissing: return "readiness.font_missing";
    }
    return std::nullopt;
}

ProgramView program_view(const ProgramInput& input)
{
    const model::Service& service = input.service;
    ProgramView view;
    view.service = service.id;
    view.name = service.name;
    view.date = service.date;
    view.is_duplicate_source = input.is_duplicate_source;
    if (service.duplicated_from)
        view.duplicated_from = i18n::tf("program.duplicated_from", { { "date", short_date(*service.duplicated_from) } });

    // Entries and rows are matched by index, and anything beyond the shorter of the two lists is
    // left out of the view.
    const std::size_t count = std::min(service.entries.size(), input.rows.size());
    std::uint64_t total_slides = 0;
    std::uint64_t songs = 0;
    std::uint64_t seconds = 0;
    for (std::size_t at = 0; at < count; ++at) {
        const EntryRow& entry_row = input.rows[at];
        const model::ServiceEntry& entry = service.entries[at];
        ProgramRow row;
        row.index = at;
        row.kind = entry_row.kind;
        row.title = entry_row.title;
        row.item = entry_row.item;
        row.from = entry_row.from;
        row.focused = entry_row.focused;
        row.live = entry_row.live;
        const bool scripture = std::holds_alternative<model::ScriptureEntry>(entry.value);
        // Only scripture and media entries carry the row's detail line.
        if (scripture || std::holds_alternative<model::MediaEntry>(entry.value))
            row.detail = entry_row.detail;
        if (row.kind == EntryKind::Missing)
            row.missing_text = std::string(i18n::t_in(
                i18n::current_language(), scripture ? "program.missing_bible_detail" : "program.missing_detail"));

        const EntryFacts facts = fill_entry(input, entry, row);
        row.slides = facts.slides;
        total_slides += facts.slides.value_or(0);
        // A plan status recorded for this index replaces the computed readiness. If several share
        // the index, the first one wins.
        const auto plan = std::find_if(input.plan_statuses.begin(), input.plan_statuses.end(),
                                       [&](const auto& status) { return status.first == at; });
        row.readiness = plan != input.plan_statuses.end() ? plan->second : readiness_of(row, facts);
        row.duration_secs = duration_of(row, facts);

        // Headings appear as rows but are left out of the entry count, the ready count, the song
        // count and the total time. Their slide counts are still added to total_slides above.
        if (row.kind != EntryKind::Heading) {
            ++view.entry_count;
            seconds += row.duration_secs;
            // Found counts as ready alongside Ready.
            if (row.readiness == Readiness::Ready || row.readiness == Readiness::Found)
                ++view.ready_count;
            if (facts.song)
                ++songs;
        }
        view.rows.push_back(std::move(row));
    }

    std::optional<std::string> count_text;
    if (view.entry_count > 0) {
        // The wording says "songs" only when every counted entry is a song. Otherwise it says
        // "items".
        count_text = view.entry_count == songs ? counted("program.songs_one", "program.songs", view.entry_count)
                                               : counted("program.items_one", "program.items", view.entry_count);
    }
    std::optional<std::string> slide_text;
    if (total_slides > 0)
        slide_text = i18n::tf("program.approx_slides", { { "count", std::to_string(total_slides) } });
    view.summary = joined({ count_text, slide_text });
    // The subtitle puts the duplicated-from note before the summary, and either may be absent.
    view.subtitle = joined({ view.duplicated_from, view.summary });
    // No length label is produced when the estimated time is 0 s.
    if (seconds > 0)
        view.length = length_label(seconds);
    return view;
}

// Returns one flag per element of after. The flag is false when the element is part of a longest
// common subsequence with before, and true when it was inserted or moved. For example, before A B
// C and after A C B gives false, false, true.
std::vector<bool> changed_chips(std::span<const model::SectionId> before, std::span<const model::SectionId> after)
{
    const std::size_t rows = before.size() + 1;
    const std::size_t columns = after.size() + 1;
    // table[i][j]: the longest common subsequence of before[i..] and after[j..].
    std::vector<std::size_t> table(rows * columns, 0);
    const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return table[i * columns + j]; };
    // The table is filled backwards. The extra last row and column stay 0 as the empty-suffix base
    // case.
    for (std::size_t i = before.size(); i-- > 0;) {
        for (std::size_t j = after.size(); j-- > 0;)
            at(i, j) = before[i] == after[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
    std::vector<bool> changed(after.size(), true);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < before.size() && j < after.size()) {
        if (before[i] == after[j]) {
            changed[j] = false;
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return changed;
}

}

}
