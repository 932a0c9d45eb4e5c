/*
 * Tests TextEdit, a byte-indexed UTF-8 buffer with an anchor and cursor selection, undo and redo
 * stacks, and input-method composition. Edits go through replace, the typing helpers, deletions,
 * cut and paste. Each edit pushes an undo step unless it merges with the previous step of the same
 * kind. Moves and deletions step over whole characters and joined sequences, and ranges are
 * clamped to the text and to character starts. Query tests derive lines, columns and offsets from
 * the cursor.
 */
#include <kelvra/appcore/text/text_edit.hpp>

#include <gtest/gtest.h>

using namespace kelvra::appcore::text_edit;

namespace {

// Anchor and cursor on the same byte means there is no selection.
TextEdit editing(std::string text, std::size_t caret)
{
    TextEdit edit;
    edit.text = std::move(text);
    edit.anchor = edit.cursor = caret;
    return edit;
}

// Insert lets successive typing merge into one undo step.
void type(TextEdit& edit, std::string_view text)
{
    edit.replace(std::nullopt, text, EditKind::Insert);
}

// A UTF-8 byte sequence that the editor moves over and deletes as a single unit, as
// PassOverAnEmojiSequenceWhole shows.
const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";

}

TEST(TextEditUndo, MergesTypingUntilALineFeed)
{
    auto edit = editing("", 0);
    type(edit, "a");
    type(edit, "b");
    type(edit, "c");
    EXPECT_EQ(edit.text, "abc");
    EXPECT_TRUE(edit.undo());
    EXPECT_EQ(edit.text, "");
    EXPECT_FALSE(edit.undo());

    edit = editing("", 0);
    type(edit, "a");
    type(edit, "\n");
    type(edit, "b");
    ASSERT_TRUE(edit.undo());
    // The line feed joins the current step and then closes it, so "a\n" undoes together and "b" is
    // a step of its own.
    EXPECT_EQ(edit.text, "a\n");
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.text, "");
}

TEST(TextEditUndo, CaretMovesAndKindChangesStartNewSteps)
{
    auto edit = editing("", 0);
    type(edit, "a");
    type(edit, "b");
    // Moving the caret, even back to the same place, breaks the merge, so "c" undoes alone.
    edit.left(false);
    edit.right(false);
    type(edit, "c");
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.text, "ab");
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.text, "");

    edit = editing("abcdef", 6);
    edit.backspace();
    edit.backspace();
    edit.backspace();
    EXPECT_EQ(edit.text, "abc");
    // The three backspaces merged into one step, and switching to insert starts a new one.
    type(edit, "x");
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.text, "abc");
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.text, "abcdef");
}

TEST(TextEditUndo, DeletingASelectionIsAStepOfItsOwn)
{
    auto edit = editing("abcdef", 6);
    edit.anchor = 4;
    // With anchor 4 and cursor 6, this backspace removes "ef" as one step. The two single
    // backspaces after it merge into another.
    edit.backspace();
    EXPECT_EQ(edit.text, "abcd");
    edit.backspace();
    EXPECT_EQ(edit.text, "abc");
    edit.backspace();
    EXPECT_EQ(edit.text, "ab");
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.text, "abcd");
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.text, "abcdef");
    // Undo restores the selection as it was before the deletion.
    EXPECT_EQ(edit.anchor, 4u);
    EXPECT_EQ(edit.cursor, 6u);
}

TEST(TextEditUndo, KeepsTheLastTwoHundredSteps)
{
    auto edit = editing("", 0);
    for (int i = 0; i < 250; ++i)
        edit.replace(std::nullopt, "x", std::nullopt);
    EXPECT_EQ(edit.undo_stack.size(), undo_limit);
    int steps = 0;
    while (edit.undo())
        ++steps;
    EXPECT_EQ(steps, 200);
    EXPECT_EQ(edit.text, std::string(50, 'x'));
}

TEST(TextEditUndo, RedoRestoresAndAnyEditEmptiesIt)
{
    auto edit = editing("one two", 7);
    edit.anchor = 4;
    // Paste replaces the selected "two" at bytes 4 to 7.
    edit.paste("three");
    EXPECT_EQ(edit.text, "one three");
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.text, "one two");
    EXPECT_EQ(edit.anchor, 4u);
    EXPECT_EQ(edit.cursor, 7u);
    ASSERT_TRUE(edit.redo());
    EXPECT_EQ(edit.text, "one three");
    // Redo puts the cursor after the pasted "three", at 9.
    EXPECT_EQ(edit.cursor, 9u);
    EXPECT_FALSE(edit.redo());

    ASSERT_TRUE(edit.undo());
    // Any new edit empties the redo stack.
    type(edit, "!");
    EXPECT_TRUE(edit.redo_stack.empty());
    EXPECT_FALSE(edit.redo());
}

TEST(TextEditMoves, CollapseOrExtendTheSelection)
{
    auto edit = editing("abcdef", 4);
    edit.anchor = 2;
    // Without extend, left on a selection collapses it to its start (2) instead of moving.
    edit.left(false);
    EXPECT_EQ(edit.cursor, 2u);
    EXPECT_EQ(edit.anchor, 2u);

    edit = editing("abcdef", 4);
    edit.anchor = 2;
    // With extend, the cursor moves one byte left, from 4 to 3, and the anchor stays.
    edit.left(true);
    EXPECT_EQ(edit.cursor, 3u);
    EXPECT_EQ(edit.anchor, 2u);
    EXPECT_EQ(edit.selected(), "c");

    edit = editing("abcdef", 2);
    edit.anchor = 4;
    // This collapses the selection to its end.
    edit.right(false);
    EXPECT_EQ(edit.cursor, 4u);

    edit = editing("hello, world", 0);
    // word_right stops at the end of "hello" (5), before the comma. From there it skips ", " and
    // ends after "world" (12), and word_left returns to that word's start at 7.
    edit.word_right(true);
    EXPECT_EQ(edit.cursor, 5u);
    EXPECT_EQ(edit.anchor, 0u);
    edit.word_right(false);
    EXPECT_EQ(edit.cursor, 12u);
    edit.word_left(false);
    EXPECT_EQ(edit.cursor, 7u);
}

TEST(TextEditMoves, PassOverAnEmojiSequenceWhole)
{
    const auto text = "a" + family + "b";
    auto edit = editing(text, 1);
    edit.right(false);
    // One step right passes the whole sequence.
    EXPECT_EQ(edit.cursor, 1 + family.size());
    edit.left(false);
    EXPECT_EQ(edit.cursor, 1u);

    edit = editing(text, 1 + family.size());
    // Backspace removes the whole sequence. delete_forward then removes "b", and at the end of the
    // text it does nothing.
    edit.backspace();
    EXPECT_EQ(edit.text, "ab");
    edit.delete_forward();
    EXPECT_EQ(edit.text, "a");
    edit.delete_forward();
    EXPECT_EQ(edit.text, "a");
}

TEST(TextEditEditing, DeletesWordsAndBackToAPosition)
{
    auto edit = editing("Amazing grace", 13);
    // The first call removes "grace" but keeps the space, and the second removes "Amazing " with
    // that space. Both merge into one undo step.
    edit.delete_word_back();
    EXPECT_EQ(edit.text, "Amazing ");
    edit.delete_word_back();
    EXPECT_EQ(edit.text, "");
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.text, "Amazing grace");

    edit = editing("abcdef", 4);
    // This removes bytes 1 to 4 ("bcd") and leaves the caret at 1.
    edit.delete_back_to(1);
    EXPECT_EQ(edit.text, "aef");
    // A target past the caret deletes nothing and adds no undo step.
    edit.delete_back_to(5);
    EXPECT_EQ(edit.text, "aef");
    EXPECT_EQ(edit.undo_stack.size(), 1u);
}

TEST(TextEditEditing, CutAndPaste)
{
    auto edit = editing("abc", 1);
    // With no selection, cut returns empty text and records no step.
    EXPECT_EQ(edit.cut(), "");
    EXPECT_TRUE(edit.undo_stack.empty());

    edit.anchor = 3;
    EXPECT_EQ(edit.cut(), "bc");
    EXPECT_EQ(edit.text, "a");

    // Paste turns "\r\n" and a lone "\r" into "\n" and leaves the caret after the pasted text.
    edit.paste("one\r\ntwo\rthree\n\nfour");
    EXPECT_EQ(edit.text, "aone\ntwo\nthree\n\nfour");
    EXPECT_EQ(edit.cursor, edit.text.size());
}

TEST(TextEditEditing, ClampsRangesToTheText)
{
    auto edit = editing("æb", 0);
    // æ takes bytes 0 and 1, so start 1 falls inside it and moves back to 0. End 99 clamps to 3,
    // so the whole text is replaced.
    edit.replace(ByteRange {1, 99}, "x", std::nullopt);
    EXPECT_EQ(edit.text, "x");
    // A range past the end becomes empty, and replacing an empty range with nothing adds no step.
    edit.replace(ByteRange {5, 5}, "", std::nullopt);
    EXPECT_EQ(edit.text, "x");
    EXPECT_EQ(edit.undo_stack.size(), 1u);
}

TEST(TextEditQueries, LinesColumnsAndOffsets)
{
    auto edit = editing("ab\ncd", 5);
    EXPECT_EQ(edit.line_col(), (LineCol {1, 2}));
    EXPECT_EQ(edit.para_start(), 3u);
    EXPECT_EQ(edit.para_end(), 5u);
    // A line past the last gives the text's end. A column past a line's end gives that line's end,
    // which is 2 for "ab".
    EXPECT_EQ(edit.offset_of(5, 0), 5u);
    EXPECT_EQ(edit.offset_of(0, 9), 2u);
    EXPECT_EQ(edit.offset_of(1, 1), 4u);

    edit = editing("xø\n", 1);
    EXPECT_EQ(edit.offset_of(0, 2), 1u); // inside ø, back to its start
    EXPECT_EQ(edit.para_end(), 3u);
    // "xø\n" is four bytes long, so 4 is the start of the empty line after the line feed.
    edit.cursor = 4;
    EXPECT_EQ(edit.line_col(), (LineCol {1, 0}));
}

TEST(TextEditComposition, UndoesAsOneStep)
{
    auto edit = editing("ab", 1);
    // Composing at the caret inserts "k" and marks bytes 1 to 2 as the composition. Later compose
    // calls replace that range.
    edit.compose(std::nullopt, "k", std::nullopt);
    EXPECT_EQ(edit.composition, (ByteRange {1, 2}));
    edit.compose(std::nullopt, "ka", std::nullopt);
    // The selection is relative to the composed text, where bytes 0 to 3 are the first character.
    // In the whole text that gives anchor 1 and cursor 4, and the composition covers 1 to 7.
    edit.compose(std::nullopt, "かな", ByteRange {0, 3});
    EXPECT_EQ(edit.text, "aかなb");
    EXPECT_EQ(edit.composition, (ByteRange {1, 7}));
    EXPECT_EQ(edit.anchor, 1u);
    EXPECT_EQ(edit.cursor, 4u);
    EXPECT_EQ(edit.undo_stack.size(), 1u);

    // Committing replaces the composition with the final text and puts the cursor after it, at 1 +
    // 6 = 7.
    edit.commit_composition("仮名");
    EXPECT_EQ(edit.text, "a仮名b");
    EXPECT_EQ(edit.cursor, 7u);
    EXPECT_FALSE(edit.composition);

    // Composition and commit undo as one step, back to the original text and caret.
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.text, "ab");
    EXPECT_EQ(edit.cursor, 1u);
}

TEST(TextEditComposition, AnEmptyCompositionCloses)
{
    auto edit = editing("ab", 2);
    edit.compose(std::nullopt, "x", std::nullopt);
    // An empty composition removes the composed text and ends the composition, with the caret back
    // at 2.
    edit.compose(std::nullopt, "", std::nullopt);
    EXPECT_EQ(edit.text, "ab");
    EXPECT_FALSE(edit.composition);
    EXPECT_EQ(edit.cursor, 2u);
}
