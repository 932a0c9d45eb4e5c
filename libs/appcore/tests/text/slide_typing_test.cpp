/*
 * Tests SlideTyping, which wraps a TextEdit over one slide's lines of a song and turns the typed
 * text into SetSlideLines commands. A session starts from the lines joined by line feeds, and
 * committed holds the last text sent. In these tests, blank lines and indentation alone never
 * produce a command. sync takes lines changed elsewhere, keeping the edit state when only spacing
 * differs and replacing it otherwise. spill reports when the caret sits in filled lines past the
 * slide's capacity, giving the command to store and where the caret lands on the next slide.
 */
#include <kelvra/appcore/text/slide_typing.hpp>

#include <gtest/gtest.h>

using namespace kelvra::appcore;
using namespace kelvra::appcore::text_edit;
using kelvra::model::ItemId;

namespace {

// A fixed id lets expected commands be compared by value.
const ItemId song {{1, 2, 3}};

using Lines = std::vector<std::string>;

// A null range replaces the current selection, here the empty one at the caret. Insert lets
// consecutive typing merge into one undo step.
void type(SlideTyping& typing, std::string_view text)
{
    typing.edit.replace(std::nullopt, text, EditKind::Insert);
}

}

TEST(SlideTyping, StartsAtTheEndWithNothingToCommit)
{
    // The arguments are the song, the slide index, the lines per slide and the starting lines.
    SlideTyping typing(song, 2, 2, Lines {"Amazing grace", "how sweet"});
    EXPECT_EQ(typing.edit.text, "Amazing grace\nhow sweet");
    EXPECT_EQ(typing.edit.cursor, typing.edit.text.size());
    EXPECT_EQ(typing.committed, "Amazing grace\nhow sweet");
    EXPECT_EQ(typing.commit(), std::nullopt);
    EXPECT_EQ(typing.lines(), (Lines {"Amazing grace", "how sweet"}));
    // An empty line list still yields one empty line.
    EXPECT_EQ(SlideTyping(song, 0, 2, Lines {}).lines(), Lines {""});
}

TEST(SlideTyping, CommitsOnlyRealChanges)
{
    SlideTyping typing(song, 1, 2, Lines {"one", "two"});
    type(typing, "\n\n  ");
    EXPECT_EQ(typing.commit(), std::nullopt);

    // The command drops the blank lines and indent typed before. The edit holds "one\ntwo\n\n
    // three", but the slide gets "one\ntwo\nthree".
    type(typing, "three");
    const auto command = typing.commit();
    ASSERT_TRUE(command);
    EXPECT_EQ(*command, (command::SetSlideLines {song, 1, "one\ntwo\nthree"}));
    // A successful commit updates committed, so the same text is not sent twice.
    EXPECT_EQ(typing.commit(), std::nullopt);
}

TEST(SlideTyping, SyncKeepsTypingWhenOnlySpacingDiffers)
{
    SlideTyping typing(song, 0, 2, Lines {"one", "two"});
    type(typing, "\n");
    const auto caret = typing.edit.cursor;
    // These lines match "one\ntwo\n" once spacing is ignored, so text, caret and undo history all
    // stay.
    typing.sync(Lines {"one", "", "  two"});
    EXPECT_EQ(typing.edit.text, "one\ntwo\n");
    EXPECT_EQ(typing.edit.cursor, caret);
    EXPECT_EQ(typing.edit.undo_stack.size(), 1u);
    EXPECT_EQ(typing.commit(), std::nullopt);
}

TEST(SlideTyping, SyncWithOtherWordsReplacesTheText)
{
    SlideTyping typing(song, 0, 2, Lines {"one", "two words"});
    type(typing, "!");
    typing.edit.undo();
    // ø is two bytes in UTF-8, which puts the caret and anchor at 2. Undo and redo history go with
    // the old text.
    typing.sync(Lines {"ø"});
    EXPECT_EQ(typing.edit.text, "ø");
    EXPECT_EQ(typing.edit.cursor, 2u);
    EXPECT_EQ(typing.edit.anchor, 2u);
    EXPECT_TRUE(typing.edit.undo_stack.empty());
    EXPECT_TRUE(typing.edit.redo_stack.empty());
    EXPECT_EQ(typing.commit(), std::nullopt);

    // The last argument sets the caret, here byte 5 of "abcdef".
    SlideTyping inside(song, 0, 2, Lines {"abcdef"}, 5);
    inside.sync(Lines {"xøz"});
    EXPECT_EQ(inside.edit.cursor, 4u); // clamped to the end: the length is 4
    inside.sync(Lines {"xø"});
    // The text shrinks to three bytes, so the caret at 4 is clamped again, to 3.
    EXPECT_EQ(inside.edit.cursor, 3u);
}

TEST(SlideTyping, SpillsOverWhenTheCaretPassesTheSlide)
{
    // Slide 4 holds two lines, so a typed third line overflows it.
    SlideTyping typing(song, 4, 2, Lines {"one", "two"});
    type(typing, "\n");
    EXPECT_EQ(typing.spill(), std::nullopt); // the third line is blank
    type(typing, "th");
    const auto spill = typing.spill();
    ASSERT_TRUE(spill);
    // The whole text, overflow included, goes to slide 4. The caret moves to the next slide's
    // first line, after "th", which is column 2.
    EXPECT_EQ(spill->command, (command::SetSlideLines {song, 4, "one\ntwo\nth"}));
    EXPECT_EQ(spill->next_slide, 5u);
    EXPECT_EQ(spill->line, 0u);
    EXPECT_EQ(spill->column, 2u);
}

TEST(SlideTyping, DoesNotSpillWhileTheCaretIsInTheLinesThatFit)
{
    // Caret byte 1 lies inside "one", within the two lines the slide holds, so the extra line is
    // not spilled.
    SlideTyping typing(song, 0, 2, Lines {"one", "two", "three"}, 1);
    EXPECT_EQ(typing.spill(), std::nullopt);
}

TEST(SlideTyping, CountsFilledLinesBeforeTheCaret)
{
    // Lines the operator typed below a two-line slide; the caret ends on the last.
    struct Case {
        const char* typed;
        std::size_t line;
    };
    // Only filled lines past the slide count, and a line holding just a space counts as blank. In
    // "\n3\n\n4\n5" the overflow is "3", blank, "4", "5", and the caret on "5" is the third filled
    // line, so the line is 2.
    const Case cases[] = {{"\n3\n4", 1}, {"\n \n4", 0}, {"\n\n\n5", 0}, {"\n3\n\n4\n5", 2}};
    for (const auto& c : cases) {
        SlideTyping typing(song, 0, 2, Lines {"1", "2"});
        type(typing, c.typed);
        const auto spill = typing.spill();
        ASSERT_TRUE(spill) << c.typed;
        EXPECT_EQ(spill->line, c.line) << c.typed;
    }
}

TEST(SlideTyping, ColumnsSkipTheIndent)
{
    struct Case {
        std::size_t caret_column;
        std::size_t column;
    };
    // Carets inside the indent (3) or at its end (4) give column 0. A caret at 6 gives 2, after
    // "ab".
    for (const auto& c : {Case {3, 0}, Case {4, 0}, Case {6, 2}}) {
        SlideTyping typing(song, 0, 2, Lines {"1", "2"});
        // The third line starts at byte 4, after "1\n2\n", so 4 + caret_column is a column within
        // that line, which begins with four spaces.
        type(typing, "\n    abcd");
        typing.edit.anchor = typing.edit.cursor = 4 + c.caret_column;
        const auto spill = typing.spill();
        ASSERT_TRUE(spill);
        EXPECT_EQ(spill->column, c.column) << c.caret_column;
    }
}

TEST(SlideTyping, NothingToSpillWhenTheCoreHoldsTheText)
{
    // Nothing was typed and the text equals what the slide already holds, so nothing spills even
    // though the caret ends on the third line.
    SlideTyping typing(song, 0, 2, Lines {"1", "2", "3"});
    EXPECT_EQ(typing.spill(), std::nullopt);
}

TEST(SlideTyping, ZeroLinesPerSlideSpillsAfterTheFirstLine)
{
    SlideTyping typing(song, 0, 0, Lines {"first"});
    // Zero lines per slide is raised to one.
    EXPECT_EQ(typing.per_slide, 1u);
    type(typing, "\n");
    EXPECT_EQ(typing.spill(), std::nullopt);
    type(typing, "s");
    const auto spill = typing.spill();
    ASSERT_TRUE(spill);
    EXPECT_EQ(spill->next_slide, 1u);
    EXPECT_EQ(spill->command.text, "first\ns");
}
