#pragma once

// The running-order builder's rules, free of Qt: which list items the open
// service gives and how a new list splices into the old one, the add
// choices, the texts of rows, badges, the header and the inspector, the
// strip's columns, the theme menu, and the order of the note fields.

#include "window/window_actions.hpp"

#include "kelvra/appcore/core/commands.hpp"
#include "kelvra/appcore/keys/keymap.hpp"
#include "kelvra/appcore/live/audio_check.hpp"
#include "kelvra/appcore/program/program_view.hpp"
#include "kelvra/model/date.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/show/media.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra::views::builder {

using appcore::EntryKind;
using appcore::program::ProgramRow;
using appcore::program::ProgramView;
using appcore::program::Readiness;

// --- The list ------------------------------------------------------------

// A heading is known by these three in any service, so a fold follows it.
struct HeadingKey {
    EntryKind kind = EntryKind::Heading;
    std::optional<model::ItemId> item;
    std::string title;

    bool operator==(const HeadingKey&) const = default;
};

HeadingKey heading_key(const ProgramRow& row);

struct ListItem {
    enum class Kind : std::uint8_t { Insert, Header, Entry, End };
    Kind kind = Kind::End;
    std::size_t row = 0; // Header, Entry: position in the view's rows
    bool folded = false; // Header
    std::size_t count = 0; // Header: rows up to the next heading
    std::size_t insert_at = 0; // Header: the entry index after its section

    static ListItem insert() { return { Kind::Insert }; }
    static ListItem end() { return { Kind::End }; }
    static ListItem entry(std::size_t row) { return { Kind::Entry, row }; }

    bool operator==(const ListItem&) const = default;
};

// Rows in order, the entries of folded sections left out, the insert marker
// before the row at the insert point (after a folded heading when the point
// is inside its section), the end last.
std::vector<ListItem> list_items(const ProgramView& view, std::optional<std::size_t> insert_point,
    std::span<const HeadingKey> folded);

// The middle range that differs between two lists: `removed` old items at
// `at` give way to `inserted` new ones.
struct Splice {
    std::size_t at = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;

    bool operator==(const Splice&) const = default;
};

// None when the lists are equal.
std::optional<Splice> splice_of(std::span<const ListItem> before, std::span<const ListItem> after);

// Where a heading being edited went: its entry index when the row there
// still has its key, else the one row with that key; none when no row or
// more than one has it.
std::optional<std::size_t> follow_heading(const ProgramView& view, std::size_t entry, const HeadingKey& key);

// --- Texts ---------------------------------------------------------------

// "1 slide", "{count} slides".
std::string slide_count(std::uint64_t count);
// The labels joined with " · ".
std::string full_order(std::span<const appcore::SectionChip> order);
// The row's second line: order, detail, slides, look, and what is missing.
std::string meta_line(const ProgramRow& row);
// The inspector's title meta: kind, slides (not for passages), detail.
std::string inspector_meta(const ProgramRow& row);

enum class Tone : std::uint8_t { Muted, Warning };
enum class Mark : std::uint8_t { Check, Warning, Info };

struct BadgeLook {
    std::string_view key;
    Mark mark = Mark::Warning;
    Tone tone = Tone::Warning;

    bool operator==(const BadgeLook&) const = default;
};

// The badge of a list row; none for a ready row.
std::optional<BadgeLook> readiness_badge(Readiness readiness);
// The inspector's and the summary's status line; a ready row says so.
BadgeLook status_look(Readiness readiness);
// Not a heading and neither ready nor a run-sheet need that was found.
bool not_ready(const ProgramRow& row);

// The header's readiness chip: the full or short text.
std::string readiness_text(const ProgramView& view, bool short_form);
// "Before the service {done} of 4", or its short form.
std::string checklist_chip_text(std::size_t done, bool short_form);
std::string inbox_text(std::size_t count);
// The date a step button moves to: a day from the service's date (today
// without one), today when the step leaves the calendar.
model::Date date_step(const std::optional<model::Date>& date, const model::Date& today, int step);
// The card offering next week's service as a copy of this one.
bool next_week_due(const ProgramView& view, const std::optional<model::ItemId>& dismissed, const model::Date& today);
struct NextWeek {
    std::string title;
    std::string detail;
};
NextWeek next_week_texts(const model::Date& service_date, const model::Date& today);

// --- The add popover -----------------------------------------------------

struct AddChoice {
    std::string_view group_key;
    std::string_view label_key;
    app::WindowAction action;
    std::optional<appcore::ShortcutId> shortcut;
};

extern const std::array<AddChoice, 7> ADD_CHOICES;

// The choices whose label or group, lower-cased, holds the trimmed,
// lower-cased query; all for a blank query; in table order.
std::vector<const AddChoice*> add_choices(std::string_view query);
// The menu chord of the choice's shortcut row; empty when it has none.
std::string shortcut_label(const AddChoice& choice);
// The menu chord's label of a shortcut row; empty when it has none.
std::string menu_chord_label(appcore::ShortcutId id);

// --- The inspector -------------------------------------------------------

// Thumbnails a strip of `width` pixels holds in a row; at least one.
std::size_t strip_columns(float width);

struct ThemeEntry {
    std::string label;
    bool checked = false;
    std::optional<std::size_t> index; // none: the service's default look

    bool operator==(const ThemeEntry&) const = default;
};

using Themes = std::vector<std::pair<model::ItemId, std::string>>;

// The Look menu of a row: the default, then every theme.
std::vector<ThemeEntry> theme_entries(const ProgramRow& row, const Themes& themes);

// What the Look menu shows when it opens, so that a choice applies to what
// was shown.
struct ThemeMenu {
    std::size_t entry = 0;
    std::optional<model::ItemId> item; // the entry's item when the menu opened
    Themes themes;
};

// The command of a choice: none when the theme list or the entry at that
// index changed since the menu opened, or the index is past the list.
std::optional<appcore::Command> pick_theme(const ThemeMenu& menu, std::optional<std::size_t> index,
    const Themes& themes_now, const std::optional<ProgramView>& view_now);

// The loop picker's segment of an auto-advance in seconds: 0 off, then 5,
// 10, 20, 30; none for any other number.
std::optional<std::size_t> loop_segment(const std::optional<std::uint16_t>& secs);
std::optional<std::uint16_t> loop_secs(std::size_t segment);

// --- Entry notes ---------------------------------------------------------

// Each section once, where it first plays.
std::vector<appcore::SectionChip> unique_sections(std::span<const appcore::SectionChip> chips);
// Operator 0, stage 1, a section 2 plus its place; the largest value for a
// section not among `sections`.
std::size_t note_order(const appcore::NoteField& field, std::span<const appcore::SectionChip> sections);
// The position of a section among `sections`, or the largest value.
std::size_t section_position(const model::SectionId& section, std::span<const appcore::SectionChip> sections);
// Whether a command changes what an entry index names (moving, inserting
// or removing entries, opening or starting a service), so note edits still
// waiting must be sent before it.
bool renumbers_entries(const appcore::Command& command);
// Equal but for trailing white space.
bool same_note(std::string_view a, std::string_view b);

// --- The sound check -----------------------------------------------------

struct CheckLine {
    enum class Kind : std::uint8_t { Pending, Success, Problem };
    std::string text;
    Kind kind = Kind::Pending;

    bool operator==(const CheckLine&) const = default;
};

// Where the sound of a finished test went. The system is asked once per run
// (a memo per thread keeps the answer), so an output unplugged after the
// run does not change what that run's line says.
struct SoundOutputs {
    std::function<std::vector<show::AudioDevice>()> devices;
    std::function<std::optional<std::string>()> default_uid;
};

CheckLine audio_check_line(const appcore::AudioCheck& check, const SoundOutputs& outputs);

}
