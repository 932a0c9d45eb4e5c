/*
 * Tests for the undo history: record stores the state before an edit together with the edit and a
 * time, and folds it into the previous step when both edits share a key and arrive within about
 * one second, so a burst of typing undoes at once. undo and redo each take the current state, hand
 * back the stored one and push the current one onto the other list. seal forces a new step, and at
 * most 200 steps are kept.
 */
#include <kelvra/appcore/canvas/canvas_history.hpp>

#include <gtest/gtest.h>

using namespace kelvra::appcore::canvas_edit;
using namespace kelvra::model;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

namespace {

CanvasId id(std::uint8_t n)
{
    return CanvasId {{n}};
}

Snapshot state(std::string title)
{
    Snapshot snapshot;
    snapshot.presentation.title = std::move(title);
    return snapshot;
}

// A fixed instant; only the gaps from it matter.
const Instant start = Instant {} + std::chrono::seconds(1'700'000'000);

}

TEST(CanvasHistory, FoldsABurstOfTypingIntoOneStep)
{
    History history;
    // The records are 200 ms apart and span 1.8 s, yet they fold into one step, so the window runs
    // from the previous record and not from the first.
    for (int i = 0; i < 10; ++i)
        history.record(
            state("text " + std::to_string(i)), SetText {0, id(1), "x"}, start + milliseconds(200 * i));
    ASSERT_EQ(history.undo_entries().size(), 1u);
    const auto restored = history.undo(state("now"));
    ASSERT_TRUE(restored);
    // The folded step keeps the oldest before-state.
    EXPECT_EQ(restored->presentation.title, "text 0");
}

TEST(CanvasHistory, KeysAndTheOneSecondWindowDecide)
{
    struct Case {
        CanvasEdit first;
        CanvasEdit second;
        nanoseconds gap;
        std::size_t entries;
    };
    // The window edge lies past 1000 ms: 1,000,999,999 ns still folds, 1,001,500,000 ns does not,
    // and a negative gap folds. Nudge keys depend on id order but not on offsets, notes keys
    // depend on the slide, and AddSlide never folds.
    const Case cases[] = {
        {SetText {0, id(1), "a"}, SetText {0, id(2), "b"}, milliseconds(10), 2},
        {SetText {0, id(1), "a"}, SetText {0, id(1), "b"}, nanoseconds(1'001'500'000), 2},
        {SetText {0, id(1), "a"}, SetText {0, id(1), "b"}, milliseconds(1000), 1},
        {SetText {0, id(1), "a"}, SetText {0, id(1), "b"}, nanoseconds(1'000'999'999), 1},
        {SetText {0, id(1), "a"}, SetText {0, id(1), "b"}, milliseconds(-5000), 1},
        {Nudge {0, {id(1), id(2)}, 1, 0}, Nudge {0, {id(2), id(1)}, 1, 0}, milliseconds(10), 2},
        {Nudge {0, {id(1), id(2)}, 1, 0}, Nudge {0, {id(1), id(2)}, 0, 1}, milliseconds(10), 1},
        {SetNotes {0, "a"}, SetNotes {1, "a"}, milliseconds(10), 2},
        {SetNotes {2, "a"}, SetNotes {2, "ab"}, milliseconds(10), 1},
        {SetTitle {"a"}, SetTitle {"ab"}, milliseconds(10), 1},
        {AddSlide {0}, AddSlide {0}, milliseconds(10), 2},
    };
    for (const auto& c : cases) {
        History history;
        history.record(state("0"), c.first, start);
        history.record(state("1"), c.second, start + c.gap);
        EXPECT_EQ(history.undo_entries().size(), c.entries)
            << debug_string(c.first) << " then " << debug_string(c.second);
    }
}

TEST(CanvasHistory, AnEditInBetweenBreaksTheBurst)
{
    History history;
    history.record(state("0"), SetTitle {"a"}, start);
    history.record(state("1"), Nudge {0, {id(1)}, 1, 0}, start + milliseconds(100));
    history.record(state("2"), SetTitle {"ab"}, start + milliseconds(200));
    // The two title edits would fold, but the nudge between them ends the burst.
    EXPECT_EQ(history.undo_entries().size(), 3u);
}

TEST(CanvasHistory, SealingOpensANewStep)
{
    History history;
    history.record(state("0"), SetText {0, id(1), "a"}, start);
    history.seal();
    history.record(state("1"), SetText {0, id(1), "ab"}, start + milliseconds(100));
    EXPECT_EQ(history.undo_entries().size(), 2u);
}

TEST(CanvasHistory, KeepsTwoHundredSteps)
{
    History history;
    for (int i = 0; i < 201; ++i)
        history.record(state(std::to_string(i)), AddSlide {0}, start);
    ASSERT_EQ(history.undo_entries().size(), 200u);
    // The oldest step, "0", is dropped first.
    EXPECT_EQ(history.undo_entries().front().presentation.title, "1");
}

TEST(CanvasHistory, UndoAndRedoSwapStates)
{
    History history;
    EXPECT_FALSE(history.undo(state("now")));
    EXPECT_TRUE(history.redo_entries().empty());

    history.record(state("before"), SetText {0, id(1), "a"}, start);
    // Undo returns "before" and keeps "after" for redo.
    const auto undone = history.undo(state("after"));
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->presentation.title, "before");
    const auto redone = history.redo(state("before"));
    ASSERT_TRUE(redone);
    EXPECT_EQ(redone->presentation.title, "after");
    const auto again = history.undo(state("after"));
    // Undoing again after the redo gives an equal snapshot.
    EXPECT_EQ(again, undone);

    // An edit right after undo neither folds into the old burst nor keeps redo.
    history.record(state("before"), SetText {0, id(1), "b"}, start + milliseconds(10));
    EXPECT_TRUE(history.redo_entries().empty());
    EXPECT_EQ(history.undo_entries().size(), 1u);
    EXPECT_FALSE(history.redo(state("x")));
}
