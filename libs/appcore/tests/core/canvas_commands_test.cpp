// Designed slide sets made and edited by command.

#include "core_fixture.hpp"

namespace kelvra::appcore::testing {
namespace {

// The fixture opens the core in English before each test, so every command runs on an open core
// and texts are compared in English.
class CanvasCommands : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        open_in_english();
    }

    const model::Presentation& open_set() const
    {
        // Dereferences both the canvas session and the lookup, so it needs an open session whose
        // presentation is in the store.
        return *core_->presentations.get(core_->canvas_session->presentation);
    }

    // A set of two slides with a text box on the first, open on the canvas.
    model::CanvasId open_two_slides()
    {
        // NewPresentation opens a one-slide set. AddSlide after slide 0 makes two slides and moves
        // the canvas to the new one, so slide 0 is chosen again before the box goes onto it.
        dispatch(command::NewPresentation {});
        dispatch(command::CanvasEdit { canvas_edit::AddSlide { 0 } });
        dispatch(command::CanvasSlide { 0 });
        const model::Element box = canvas_edit::new_text("Hello");
        dispatch(command::CanvasEdit { canvas_edit::Insert { 0, box } });
        // The id is read from the element before it is inserted, and later selections and text
        // edits refer to the box by this same id.
        return box.id;
    }

    // Counts the undo entries of the open canvas session. Tests compare counts taken before and
    // after a step.
    std::size_t undo_steps() const { return core_->canvas_session->history.undo_entries().size(); }
};

TEST_F(CanvasCommands, NewSetsAreNumberedSavedFocusedAndOpen)
{
    // Each new set saves once and gets the next number in its title, and the first set has no
    // number.
    const Effects first = dispatch(command::NewPresentation {});
    const model::ItemId first_id = core_->focus->item;
    const Effects second = dispatch(command::NewPresentation {});
    ASSERT_TRUE(core_->focus);
    EXPECT_NE(core_->focus->item, first_id);
    EXPECT_EQ(core_->presentations.get(first_id)->title, "New slide set");
    EXPECT_EQ(core_->presentations.get(core_->focus->item)->title, "New slide set 2");
    EXPECT_EQ(count_saves<SaveOp::Presentation>(first), 1u);
    EXPECT_EQ(count_saves<SaveOp::Presentation>(second), 1u);
    // A new set also opens the canvas on itself and puts the core into editing.
    ASSERT_TRUE(core_->canvas_session);
    EXPECT_EQ(core_->canvas_session->presentation, core_->focus->item);
    EXPECT_TRUE(core_->editing);
}

TEST_F(CanvasCommands, TemplatesFollowTheDefaultTheme)
{
    ASSERT_FALSE(core_->themes.empty());
    // With themes loaded, the Prayer template makes one slide holding one text element.
    const Effects effects = dispatch(command::NewFromTemplate { Template::Prayer });
    EXPECT_EQ(count_saves<SaveOp::Presentation>(effects), 1u);
    const model::Presentation& made = open_set();
    EXPECT_EQ(made.title, "Prayer");
    ASSERT_EQ(made.slides.size(), 1u);
    ASSERT_EQ(made.slides[0].elements.size(), 1u);
    EXPECT_EQ(made.slides[0].elements[0].text_content(), std::string("Let us pray"));

    // Without a loaded theme: one empty slide, titled after the template.
    core_->themes.clear();
    dispatch(command::NewFromTemplate { Template::Prayer });
    // The second Prayer set is numbered like new sets are.
    EXPECT_EQ(open_set().title, "Prayer 2");
    ASSERT_EQ(open_set().slides.size(), 1u);
    EXPECT_TRUE(open_set().slides[0].elements.empty());
}

TEST_F(CanvasCommands, ChoosingASlideAndTheSelection)
{
    const model::CanvasId box = open_two_slides();
    dispatch(command::CanvasSelect { { box } });
    // Slide 0 is already current, and 2 and 9 are past the two slides. So none of them moves the
    // slide or drops the selection.
    for (std::size_t slide : { 0u, 2u, 9u }) {
        dispatch(command::CanvasSlide { slide });
        EXPECT_EQ(core_->canvas_session->slide, 0u);
        EXPECT_EQ(core_->canvas_session->selection, (std::vector<model::CanvasId> { box }));
    }
    // Moving to a different slide empties the selection.
    dispatch(command::CanvasSlide { 1 });
    EXPECT_EQ(core_->canvas_session->slide, 1u);
    EXPECT_TRUE(core_->canvas_session->selection.empty());
}

TEST_F(CanvasCommands, SealsCloseTheCoalescingGroup)
{
    const model::CanvasId box = open_two_slides();
    const model::CanvasId other = canvas_edit::new_text("Other").id;
    // between is an optional command sent between the two text edits, and new_steps is how many
    // undo entries that pair should leave.
    struct Case {
        std::optional<Command> between;
        std::size_t new_steps;
    };
    // Two edits 0.2 s apart join one undo step unless a seal, or a selection that differs in its
    // ids or their order, comes between them. The last case repeats the selection already set by
    // the case before it, so the edits still join.
    const Case cases[] {
        { std::nullopt, 1 },
        { Command { command::CanvasSeal {} }, 2 },
        { Command { command::CanvasSelect { { box } } }, 1 },          // the selection stays
        { Command { command::CanvasSelect { { other, box } } }, 2 },   // another selection
        { Command { command::CanvasSelect { { box, other } } }, 2 },   // same ids, other order
        { Command { command::CanvasSelect { { box, other } } }, 1 },   // same ids, same order
    };
    int round = 0;
    for (const Case& one : cases) {
        const std::size_t before = undo_steps();
        // The seal at the start of each round stops this round's edits from joining the previous
        // round's group, so each round is counted on its own.
        dispatch(command::CanvasSeal {});
        // The text differs in every round, so each edit really changes the box. An edit that
        // changes nothing records no step.
        dispatch(command::CanvasEdit { canvas_edit::SetText { 0, box, "a" + std::to_string(round) } });
        advance(0.2);
        if (one.between)
            dispatch(*one.between);
        dispatch(command::CanvasEdit { canvas_edit::SetText { 0, box, "b" + std::to_string(round) } });
        advance(0.2);
        EXPECT_EQ(undo_steps() - before, one.new_steps) << round;
        ++round;
    }
}

TEST_F(CanvasCommands, UndoAndRedoRestoreThePresentation)
{
    dispatch(command::NewPresentation {});
    const model::Presentation fresh = open_set();
    // With no history yet, undo leaves the new set exactly as it was.
    dispatch(command::CanvasUndo {}); // nothing to undo yet
    EXPECT_EQ(open_set(), fresh);
    dispatch(command::CanvasEdit { canvas_edit::AddSlide { 0 } });
    dispatch(command::CanvasRedo {}); // nothing to redo after an edit
    EXPECT_EQ(open_set().slides.size(), 2u);
    // AddSlide makes the new slide current.
    EXPECT_EQ(core_->canvas_session->slide, 1u);
    // Cleared so that the check below sees only what the undo queued.
    core_->autosave.pending.clear();
    dispatch(command::CanvasUndo {});
    EXPECT_EQ(open_set(), fresh);
    EXPECT_EQ(core_->canvas_session->slide, 0u);
    // Undo queues the set for saving, like an edit would.
    EXPECT_TRUE(core_->autosave.pending.contains(SaveKey { SaveKey::Kind::Presentation, fresh.id }));
    dispatch(command::CanvasRedo {});
    EXPECT_EQ(open_set().slides.size(), 2u);

    // An edit that changes nothing records and saves nothing.
    core_->autosave.pending.clear();
    const std::size_t steps = undo_steps();
    // A two-slide set has no slide 7, so this delete changes nothing.
    dispatch(command::CanvasEdit { canvas_edit::DeleteSlide { 7 } });
    EXPECT_EQ(undo_steps(), steps);
    EXPECT_TRUE(core_->autosave.pending.empty());

    // Deleting the last slide while it is current moves to the new last.
    dispatch(command::CanvasSlide { 1 });
    dispatch(command::CanvasEdit { canvas_edit::DeleteSlide { 1 } });
    EXPECT_EQ(core_->canvas_session->slide, 0u);
}

TEST_F(CanvasCommands, OpeningTheCanvasFocusesTheSet)
{
    model::Presentation set = model::Presentation::create("Notices");
    core_->presentations.push(set);
    // An id with no presentation behind it opens no canvas session.
    dispatch(command::OpenCanvas { model::ItemId::generate() });
    EXPECT_FALSE(core_->canvas_session);
    dispatch(command::OpenCanvas { set.id });
    ASSERT_TRUE(core_->focus);
    EXPECT_EQ(core_->focus->item, set.id);
    EXPECT_EQ(core_->canvas_session->presentation, set.id);
}

}
}
