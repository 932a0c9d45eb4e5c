// Songs pasted and retyped, decks, presentations and media items changed by
// command: what changes, what is saved, and what is left alone.

#include "core_fixture.hpp"

#include "kelvra/appcore/text/song_text.hpp"

namespace kelvra::appcore::testing {
namespace {

// The fixture saves a hymn, a three-slide deck with no auto-advance, and a video clip to the
// library before the core is opened, so the core loads all three when it opens.
class SongCommands : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        model::Library library = store();
        song = hymn();
        notices = deck(3, std::nullopt);
        intro = clip(model::MediaKind::Video);
        ASSERT_TRUE(library.save(song));
        ASSERT_TRUE(library.save_deck(notices));
        ASSERT_TRUE(library.save_media_item(intro));
        open_in_english();
    }

    // This returns true when autosave has queued a save for this kind and id. Song, deck and
    // presentation edits are queued here, not returned as saves in the effects.
    bool pending(SaveKey::Kind kind, const model::ItemId& id) const
    {
        return core_->autosave.pending.contains(SaveKey { kind, id });
    }

    // The song is dereferenced without a check, so this is only valid while song.id is still held
    // in core_->songs.
    const model::Song& stored() const { return *core_->songs.get(song.id); }

    model::Song song;
    model::Deck notices;
    model::MediaItem intro;
};

// The title comes from the text. Empty or whitespace-only text gives "Untitled". A first line
// followed by a blank line is the title, for example "Oceans". Otherwise the first lyric line
// after a section tag is used. The lines per slide come from the library setting of 3. Each paste
// saves once, focuses the new song and opens it in the editor.
TEST_F(SongCommands, PastedSongsTakeATitleAndTheLibraryLinesPerSlide)
{
    core_->library_settings.default_lines_per_slide = 3;
    struct Case {
        std::string text;
        std::string title;
    };
    const Case cases[] {
        { "", "Untitled" },
        { "   \n\n", "Untitled" },
        { "Oceans\n\nYou call me out upon the waters\nThe great unknown", "Oceans" },
        { "[Verse 1]\nYou call me out upon the waters\nThe great unknown\n\n[Chorus]\nAnd I will call",
          "You call me out upon the waters" },
    };
    for (const Case& one : cases) {
        const Effects effects = dispatch(command::PasteSong { one.text });
        ASSERT_TRUE(core_->focus);
        const model::Song* pasted = core_->songs.get(core_->focus->item);
        ASSERT_TRUE(pasted) << one.text;
        EXPECT_EQ(pasted->meta.title, one.title) << one.text;
        EXPECT_EQ(pasted->lines_per_slide, 3);
        EXPECT_EQ(count_saves<SaveOp::Song>(effects), 1u);
        ASSERT_TRUE(effects.toast);
        EXPECT_EQ(effects.toast->text, "Added “" + one.title + "”");
        EXPECT_TRUE(core_->editing);
        ASSERT_TRUE(core_->editor_text);
        EXPECT_EQ(core_->editor_text->first, pasted->id);
        EXPECT_EQ(core_->editor_text->second, song_to_text(*pasted));
        EXPECT_EQ(core_->editing_song, *pasted);
    }
}

// When the song is not open in the editor, the text is applied to the stored song. The first
// section keeps its existing id, and a save is queued.
TEST_F(SongCommands, SongTextAppliesAgainstTheEditorsFirstCopy)
{
    // Not open in the editor: applied to the stored song, editor untouched.
    dispatch(command::SetSongText { song.id, "[Verse 1]\nnew a\nnew b\n\n[Chorus]\nc a\nc b" });
    EXPECT_EQ(stored().sections.size(), 2u);
    EXPECT_EQ(stored().sections[0].id, song.sections[0].id);
    EXPECT_EQ(stored().sections[0].lines, (std::vector<std::string> { "new a", "new b" }));
    EXPECT_FALSE(core_->editor_text);
    EXPECT_TRUE(pending(SaveKey::Kind::Song, song.id));

    // Open in the editor: the editor text follows; the first copy stays the
    // base, so a section taken out and put back keeps its id.
    dispatch(command::FocusItem { song.id });
    dispatch(command::EnterEdit {});
    // This is the copy made at EnterEdit. Later text edits are matched against it, not against the
    // stored song.
    const model::Song first_copy = *core_->editing_song;
    dispatch(command::SetSongText { song.id, "[Chorus]\nc a\nc b" });
    EXPECT_EQ(core_->editor_text->second, "[Chorus]\nc a\nc b");
    EXPECT_EQ(*core_->editing_song, first_copy); // not refreshed by text
    // The verse was removed and is now put back. It regains its first id because the match is made
    // against the editor's first copy, which still holds the verse, while the stored song no
    // longer does.
    dispatch(command::SetSongText { song.id, "[Verse 1]\nx\n\n[Chorus]\nc a\nc b" });
    EXPECT_EQ(stored().sections[0].id, first_copy.sections[0].id);

    // An arrangement refreshes the editor's copy.
    dispatch(command::SetArrangement { song.id, { stored().sections[1].id } });
    EXPECT_EQ(core_->editing_song, stored());
    EXPECT_EQ(stored().arrangement, (std::vector<model::SectionId> { stored().sections[1].id }));
}

// stage_only is seeded with an id that is not a section of the song, and turning that id off is
// expected to leave it in place. The line counts 0 and 5 are out of range, and the unknown item
// ids match nothing. Every command must leave the song unchanged and queue nothing.
TEST_F(SongCommands, ChangesThatMustChangeNothing)
{
    const model::SectionId stranger = model::SectionId::generate();
    core_->songs.get_mut(song.id)->stage_only = { stranger };
    const model::Song before = stored();
    const Command commands[] {
        command::SetLinesPerSlide { song.id, 0 },
        command::SetLinesPerSlide { song.id, 5 },
        command::SetLinesPerSlide { model::ItemId::generate(), 3 },
        command::SetSongStyle { song.id, before.style },
        command::SetSectionStageOnly { song.id, stranger, false }, // not a section of the song
        command::SetSectionStageOnly { song.id, song.sections[0].id, false }, // already off
        command::SetSlideLines { song.id, 4, "past the end" },
        command::SetSlideLines { song.id, 0, "v1 a\nv1 b" }, // the same lines
        command::SetSongText { model::ItemId::generate(), "text" },
        command::SetSongMeta { model::ItemId::generate(), {} },
    };
    for (const Command& command : commands) {
        const Effects effects = dispatch(command);
        EXPECT_EQ(stored(), before) << kind_name(command);
        EXPECT_FALSE(pending(SaveKey::Kind::Song, song.id)) << kind_name(command);
        EXPECT_TRUE(effects.saves.empty()) << kind_name(command);
    }
}

// Adding the chorus twice keeps one entry. Removing it takes out every copy and keeps the order of
// the rest, so {chorus, v1, chorus} becomes {v1}.
TEST_F(SongCommands, StageOnlySectionsAndLinesPerSlide)
{
    const model::SectionId chorus = song.sections[1].id;
    dispatch(command::SetSectionStageOnly { song.id, chorus, true });
    EXPECT_EQ(stored().stage_only, (std::vector<model::SectionId> { chorus }));
    dispatch(command::SetSectionStageOnly { song.id, chorus, true });
    EXPECT_EQ(stored().stage_only.size(), 1u);
    core_->songs.get_mut(song.id)->stage_only = { chorus, song.sections[0].id, chorus };
    dispatch(command::SetSectionStageOnly { song.id, chorus, false });
    EXPECT_EQ(stored().stage_only, (std::vector<model::SectionId> { song.sections[0].id }));
    dispatch(command::SetLinesPerSlide { song.id, 4 });
    EXPECT_EQ(stored().lines_per_slide, 4);
    EXPECT_TRUE(pending(SaveKey::Kind::Song, song.id));
}

// Retyping a single slide writes into the section it was made from. The editor text and the
// editor's copy are both refreshed from the stored song.
TEST_F(SongCommands, RetypingOneSlideUpdatesTheEditor)
{
    dispatch(command::FocusItem { song.id });
    dispatch(command::EnterEdit {});
    // Slide 3 is the chorus sung the second time: the chorus changes.
    dispatch(command::SetSlideLines { song.id, 3, "new c a\nc b" });
    EXPECT_EQ(stored().sections[1].lines, (std::vector<std::string> { "new c a", "c b" }));
    EXPECT_EQ(core_->editor_text->second, song_to_text(stored()));
    EXPECT_EQ(core_->editing_song, stored());
    EXPECT_TRUE(pending(SaveKey::Kind::Song, song.id));
}

// The cases share state and run in order. A value of 0 is stored as nullopt, a save is queued only
// when the stored value changes, and an unknown id changes nothing. The presentation is added to
// the core directly, already set to 8.
TEST_F(SongCommands, AutoAdvanceZeroMeansOff)
{
    model::Presentation set = model::Presentation::create("Loop");
    set.auto_advance = 8;
    core_->presentations.push(set);
    struct Case {
        model::ItemId item;
        std::optional<std::uint16_t> secs;
        std::optional<std::uint16_t> stored;
        bool saved;
    };
    const Case cases[] {
        { notices.id, 0, std::nullopt, false },
        { notices.id, std::nullopt, std::nullopt, false },
        { notices.id, 5, 5, true },
        { notices.id, 5, 5, false },
        { notices.id, 0, std::nullopt, true },
        { set.id, 8, 8, false },
        { set.id, std::nullopt, std::nullopt, true },
        { model::ItemId::generate(), 5, std::nullopt, false },
    };
    for (const Case& one : cases) {
        // The pending list is cleared before each case, so its size counts only what that one
        // dispatch queued.
        core_->autosave.pending.clear();
        dispatch(command::SetAutoAdvance { one.item, one.secs });
        const bool deck = one.item == notices.id;
        // For an unknown item id, the expected stored value is nullopt.
        const std::optional<std::uint16_t> now_stored = deck ? core_->decks.get(notices.id)->auto_advance
            : core_->presentations.get(set.id) && one.item == set.id ? core_->presentations.get(set.id)->auto_advance
                                                                     : std::nullopt;
        EXPECT_EQ(now_stored, one.stored);
        EXPECT_EQ(core_->autosave.pending.size(), one.saved ? 1u : 0u);
        if (one.saved) {
            EXPECT_TRUE(pending(deck ? SaveKey::Kind::Deck : SaveKey::Kind::Presentation, one.item));
        }
    }
}

// Index 3 is past the end of the three-slide deck, and slide 1 is already off, so neither dispatch
// queues a save. Only turning slide 1 on does.
TEST_F(SongCommands, DeckSlidesOnTheStageOnly)
{
    dispatch(command::SetDeckSlideStageOnly { notices.id, 3, true });
    EXPECT_TRUE(core_->autosave.pending.empty());
    dispatch(command::SetDeckSlideStageOnly { notices.id, 1, false });
    EXPECT_TRUE(core_->autosave.pending.empty());
    dispatch(command::SetDeckSlideStageOnly { notices.id, 1, true });
    EXPECT_TRUE(core_->decks.get(notices.id)->slides[1].stage_only);
    EXPECT_TRUE(pending(SaveKey::Kind::Deck, notices.id));
}

// A rename is trimmed and saved at once through the effects, not queued. Repeating the same title,
// or giving a blank or empty one, keeps "Opening" and saves nothing.
TEST_F(SongCommands, RenamingMediaTrimsAndSavesAtOnce)
{
    struct Case {
        std::string title;
        std::string stored;
        bool saved;
    };
    const Case cases[] {
        { "  Opening  ", "Opening", true },
        { "Opening", "Opening", false },
        { "   ", "Opening", false },
        { "", "Opening", false },
    };
    for (const Case& one : cases) {
        const Effects effects = dispatch(command::RenameMedia { intro.id, one.title });
        EXPECT_EQ(core_->media_items.get(intro.id)->title, one.stored) << one.title;
        EXPECT_EQ(count_saves<SaveOp::MediaItem>(effects), one.saved ? 1u : 0u) << one.title;
    }
}

}
}
