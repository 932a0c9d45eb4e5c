// The live panels' rules that need no widget: times, the grid's arithmetic
// and list key, rings, tile names and marks, the layer bar's choices, the
// preview's choice, the transport's steps and seeks.

#include "views/live/grid_layout.hpp"
#include "views/live/grid_parts.hpp"
#include "views/live/layer_bar.hpp"
#include "views/live/live_format.hpp"
#include "views/live/previews.hpp"
#include "views/live/slide_tile.hpp"
#include "views/live/stage_panel.hpp"
#include "views/live/targets.hpp"
#include "views/live/transport.hpp"

#include "live_fixtures.hpp"
#include "widget_test_support.hpp"

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// Below an hour the text is m:ss and from an hour on it is h:mm:ss, with milliseconds cut off
// (59,999 gives 0:59); hours do not wrap at a day, so 90,000,000 ms gives 25:00:00.
TEST(LiveRules, ClockTextWritesMinutesOrHours)
{
    const struct {
        std::uint64_t ms;
        const char* text;
    } cases[] = {
        {0, "0:00"}, {7'000, "0:07"}, {59'999, "0:59"}, {65'000, "1:05"}, {245'000, "4:05"}, {3'599'999, "59:59"},
        {3'600'000, "1:00:00"}, {3'729'000, "1:02:09"}, {3'909'000, "1:05:09"}, {5'400'000, "1:30:00"}, {90'000'000, "25:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clock_text(c.ms), QString::fromUtf8(c.text)) << c.ms;
}

// Negative times get a minus sign, and whole seconds are counted toward zero: −1,500 ms gives
// −0:01, and −999 gives −0:00 with its sign kept.
TEST(LiveRules, TimerTextCountsWholeSecondsTowardsZero)
{
    const struct {
        std::int64_t ms;
        const char* text;
    } cases[] = {
        {125'000, "2:05"}, {3'600'000, "1:00:00"}, {59'999, "0:59"}, {0, "0:00"},
        {-1'500, "\u22120:01"}, {-999, "\u22120:00"}, {-1, "\u22120:00"}, {-3'600'000, "\u22121:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timer_text(c.ms), QString::fromUtf8(c.text)) << c.ms;
    EXPECT_EQ(unknown_time(), QString::fromUtf8("\u2013:\u2013\u2013"));
}

TEST(LiveRules, FilledTextsLeavePlaceholdersInValuesAlone)
{
    // The inserted value "{total}" is not expanded again, so filling happens in a single pass over
    // the template.
    EXPECT_EQ(tr_filled("preview.position", {{"n", QStringLiteral("{total}")}, {"total", QStringLiteral("4")}}), QStringLiteral("{total} / 4"));
}

// The expected widths fit (width − 48 − 16·(columns − 1)) / columns, rounded down: 1280 with 5
// columns gives 1168 / 5 = 233.6, so 233. Widths of 48 or less fall back to 230.
TEST(LiveRules, ColumnsAndTileWidthsFollowTheGridWidth)
{
    const struct {
        float width;
        std::size_t columns;
        float tile;
    } cases[] = {
        {300, 1, 252}, {520, 2, 228}, {530, 2, 233}, {1000, 4, 226}, {1280, 5, 233}, {48, 1, 230}, {40, 1, 230}, {0, 1, 230}, {60, 1, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid_columns(c.width), (GridColumns{c.columns, c.tile})) << c.width;
    }
    // The two checks rise by 1.125 for 2 pixels of tile width, that is 9/16 per pixel.
    EXPECT_FLOAT_EQ(row_height(228), 146.875f);
    // The fallback tile of 230 gives a row of 148.
    EXPECT_FLOAT_EQ(row_height(grid_columns(40).tile_width), 148);
}

TEST(LiveRules, TheListKeepsItsScrollUnlessTheEntryChanges)
{
    GridListState state;
    GridKey song{1, "Amazing Grace", false, false, std::nullopt};
    // Rows are ceil(slides / columns) + 1 for the up-next row: ceil(10 / 4) + 1 = 4.
    EXPECT_EQ(state.update(song, 10, 1000), GridListState::Change::Reset);
    EXPECT_EQ(state.rows, 4u); // ten slides in four columns: three rows and the up-next row
    EXPECT_EQ(state.update(song, 10, 1000), GridListState::Change::None);
    // A width change of 0.4 pixels is ignored, while 10 pixels asks for a new measure.
    EXPECT_EQ(state.update(song, 10, 1000.4f), GridListState::Change::None);
    EXPECT_EQ(state.update(song, 10, 1010), GridListState::Change::Measure);
    // A new slide count, or a width that changes the column count (780 gives three), splices the
    // rows in place: ceil(17 / 4) + 1 = 6.
    EXPECT_EQ(state.update(song, 17, 1010), GridListState::Change::Splice);
    EXPECT_EQ(state.rows, 6u);
    EXPECT_EQ(state.update(song, 17, 780), GridListState::Change::Splice); // three columns: more rows
    GridKey other_entry = song;
    other_entry.focused_row = 3;
    // A different focused row or a switch to a passage counts as a new entry, which resets the
    // scroll.
    EXPECT_EQ(state.update(other_entry, 17, 780), GridListState::Change::Reset);
    GridKey passage = other_entry;
    passage.passage = true;
    EXPECT_EQ(state.update(passage, 17, 780), GridListState::Change::Reset);
    GridListState three;
    three.update(song, 10, 780);
    EXPECT_EQ(three.rows, 5u); // ten slides in three columns: four rows and the up-next row
}

TEST(LiveRules, RingsFollowThePracticeStepOrAFreshPointer)
{
    const CoachTarget black{CoachTarget::Black};
    const CoachTarget next{CoachTarget::Next};
    // Outside practice, a pointer rings for under 6,000 ms of age; a negative age counts as fresh.
    EXPECT_EQ(ring_target(false, std::nullopt, black, 5999ms), black);
    EXPECT_EQ(ring_target(false, std::nullopt, black, 6000ms), std::nullopt);
    EXPECT_EQ(ring_target(false, std::nullopt, black, -3s), black);
    EXPECT_EQ(ring_target(true, next, black, 0ms), next);
    EXPECT_EQ(ring_target(true, next, black, 1h), next);
    // While practising, only the step counts: an empty step rings nothing even though a pointer
    // exists.
    EXPECT_EQ(ring_target(true, CoachTarget{}, black, 0ms), std::nullopt);

    // Clear targets compare their second field only, Slide targets their third and fourth only,
    // and Black targets none of the extra fields.
    EXPECT_EQ((CoachTarget{CoachTarget::Clear, 0}), (CoachTarget{CoachTarget::Clear, 0, 9, 9}));
    EXPECT_NE((CoachTarget{CoachTarget::Clear, 0}), (CoachTarget{CoachTarget::Clear, 3}));
    EXPECT_EQ((CoachTarget{CoachTarget::Slide, 7, 1, 3}), (CoachTarget{CoachTarget::Slide, 0, 1, 3}));
    EXPECT_NE((CoachTarget{CoachTarget::Slide, 0, 1, 3}), (CoachTarget{CoachTarget::Slide, 0, 2, 3}));
    EXPECT_EQ((CoachTarget{CoachTarget::Black, 4}), (CoachTarget{CoachTarget::Black, 5}));
}

// Tiles are numbered from 1; a label follows after a comma, otherwise the first non-blank line
// follows after a colon, trimmed.
TEST(LiveRules, TileNamesTakeTheFirstLineWithText)
{
    show::SlideContent slide;
    EXPECT_EQ(tile_name(0, slide), QStringLiteral("Slide 1"));
    slide.label = "Verse 1";
    EXPECT_EQ(tile_name(2, slide), QStringLiteral("Slide 3, Verse 1"));
    slide.label.reset();
    slide.lines = {"   ", "  Amazing grace  "};
    EXPECT_EQ(tile_name(0, slide), QStringLiteral("Slide 1: Amazing grace"));
    const std::string sixty(60, 'a');
    slide.lines = {sixty};
    EXPECT_EQ(tile_name(0, slide), QStringLiteral("Slide 1: ") + QString::fromStdString(sixty));
    slide.lines = {sixty + "b"};
    // Lines longer than 60 characters are cut to 60 and an ellipsis is added.
    EXPECT_EQ(tile_name(0, slide), QStringLiteral("Slide 1: ") + QString::fromStdString(sixty) + QStringLiteral("\u2026"));
    // The length is counted in characters, not bytes: 59 "a" plus æ and ø make 61 characters, so
    // the cut keeps æ and drops ø.
    slide.lines = {std::string(59, 'a') + "\u00e6\u00f8"}; // 61 characters, more bytes
    EXPECT_TRUE(tile_name(0, slide).endsWith(QStringLiteral("a\u00e6\u2026")));
}

TEST(LiveRules, TileMarksAndFrames)
{
    const auto& p = light;
    const theme::Hsla clear{0, 0, 0, 0};
    auto input = [](bool live, std::optional<std::string> cover, bool stage_only, std::optional<std::string> notes,
                     std::optional<std::string> stage_note) {
        TileInput tile;
        tile.live = live;
        tile.cover_key = std::move(cover);
        tile.slide.stage_only = stage_only;
        tile.slide.notes = std::move(notes);
        tile.entry_stage_note = std::move(stage_note);
        return tile;
    };
    const struct {
        const char* name;
        TileInput tile;
        bool note;
        theme::Hsla frame;
        theme::Hsla hover;
        bool dashed;
    } cases[] = {
        {"plain", input(false, {}, false, {}, {}), false, clear, p.text_ghost, false},
        {"live", input(true, {}, false, {}, {}), false, p.live, p.live, false},
        {"live behind the logo", input(true, "grid.behind_logo", false, {}, {}), false, p.text_faint, p.text_faint, false},
        {"hidden from the room", input(false, {}, true, {}, {}), false, clear, p.highlight, true},
        {"live and hidden", input(true, {}, true, {}, {}), false, p.live, p.live, false},
        {"a note", input(false, {}, false, " Capo 2 ", {}), true, clear, p.text_ghost, false},
        {"a blank note", input(false, {}, false, "   ", {}), false, clear, p.text_ghost, false},
        {"only the entry's stage note", input(false, {}, false, "Slow down ", "Slow down"), false, clear, p.text_ghost, false},
        {"another note than the entry's", input(false, {}, false, "Capo 2", "Slow down"), true, clear, p.text_ghost, false},
    };
    for (const auto& c : cases) {
        const auto marks = tile_marks(c.tile, p);
        EXPECT_EQ(marks.has_note, c.note) << c.name;
        EXPECT_EQ(marks.frame, c.frame) << c.name;
        EXPECT_EQ(marks.hover_border, c.hover) << c.name;
        EXPECT_EQ(marks.dashed, c.dashed) << c.name;
    }
}

TEST(LiveRules, JumpChipsCarryKeysForTheFirstNineAndChoruses)
{
    const appcore::JumpChip verse{"Verse", 0, false};
    const appcore::JumpChip chorus{"Chorus", 4, true};
    const struct {
        std::size_t index;
        appcore::JumpChip chip;
        std::optional<QString> key;
        int right_padding;
        const char* tooltip;
    } cases[] = {
        {0, verse, QStringLiteral("1"), 6, "Press 1 to jump here"},
        {8, verse, QStringLiteral("9"), 6, "Press 9 to jump here"},
        {9, verse, std::nullopt, 12, ""},
        {1, chorus, QStringLiteral("R"), 6, "Press R for the next chorus"},
        {12, chorus, QStringLiteral("R"), 12, "Press R for the next chorus"},
    };
    for (const auto& c : cases) {
        const auto pill = jump_chip(c.index, c.chip, std::nullopt, light);
        EXPECT_EQ(pill.keycap, c.key) << c.index;
        EXPECT_EQ(pill.pad_right, c.right_padding) << c.index;
        EXPECT_EQ(pill.tooltip, QString::fromUtf8(c.tooltip)) << c.index;
        EXPECT_EQ(pill.id, QStringLiteral("section-jump:%1").arg(c.index));
    }
    // Chip numbers are index + 1, capped at 255.
    EXPECT_EQ(chip_number(9), 10);
    EXPECT_EQ(chip_number(254), 255);
    EXPECT_EQ(chip_number(255), 255);
    EXPECT_EQ(chip_number(400), 255);
    // The third argument marks the current chip, which takes the hover fill.
    EXPECT_EQ(jump_chip(1, verse, 1, light).fill, light.control_hover);
    EXPECT_EQ(jump_chip(2, verse, 1, light).fill, light.control);
    // A SectionChip target holds the 1-based chip number, so chip index 3 is ringed by 4, and
    // AllChips rings every chip.
    EXPECT_TRUE(chip_ringed(3, CoachTarget{CoachTarget::SectionChip, 4}));
    EXPECT_FALSE(chip_ringed(3, CoachTarget{CoachTarget::SectionChip, 3}));
    EXPECT_TRUE(chip_ringed(7, CoachTarget{CoachTarget::AllChips}));
}

TEST(LiveRules, UpNextPassesHeadingsAndMissingItems)
{
    auto rows = [](std::initializer_list<std::pair<RowKind, bool>> kinds) {
        std::vector<ProgramRow> list;
        for (const auto& [kind, focused] : kinds)
            list.push_back({"row", std::nullopt, std::nullopt, focused, false, kind});
        return std::optional(list);
    };
    // The result is the index of the first row after the focused one that is neither a heading nor
    // missing: 3 in the four-row case. There is none without a program, a focused row, or such a
    // following row.
    EXPECT_EQ(up_next_row(std::nullopt), std::nullopt);
    EXPECT_EQ(up_next_row(rows({{RowKind::Song, false}, {RowKind::Song, false}})), std::nullopt);
    EXPECT_EQ(up_next_row(rows({{RowKind::Song, true}, {RowKind::Heading, false}})), std::nullopt);
    EXPECT_EQ(up_next_row(rows({{RowKind::Song, true}, {RowKind::Heading, false}, {RowKind::Missing, false}, {RowKind::Video, false}})), 3u);
    EXPECT_EQ(up_next_row(rows({{RowKind::Deck, false}, {RowKind::Song, true}, {RowKind::Audio, false}})), 2u);
}

TEST(LiveRules, BarModes)
{
    LiveContext presenting;
    LiveContext preparing;
    preparing.present_phase = false;
    LiveView quiet = song_view(4);
    LiveView on_air = live_song_view(4, 1);
    LiveView undo = quiet;
    undo.can_undo_clear = true;
    LiveView media = quiet;
    media.media_active = true;
    LiveView editing = on_air;
    editing.song_editor = true;
    LiveContext practising = preparing;
    practising.practising = true;
    LiveContext pointed = preparing;
    pointed.ring = CoachTarget{CoachTarget::Black};
    LiveContext pointed_elsewhere = preparing;
    pointed_elsewhere.ring = CoachTarget{CoachTarget::StageMessage};
    const struct {
        const char* name;
        const LiveView& view;
        const LiveContext& context;
        int mode;
    } cases[] = {
        {"presenting", quiet, presenting, 0},
        {"preparing, quiet", quiet, preparing, 2},
        {"preparing, on air", on_air, preparing, 1},
        {"preparing, undo", undo, preparing, 1},
        {"preparing, media", media, preparing, 1},
        {"editing while presenting", editing, presenting, 1},
        {"practising", quiet, practising, 0},
        {"pointed at Black", quiet, pointed, 0},
        {"pointed at the stage", quiet, pointed_elsewhere, 2},
    };
    // Presenting gives mode 0 unless the song editor is open (mode 1). Preparing gives 2 when
    // quiet and 1 with anything on air, an undo or media. Practising, or a ring on Black, restores
    // 0.
    for (const auto& c : cases)
        EXPECT_EQ(bar_mode(c.view, c.context), c.mode) << c.name;
}

TEST(LiveRules, StatusAndNoticePriority)
{
    LiveContext presenting;
    LiveContext practising;
    practising.practising = true;
    LiveView black = live_song_view(4, 1);
    black.override_layer = show::Override::Black;
    LiveView editing = live_song_view(4, 1);
    editing.song_editor = true;
    LiveView editing_down = editing;
    editing_down.renderer_connected = false;
    // Override outranks practice; the song editor shows LiveNow only while the renderer is
    // connected, and otherwise falls back to Screen.
    EXPECT_EQ(status_kind(black, practising), StatusKind::Override);
    EXPECT_EQ(status_kind(song_view(4), practising), StatusKind::Practice);
    EXPECT_EQ(status_kind(editing, presenting), StatusKind::LiveNow);
    EXPECT_EQ(status_kind(editing_down, presenting), StatusKind::Screen);
    EXPECT_EQ(status_kind(song_view(4), presenting), StatusKind::Screen);

    LiveView all = editing;
    all.can_undo_clear = true;
    all.live_stale = true;
    LiveContext typing;
    typing.typing = true;
    // Undo outranks refresh. In practice, typing outranks refresh too; outside typing, the song
    // editor without stale text gives EditNote, and the canvas editor gives none.
    EXPECT_EQ(notice_kind(all, typing), NoticeKind::Undo);
    all.can_undo_clear = false;
    EXPECT_EQ(notice_kind(all, typing), NoticeKind::Refresh);
    LiveContext typing_practice = typing;
    typing_practice.practising = true;
    EXPECT_EQ(notice_kind(all, typing_practice), NoticeKind::Typing);
    EXPECT_EQ(notice_kind(all, presenting), NoticeKind::Refresh);
    all.live_stale = false;
    EXPECT_EQ(notice_kind(all, presenting), NoticeKind::EditNote);
    LiveView canvas = live_song_view(4, 1);
    canvas.canvas_editor = true;
    EXPECT_EQ(notice_kind(canvas, presenting), NoticeKind::None);
    EXPECT_EQ(notice_kind(song_view(4), presenting), NoticeKind::None);
}

// The program counts as finished on the last slide of the last item that is not a heading.
// Trailing headings do not matter, but a logo override, an earlier slide, a trailing video or the
// song editor each prevent it.
TEST(LiveRules, TheProgramIsFinishedOnTheLastSlideOfTheLastItem)
{
    LiveView view = live_song_view(4, 3);
    (*view.program_rows).pop_back(); // the video
    view.program_rows->push_back({"Blessing", std::nullopt, std::nullopt, false, false, RowKind::Heading});
    EXPECT_TRUE(program_finished(view));
    LiveView covered = view;
    covered.override_layer = show::Override::Logo;
    EXPECT_FALSE(program_finished(covered));
    LiveView earlier = live_song_view(4, 2);
    (*earlier.program_rows).pop_back();
    EXPECT_FALSE(program_finished(earlier));
    EXPECT_FALSE(program_finished(live_song_view(4, 3))); // a video follows
    LiveView editing = view;
    editing.song_editor = true;
    EXPECT_FALSE(program_finished(editing));
}

TEST(LiveRules, OverrideStatusNamesTheKeyThatTakesItAway)
{
    LiveContext presenting;
    LiveContext preparing;
    preparing.present_phase = false;
    LiveView black = live_song_view(4, 1);
    black.override_layer = show::Override::Black;
    // The first-key form is used only while presenting outside the song editor; preparing or
    // editing uses the menu chord.
    EXPECT_EQ(override_status_text(black, presenting), QStringLiteral("Press %1 to show the text again").arg(first_key_label(11)));
    EXPECT_EQ(override_status_text(black, preparing), QStringLiteral("Press %1 to show the text again").arg(menu_chord_label(11)));
    LiveView editing = black;
    editing.song_editor = true;
    EXPECT_EQ(override_status_text(editing, presenting), QStringLiteral("Press %1 to show the text again").arg(menu_chord_label(11)));
    EXPECT_NE(first_key_label(11), menu_chord_label(11));
    LiveView logo = black;
    logo.override_layer = show::Override::Logo;
    // When no logo is chosen, the logo override explains this instead of naming a key.
    EXPECT_EQ(override_status_text(logo, presenting), QString::fromUtf8("No logo chosen \u2013 showing the name. Choose a logo in Settings"));
    logo.logo_chosen = true;
    EXPECT_EQ(override_status_text(logo, presenting), QStringLiteral("Press %1 to show the text again").arg(first_key_label(10)));
}

TEST(LiveRules, TheAudiencePreviewChoosesItsContent)
{
    using Kind = PreviewContent::Kind;
    // A picture in the context is shown for ordinary content, and without one the preview is
    // Unavailable.
    LiveContext with_picture;
    with_picture.audience_preview = preview_picture();
    LiveContext without_picture;
    LiveView nothing = song_view(4);
    LiveView live = live_song_view(4, 0);
    LiveView black = live;
    black.override_layer = show::Override::Black;
    LiveView logo = live;
    logo.override_layer = show::Override::Logo;
    LiveView message = nothing;
    message.audience_message = "Welcome";
    LiveView video = live;
    video.video = playing_video();
    LiveView stopping = video;
    stopping.video->state = show::CueState::Stopping;
    LiveContext player = with_picture;
    player.preview_video = true;
    LiveContext player_frame = player;
    player_frame.preview_video_frame = preview_picture(320, 180);
    const struct {
        const char* name;
        const LiveView& view;
        const LiveContext& context;
        Kind kind;
        std::optional<std::string_view> label;
        bool pill;
    } cases[] = {
        {"nothing shown", nothing, with_picture, Kind::Picture, "preview.nothing", false},
        {"a slide", live, with_picture, Kind::Picture, std::nullopt, false},
        {"black", black, with_picture, Kind::Picture, "preview.black", false},
        {"logo", logo, with_picture, Kind::Picture, std::nullopt, false},
        {"a message", message, with_picture, Kind::Picture, std::nullopt, false},
        {"no picture yet", nothing, without_picture, Kind::Unavailable, "preview.nothing", false},
        {"video without a player", video, with_picture, Kind::Picture, std::nullopt, true},
        {"video, no frame yet", video, player, Kind::Black, std::nullopt, true},
        {"video frame", video, player_frame, Kind::VideoFrame, std::nullopt, true},
        {"video stopping", stopping, player_frame, Kind::Picture, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto content = audience_content(c.view, c.context);
        EXPECT_EQ(content.kind, c.kind) << c.name;
        EXPECT_EQ(content.label, c.label) << c.name;
        EXPECT_EQ(content.video.has_value(), c.pill) << c.name;
    }
    EXPECT_EQ(stage_content(without_picture).kind, Kind::Unavailable);
}

TEST(LiveRules, VideoPillTexts)
{
    auto video = playing_video();
    // The pill reads elapsed / end time; once the remaining time is gone, the end is shown as
    // unknown.
    EXPECT_EQ(video_pill_text(video), QString::fromUtf8("Video playing \u00b7 1:05 / 1:25"));
    video.remaining_ms.reset();
    video.state = show::CueState::Paused;
    EXPECT_EQ(video_pill_text(video), QString::fromUtf8("Video paused \u00b7 1:05 / \u2013:\u2013\u2013"));
}

TEST(LiveRules, TransportStepsSeeksAndTimes)
{
    const struct {
        std::uint8_t volume, down, up;
    } volumes[] = {{5, 0, 15}, {95, 85, 100}, {100, 90, 100}, {0, 0, 10}, {10, 0, 20}, {250, 240, 100}};
    for (const auto& v : volumes) {
        EXPECT_EQ(volume_down(v.volume), v.down) << int(v.volume);
        EXPECT_EQ(volume_up(v.volume), v.up) << int(v.volume);
    }

    appcore::TransportView view = playing_video();
    view.start_ms = 10'000;
    view.end_ms = 70'000;
    // The point is (x − offset) / width of the start–end span, clamped to it: 60 at offset 10 over
    // 100 gives 10,000 + 0.5 · 60,000 = 40,000. A zero width or an unknown end gives nothing.
    EXPECT_EQ(seek_position(view, 25, 0, 100), 25'000u);
    EXPECT_EQ(seek_position(view, -40, 0, 100), 10'000u);
    EXPECT_EQ(seek_position(view, 140, 0, 100), 70'000u);
    EXPECT_EQ(seek_position(view, 60, 10, 100), 40'000u);
    EXPECT_EQ(seek_position(view, 25, 0, 0), std::nullopt);
    view.end_ms.reset();
    EXPECT_EQ(seek_position(view, 25, 0, 100), std::nullopt);
    EXPECT_EQ(progress(view), 0);
    view.end_ms = 70'000;
    view.elapsed_ms = 15'000;
    // Progress is elapsed over (end − start), not counted from start: 15,000 / 60,000 = 0.25, and
    // 90,000 clamps to 1.
    EXPECT_DOUBLE_EQ(progress(view), 0.25);
    view.elapsed_ms = 90'000;
    EXPECT_DOUBLE_EQ(progress(view), 1);

    // Time is short at 10,000 ms or less remaining, and only while playing with a known remaining
    // time.
    view.remaining_ms = 10'000;
    EXPECT_TRUE(time_is_short(view));
    view.remaining_ms = 10'001;
    EXPECT_FALSE(time_is_short(view));
    view.remaining_ms = 5'000;
    view.state = show::CueState::Paused;
    EXPECT_FALSE(time_is_short(view));
    view.elapsed_ms = 59'999;
    EXPECT_EQ(transport_time(view), QString::fromUtf8("0:59 \u00b7 \u22120:05"));
    view.remaining_ms.reset();
    EXPECT_EQ(transport_time(view), QString::fromUtf8("0:59 \u00b7 \u2212\u2013:\u2013\u2013"));
    EXPECT_FALSE(time_is_short(view));
}

TEST(LiveRules, TheSendButtonDimsForNothingNew)
{
    // Text is compared after trimming, and blank text counts as unchanged when no message is
    // shown.
    EXPECT_TRUE(message_unchanged(QStringLiteral("   "), std::nullopt));
    EXPECT_FALSE(message_unchanged(QStringLiteral("  Hello "), std::nullopt));
    EXPECT_TRUE(message_unchanged(QStringLiteral("  Hello "), std::string("Hello")));
    EXPECT_FALSE(message_unchanged(QStringLiteral("Hello"), std::string("Chorus again")));
}

} // namespace
} // namespace kelvra::views
