// The core's arms and follow-ups, one behaviour at a time.

#include "core_fixture.hpp"

#include "kelvra/appcore/saving/save_ops.hpp"

namespace kelvra::appcore::testing {
namespace {

class Core : public CoreFixture {
protected:
    // A library of one four-slide song, a two-slide song, a three-slide deck,
    // a video, and a service holding them.
    void SetUp() override
    {
        CoreFixture::SetUp();
        // Written through the store before the core opens, so the core reads all of it when it
        // opens.
        model::Library library = store();
        song = hymn();
        other = short_song("Other");
        notices = deck(3, 5);
        intro = clip(model::MediaKind::Video);
        ASSERT_TRUE(library.save(song));
        ASSERT_TRUE(library.save(other));
        ASSERT_TRUE(library.save_deck(notices));
        ASSERT_TRUE(library.save_media_item(intro));
        // Entries in order: 0 the hymn, 1 the video ending with Next, 2 a header, 3 the other song
        // and 4 the deck.
        service = sunday({ item_entry(song.id), media_entry(intro.id, model::EndAction::Next), header("Then"),
                           item_entry(other.id), item_entry(notices.id) });
        ASSERT_TRUE(library.save_service(service));
        open_in_english();
        // Every test starts with this service open.
        dispatch(command::OpenService { service.id });
    }

    // The first Next after focusing entry 0 puts slide 0 on air, so `slides` Nexts leave slide
    // slides - 1 live. For example, 4 leaves slide 3 and 1 leaves slide 0.
    void go_live_on_hymn(std::size_t slides)
    {
        dispatch(command::FocusEntry { 0 });
        for (std::size_t at = 0; at < slides; ++at)
            dispatch(command::Next {});
    }

    model::Song song;
    model::Song other;
    model::Deck notices;
    model::MediaItem intro;
    model::Service service;
};

TEST_F(Core, NextOnTheLastSlideChangesNothingOnAirAndTouchesNoFollowUp)
{
    // Four Nexts reach slide 3, the last of the hymn's four.
    go_live_on_hymn(4);
    ASSERT_EQ(core_->live->slide, 3u);
    // These follow-up states are set by hand, so the test can show that a Next which changes
    // nothing on air leaves both of them alone.
    core_->auto_advance = AutoAdvance { notices.id, now().instant };
    core_->undo_clear_until = now().instant + std::chrono::seconds(5);
    const std::uint64_t before = core_->show.state().revision;
    const Effects effects = dispatch(command::Next {});
    EXPECT_EQ(core_->show.state().revision, before);
    EXPECT_FALSE(effects.output);
    EXPECT_TRUE(effects.saves.empty());
    EXPECT_EQ(core_->live->slide, 3u);
    EXPECT_TRUE(core_->auto_advance);
    EXPECT_TRUE(core_->undo_clear_until);
}

TEST_F(Core, NextFromAnotherFocusStepsTheLiveItemAndGivesTheFocusBack)
{
    go_live_on_hymn(1);
    // Slide 0 is live, and the focus moves to the other song at entry 3. Next then steps the live
    // hymn to slide 1, the first chorus, while the focus and cues stay on the other song.
    dispatch(command::FocusEntry { 3 });
    dispatch(command::Next {});
    EXPECT_EQ(core_->live->item, song.id);
    EXPECT_EQ(core_->live->slide, 1u);
    EXPECT_EQ(core_->focus->item, other.id);
    EXPECT_EQ(core_->show.cues()->item, other.id);
    EXPECT_EQ(audience_lines(*core_), (std::vector<std::string> { "c a", "c b" }));
}

TEST_F(Core, JumpChipsStartAtEachArrangementEntryAndNextChorusWraps)
{
    dispatch(command::FocusEntry { 0 });
    const std::vector<JumpChip> chips = core_->focused_jump_chips();
    // There is one chip per arrangement entry, four here. Each section is a single slide, so the
    // chips start on slides 0 to 3.
    ASSERT_EQ(chips.size(), 4u);
    EXPECT_EQ((std::vector<std::size_t> { chips[0].first_slide, chips[1].first_slide, chips[2].first_slide,
                                          chips[3].first_slide }),
              (std::vector<std::size_t> { 0, 1, 2, 3 }));
    EXPECT_TRUE(chips[1].chorus && chips[3].chorus && !chips[0].chorus);
    // JumpSection counts from 1: 0 and 5 are outside the four chips and put nothing live, while 4
    // goes to slide 3.
    dispatch(command::JumpSection { 0 });
    EXPECT_FALSE(core_->live);
    dispatch(command::JumpSection { 5 });
    EXPECT_FALSE(core_->live);
    dispatch(command::JumpSection { 4 });
    EXPECT_EQ(core_->live->slide, 3u);
    // From slide 3, the last chorus, NextChorus wraps around to slide 1 and then goes on to slide
    // 3.
    dispatch(command::NextChorus {});
    EXPECT_EQ(core_->live->slide, 1u);
    dispatch(command::NextChorus {});
    EXPECT_EQ(core_->live->slide, 3u);
}

TEST_F(Core, UndoOfAClearLastsTenSeconds)
{
    struct Case {
        double after;
        bool restored;
    };
    // The ten seconds include their end: undo still restores at 10.0 s and no longer at 10.1 s.
    // Either way the pending undo is dropped afterwards.
    for (const Case c : { Case { 9.9, true }, Case { 10.0, true }, Case { 10.1, false } }) {
        go_live_on_hymn(1);
        dispatch(command::Clear { ClearKind::Slide });
        EXPECT_TRUE(core_->view.can_undo_clear);
        advance(c.after);
        const Effects effects = dispatch(command::UndoClear {});
        EXPECT_EQ(!audience_lines(*core_).empty(), c.restored) << c.after;
        // A restore gives no toast, while an expired undo answers with one.
        EXPECT_EQ(!effects.toast, c.restored) << c.after;
        EXPECT_FALSE(core_->undo_clear_until);
        // Clearing everything and waiting 60 s makes the next case start with nothing on air and
        // no pending undo.
        dispatch(command::Clear { ClearKind::All });
        advance(60);
    }
}

TEST_F(Core, LogoAndBlackToggleAndEndAutoAdvance)
{
    struct Case {
        Command command;
        std::optional<show::Override> shown;
    };
    // Sending the same one twice turns it off, and sending the other one replaces it.
    const Case cases[] = {
        { command::Logo {}, show::Override::Logo },   { command::Logo {}, std::nullopt },
        { command::Black {}, show::Override::Black }, { command::Logo {}, show::Override::Logo },
        { command::Black {}, show::Override::Black }, { command::Black {}, std::nullopt },
    };
    for (const Case& c : cases) {
        core_->auto_advance = AutoAdvance { notices.id, now().instant };
        dispatch(c.command);
        EXPECT_EQ(core_->show.state().audience.override_, c.shown);
        // Each of these commands, whether it turns an override on or off, ends auto advance.
        EXPECT_FALSE(core_->auto_advance);
    }
}

TEST_F(Core, TimersOnlyForIdsTheCoreMadeAndEachChangeIsSavedOnce)
{
    const Effects added = dispatch(command::AddTimer { NewTimer { "Walk", show::TimerKind::countdown(60'000), {} } });
    // Adding and then starting a timer each queue one timer save, while an unrelated command
    // queues none.
    EXPECT_EQ(count_saves<SaveOp::LiveTimers>(added), 1u);
    const show::TimerId id = core_->show.timers().back().id;
    const Effects started = dispatch(command::StartTimer { id });
    EXPECT_EQ(count_saves<SaveOp::LiveTimers>(started), 1u);
    EXPECT_TRUE(core_->timer_running.at(id));
    const Effects again = dispatch(command::SetSearch { "x" });
    EXPECT_EQ(count_saves<SaveOp::LiveTimers>(again), 0u);
    // An id the core never made saves nothing and gets no running entry.
    const Effects unknown = dispatch(command::StartTimer { show::TimerId { 999 } });
    EXPECT_TRUE(unknown.saves.empty());
    EXPECT_FALSE(core_->timer_running.contains(show::TimerId { 999 }));
}

TEST_F(Core, SettingsCommandsSaveOnlyWhenTheyChangeSomething)
{
    // Setting no audio device when none is set changes nothing, so nothing is saved.
    EXPECT_TRUE(dispatch(command::SetAudioDevice { std::nullopt }).saves.empty());
    // A player action saves machine settings once and passes exactly one action on. Linking
    // afterwards saves nothing.
    const Effects spotify = dispatch(command::Spotify { spotify_action::PlayPause {} });
    EXPECT_EQ(count_saves<SaveOp::MachineSettings>(spotify), 1u);
    EXPECT_EQ(spotify.spotify.size(), 1u);
    EXPECT_TRUE(dispatch(command::LinkSpotify {}).saves.empty());
    const Effects cleared = dispatch(command::Clear { ClearKind::All });
    // Clear All sends one FadeOut action with 1000.
    EXPECT_EQ(cleared.spotify, (std::vector<SpotifyAction> { spotify_action::FadeOut { 1000 } }));
    EXPECT_FALSE(core_->undo_clear_until); // nothing was on air
}

TEST_F(Core, RestartingAMissingRendererDoesNothing)
{
    // With no renderer found, a restart sends nothing and the status stays NotFound. A renderer
    // that is down gets one restart request and turns to Starting.
    core_->renderer_status = RendererStatus { RendererStatus::Case::NotFound, {} };
    EXPECT_TRUE(dispatch(command::RestartRenderer {}).renderer.empty());
    EXPECT_EQ(core_->renderer_status.kind, RendererStatus::Case::NotFound);
    core_->renderer_status = RendererStatus { RendererStatus::Case::Down, "hung" };
    EXPECT_EQ(dispatch(command::RestartRenderer {}).renderer.size(), 1u);
    EXPECT_EQ(core_->renderer_status.kind, RendererStatus::Case::Starting);
}

TEST_F(Core, ThemeResolutionFallsBackToTheFirstTheme)
{
    // The fallbacks traced: with no id, the default theme is used if it is set and loaded,
    // otherwise the first theme. An id that is not loaded falls back to the first theme. With no
    // themes at all, the result is not the requested id.
    const model::ItemId first = core_->themes.front().id;
    const model::ItemId second = core_->themes[1].id;
    const model::ItemId gone = model::ItemId::generate();
    EXPECT_EQ(core_->theme_or_default(std::nullopt), first);
    core_->library_settings.default_theme = second;
    EXPECT_EQ(core_->theme_or_default(std::nullopt), second);
    EXPECT_EQ(core_->theme_or_default(gone), first);
    core_->library_settings.default_theme = gone;
    EXPECT_EQ(core_->theme_or_default(std::nullopt), first);
    core_->themes.clear();
    EXPECT_NE(core_->theme_or_default(second), second);
}

TEST_F(Core, AQuietTickAndAnEmptyPumpLeaveTheViewAlone)
{
    const std::uint64_t view = core_->view_revision;
    // Pumping a link with no events and ticking with nothing due give no output and no saves, and
    // view_revision stays the same.
    ipc::MemoryLink link;
    EXPECT_FALSE(core_->pump(link, now()).output);
    EXPECT_EQ(core_->view_revision, view);
    const Effects ticked = core_->tick(now());
    EXPECT_FALSE(ticked.output);
    EXPECT_TRUE(ticked.saves.empty());
    EXPECT_EQ(core_->view_revision, view);
}

TEST_F(Core, ARunningTimerMovesOnlyTheClock)
{
    dispatch(command::AddTimer { NewTimer { "Walk", show::TimerKind::countdown(60'000), { true, false } } });
    dispatch(command::StartTimer { core_->show.timers().back().id });
    // The first tick also runs the Bible-service housekeeping, which rebuilds.
    core_->tick(now());
    const std::uint64_t view = core_->view_revision;
    const std::uint64_t clock = core_->clock_revision;
    // Two seconds on, the tick sends output for the running timer and bumps clock_revision by one,
    // leaving view_revision alone.
    advance(2);
    const Effects effects = core_->tick(now());
    EXPECT_TRUE(effects.output);
    EXPECT_EQ(core_->view_revision, view);
    EXPECT_EQ(core_->clock_revision, clock + 1);
}

TEST_F(Core, OpeningNotesWhenEachItemsFileWasWritten)
{
    // Each key's file gets its own time, a minute apart plus 17 ns. A match then proves the times
    // are read per file and kept to the nanosecond.
    const SaveKey keys[] = {
        { SaveKey::Kind::Song, song.id },
        { SaveKey::Kind::Song, other.id },
        { SaveKey::Kind::Deck, notices.id },
        { SaveKey::Kind::Service, service.id },
    };
    std::vector<Timestamp> written;
    for (const SaveKey& key : keys) {
        written.push_back(Timestamp(std::chrono::seconds(1'600'000'000 + 60 * written.size())
                                    + std::chrono::nanoseconds(17)));
        std::filesystem::last_write_time(item_path(library_.path(), key),
                                         std::chrono::file_clock::from_sys(written.back()));
    }
    // A second core, opened after the times were set, reads them on open.
    const AppCore fresh = AppCore::open_with(profile_.path(), library_.path(), now(), false).value();
    for (std::size_t at = 0; at < written.size(); ++at) {
        ASSERT_TRUE(fresh.disk_times.contains(keys[at])) << at;
        EXPECT_EQ(fresh.disk_times.at(keys[at]), written[at]) << at;
    }
    // The times agree with what a save compares them with: an edit saves in place.
    model::Song edited = *fresh.songs.get(song.id);
    edited.meta.title = "Edited";
    // Saving with the recorded time gives Saved, so the recorded time matches what a save compares
    // against.
    const SaveOutcome saved = apply(fresh.library, SaveOp { SaveOp::Song { edited, fresh.disk_times.at(keys[0]) } });
    EXPECT_TRUE(std::holds_alternative<SaveOutcome::Saved>(saved.result));
}

TEST_F(Core, AFirstConnectionAdoptsWhatTheRoomStillShows)
{
    std::optional<AppCore> fresh = AppCore::open_with(profile_.path(), library_.path(), now(), false).value();
    show::OutputState shown;
    shown.revision = 40;
    shown.audience.slide = show::SlideContent { { "still here" }, {}, {}, false, {}, {} };
    // A Connected event with a revision-40 state is adopted as it stands: the same lines and
    // revision, no toast, the state sent back once, and nothing made live.
    ipc::MemoryLink link({ ipc::renderer_event::Connected { shown } });
    const Effects effects = fresh->pump(link, now());
    EXPECT_FALSE(effects.toast);
    EXPECT_EQ(fresh->show.state().audience.slide->lines, (std::vector<std::string> { "still here" }));
    EXPECT_EQ(fresh->show.state().revision, 40u);
    ASSERT_EQ(link.states.size(), 1u);
    EXPECT_EQ(link.states[0].audience.slide, shown.audience.slide);
    EXPECT_FALSE(fresh->live);

    // After the operator showed something, the renderer's state is ignored.
    go_live_on_hymn(1);
    // The reconnect now goes through core_, which already has the hymn live, and the hymn's slide
    // stays on air.
    link.events.push_back(ipc::renderer_event::Connected { shown });
    core_->pump(link, now());
    EXPECT_EQ(audience_lines(*core_), (std::vector<std::string> { "v1 a", "v1 b" }));
}

TEST_F(Core, AnEndedCueFollowsOnOnlyWhileItsEntryStillHoldsTheClip)
{
    // The video at entry 1 is focused and triggered. The id of its playing cue is then taken from
    // the media desk.
    dispatch(command::FocusEntry { 1 });
    dispatch(command::Trigger { 0 });
    const std::uint64_t cue = core_->media_desk.status().video->cue.id;
    // The running order changed under the playing cue: the entry is gone.
    core_->services.get_mut(service.id)->entries.erase(core_->services.get_mut(service.id)->entries.begin() + 1);
    ipc::MemoryLink link({ ipc::renderer_event::MediaEnded { show::CueEnded { cue, model::EndAction::Next } } });
    core_->pump(link, now());
    // The end action Next does nothing, because no entry holds the clip any more. Nothing goes
    // live and the focus stays on the video.
    EXPECT_FALSE(core_->live);
    EXPECT_EQ(core_->focus->item, intro.id);
}

TEST_F(Core, SaveOutcomesKeepTheBookkeeping)
{
    const SaveKey key { SaveKey::Kind::Song, song.id };
    // The edit goes through song_mut and then edited_song, which marks the song for saving. A
    // second later the tick issues one save and the item is in flight.
    core_->song_mut(song.id)->meta.title = "Renamed";
    core_->edited_song(song.id, now());
    advance(1);
    Effects effects = core_->tick(now());
    ASSERT_EQ(count_saves<SaveOp::Song>(effects), 1u);
    EXPECT_TRUE(core_->autosave.in_flight.contains(key));
    EXPECT_EQ(core_->view.save_status.kind, SaveStatus::Kind::Saving);

    // A failure: sticky toast with a retry, and the item waits again.
    effects = core_->saved(SaveOutcome { SaveOutcome::Failed { key, "Permission denied (os error 13)" } }, now());
    ASSERT_TRUE(effects.toast);
    EXPECT_TRUE(effects.toast->sticky);
    EXPECT_EQ(effects.toast->text, "Could not save \u201CRenamed\u201D: the folder is read-only");
    EXPECT_EQ(effects.toast->action, ToastAction { toast_action::Retry { key } });
    EXPECT_TRUE(core_->autosave.pending.contains(key));
    EXPECT_EQ(core_->view.save_status.kind, SaveStatus::Kind::Failed);

    // The retry fails the same way: no new toast, still failing, still pending.
    effects = core_->flush();
    ASSERT_EQ(effects.saves.size(), 1u);
    effects = core_->saved(SaveOutcome { SaveOutcome::Failed { key, "Permission denied (os error 13)" } }, now());
    EXPECT_FALSE(effects.toast);
    EXPECT_TRUE(core_->autosave.pending.contains(key));
    EXPECT_EQ(core_->view.save_status.kind, SaveStatus::Kind::Failed);

    // Written at last.
    effects = core_->flush();
    // apply writes through the real library, and its outcome goes back to the core through saved.
    const SaveOutcome outcome = apply(core_->library, effects.saves.front());
    ASSERT_TRUE(std::holds_alternative<SaveOutcome::Saved>(outcome.result));
    core_->saved(outcome, now());
    EXPECT_EQ(core_->view.save_status.kind, SaveStatus::Kind::Saved);
    // A successful save records the file time and leaves nothing pending, so the next flush issues
    // nothing.
    EXPECT_TRUE(core_->disk_times.contains(key));
    EXPECT_TRUE(core_->flush().saves.empty());
}

TEST_F(Core, AConflictReloadsTheItemAndSendsANewerEditToItsOwnCopy)
{
    core_->song_mut(song.id)->meta.title = "Mine";
    core_->edited_song(song.id, now());
    Effects effects = core_->flush();
    ASSERT_EQ(effects.saves.size(), 1u);
    // Another computer writes the file; the core edits again meanwhile.
    model::Song theirs = song;
    theirs.meta.title = "Theirs";
    advance(1);
    ASSERT_TRUE(store().save(theirs));
    core_->song_mut(song.id)->meta.title = "Mine again";
    core_->edited_song(song.id, now());

    // The first save carries the file time from before their write, so it comes back as Conflict.
    const SaveOutcome first = apply(core_->library, effects.saves.front());
    ASSERT_TRUE(std::holds_alternative<SaveOutcome::Conflict>(first.result));
    effects = core_->saved(first, now());
    ASSERT_TRUE(effects.toast);
    EXPECT_EQ(effects.toast->text, "\u201CMine again\u201D changed on another computer. Your version was saved as a "
                                   "separate copy.");
    // The core reloads their version and sends the newer local edit as a separate save of its own.
    EXPECT_EQ(core_->songs.get(song.id)->meta.title, "Theirs");
    ASSERT_EQ(count_saves<SaveOp::Song>(effects), 1u);
    const auto& newer = std::get<SaveOp::Song>(effects.saves.front().job);
    EXPECT_EQ(newer.song.meta.title, "Mine again");
    const SaveOutcome second = apply(core_->library, effects.saves.front());
    // That save also conflicts, and their file stays exactly as they wrote it.
    EXPECT_TRUE(std::holds_alternative<SaveOutcome::Conflict>(second.result));
    EXPECT_EQ(store().load_song(song.id)->meta.title, "Theirs");
}

TEST_F(Core, AConflictWhoseReloadFailsKeepsNoFileTime)
{
    const SaveKey key { SaveKey::Kind::Song, song.id };
    // The file is made unreadable, so the reload that follows a conflict fails.
    write_file(item_path(library_.path(), key), "{ not json");
    const SaveOutcome outcome { SaveOutcome::Conflict { key, library_.path() / "copy.json" } };
    core_->saved(outcome, now());
    // No file time is kept and the loaded song stays unchanged. The next save then conflicts and
    // does not overwrite the broken file.
    EXPECT_FALSE(core_->disk_times.contains(key));
    EXPECT_EQ(core_->songs.get(song.id)->meta.title, "Amazing");
    core_->edited_song(song.id, now());
    const SaveOutcome next = apply(core_->library, core_->flush().saves.front());
    EXPECT_TRUE(std::holds_alternative<SaveOutcome::Conflict>(next.result));
    EXPECT_EQ(read_file(item_path(library_.path(), key)), "{ not json");
}

TEST_F(Core, OpeningTheSameServiceTwiceAddsOneSermonTimer)
{
    model::Service sermon;
    sermon.id = model::ItemId::generate();
    sermon.entries = { header("Preken") };
    core_->services.push(sermon);
    // Opening the header-only service, then another service, then the first one again adds a
    // single timer. The core keeps the first service in sermon_timer_services.
    dispatch(command::OpenService { sermon.id });
    dispatch(command::OpenService { service.id });
    dispatch(command::OpenService { sermon.id });
    EXPECT_EQ(core_->show.timers().size(), 1u);
    EXPECT_TRUE(core_->sermon_timer_services.contains(sermon.id));
}

}
}

namespace kelvra::appcore::testing {
namespace {

TEST_F(Core, AMediaRowShowsNoThumbnailFromOutsideTheLibrary)
{
    // A thumbnail path relative to the library resolves under its media folder, while a path that
    // climbs out with ".." gives no thumbnail.
    model::MediaItem item = intro;
    item.duration_ms = 12'000;
    EXPECT_EQ(core_->media_row(item),
              (MediaRow { intro.id, "Intro", std::nullopt, 12'000, model::MediaKind::Video }));
    item.thumbnail = "thumbs/intro.jpg";
    EXPECT_EQ(core_->media_row(item).thumbnail, library_.path() / "media" / "thumbs/intro.jpg");
    item.thumbnail = "../../secret.jpg";
    EXPECT_FALSE(core_->media_row(item).thumbnail);
}

TEST_F(Core, TheViewCarriesTheLibraryRowsAndASearchChangesThem)
{
    core_->rebuild_view(now());
    const LibraryRows rows = core_->view.library_rows.rows;
    // Five rows, one for each item the fixture wrote.
    EXPECT_EQ(rows->size(), 5u); // two songs, a deck, a service, a clip
    const std::uint64_t view = core_->view_revision;
    // A rebuild with nothing changed keeps the same rows pointer and the same view_revision.
    core_->rebuild_view(now());
    EXPECT_EQ(core_->view.library_rows.rows.get(), rows.get());
    EXPECT_EQ(core_->view_revision, view);

    // The search goes into the lyric lines and ignores case, so "v1 A" finds the hymn through its
    // line "v1 a". The view revision moves by exactly one.
    dispatch(command::SetSearch { "v1 A" });
    EXPECT_EQ(core_->view_revision, view + 1);
    ASSERT_EQ(core_->view.library_rows.rows->size(), 1u);
    EXPECT_EQ((*core_->view.library_rows.rows)[0].title, "Amazing");
}

}
}
