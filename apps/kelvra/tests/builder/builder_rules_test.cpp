// The builder's rules as tables: list items and splices, headings followed
// while edited, add choices, texts, dates, theme choices, note order and
// the sound check's line.

#include "views/builder/builder_rules.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <gtest/gtest.h>

namespace kelvra::views::builder {
namespace {

using appcore::program::ProgramChip;

// Sets English before each test because the expected texts below are English strings.
class BuilderRules : public ::testing::Test {
protected:
    void SetUp() override { appcore::i18n::set_current_language(appcore::i18n::Lang::En); }
};

// Unlike the fixture's entry, this leaves the item id empty for every kind.
ProgramRow row(std::uint64_t index, EntryKind kind, std::string title)
{
    ProgramRow r;
    r.index = index;
    r.kind = kind;
    r.title = std::move(title);
    return r;
}

// Heading A, song, song, heading B, song.
ProgramView service()
{
    ProgramView view;
    view.rows = { row(0, EntryKind::Heading, "A"), row(1, EntryKind::Song, "one"), row(2, EntryKind::Song, "two"),
        row(3, EntryKind::Heading, "B"), row(4, EntryKind::Song, "three") };
    return view;
}

// Header at row `at`, with `count` entries under it and `insert_at` as the row index just past its
// section. For example, header(0, 2, 3) covers rows 1 and 2, and an entry added after it lands at
// 3.
ListItem header(std::size_t at, std::size_t count, std::size_t insert_at, bool folded = false)
{
    ListItem item { ListItem::Kind::Header, at };
    item.count = count;
    item.insert_at = insert_at;
    item.folded = folded;
    return item;
}

TEST_F(BuilderRules, ListItemsWithInsertPointsAndFolds)
{
    const ProgramView view = service();
    const HeadingKey a { EntryKind::Heading, std::nullopt, "A" };
    const auto I = ListItem::insert();
    const auto E = ListItem::end();
    auto e = [](std::size_t row) { return ListItem::entry(row); };
    struct Case {
        const char* name;
        std::optional<std::size_t> insert;
        std::vector<HeadingKey> folded;
        std::vector<ListItem> items;
    };
    const Case cases[] {
        { "plain", std::nullopt, {}, { header(0, 2, 3), e(1), e(2), header(3, 1, 5), e(4), E } },
        { "before a row", 2, {}, { header(0, 2, 3), e(1), I, e(2), header(3, 1, 5), e(4), E } },
        { "at the end", 5, {}, { header(0, 2, 3), e(1), e(2), header(3, 1, 5), e(4), I, E } },
        { "folded", std::nullopt, { a }, { header(0, 2, 3, true), header(3, 1, 5), e(4), E } },
        { "inside a fold", 2, { a }, { header(0, 2, 3, true), I, header(3, 1, 5), e(4), E } },
        { "on a folded heading", 0, { a }, { I, header(0, 2, 3, true), header(3, 1, 5), e(4), E } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(list_items(view, c.insert, c.folded), c.items) << c.name;

    // Headings of the same kind, item and title fold together.
    ProgramView twice = view;
    // Renaming heading B to "A" makes both headings match key a, so folding a folds both.
    twice.rows[3].title = "A";
    EXPECT_EQ(list_items(twice, std::nullopt, std::vector { a }),
        (std::vector { header(0, 2, 3, true), header(3, 1, 5, true), E }));
    // A heading in the last row counts nothing under it.
    ProgramView last;
    last.rows = { row(0, EntryKind::Song, "s"), row(1, EntryKind::Heading, "end") };
    // A trailing heading has count 0, and its insert_at 2 is one past the last row.
    EXPECT_EQ(list_items(last, std::nullopt, {}), (std::vector { e(0), header(1, 0, 2), E }));
    // Even an empty program yields an insert point and the end item.
    EXPECT_EQ(list_items(ProgramView {}, 0, {}), (std::vector { I, E }));
}

TEST_F(BuilderRules, SplicesReplaceOnlyTheChangedMiddle)
{
    auto e = [](std::size_t row) { return ListItem::entry(row); };
    const auto I = ListItem::insert();
    const auto E = ListItem::end();
    struct Case {
        std::vector<ListItem> before, after;
        std::optional<Splice> splice;
    };
    // Each splice reads as a start position, the number of items removed there and the number
    // inserted. Folding replaces header, e(1) and e(2) with one folded header, giving {0, 3, 1}.
    // In the last case the matched prefix e(0) is taken first; the suffix may then only claim E,
    // so one e(0) is removed at position 1.
    const Case cases[] {
        { { e(0), e(1), E }, { e(0), e(1), E }, std::nullopt },
        { { e(0), e(1), E }, { e(0), I, e(1), E }, Splice { 1, 0, 1 } },
        { { e(0), I, e(1), E }, { e(0), e(1), E }, Splice { 1, 1, 0 } },
        { { e(0), e(1), e(2), E }, { e(0), e(1), e(2), e(3), E }, Splice { 3, 0, 1 } },
        { { header(0, 2, 3), e(1), e(2), E }, { header(0, 2, 3, true), E }, Splice { 0, 3, 1 } },
        { {}, { E }, Splice { 0, 0, 1 } },
        { { e(0), e(0), E }, { e(0), E }, Splice { 1, 1, 0 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(splice_of(c.before, c.after), c.splice);
}

TEST_F(BuilderRules, AHeadingBeingEditedIsFollowedOnlyWhileUnique)
{
    ProgramView view = service();
    const HeadingKey b { EntryKind::Heading, std::nullopt, "B" };
    // Heading B still at row 3 keeps index 3.
    EXPECT_EQ(follow_heading(view, 3, b), 3u);
    std::swap(view.rows[0], view.rows[3]); // B moved to the top
    // The indices are reset after the swap so each row's index again equals its position.
    view.rows[0].index = 0;
    view.rows[3].index = 3;
    // B is now at row 0 and is the only B, so it is followed there.
    EXPECT_EQ(follow_heading(view, 3, b), 0u);
    view.rows[3].title = "B"; // now two headings named B
    view.rows[0].title = "B";
    view.rows[3].index = 3;
    // Two headings are named B, but one still sits at row 3, so 3 is kept.
    EXPECT_EQ(follow_heading(view, 3, b), 3u); // still in its place
    view.rows[3].title = "C";
    view.rows.push_back(row(5, EntryKind::Heading, "B"));
    // Row 3 is no longer B, and two other rows are, so no single place can be chosen.
    EXPECT_EQ(follow_heading(view, 3, b), std::nullopt); // moved away, two left
    EXPECT_EQ(follow_heading(view, 3, HeadingKey { EntryKind::Heading, std::nullopt, "gone" }), std::nullopt);
}

TEST_F(BuilderRules, AddChoicesFilterByLabelAndGroup)
{
    auto labels = [](std::string_view query) {
        std::vector<std::string_view> found;
        for (const AddChoice* choice : add_choices(query))
            found.push_back(choice->label_key);
        return found;
    };
    // A blank or whitespace-only query returns all seven choices. Matching ignores surrounding
    // spaces and letter case, as "  FILE " shows.
    EXPECT_EQ(add_choices("").size(), 7u);
    EXPECT_EQ(add_choices("   ").size(), 7u);
    EXPECT_EQ(labels("slides"), (std::vector<std::string_view> { "program.add_file", "program.add_template" }));
    EXPECT_EQ(labels("song"), (std::vector<std::string_view> { "program.add_song", "program.paste_song" }));
    EXPECT_EQ(labels("  FILE "), (std::vector<std::string_view> { "program.add_file" }));
    EXPECT_EQ(add_choices("video").front()->action, app::WindowAction::Import);
    EXPECT_TRUE(add_choices("zzz").empty());
    // Choices 4 and 6 have no shortcut label; choice 0 has one.
    EXPECT_EQ(shortcut_label(ADD_CHOICES[4]), "");
    EXPECT_EQ(shortcut_label(ADD_CHOICES[6]), "");
    EXPECT_FALSE(shortcut_label(ADD_CHOICES[0]).empty());
}

TEST_F(BuilderRules, MetaLinesAndCounts)
{
    // Only a count of 1 takes the singular form.
    EXPECT_EQ(slide_count(0), "0 slides");
    EXPECT_EQ(slide_count(1), "1 slide");
    EXPECT_EQ(slide_count(12), "12 slides");
    const std::vector<appcore::SectionChip> order { { "Verse 1", {} }, { "Chorus", {} }, { "Chorus", {} } };
    EXPECT_EQ(full_order(order), "Verse 1 · Chorus · Chorus");
    // A single label gets no separator.
    EXPECT_EQ(full_order(std::span(order).first(1)), "Verse 1");
    EXPECT_EQ(full_order({}), "");

    ProgramRow song = row(1, EntryKind::Song, "Amazing");
    // A song with no chips, detail, slide count or theme has an empty meta line.
    EXPECT_EQ(meta_line(song), "");
    song.chips = { ProgramChip { "V1", false }, ProgramChip { "C", true } };
    song.detail = "John Newton";
    song.slides = 6;
    song.theme_name = "Fjord";
    // Chips are joined by spaces and the parts by " · ". A chip's flag does not hide it.
    EXPECT_EQ(meta_line(song), "V1 C · John Newton · 6 slides · Fjord");
    EXPECT_EQ(inspector_meta(song), "Song · 6 slides · John Newton");
    ProgramRow passage = row(2, EntryKind::Scripture, "John 3:16");
    passage.slides = 2;
    // A passage's slide count is left out of its meta line.
    EXPECT_EQ(meta_line(passage), "");
    EXPECT_EQ(inspector_meta(passage), "Bible passage");
    ProgramRow missing = row(3, EntryKind::Missing, "Gone");
    missing.missing_text = "Paste the text again";
    // missing_text shows only on a Missing row; on a song it is ignored, as the next check
    // confirms.
    EXPECT_EQ(meta_line(missing), "Paste the text again");
    song.missing_text = "not shown";
    EXPECT_EQ(meta_line(song), "V1 C · John Newton · 6 slides · Fjord");
}

TEST_F(BuilderRules, BadgesAndStatus)
{
    // Ready rows get no badge.
    EXPECT_FALSE(readiness_badge(Readiness::Ready));
    EXPECT_EQ(readiness_badge(Readiness::Found), (BadgeLook { "plan.status.found", Mark::Check, Tone::Muted }));
    EXPECT_EQ(readiness_badge(Readiness::Check), (BadgeLook { "plan.status.check", Mark::Info, Tone::Muted }));
    EXPECT_EQ(readiness_badge(Readiness::NoSlides), (BadgeLook { "readiness.no_slides", Mark::Warning, Tone::Warning }));
    EXPECT_EQ(readiness_badge(Readiness::FontMissing), (BadgeLook { "readiness.font_missing", Mark::Info, Tone::Muted }));
    EXPECT_EQ(status_look(Readiness::Ready), (BadgeLook { "program.inspector.ready", Mark::Check, Tone::Muted }));
    // status_look differs from the badge for Found: it uses a warning mark where the badge uses a
    // check.
    EXPECT_EQ(status_look(Readiness::Found), (BadgeLook { "plan.status.found", Mark::Warning, Tone::Muted }));
    EXPECT_EQ(status_look(Readiness::FontMissing).mark, Mark::Warning);

    ProgramRow heading = row(0, EntryKind::Heading, "H");
    heading.readiness = Readiness::NoText;
    // Headings never count as not ready, even with NoText. Found counts as ready; MissingSong does
    // not.
    EXPECT_FALSE(not_ready(heading));
    ProgramRow found = row(1, EntryKind::Song, "s");
    found.readiness = Readiness::Found;
    EXPECT_FALSE(not_ready(found));
    found.readiness = Readiness::MissingSong;
    EXPECT_TRUE(not_ready(found));
}

TEST_F(BuilderRules, HeaderTexts)
{
    ProgramView view;
    view.entry_count = 5;
    view.ready_count = 3;
    // The second argument picks the compact form, e.g. "3/5 ready" instead of "3 of 5 items
    // ready".
    EXPECT_EQ(readiness_text(view, false), "3 of 5 items ready");
    EXPECT_EQ(readiness_text(view, true), "3/5 ready");
    view.ready_count = 5;
    EXPECT_EQ(readiness_text(view, false), "The program is ready");
    EXPECT_EQ(readiness_text(view, true), "Ready");
    // Both checklist texts show a total of 4.
    EXPECT_EQ(checklist_chip_text(2, false), "Before the service 2 of 4");
    EXPECT_EQ(checklist_chip_text(2, true), "Before the service 2/4");
    EXPECT_EQ(inbox_text(1), "1 new submission");
    EXPECT_EQ(inbox_text(2), "2 new submissions");
}

TEST_F(BuilderRules, DateSteps)
{
    const model::Date today { 2026, 3, 8 };
    struct Case {
        std::optional<model::Date> date;
        int step;
        model::Date to;
    };
    // The cases cover a year rollover, leap and common February ends, a missing date stepped from
    // today, and a date off the calendar falling back to today.
    const Case cases[] {
        { model::Date { 2025, 12, 31 }, 1, { 2026, 1, 1 } },
        { model::Date { 2024, 3, 1 }, -1, { 2024, 2, 29 } },
        { model::Date { 2023, 3, 1 }, -1, { 2023, 2, 28 } },
        { std::nullopt, -1, { 2026, 3, 7 } },
        { std::nullopt, 1, { 2026, 3, 9 } },
        { model::Date { -999999, 1, 1 }, -1, today }, // off the calendar: today
    };
    for (const Case& c : cases)
        EXPECT_EQ(date_step(c.date, today, c.step), c.to) << c.step;
}

TEST_F(BuilderRules, TheNextWeekCardFromTheDayAfter)
{
    ProgramView view;
    view.service = model::ItemId::generate();
    view.date = model::Date { 2026, 3, 8 }; // a Sunday
    view.is_duplicate_source = true;
    // The card is not due on the service day itself and is due from the next day. It is not due
    // when the second argument equals this service's id, but is due for any other id, and never
    // when the service is not a duplicate source.
    EXPECT_FALSE(next_week_due(view, std::nullopt, { 2026, 3, 8 }));
    EXPECT_TRUE(next_week_due(view, std::nullopt, { 2026, 3, 9 }));
    EXPECT_FALSE(next_week_due(view, view.service, { 2026, 3, 9 }));
    EXPECT_TRUE(next_week_due(view, model::ItemId::generate(), { 2026, 3, 9 }));
    view.is_duplicate_source = false;
    EXPECT_FALSE(next_week_due(view, std::nullopt, { 2026, 3, 9 }));
    // A Sunday service offers the Sunday seven days later, 8 March plus 7 giving 15 March. A
    // Tuesday service gets the "Next week?" title instead.
    const NextWeek texts = next_week_texts({ 2026, 3, 8 }, { 2026, 3, 9 });
    EXPECT_EQ(texts.title, "Next Sunday?");
    EXPECT_EQ(texts.detail, "Make the program for sunday, March 15 as a copy of this one.");
    EXPECT_EQ(next_week_texts({ 2026, 3, 10 }, { 2026, 3, 11 }).title, "Next week?");
}

TEST_F(BuilderRules, StripColumns)
{
    // The boundaries 246 and 372 are 126 apart, and below 246 there is always one column, even at
    // width 0.
    const std::pair<float, std::size_t> cases[] { { 0, 1 }, { 245, 1 }, { 246, 2 }, { 371, 2 }, { 372, 3 }, { 760, 6 } };
    for (const auto& [width, columns] : cases)
        EXPECT_EQ(strip_columns(width), columns) << width;
}

TEST_F(BuilderRules, ThemeMenusApplyWhatTheyShowed)
{
    const auto fjord = model::ItemId::generate();
    const auto advent = model::ItemId::generate();
    const Themes themes { { fjord, "Fjord" }, { advent, "Advent" } };
    ProgramRow song = row(2, EntryKind::Song, "s");
    song.item = model::ItemId::generate();
    song.theme_name = "Fjord";
    // The default entry names the first theme, not the song's own theme. Only the entry in effect
    // is checked, and every other entry carries its position in themes.
    EXPECT_EQ(theme_entries(song, themes),
        (std::vector<ThemeEntry> { { "Default (Fjord)", true, std::nullopt }, { "Fjord", false, 0 }, { "Advent", false, 1 } }));
    song.theme_overridden = true;
    song.theme_name = "Advent";
    EXPECT_EQ(theme_entries(song, themes),
        (std::vector<ThemeEntry> { { "Default (Fjord)", false, std::nullopt }, { "Fjord", false, 0 }, { "Advent", true, 1 } }));
    // With no themes, only the default entry remains, with an empty name.
    EXPECT_EQ(theme_entries(song, {}), (std::vector<ThemeEntry> { { "Default ()", false, std::nullopt } }));

    ProgramView view;
    view.rows = { row(0, EntryKind::Heading, "h"), song };
    // The menu remembers the entry index 2, the song's item and the themes as they were when it
    // was opened. The song sits at position 1, so picks find the row by its index field.
    const ThemeMenu menu { 2, song.item, themes };
    using appcore::command::SetEntryThemeAt;
    // Picking the default sends a theme of none for entry 2.
    EXPECT_EQ(pick_theme(menu, 1, themes, view), appcore::Command(SetEntryThemeAt { 2, advent }));
    EXPECT_EQ(pick_theme(menu, std::nullopt, themes, view), appcore::Command(SetEntryThemeAt { 2, std::nullopt }));
    EXPECT_FALSE(pick_theme(menu, 2, themes, view)); // past the list
    const Themes changed { { advent, "Advent" }, { fjord, "Fjord" } };
    // Each pick is refused unless the index, the theme at that index and the entry's item all
    // still match what the menu showed.
    EXPECT_FALSE(pick_theme(menu, 1, changed, view)); // another theme at that index now
    ProgramView moved = view;
    moved.rows[1].item = model::ItemId::generate();
    EXPECT_FALSE(pick_theme(menu, 0, themes, moved)); // another entry at that index now
    EXPECT_FALSE(pick_theme(menu, 0, themes, std::nullopt));
}

TEST_F(BuilderRules, LoopSegments)
{
    // No loop maps to segment 0. Known lengths map to their segment, as 5 seconds to 1 and 30 to
    // 4. A length with no segment, such as 15, gives none. In the other direction, segment 0 gives
    // no length and segment 2 gives 10 seconds.
    EXPECT_EQ(loop_segment(std::nullopt), 0u);
    EXPECT_EQ(loop_segment(5), 1u);
    EXPECT_EQ(loop_segment(30), 4u);
    EXPECT_EQ(loop_segment(15), std::nullopt);
    EXPECT_EQ(loop_secs(0), std::nullopt);
    EXPECT_EQ(loop_secs(2), 10);
}

TEST_F(BuilderRules, NoteFieldsFollowTheSongsOrder)
{
    const auto verse = model::SectionId::generate();
    const auto chorus = model::SectionId::generate();
    const std::vector<appcore::SectionChip> played { { "V1", verse }, { "C", chorus }, { "C", chorus }, { "V1", verse } };
    // Duplicates are dropped, keeping first appearances: V1, then C.
    const auto sections = unique_sections(played);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[1].label, "C");
    using appcore::NoteField;
    // The operator note sorts first and the stage note second. Section notes follow in song order,
    // so chorus, the second section, gets 3. An unknown section gets the largest size_t and sorts
    // last.
    EXPECT_EQ(note_order(NoteField::operator_note(), sections), 0u);
    EXPECT_EQ(note_order(NoteField::stage(), sections), 1u);
    EXPECT_EQ(note_order(NoteField::of_section(chorus), sections), 3u);
    EXPECT_EQ(note_order(NoteField::of_section(model::SectionId::generate()), sections),
        std::numeric_limits<std::size_t>::max());
    // Trailing whitespace is ignored but leading whitespace is not.
    EXPECT_TRUE(same_note("Stand up \n ", "Stand up"));
    EXPECT_FALSE(same_note(" Stand up", "Stand up"));
}

TEST_F(BuilderRules, CommandsThatRenumberEntries)
{
    using namespace appcore::command;
    // Commands that add, remove or move entries, or that replace the open service, renumber
    // entries. Renaming, focusing and notes do not.
    const std::pair<appcore::Command, bool> cases[] {
        { MoveEntry { 0, 2 }, true },
        { RemoveEntry { 1 }, true },
        { InsertEntry { model::ItemId::generate(), 0 }, true },
        { AddHeader { "Worship" }, true },
        { OpenService { model::ItemId::generate() }, true },
        { NewService {}, true },
        { DuplicateLastService {}, true },
        { RenameHeader { 0, "x" }, false },
        { FocusEntry { 1 }, false },
        { SetEntryNote { 1, appcore::NoteField::stage(), "x" }, false },
    };
    for (const auto& [command, renumbers] : cases)
        EXPECT_EQ(renumbers_entries(command), renumbers) << appcore::kind_name(command);
}

TEST_F(BuilderRules, SoundCheckLines)
{
    std::vector<show::AudioDevice> devices { { "hdmi", "HDMI Output" }, { "usb", "USB Desk" } };
    std::optional<std::string> fallback = "usb";
    int asked = 0;
    // The devices and fallback are captured by reference so the test can change them between
    // calls; asked counts how often the device list is requested.
    const SoundOutputs outputs { [&] { ++asked; return devices; }, [&] { return fallback; } };
    using State = appcore::AudioCheckState;
    // The start second tells runs apart: the same second is treated as the same run.
    auto check = [](State state, int second) {
        appcore::AudioCheck run;
        run.state = std::move(state);
        run.started = show::Instant(std::chrono::seconds(second));
        return run;
    };
    EXPECT_EQ(audio_check_line(check({ State::Case::Playing, std::nullopt, {} }, 1), outputs),
        (CheckLine { "Playing test sound…", CheckLine::Kind::Pending }));
    EXPECT_EQ(audio_check_line(check({ State::Case::Failed, std::nullopt, "audio_check.busy" }, 2), outputs),
        (CheckLine { "A sound cue is playing. Stop it before testing the sound.", CheckLine::Kind::Problem }));
    EXPECT_EQ(audio_check_line(check({ State::Case::WentTo, "hdmi", {} }, 3), outputs),
        (CheckLine { "Sound went to: HDMI Output", CheckLine::Kind::Success }));
    // The default output when the run names none.
    EXPECT_EQ(audio_check_line(check({ State::Case::WentTo, std::nullopt, {} }, 4), outputs),
        (CheckLine { "Sound went to: USB Desk", CheckLine::Kind::Success }));
    // Unplugged after the run: the same run keeps its line, and the system
    // is not asked again.
    devices.clear();
    // The same run, started at second 4, keeps its earlier line without listing devices again, so
    // asked stays 0.
    asked = 0;
    EXPECT_EQ(audio_check_line(check({ State::Case::WentTo, std::nullopt, {} }, 4), outputs).kind, CheckLine::Kind::Success);
    EXPECT_EQ(asked, 0);
    // A later run is resolved afresh.
    EXPECT_EQ(audio_check_line(check({ State::Case::WentTo, std::nullopt, {} }, 5), outputs),
        (CheckLine { "The sound output you chose isn't connected. Pick another in Settings.", CheckLine::Kind::Problem }));
    fallback.reset();
    devices = { { "hdmi", "HDMI Output" } };
    // With no fallback and a run naming no device, the line is a problem even though a device is
    // present.
    EXPECT_EQ(audio_check_line(check({ State::Case::WentTo, std::nullopt, {} }, 6), outputs).kind, CheckLine::Kind::Problem);
}

}
}
