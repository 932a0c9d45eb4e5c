/*
 * Holds the running-order builder's rules, worked out from a ProgramView without Qt. The rows are
 * turned into list items, with folded sections hidden and an insert marker placed. Two such lists
 * are compared to find the one middle range that changed. Texts are built for rows, badges, header
 * chips, the next-week card and the sound check. The fixed add-choice table is filtered, and a
 * Look-menu choice is checked against the snapshot the menu was opened on. Loop seconds are mapped
 * to picker segments, and note fields are ordered. The sound-check line keeps one memo per thread,
 * keyed by the run's start, so later device changes leave a finished run's text alone.
 */
#include "views/builder/builder_rules.hpp"

#include "kelvra/appcore/program/dates.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/lyrics/text.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvra::views::builder {

namespace {

// Copies the translation for the current language into an owned string.
std::string text(std::string_view key)
{
    return std::string(appcore::i18n::t_in(appcore::i18n::current_language(), key));
}

// The separator goes in only once `out` holds text, so leading empty parts add none; {"a","b"}
// with " · " gives "a · b".
std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty())
            out += separator;
        out += part;
    }
    return out;
}

// Not-found marker for section positions, the largest size_t, so unknown sections sort last.
constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

}

HeadingKey heading_key(const ProgramRow& row)
{
    return { row.kind, row.item, row.title };
}

std::vector<ListItem> list_items(const ProgramView& view, std::optional<std::size_t> insert_point,
    std::span<const HeadingKey> folded)
{
    std::vector<ListItem> items;
    const auto& rows = view.rows;
    // Held as optional<uint64_t> so it compares straight with row.index; an empty point never
    // equals a row, so no marker is placed.
    const std::optional<std::uint64_t> insert = insert_point;
    std::size_t i = 0;
    while (i < rows.size()) {
        // The marker goes before the row whose entry index is the insert point, heading or entry
        // alike.
        if (insert == rows[i].index)
            items.push_back(ListItem::insert());
        if (rows[i].kind != EntryKind::Heading) {
            items.push_back(ListItem::entry(i));
            ++i;
            continue;
        }
        std::size_t count = 0;
        // Counts rows up to the next heading or the end; rows Heading, Song, Song, Heading give
        // the first heading a count of 2.
        while (i + 1 + count < rows.size() && rows[i + 1 + count].kind != EntryKind::Heading)
            ++count;
        ListItem header { ListItem::Kind::Header, i };
        header.count = count;
        // Entry index of the heading plus one plus its rows: a heading at index 3 with 2 rows
        // gives 6.
        header.insert_at = static_cast<std::size_t>(rows[i].index) + 1 + count;
        header.folded = std::find(folded.begin(), folded.end(), heading_key(rows[i])) != folded.end();
        items.push_back(header);
        ++i;
        // A folded section's rows are skipped; if the insert point lies among them, the marker is
        // shown right after the header instead of being lost.
        if (header.folded) {
            const bool inside = std::any_of(rows.begin() + static_cast<std::ptrdiff_t>(i),
                rows.begin() + static_cast<std::ptrdiff_t>(i + count), [&](const ProgramRow& row) { return insert == row.index; });
            if (inside)
                items.push_back(ListItem::insert());
            i += count;
        }
    }
    // An insert point equal to the row count means the end of the service, so the marker follows
    // the last row.
    if (insert == rows.size())
        items.push_back(ListItem::insert());
    // End always closes the list, so an empty view still gives one item.
    items.push_back(ListItem::end());
    return items;
}

std::optional<Splice> splice_of(std::span<const ListItem> before, std::span<const ListItem> after)
{
    // Equal lists, two empty ones included, give none so the caller can skip rebuilding.
    if (std::equal(before.begin(), before.end(), after.begin(), after.end()))
        return std::nullopt;
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    // The suffix is bounded by what the prefix leaves, so the two never overlap. For example,
    // before ABCD and after ABXD give prefix 2 and suffix 1, so the splice is {2,1,1}. Before AB
    // and after AXB give {1,0,1}.
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
        && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return Splice { prefix, before.size() - prefix - suffix, after.size() - prefix - suffix };
}

std::optional<std::size_t> follow_heading(const ProgramView& view, std::size_t entry, const HeadingKey& key)
{
    // The row still at the old entry index wins when its key matches, so an unmoved heading stays
    // put even if another heading shares its key.
    for (const ProgramRow& row : view.rows)
        if (row.index == entry)
            if (heading_key(row) == key)
                return entry;
    std::optional<std::size_t> found;
    // Otherwise every row is scanned; a second match makes the answer ambiguous, so none is
    // returned rather than a guess.
    for (const ProgramRow& row : view.rows) {
        if (heading_key(row) != key)
            continue;
        if (found)
            return std::nullopt;
        found = static_cast<std::size_t>(row.index);
    }
    return found;
}

std::string slide_count(std::uint64_t count)
{
    // Only a count of one has its own key; every other count, zero included, goes through the
    // "{count}" template.
    if (count == 1)
        return text("grid.slide_count_one");
    const std::string n = std::to_string(count);
    return appcore::i18n::tf("grid.slide_count", { { "count", n } });
}

std::string full_order(std::span<const appcore::SectionChip> order)
{
    std::vector<std::string> labels;
    // One label per chip in playing order, so a repeated section appears each time it plays.
    for (const appcore::SectionChip& chip : order)
        labels.push_back(chip.label);
    return joined(labels, " · ");
}

std::string meta_line(const ProgramRow& row)
{
    std::vector<std::string> parts;
    // Chip labels are joined with a plain space into one part, and the parts with " · ", e.g. "V1
    // C · <detail> · <slide count>".
    if (!row.chips.empty()) {
        std::vector<std::string> labels;
        for (const auto& chip : row.chips)
            labels.push_back(chip.label);
        parts.push_back(joined(labels, " "));
    }
    if (row.detail)
        parts.push_back(*row.detail);
    // Passages get no slide count, here and in the inspector.
    if (row.slides && row.kind != EntryKind::Scripture)
        parts.push_back(slide_count(*row.slides));
    if (row.theme_name)
        parts.push_back(*row.theme_name);
    // The missing text is shown only on Missing rows, even if set on others.
    if (row.kind == EntryKind::Missing && row.missing_text)
        parts.push_back(*row.missing_text);
    return joined(parts, " · ");
}

std::string inspector_meta(const ProgramRow& row)
{
    // The kind's translated label always comes first.
    std::vector<std::string> parts { text(appcore::kind_label_key(row.kind)) };
    if (row.slides && row.kind != EntryKind::Scripture)
        parts.push_back(slide_count(*row.slides));
    if (row.detail)
        parts.push_back(*row.detail);
    return joined(parts, " · ");
}

std::optional<BadgeLook> readiness_badge(Readiness readiness)
{
    // Warnings for what blocks a row, muted marks for found or to-check states; Ready gives none,
    // so a ready row has no badge.
    switch (readiness) {
    case Readiness::Found:
        return BadgeLook { "plan.status.found", Mark::Check, Tone::Muted };
    case Readiness::MissingSong:
        return BadgeLook { "plan.status.missing_song", Mark::Warning, Tone::Warning };
    case Readiness::MissingSlides:
        return BadgeLook { "plan.status.missing_slides", Mark::Warning, Tone::Warning };
    case Readiness::MissingVideo:
        return BadgeLook { "plan.status.missing_video", Mark::Warning, Tone::Warning };
    case Readiness::Check:
        return BadgeLook { "plan.status.check", Mark::Info, Tone::Muted };
    case Readiness::Ready:
        return std::nullopt;
    case Readiness::FileMissing:
        return BadgeLook { "readiness.file_missing", Mark::Warning, Tone::Warning };
    case Readiness::NoText:
        return BadgeLook { "readiness.no_text", Mark::Warning, Tone::Warning };
    case Readiness::NoSlides:
        return BadgeLook { "readiness.no_slides", Mark::Warning, Tone::Warning };
    case Readiness::FontMissing:
        return BadgeLook { "readiness.font_missing", Mark::Info, Tone::Muted };
    }
    // Reached only for a value outside the listed ones.
    return std::nullopt;
}

BadgeLook status_look(Readiness readiness)
{
    if (readiness == Readiness::Ready)
        return { "program.inspector.ready", Mark::Check, Tone::Muted };
    // Every state but Ready has a badge above. The status line keeps that key and tone but always
    // shows the warning mark, even where the badge used Check or Info.
    BadgeLook look = *readiness_badge(readiness);
    look.mark = Mark::Warning;
    return look;
}

bool not_ready(const ProgramRow& row)
{
    // Found counts as ready here, and headings never count.
    return row.kind != EntryKind::Heading && row.readiness != Readiness::Ready && row.readiness != Readiness::Found;
}

std::string readiness_text(const ProgramView& view, bool short_form)
{
    // When every entry is ready, a service with none included, the all-ready text replaces the
    // count.
    if (view.ready_count == view.entry_count)
        return text(short_form ? "program.all_ready_short" : "program.all_ready");
    const std::string ready = std::to_string(view.ready_count);
    const std::string total = std::to_string(view.entry_count);
    return appcore::i18n::tf(short_form ? "program.ready_count_short" : "program.ready_count",
        { { "ready", ready }, { "total", total } });
}

std::string checklist_chip_text(std::size_t done, bool short_form)
{
    const std::string n = std::to_string(done);
    // The total is always 4.
    return appcore::i18n::tf(short_form ? "program.checklist_chip_short" : "program.checklist_chip",
        { { "done", n }, { "total", "4" } });
}

std::string inbox_text(std::size_t count)
{
    if (count == 1)
        return text("program.inbox_new_one");
    const std::string n = std::to_string(count);
    return appcore::i18n::tf("program.inbox_new", { { "count", n } });
}

model::Date date_step(const std::optional<model::Date>& date, const model::Date& today, int step)
{
    // A missing date starts from today; a step add_days cannot take also falls back to today.
    return appcore::program::add_days(date.value_or(today), step).value_or(today);
}

bool next_week_due(const ProgramView& view, const std::optional<model::ItemId>& dismissed, const model::Date& today)
{
    // Only for a dated service before today, marked as a duplicate source, and not the service
    // whose card was dismissed.
    return dismissed != view.service && view.date && view.is_duplicate_source && *view.date < today;
}

NextWeek next_week_texts(const model::Date& service_date, const model::Date& today)
{
    const model::Date next = appcore::program::next_date(service_date, today);
    NextWeek texts;
    // Weekday 7 picks the Sunday wording; any other day gets the next-week wording.
    texts.title = text(appcore::program::weekday(next) == 7 ? "program.next_sunday" : "program.next_week");
    std::string title = appcore::program::date_title(next);
    if (!title.empty()) {
        // The first character only, which may be longer than a byte.
        std::size_t length = 1;
        // UTF-8 continuation bytes have top bits 10, so the length runs over them. A two-byte
        // first letter gives length 2, and only that piece is lower-cased before the rest is
        // rejoined.
        while (length < title.size() && (static_cast<unsigned char>(title[length]) & 0xC0) == 0x80)
            ++length;
        title = lyrics::to_lower(title.substr(0, length)) + title.substr(length);
    }
    texts.detail = appcore::i18n::tf("program.next_week_detail", { { "date", title } });
    return texts;
}

using app::WindowAction;
using appcore::ShortcutId;

// Table order is display order. The file and video choices both run Import and share its shortcut,
// and the template and heading choices have no shortcut, so their rows show no chord.
const std::array<AddChoice, 7> ADD_CHOICES { {
    { "program.add_group.song", "program.add_song", WindowAction::Find, ShortcutId::Find },
    { "program.add_group.song", "program.paste_song", WindowAction::PasteSong, ShortcutId::PasteSong },
    { "program.add_group.bible", "program.add_bible", WindowAction::SearchBible, ShortcutId::SearchBible },
    { "program.add_group.slides", "program.add_file", WindowAction::Import, ShortcutId::Import },
    { "program.add_group.slides", "program.add_template", WindowAction::AddTemplate, std::nullopt },
    { "program.add_group.video", "program.add_video", WindowAction::Import, ShortcutId::Import },
    { "program.add_group.section", "program.add_heading", WindowAction::AddHeading, std::nullopt },
} };

std::vector<const AddChoice*> add_choices(std::string_view query)
{
    // The query is trimmed and lower-cased once; each choice's label and group are translated and
    // lower-cased on every call, so matching follows the current language.
    const std::string wanted = lyrics::to_lower(lyrics::trim(query));
    std::vector<const AddChoice*> found;
    for (const AddChoice& choice : ADD_CHOICES) {
        // A substring of the label or the group is enough; a blank query keeps all seven.
        const bool matches = wanted.empty() || lyrics::to_lower(text(choice.label_key)).find(wanted) != std::string::npos
            || lyrics::to_lower(text(choice.group_key)).find(wanted) != std::string::npos;
        if (matches)
            found.push_back(&choice);
    }
    return found;
}

std::string menu_chord_label(appcore::ShortcutId id)
{
    const auto& chord = appcore::shortcut(id).menu_chord;
    return chord ? chord->label(true) : std::string();
}

std::string shortcut_label(const AddChoice& choice)
{
    return choice.shortcut ? menu_chord_label(*choice.shortcut) : std::string();
}

std::size_t strip_columns(float width)
{
    // Adding 6 before dividing by 126 lets a width of 126n − 6 already hold n columns: 246 gives
    // 2, 245 gives 1. Anything that floors below 1 is clamped to 1.
    const float columns = std::floor((width + 6.0F) / 126.0F);
    return columns < 1.0F ? 1 : static_cast<std::size_t>(columns);
}

std::vector<ThemeEntry> theme_entries(const ProgramRow& row, const Themes& themes)
{
    // On an overridden row, the first theme's name labels the default entry, or nothing when there
    // are no themes; otherwise the row's own theme name does.
    const std::string label = row.theme_name.value_or("");
    std::string default_name = label;
    if (row.theme_overridden)
        default_name = themes.empty() ? std::string() : themes.front().second;
    std::vector<ThemeEntry> entries;
    // The default entry is checked exactly when the row has no override, and carries no index.
    entries.push_back({ appcore::i18n::tf("program.theme_default", { { "name", default_name } }), !row.theme_overridden,
        std::nullopt });
    for (std::size_t i = 0; i < themes.size(); ++i)
        entries.push_back({ themes[i].second, row.theme_overridden && themes[i].second == label, i });
    return entries;
}

std::optional<appcore::Command> pick_theme(const ThemeMenu& menu, std::optional<std::size_t> index,
    const Themes& themes_now, const std::optional<ProgramView>& view_now)
{
    // The entry must still be the one the menu was opened on.
    if (!view_now)
        return std::nullopt;
    // The row is found by entry index and must still hold the same item, so a menu left open while
    // entries moved does nothing.
    const auto row = std::find_if(view_now->rows.begin(), view_now->rows.end(),
        [&](const ProgramRow& r) { return r.index == menu.entry; });
    if (row == view_now->rows.end() || row->item != menu.item)
        return std::nullopt;
    // Choosing the default clears the override without looking at either theme list.
    if (!index)
        return appcore::command::SetEntryThemeAt { menu.entry, std::nullopt };
    // The id at that index must be the same now as when the menu opened; a theme added before it
    // shifts the ids, and the choice is dropped.
    if (*index >= themes_now.size() || *index >= menu.themes.size()
        || themes_now[*index].first != menu.themes[*index].first)
        return std::nullopt;
    return appcore::command::SetEntryThemeAt { menu.entry, themes_now[*index].first };
}

namespace {
// Segment 0 is off; segment n is loop_options[n - 1].
constexpr std::array<std::uint16_t, 4> loop_options { 5, 10, 20, 30 };
}

std::optional<std::size_t> loop_segment(const std::optional<std::uint16_t>& secs)
{
    // No auto-advance is segment 0; 20 seconds gives segment 3.
    if (!secs)
        return 0;
    const auto found = std::find(loop_options.begin(), loop_options.end(), *secs);
    if (found == loop_options.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - loop_options.begin()) + 1;
}

std::optional<std::uint16_t> loop_secs(std::size_t segment)
{
    // Segment 0 (off) and segments past the list give none, so the two functions round-trip for
    // the listed values.
    if (segment == 0 || segment > loop_options.size())
        return std::nullopt;
    return loop_options[segment - 1];
}

std::vector<appcore::SectionChip> unique_sections(std::span<const appcore::SectionChip> chips)
{
    std::vector<appcore::SectionChip> kept;
    // Keeps the first chip of each id, so sections stay in first-play order.
    for (const appcore::SectionChip& chip : chips)
        if (std::none_of(kept.begin(), kept.end(), [&](const appcore::SectionChip& k) { return k.id == chip.id; }))
            kept.push_back(chip);
    return kept;
}

std::size_t section_position(const model::SectionId& section, std::span<const appcore::SectionChip> sections)
{
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (sections[i].id == section)
            return i;
    return none;
}

std::size_t note_order(const appcore::NoteField& field, std::span<const appcore::SectionChip> sections)
{
    switch (field.kind) {
    // Operator and stage notes come before any section note.
    case appcore::NoteField::Case::Operator:
        return 0;
    case appcore::NoteField::Case::Stage:
        return 1;
    case appcore::NoteField::Case::Section:
        break;
    }
    const std::size_t at = section_position(field.section, sections);
    // A section at position 1 gives 3; one not in the list gets the largest value and sorts after
    // all others.
    return at == none ? none : 2 + at;
}

bool renumbers_entries(const appcore::Command& command)
{
    using namespace appcore::command;
    return std::holds_alternative<MoveEntry>(command) || std::holds_alternative<RemoveEntry>(command)
        || std::holds_alternative<MoveFocusedEntry>(command) || std::holds_alternative<RemoveFocusedEntry>(command)
        || std::holds_alternative<UndoRemoveEntry>(command) || std::holds_alternative<AddHeader>(command)
        || std::holds_alternative<InsertEntry>(command) || std::holds_alternative<InsertHeader>(command)
        || std::holds_alternative<AddToService>(command) || std::holds_alternative<OpenService>(command)
        || std::holds_alternative<NewService>(command) || std::holds_alternative<DuplicateLastService>(command)
        || std::holds_alternative<PasteSongIntoService>(command) || std::holds_alternative<NewFromTemplateIntoService>(command)
        || std::holds_alternative<AddScriptureToService>(command);
}

bool same_note(std::string_view a, std::string_view b)
{
    // Only trailing white space is ignored; leading space still counts.
    return lyrics::trim_end(a) == lyrics::trim_end(b);
}

namespace {

// The output a run's sound went to, worked out once for that run.
struct Resolved {
    show::Instant run;
    std::optional<std::string> name; // none: the output is missing
};

// One memo per thread; a run with a different start instant replaces it.
thread_local std::optional<Resolved> LAST_RESOLVED;

}

CheckLine audio_check_line(const appcore::AudioCheck& check, const SoundOutputs& outputs)
{
    using Case = appcore::AudioCheckState::Case;
    // Playing and Failed never touch the memo; only a finished run resolves its device.
    switch (check.state.kind) {
    case Case::Playing:
        return { text("audio_check.pending"), CheckLine::Kind::Pending };
    case Case::Failed:
        return { text(check.state.key), CheckLine::Kind::Problem };
    case Case::WentTo:
        break;
    }
    // Resolved once per run. It uses the device the test reported, or the system default when the
    // test reported none and a default lookup is given.
    if (!LAST_RESOLVED || LAST_RESOLVED->run != check.started) {
        Resolved resolved { check.started, std::nullopt };
        std::optional<std::string> uid = check.state.device;
        if (!uid && outputs.default_uid)
            uid = outputs.default_uid();
        if (uid && outputs.devices) {
            // Devices are matched by uid, and an unnamed device shows its uid. With no match, no
            // uid or no device list, the name stays empty and the line reports the device missing.
            for (const show::AudioDevice& device : outputs.devices())
                if (device.uid == *uid) {
                    resolved.name = device.name.empty() ? device.uid : device.name;
                    break;
                }
        }
        LAST_RESOLVED = resolved;
    }
    if (!LAST_RESOLVED->name)
        return { text("audio_check.device_missing"), CheckLine::Kind::Problem };
    return { appcore::i18n::tf("audio_check.went_to", { { "device", *LAST_RESOLVED->name } }), CheckLine::Kind::Success };
}

}
