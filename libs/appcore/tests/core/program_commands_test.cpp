// The running order built by command: entries added, inserted, moved,
// removed and restored, with the focus kept on the same entry.

#include "core_fixture.hpp"

namespace kelvra::appcore::testing {
namespace {

// Sets up a library with two songs, a video clip and two services, one with five entries and one
// empty, then opens the five-entry service in an English core. Each test sends commands through
// dispatch and checks the entries, the focus, the live focus, toasts and the autosave queue.
// titles() turns the open service into short labels (a heading's title, hymn, second, item or
// media), so the running order can be compared as a plain list. Some tests set core_ fields such
// as focus, open_service and autosave.pending directly to prepare a case.
class ProgramCommands : public CoreFixture {
protected:
    // Five entries: heading, hymn, heading, second song, video.
    void SetUp() override
    {
        // The base fixture's SetUp runs first, so store() and the library folder exist before
        // anything is saved.
        CoreFixture::SetUp();
        model::Library library = store();
        song = hymn();
        second = short_song("Second");
        intro = clip(model::MediaKind::Video);
        ASSERT_TRUE(library.save(song));
        ASSERT_TRUE(library.save(second));
        ASSERT_TRUE(library.save_media_item(intro));
        // Index order: 0 Start, 1 hymn, 2 Word, 3 second, 4 media; every test below relies on
        // these positions.
        service = sunday({ header("Start"), item_entry(song.id), header("Word"), item_entry(second.id),
                           media_entry(intro.id, model::EndAction::Stop) });
        ASSERT_TRUE(library.save_service(service));
        other.id = model::ItemId::generate();
        other.name = "Other";
        ASSERT_TRUE(library.save_service(other));
        // The core opens only after every record is on disk, so it loads them all before the
        // service is opened.
        open_in_english();
        dispatch(command::OpenService { service.id });
    }

    // Dereferences without a check, so it is only valid while a service is open.
    const model::Service& open_service() const { return *core_->open_service_record(); }
    std::vector<std::string> titles() const
    {
        std::vector<std::string> found;
        for (const model::ServiceEntry& entry : open_service().entries) {
            if (const auto* heading = std::get_if<model::HeaderEntry>(&entry.value))
                found.push_back(heading->title);
            else if (const auto* item = std::get_if<model::ItemEntry>(&entry.value))
                found.push_back(item->item == song.id ? "hymn" : item->item == second.id ? "second" : "item");
            else
                found.push_back("media");
        }
        return found;
    }
    // Returns the focus's entry index, or nullopt both when nothing is focused and when the
    // focused item has no entry.
    std::optional<std::size_t> focused_entry() const { return core_->focus ? core_->focus->entry : std::nullopt; }

    model::Song song;
    model::Song second;
    model::MediaItem intro;
    model::Service service;
    model::Service other;
};

TEST_F(ProgramCommands, MovesKeepTheFocusOnItsEntry)
{
    struct Case {
        std::size_t focused;
        std::size_t from;
        std::size_t to;
        std::size_t focus_after;
    };
    // Each case is focus, move from, move to and expected focus, and to is the moved entry's final
    // index. Moving 1 to 3 shifts entries 2 and 3 up, so a focus on 2 ends on 1 and one on 3 ends
    // on 2, while a focus on the moved entry follows it to 3. Moving 3 to 1 pushes entry 1 down to
    // 2. A move onto itself, or to 5 past the last index 4, changes nothing.
    const Case cases[] {
        { 2, 1, 3, 1 }, { 1, 1, 3, 3 }, { 3, 1, 3, 2 }, { 4, 1, 3, 4 },
        { 1, 3, 1, 2 }, { 0, 3, 1, 0 }, { 3, 3, 1, 1 }, { 2, 2, 2, 2 }, { 2, 1, 5, 2 },
    };
    for (const Case& one : cases) {
        core_->focus = Focus { one.focused, song.id };
        core_->autosave.pending.clear();
        dispatch(command::MoveEntry { one.from, one.to });
        EXPECT_EQ(focused_entry(), one.focus_after) << one.focused << ": " << one.from << " → " << one.to;
        // A real move queues exactly one service save; a move onto itself or out of range queues
        // none.
        EXPECT_EQ(core_->autosave.pending.size(), one.from != one.to && one.to < 5 ? 1u : 0u);
        // Moving back restores the starting order before the next case, as the check after the
        // loop confirms.
        dispatch(command::MoveEntry { one.to, one.from }); // back again
    }
    EXPECT_EQ(titles(), (std::vector<std::string> { "Start", "hymn", "Word", "second", "media" }));

    core_->focus = Focus { 0, song.id };
    // true moves the focused entry up: from 0 it stays put and from 4 it goes to 3, while false on
    // the last entry stays put.
    dispatch(command::MoveFocusedEntry { true });
    EXPECT_EQ(titles()[0], "Start");
    dispatch(command::FocusEntry { 4 });
    dispatch(command::MoveFocusedEntry { false });
    EXPECT_EQ(titles()[4], "media");
    dispatch(command::MoveFocusedEntry { true });
    EXPECT_EQ(titles()[3], "media");
    EXPECT_EQ(focused_entry(), 3u);
}

TEST_F(ProgramCommands, RemovalsAndTheirUndo)
{
    // The focused entry: the item stays focused without an entry.
    dispatch(command::FocusEntry { 1 });
    Effects effects = dispatch(command::RemoveEntry { 1 });
    // The focus keeps the hymn as its item but loses its entry index.
    EXPECT_EQ(core_->focus, (Focus { std::nullopt, song.id }));
    ASSERT_TRUE(effects.toast);
    EXPECT_EQ(effects.toast->text, "Removed «Amazing» from the program");
    EXPECT_EQ(effects.toast->action, ToastAction { toast_action::UndoRemoveEntry {} });
    // Undo puts the entry back at its old index, focuses it again and clears the stored removal.
    dispatch(command::UndoRemoveEntry {});
    EXPECT_EQ(titles()[1], "hymn");
    EXPECT_EQ(core_->focus, (Focus { 1, song.id }));
    EXPECT_FALSE(core_->removed_entry);

    // Entry 3 focused, entry 1 removed: the focus moves up; the undo puts
    // the entry back at 1 and focuses it.
    dispatch(command::FocusEntry { 3 });
    dispatch(command::RemoveEntry { 1 });
    // Removing an entry above the focus shifts the focus up by one.
    EXPECT_EQ(focused_entry(), 2u);
    dispatch(command::UndoRemoveEntry {});
    EXPECT_EQ(core_->focus, (Focus { 1, song.id }));

    // A heading comes back above the focused entry: the focus stays on it.
    dispatch(command::FocusEntry { 3 });
    dispatch(command::RemoveEntry { 2 });
    EXPECT_EQ(titles().size(), 4u);
    EXPECT_EQ(focused_entry(), 2u);
    dispatch(command::UndoRemoveEntry {});
    EXPECT_EQ(titles()[2], "Word");
    // The heading restored at 2 pushes second back to 3, and the focus follows it.
    EXPECT_EQ(core_->focus, (Focus { 3, second.id }));

    // Another service open: the undo waits for its own service.
    dispatch(command::RemoveEntry { 4 });
    dispatch(command::OpenService { other.id });
    // The removal belongs to the first service, so undo does nothing while other is open and keeps
    // the removal until that service is open again.
    dispatch(command::UndoRemoveEntry {});
    EXPECT_TRUE(core_->open_service_record()->entries.empty());
    EXPECT_TRUE(core_->removed_entry);
    dispatch(command::OpenService { service.id });
    dispatch(command::UndoRemoveEntry {});
    EXPECT_EQ(titles(), (std::vector<std::string> { "Start", "hymn", "Word", "second", "media" }));

    // Past the end and without a focus nothing happens.
    EXPECT_FALSE(dispatch(command::RemoveEntry { 5 }).toast);
    core_->focus.reset();
    EXPECT_FALSE(dispatch(command::RemoveFocusedEntry {}).toast);
}

TEST_F(ProgramCommands, TheLiveEntryFollowsItsEntry)
{
    dispatch(command::FocusEntry { 1 });
    dispatch(command::Next {});
    dispatch(command::FocusEntry { 3 });
    dispatch(command::RemoveEntry { 0 });
    // After Next the live focus is the hymn at 1. Removing entry 0 moves it to 0, the move takes
    // it to 3, the undo puts Start back above it at 4, and the new heading at the top pushes it to
    // 5.
    EXPECT_EQ(core_->live_focus, (Focus { 0, song.id }));
    dispatch(command::MoveEntry { 0, 3 });
    EXPECT_EQ(core_->live_focus, (Focus { 3, song.id }));
    dispatch(command::UndoRemoveEntry {});
    EXPECT_EQ(core_->live_focus, (Focus { 4, song.id }));
    dispatch(command::SetInsertPoint { 0 });
    dispatch(command::AddHeader { "Top" });
    EXPECT_EQ(core_->live_focus, (Focus { 5, song.id }));
    dispatch(command::RemoveEntry { 5 });
    // Removing the live entry keeps its item but drops the index.
    EXPECT_EQ(core_->live_focus, (Focus { std::nullopt, song.id }));
}

TEST_F(ProgramCommands, RemovingTheLiveRowSaysTheRoomStillSeesIt)
{
    dispatch(command::FocusEntry { 1 });
    dispatch(command::Next {});
    const Effects effects = dispatch(command::RemoveFocusedEntry {});
    ASSERT_TRUE(effects.toast);
    // When the removed entry is live, the toast adds that the room's output is unchanged.
    EXPECT_EQ(effects.toast->text, "Removed «Amazing» from the program. The room still sees the same thing.");
}

TEST_F(ProgramCommands, InsertionPointAndInsertedEntries)
{
    dispatch(command::SetInsertPoint { 1 });
    dispatch(command::FocusEntry { 3 });
    dispatch(command::AddHeader { "A" });
    dispatch(command::AddHeader { "B" });
    dispatch(command::AddToService { intro.id });
    // The insertion point advances past each added entry, so A, B and the clip land at 1, 2 and 3
    // in that order.
    EXPECT_EQ(titles(), (std::vector<std::string> { "Start", "A", "B", "media", "hymn", "Word", "second", "media" }));
    // The focus stays on its entry while entries are added above it.
    EXPECT_EQ(focused_entry(), 6u);
    // An insertion point past the end appends.
    dispatch(command::SetInsertPoint { 99 });
    dispatch(command::AddHeader { "End" });
    EXPECT_EQ(titles().back(), "End");
    dispatch(command::MoveEntry { 0, 1 }); // clears the insertion point
    EXPECT_FALSE(core_->insert_point);

    // Headings are trimmed before they are inserted; inserting at 1 moves the focus from 6 to 7.
    dispatch(command::InsertHeader { 1, "  Notices  " });
    EXPECT_EQ(titles()[1], "Notices");
    EXPECT_EQ(focused_entry(), 7u);
    dispatch(command::InsertEntry { second.id, 0 });
    EXPECT_EQ(titles()[0], "second");
    EXPECT_EQ(focused_entry(), 8u);
    EXPECT_EQ(titles()[8], "second");
    const std::size_t count = titles().size();
    // An unknown item id and a heading that trims to nothing add no entry.
    dispatch(command::InsertEntry { model::ItemId::generate(), 0 }); // not in the library
    dispatch(command::InsertHeader { 0, "   " });
    EXPECT_EQ(titles().size(), count);
}

TEST_F(ProgramCommands, EntriesForLibraryItems)
{
    model::MediaItem bells = clip(model::MediaKind::Audio);
    core_->media_items.push(bells);
    const auto cue_of = [](const model::ServiceEntry& entry) { return std::get<model::MediaEntry>(entry.value).cue; };
    // An audio clip plays under slides and a video does not; the video's entry ends with Stop at
    // volume 100.
    EXPECT_TRUE(cue_of(core_->entry_of(bells.id)).play_under_slides);
    EXPECT_FALSE(cue_of(core_->entry_of(intro.id)).play_under_slides);
    EXPECT_EQ(cue_of(core_->entry_of(intro.id)).end_action, model::EndAction::Stop);
    EXPECT_EQ(cue_of(core_->entry_of(intro.id)).volume, 100);
    model::Presentation set = model::Presentation::create("Set");
    core_->presentations.push(set);
    EXPECT_TRUE(std::holds_alternative<model::PresentationEntry>(core_->entry_of(set.id).value));
    // A presentation gets a presentation entry, and an id the core doesn't know falls back to a
    // plain item entry.
    EXPECT_TRUE(std::holds_alternative<model::ItemEntry>(core_->entry_of(model::ItemId::generate()).value));
}

TEST_F(ProgramCommands, NewServicesOpenAndAreWrittenAtOnce)
{
    dispatch(command::FocusEntry { 4 });
    const Effects effects = dispatch(command::NewService {});
    // A new service is saved at once and opened, and the focus keeps its item but loses its entry.
    EXPECT_EQ(count_saves<SaveOp::Service>(effects), 1u);
    EXPECT_NE(*core_->open_service, service.id);
    EXPECT_EQ(open_service().name, "New Service");
    EXPECT_EQ(open_service().date, (model::Date { 2027, 1, 15 }));
    EXPECT_EQ(core_->focus, (Focus { std::nullopt, intro.id }));

    // No open service: a blank heading still creates an empty one.
    core_->open_service.reset();
    const std::size_t before = core_->services.list().size();
    // With no service open, even a blank heading that is itself ignored creates and opens a new
    // empty service.
    dispatch(command::InsertHeader { 0, "  " });
    EXPECT_EQ(core_->services.list().size(), before + 1);
    EXPECT_TRUE(open_service().entries.empty());
}

TEST_F(ProgramCommands, DuplicatingLastWeeksService)
{
    core_->services.get_mut(service.id)->date = model::Date { 2027, 1, 10 };
    // The open service is empty: it is filled instead of making another.
    dispatch(command::OpenService { other.id });
    const std::size_t before = core_->services.list().size();
    Effects effects = dispatch(command::DuplicateLastService {});
    EXPECT_EQ(core_->services.list().size(), before);
    EXPECT_EQ(*core_->open_service, other.id);
    EXPECT_EQ(open_service().entries.size(), 5u);
    // The copy is dated seven days after its source (day 10 gives day 17) and takes the source's
    // name and its five entries.
    EXPECT_EQ(open_service().date, (model::Date { 2027, 1, 17 }));
    EXPECT_EQ(open_service().name, "Sunday");
    EXPECT_EQ(count_saves<SaveOp::Service>(effects), 1u);

    // Otherwise a new service. Now "other" is the latest.
    effects = dispatch(command::DuplicateLastService {});
    EXPECT_EQ(core_->services.list().size(), before + 1);
    EXPECT_EQ(open_service().date, (model::Date { 2027, 1, 24 }));
    EXPECT_EQ(open_service().duplicated_from, (model::Date { 2027, 1, 17 }));
}

TEST_F(ProgramCommands, NothingToDuplicate)
{
    core_->services.iter_mut().clear();
    core_->open_service.reset();
    // With no services at all, a toast says so and nothing is created.
    const Effects effects = dispatch(command::DuplicateLastService {});
    ASSERT_TRUE(effects.toast);
    EXPECT_EQ(effects.toast->text, "There is no service to duplicate yet");
    EXPECT_TRUE(core_->services.list().empty());
}

TEST_F(ProgramCommands, PastingIntoAPlaceholderOnly)
{
    const std::size_t songs = core_->songs.list().size();
    // Entry 1's hymn exists, so the paste is ignored and no song is made.
    dispatch(command::PasteIntoEntry { 1, "New words" }); // the hymn exists
    EXPECT_EQ(core_->songs.list().size(), songs);

    const model::ItemId gone = model::ItemId::generate();
    // Entry 3 now points to an item that isn't in the library and carries an arrangement override
    // and a section note.
    core_->services.get_mut(service.id)->entries[3]
        = model::ServiceEntry { model::ItemEntry { gone, std::vector { model::SectionId::generate() }, std::nullopt,
                                                   model::EntryNotes { "op", "stage", { { model::SectionId::generate(), "n" } } } } };
    dispatch(command::PasteIntoEntry { 3, "Hold on\n\nwe are going home" });
    // The paste makes a new song for the placeholder: the entry points to it and is focused, the
    // override and section notes are cleared, and the operator note stays.
    EXPECT_EQ(core_->songs.list().size(), songs + 1);
    const auto& replaced = std::get<model::ItemEntry>(open_service().entries[3].value);
    EXPECT_EQ(replaced.item, core_->focus->item);
    EXPECT_FALSE(replaced.arrangement_override);
    EXPECT_TRUE(replaced.notes.sections.empty());
    EXPECT_EQ(replaced.notes.operator_note, "op");
    EXPECT_EQ(focused_entry(), 3u);
}

TEST_F(ProgramCommands, PastedSongsAndTemplatesJoinTheService)
{
    dispatch(command::SetInsertPoint { 2 });
    dispatch(command::PasteSongIntoService { "Here I am\n\nto worship" });
    // The pasted song lands at insertion point 2 and the template after it at 3, as a presentation
    // that opens a canvas session.
    EXPECT_EQ(focused_entry(), 2u);
    dispatch(command::NewFromTemplateIntoService { Template::Welcome });
    EXPECT_EQ(focused_entry(), 3u);
    EXPECT_TRUE(core_->presentations.contains(core_->focus->item));
    EXPECT_TRUE(core_->canvas_session);
}

TEST_F(ProgramCommands, EntrySettings)
{
    const model::ItemId theme = core_->themes.at(0).id;
    struct Case {
        Command command;
        bool changes;
    };
    // The cases run in order against the service that the earlier ones left, so a repeated command
    // shows no change the second time. Notes lose trailing spaces but keep leading ones: "  slow
    // start  " is stored as "  slow start", so the next case changes nothing. Setting the
    // arrangement to the song's effective one removes the override and so counts as a change.
    const Case cases[] {
        { command::SetEntryThemeAt { 1, theme }, true },
        { command::SetEntryThemeAt { 1, theme }, false },
        { command::SetEntryThemeAt { 1, model::ItemId::generate() }, false }, // not loaded
        { command::SetEntryThemeAt { 0, theme }, false },                       // a heading
        { command::SetEntryThemeAt { 1, std::nullopt }, true },
        { command::RenameHeader { 0, "  Opening " }, true },
        { command::RenameHeader { 0, "Opening" }, false },
        { command::RenameHeader { 0, "  " }, false },
        { command::RenameHeader { 1, "Song" }, false },
        { command::RenameService { "  Easter  " }, true },
        { command::RenameService { "   " }, false },
        { command::RenameService { "Easter" }, false },
        { command::SetEntryNote { 1, NoteField::operator_note(), "  slow start  " }, true },
        { command::SetEntryNote { 1, NoteField::operator_note(), "  slow start" }, false },
        { command::SetEntryNote { 0, NoteField::stage(), "x" }, false },
        { command::SetEntryNote { 4, NoteField::of_section(model::SectionId::generate()), "x" }, false },
        { command::SetEntryMediaCue { 4, model::MediaCueSettings {} }, true },
        { command::SetEntryMediaCue { 4, model::MediaCueSettings {} }, false },
        { command::SetEntryMediaCue { 1, model::MediaCueSettings {} }, false },
        { command::SetEntryArrangement { 1, std::vector { song.sections[2].id } }, true },
        { command::SetEntryArrangement { 1, song.effective_arrangement() }, true }, // removes the override
        { command::SetEntryArrangement { 1, std::nullopt }, false },
        { command::SetEntryArrangement { 4, std::nullopt }, false },
        { command::SetServiceDate { model::Date { 2027, 2, 1 } }, true },
        { command::SetServiceDate { model::Date { 2027, 2, 1 } }, false },
    };
    for (const Case& one : cases) {
        core_->autosave.pending.clear();
        const model::Service before = open_service();
        dispatch(one.command);
        // Whether the service changed must match the case, and a change queues exactly one save;
        // kind_name labels any failure.
        EXPECT_EQ(open_service() != before, one.changes) << kind_name(one.command);
        EXPECT_EQ(core_->autosave.pending.size(), one.changes ? 1u : 0u) << kind_name(one.command);
    }
    EXPECT_EQ(open_service().name, "Easter");
    EXPECT_EQ(std::get<model::ItemEntry>(open_service().entries[1].value).notes.operator_note, "  slow start");

    // The focused entry's theme: only a loaded theme, only on an item entry.
    dispatch(command::FocusEntry { 1 });
    // SetEntryTheme acts on the focused entry and ignores a theme the core hasn't loaded.
    dispatch(command::SetEntryTheme { model::ItemId::generate() });
    EXPECT_FALSE(std::get<model::ItemEntry>(open_service().entries[1].value).theme_override);
    dispatch(command::SetEntryTheme { theme });
    EXPECT_EQ(std::get<model::ItemEntry>(open_service().entries[1].value).theme_override, theme);
}

}
}
