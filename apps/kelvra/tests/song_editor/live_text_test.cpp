/*
 * Tests the typing model behind the slide canvas. Keys move and edit a TextEdit using caret
 * geometry, and mouse presses map window points through canvas_bounds and canvas_scale into slide
 * units and then to text offsets. UTF-16 ranges from input methods are converted to UTF-8 byte
 * offsets, compositions are committed by replace, and waits for pictures yield latency log lines.
 * The helpers build one shared layout: "ab\ncde" as two 50-unit lines with a caret stop every 10
 * units, shown in a canvas at 100, 200 with scale 0.1.
 */
#include "views/live_text/live_text.hpp"

#include <gtest/gtest.h>

namespace kelvra::views::live_text {
namespace {

// Keeps the text in memory; held stays nullopt until something is cut or copied.
class TestClipboard : public Clipboard {
public:
    std::optional<std::string> held;
    std::optional<std::string> text() override { return held; }
    void set_text(const std::string& text) override { held = text; }
};

// Two shown lines "ab" / "cde" of the source "ab\ncde": stops every 10 units.
layout::SourceGeometry two_lines()
{
    // Each caret pairs a byte offset with its x. The second line starts at offset 3, after "ab\n",
    // and its last stop, 6, is the text end.
    layout::SourceGeometry geometry;
    geometry.len = 6;
    geometry.line_starts = { 0, 3 };
    layout::SourceLine first;
    first.carets = { { 0, 0 }, { 1, 10 }, { 2, 20 } };
    first.top = 0;
    first.height = 50;
    first.line = 0;
    layout::SourceLine second;
    second.carets = { { 3, 0 }, { 4, 10 }, { 5, 20 }, { 6, 30 } };
    second.top = 50;
    second.height = 50;
    second.line = 1;
    geometry.lines = { first, second };
    return geometry;
}

LiveText with_geometry(const std::string& text)
{
    LiveText live;
    // The geometry is stored as a pair with the text it was measured for.
    live.geometry.emplace(text, two_lines());
    // At scale 0.1 the 192 x 108 canvas shows a 1920 x 1080 slide, so window x = 100 + slide x *
    // 0.1 and window y = 200 + slide y * 0.1.
    live.canvas_bounds = Bounds { 100, 200, 192, 108 };
    live.canvas_scale = 0.1f;
    return live;
}

TextEdit edit_of(std::string text, std::size_t caret)
{
    TextEdit edit;
    edit.text = std::move(text);
    // Anchor equal to cursor gives a plain caret with no selection.
    edit.anchor = edit.cursor = caret;
    return edit;
}

TEST(LiveTextKeys, TableOfMovesAndEdits)
{
    struct Case {
        const char* name;
        Keystroke stroke;
        std::size_t caret;
        std::string text_after;
        std::size_t anchor_after;
        std::size_t caret_after;
        KeyResult result;
    };
    // A Keystroke lists the key name, then ctrl, then shift. Vertical moves keep x: down from
    // offset 1 (x 10) lands on offset 4, the stop at x 10 on the second line. Ctrl+Shift+Backspace
    // from 6 deletes back to the line start 3, leaving "ab\n"; moves report Handled and edits
    // Changed.
    const std::vector<Case> cases {
        { "left", { "left" }, 2, "ab\ncde", 1, 1, KeyResult::Handled },
        { "shift right extends", { "right", false, true }, 0, "ab\ncde", 0, 1, KeyResult::Handled },
        { "home goes to the visual line's start", { "home" }, 5, "ab\ncde", 3, 3, KeyResult::Handled },
        { "end goes to the visual line's end", { "end" }, 3, "ab\ncde", 6, 6, KeyResult::Handled },
        { "ctrl home is the text start", { "home", true }, 5, "ab\ncde", 0, 0, KeyResult::Handled },
        { "ctrl end is the text end", { "end", true }, 1, "ab\ncde", 6, 6, KeyResult::Handled },
        { "up on the first line goes to 0", { "up" }, 2, "ab\ncde", 0, 0, KeyResult::Handled },
        { "down on the last line goes to the end", { "down" }, 4, "ab\ncde", 6, 6, KeyResult::Handled },
        { "down keeps the column", { "down" }, 1, "ab\ncde", 4, 4, KeyResult::Handled },
        { "enter", { "enter" }, 2, "ab\n\ncde", 3, 3, KeyResult::Changed },
        { "backspace", { "backspace" }, 2, "a\ncde", 1, 1, KeyResult::Changed },
        { "delete", { "delete" }, 0, "b\ncde", 0, 0, KeyResult::Changed },
        { "ctrl shift backspace to the line start", { "backspace", true, true }, 6, "ab\n", 3, 3, KeyResult::Changed },
        { "ctrl a selects all", { "a", true }, 2, "ab\ncde", 0, 6, KeyResult::Handled },
        { "escape", { "escape" }, 2, "ab\ncde", 2, 2, KeyResult::Escape },
        { "plain letters go through text input", { "q" }, 2, "ab\ncde", 2, 2, KeyResult::Ignored },
    };
    for (const Case& c : cases) {
        LiveText live = with_geometry("ab\ncde");
        TextEdit edit = edit_of("ab\ncde", c.caret);
        TestClipboard clipboard;
        EXPECT_EQ(key(live, edit, c.stroke, clipboard), c.result) << c.name;
        EXPECT_EQ(edit.text, c.text_after) << c.name;
        EXPECT_EQ(edit.anchor, c.anchor_after) << c.name;
        EXPECT_EQ(edit.cursor, c.caret_after) << c.name;
    }
}

TEST(LiveTextKeys, WithoutGeometryVerticalMovesGoToTheEnds)
{
    // With no geometry there are no visual lines: up and down jump to the text ends, and home
    // falls back to the source line start, 3.
    LiveText live;
    TextEdit edit = edit_of("ab\ncde", 4);
    TestClipboard clipboard;
    key(live, edit, { "up" }, clipboard);
    EXPECT_EQ(edit.cursor, 0u);
    key(live, edit, { "down" }, clipboard);
    EXPECT_EQ(edit.cursor, 6u);
    edit.cursor = edit.anchor = 4;
    key(live, edit, { "home" }, clipboard);
    EXPECT_EQ(edit.cursor, 3u);
}

TEST(LiveTextKeys, MarkedTextTakesEveryKey)
{
    LiveText live = with_geometry("ab\ncde");
    TextEdit edit = edit_of("ab\ncde", 2);
    // While marked text is open, every key, even escape, is left to the input method.
    edit.compose(std::nullopt, "x", std::nullopt);
    TestClipboard clipboard;
    for (const char* name : { "left", "enter", "backspace", "escape" })
        EXPECT_EQ(key(live, edit, { name }, clipboard), KeyResult::Ignored) << name;
}

TEST(LiveTextKeys, ClipboardAndUndo)
{
    LiveText live;
    TestClipboard clipboard;
    TextEdit edit = edit_of("hello", 0);
    // An empty clipboard still counts as handled but changes nothing.
    EXPECT_EQ(key(live, edit, { "v", true }, clipboard), KeyResult::Handled) << "nothing on the clipboard";
    edit.anchor = 0;
    edit.cursor = 2;
    // Cutting the selection 0..2 moves "he" to the clipboard.
    EXPECT_EQ(key(live, edit, { "x", true }, clipboard), KeyResult::Changed);
    EXPECT_EQ(clipboard.held, "he");
    EXPECT_EQ(edit.text, "llo");
    EXPECT_EQ(key(live, edit, { "v", true }, clipboard), KeyResult::Changed);
    EXPECT_EQ(edit.text, "hello");
    // Ctrl+Z undoes the paste, and Ctrl+Shift+Z redoes it.
    key(live, edit, { "z", true }, clipboard);
    EXPECT_EQ(edit.text, "llo");
    key(live, edit, { "z", true, true }, clipboard);
    EXPECT_EQ(edit.text, "hello");
}

TEST(LiveTextKeys, EnterJoinsTheTypingStep)
{
    LiveText live;
    TestClipboard clipboard;
    TextEdit edit = edit_of("", 0);
    replace(edit, std::nullopt, "a");
    replace(edit, std::nullopt, "b");
    // Enter after typing joins the typing's undo step, so one undo clears "ab\n" entirely.
    key(live, edit, { "enter" }, clipboard);
    EXPECT_EQ(edit.text, "ab\n");
    edit.undo();
    EXPECT_EQ(edit.text, "") << "the typing and its line break are one step";
}

TEST(LiveTextMouse, ClicksPlaceSelectWordAndParagraph)
{
    LiveText live = with_geometry("ab\ncde");
    TextEdit edit = edit_of("ab\ncde", 0);
    // Slide (21, 60) is window (100 + 2.1, 200 + 6).
    mouse_down(live, edit, false, 1, { 102.1f, 206.0f });
    // y 60 falls in the second line (top 50), and x 21 is nearest the stop at 20, offset 5.
    EXPECT_EQ(edit.cursor, 5u);
    EXPECT_TRUE(live.dragging);
    // A shift-click at slide (0, 0) moves only the cursor, to offset 0.
    mouse_down(live, edit, true, 1, { 100.0f, 200.0f });
    EXPECT_EQ(edit.anchor, 5u) << "shift keeps the anchor";
    EXPECT_EQ(edit.cursor, 0u);
    // A double click at slide (10, 60) selects the word "cde", 3 to 6, and starts no drag.
    mouse_down(live, edit, false, 2, { 101.0f, 206.0f });
    EXPECT_EQ(edit.anchor, 3u);
    EXPECT_EQ(edit.cursor, 6u);
    EXPECT_FALSE(live.dragging);
    // A triple click at slide (5, 10) selects the first paragraph.
    mouse_down(live, edit, false, 3, { 100.5f, 201.0f });
    EXPECT_EQ(edit.anchor, 0u);
    EXPECT_EQ(edit.cursor, 2u) << "the paragraph without its line break";
    // Below the last line: the last line.
    mouse_down(live, edit, false, 1, { 100.0f, 299.0f });
    // Slide y 990 lies below both lines, and x 0 maps to offset 3, the start of the last line.
    EXPECT_EQ(edit.cursor, 3u);
}

// The renderer lays the text out in the picture's pixels: the picture of
// "ab\ncde" at 960 x 540 holds the lines of `two_lines` at half their size.
TEST(LiveTextMouse, APictureLaidOutInItsOwnPixelsIsClickedInSlideUnits)
{
    // Builds a line with a caret stop every 5 pixels and a height of 25, half of two_lines' 10 and
    // 50.
    const auto shown_line = [](std::string text, float top) {
        layout::GeomLine line;
        for (std::size_t at = 0; at <= text.size(); ++at)
            line.carets.push_back({ at, 5.0f * static_cast<float>(at) });
        line.text = std::move(text);
        line.top = top;
        line.height = 25;
        return line;
    };
    const TextGeometries pictured { { render::TextTag {}, layout::TextGeometry { { shown_line("ab", 0), shown_line("cde", 25) }, false } } };
    LiveText live;
    // The picture is 960 x 540, and the geometry stored after set_shown must equal two_lines
    // exactly, so its pixels have been doubled into slide units.
    set_shown(live, PictureId { 7, 960, 540 }, &pictured, render::TextTag {}, "ab\ncde");
    ASSERT_TRUE(live.geometry);
    EXPECT_EQ(live.geometry->second.lines, two_lines().lines);

    live.canvas_bounds = Bounds { 100, 200, 192, 108 };
    live.canvas_scale = 0.1f;
    TextEdit edit = edit_of("ab\ncde", 0);
    // The same click as in ClicksPlaceSelectWordAndParagraph must land on the same offset.
    mouse_down(live, edit, false, 1, { 102.1f, 206.0f });
    EXPECT_EQ(edit.cursor, 5u) << "slide (21, 60): the second line, after \"cd\"";
}

TEST(LiveTextMouse, NoBoundsNoClick)
{
    LiveText live;
    TextEdit edit = edit_of("ab", 1);
    // Without canvas_bounds a press changes nothing and starts no drag.
    mouse_down(live, edit, false, 1, { 0, 0 });
    EXPECT_EQ(edit.cursor, 1u);
    EXPECT_FALSE(live.dragging);
}

TEST(LiveTextUtf16, RangesAroundCharactersAboveTheBasicPlane)
{
    // a is one UTF-16 unit, the four-byte character is two, and b is one: four units over six
    // bytes.
    const std::string text = "a\xF0\x9F\x8E\xB5" "b"; // a, U+1F3B5, b
    EXPECT_EQ(byte_offset(text, 1), 1u);
    // An offset inside the pair is rounded up to the end of the character, and one past the text
    // clamps to its size.
    EXPECT_EQ(byte_offset(text, 2), 5u) << "inside the pair counts the character";
    EXPECT_EQ(byte_offset(text, 3), 5u);
    EXPECT_EQ(byte_offset(text, 9), text.size());
    // Going the other way, byte 5 lies after a (1 unit) and the pair (2 units), giving 3.
    EXPECT_EQ(utf16_offset(text, 5), 3u);
    Utf16Range adjusted;
    // Ranges are start and end in UTF-16 units; text_for_range widens them to whole characters and
    // reports the widened range, so 0..2 becomes 0..3 and 2..4 becomes 3..4.
    EXPECT_EQ(text_for_range(text, { 0, 2 }, adjusted), "a\xF0\x9F\x8E\xB5");
    EXPECT_EQ(adjusted, (Utf16Range { 0, 3 }));
    EXPECT_EQ(text_for_range(text, { 2, 4 }, adjusted), "b");
    EXPECT_EQ(adjusted, (Utf16Range { 3, 4 }));
    // An end before the start yields nullopt.
    EXPECT_EQ(text_for_range(text, { 4, 1 }, adjusted), std::nullopt);
}

TEST(LiveTextCompose, CompositionAndCommit)
{
    TextEdit edit = edit_of("ab", 1);
    // The empty range at unit 1 inserts the marked text at the caret; a second compose replaces
    // the earlier marked text rather than adding to it.
    compose(edit, std::nullopt, "k", Utf16Range { 1, 1 });
    EXPECT_EQ(edit.text, "akb");
    ASSERT_TRUE(edit.composition);
    compose(edit, std::nullopt, "\xE3\x81\x8B", Utf16Range { 1, 1 });
    EXPECT_EQ(edit.text, "a\xE3\x81\x8B" "b");
    // replace commits over the composition, and the cursor is a byte offset: 1 for a plus 3 for
    // the committed character gives 4.
    replace(edit, std::nullopt, "\xE5\x8A\xA0");
    EXPECT_EQ(edit.text, "a\xE5\x8A\xA0" "b");
    EXPECT_FALSE(edit.composition);
    EXPECT_EQ(edit.cursor, 4u);

    TextEdit empty = edit_of("xy", 1);
    // An empty composition still marks the caret position, so the commit lands between x and y.
    compose(empty, std::nullopt, "", std::nullopt);
    replace(empty, std::nullopt, "Q");
    EXPECT_EQ(empty.text, "xQy") << "a composition that replaced nothing";
    EXPECT_FALSE(empty.composition);

    TextEdit ranged = edit_of("a\xF0\x9F\x8E\xB5" "b", 0);
    // Units 1..3 cover the four-byte character exactly, so only that character is replaced.
    replace(ranged, Utf16Range { 1, 3 }, "c");
    EXPECT_EQ(ranged.text, "acb");
}

TEST(LiveTextLog, FiftyKeystrokesGiveFiftyLinesAndOneSummary)
{
    LiveText live;
    LatencySamples samples;
    const Instant start {};
    std::size_t latency = 0;
    std::size_t summaries = 0;
    // Each key waits at i ms and its picture arrives at i + 10 ms, so every latency is 10 ms.
    for (int i = 0; i < 50; ++i) {
        const PictureId picture { static_cast<std::uint64_t>(i), 1536, 864 };
        wait_for(live, picture, start + std::chrono::milliseconds(i));
        for (const std::string& line : arrived(live, picture, start + std::chrono::milliseconds(i + 10), samples)) {
            if (line.starts_with("[typing] keystroke -> picture"))
                ++latency;
            else if (line.starts_with("\t[typing] 50 keys: p50 10.0 ms, p95 10.0 ms, max 10.0 ms"))
                ++summaries;
        }
    }
    // One latency line per key, one summary after the fiftieth sample, and every wait ends with
    // its arrival.
    EXPECT_EQ(latency, 50u);
    EXPECT_EQ(summaries, 1u);
    EXPECT_TRUE(live.log.empty());
}

TEST(LiveTextLog, AnArrivalEndsOlderWaitsAndTheLogIsBounded)
{
    LiveText live;
    LatencySamples samples;
    // 70 waits exceed log_limit, so the oldest are dropped.
    for (std::uint64_t key = 0; key < 70; ++key)
        wait_for(live, { key, 1, 1 }, {});
    EXPECT_EQ(live.log.size(), log_limit);
    // Key 3 was dropped, so its arrival logs nothing.
    EXPECT_TRUE(arrived(live, { 3, 1, 1 }, {}, samples).empty()) << "dropped as oldest";
    // The arrival of key 10 ends its own wait together with each older wait still held, five in
    // all, and they leave the log.
    EXPECT_EQ(arrived(live, { 10, 1, 1 }, {}, samples).size(), 5u);
    EXPECT_EQ(live.log.size(), log_limit - 5);
}

}
}
