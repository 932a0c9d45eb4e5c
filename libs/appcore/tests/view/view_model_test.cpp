// The view model region by region, on a core opened over a written library.

#include "core/core_fixture.hpp"

#include "kelvra/appcore/live/countdown.hpp"

namespace kelvra::appcore::testing {
namespace {

// Writes two songs, a deck, a video and an audio clip, and a seven-entry service into the store
// before the core opens. Tests can then count on fixed entry indices: 0 heading, 1 noted song, 2
// video, 3 missing item, 4 deck, 5 second song, 6 audio.
class ViewModel : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        model::Library library = store();
        song = hymn();
        second = short_song("Second");
        notices = deck(3, 5);
        intro = clip(model::MediaKind::Video);
        // 61,000 ms shows as "1:01" in the video row, and 3,600,000 ms below shows as "1:00:00" in
        // the audio row.
        intro.duration_ms = 61'000;
        bells = clip(model::MediaKind::Audio);
        bells.duration_ms = 3'600'000;
        ASSERT_TRUE(library.save(song));
        ASSERT_TRUE(library.save(second));
        ASSERT_TRUE(library.save_deck(notices));
        ASSERT_TRUE(library.save_media_item(intro));
        ASSERT_TRUE(library.save_media_item(bells));
        model::ServiceEntry noted = item_entry(song.id);
        // The padding is deliberate: the view is expected to trim the operator note to "capo 2"
        // and to treat a stage note of spaces only as absent.
        std::get<model::ItemEntry>(noted.value).notes.operator_note = "  capo 2 ";
        std::get<model::ItemEntry>(noted.value).notes.stage = "   ";
        service = sunday({ header("Welcome"), noted, media_entry(intro.id, model::EndAction::Stop),
            item_entry(model::ItemId::generate()), item_entry(notices.id), item_entry(second.id),
            media_entry(bells.id, model::EndAction::Stop) });
        service.date = model::Date { 2027, 1, 17 };
        // Everything is saved before `open()`, so the core loads this library when it opens.
        ASSERT_TRUE(library.save_service(service));
    }

    AppCore& open_service()
    {
        AppCore& core = open();
        dispatch(command::OpenService { service.id });
        return core;
    }

    model::Song song;
    model::Song second;
    model::Deck notices;
    model::MediaItem intro;
    model::MediaItem bells;
    model::Service service;
};

TEST_F(ViewModel, ARebuildWithNothingChangedMovesNoCounter)
{
    AppCore& core = open_service();
    dispatch(command::FocusEntry { 1 });
    core.rebuild_view(now());
    // The counters are read after an explicit rebuild. That way the second rebuild is compared
    // against a settled view, not against changes left by the dispatches.
    const auto view = core.view_revision;
    const auto clock = core.clock_revision;
    const LibraryRows rows = core.view.library_rows.rows;
    core.rebuild_view(now());
    EXPECT_EQ(core.view_revision, view);
    EXPECT_EQ(core.clock_revision, clock);
    EXPECT_EQ(core.view.library_rows.rows, rows); // the same shared list
}

TEST_F(ViewModel, ARunningTimerMovesOnlyTheClockAndATitleTheView)
{
    AppCore& core = open();
    // A 300,000 ms countdown. After two seconds it reads 298,000, which is 300,000 minus 2,000,
    // and it is no longer at its start.
    NewTimer timer { "Talk", show::TimerKind::countdown(300'000), {} };
    dispatch(command::AddTimer { timer });
    ASSERT_EQ(core.view.timers.size(), 1u);
    EXPECT_TRUE(core.view.timers[0].at_start);
    dispatch(command::StartTimer { core.view.timers[0].id });
    // The first tick also runs the Bible-service housekeeping, which rebuilds.
    core.tick(now());
    // Rebuilding here makes the baseline come after the first tick's housekeeping rebuild.
    // Otherwise that rebuild would show up as a view change below.
    core.rebuild_view(now());
    const auto view = core.view_revision;
    const auto clock = core.clock_revision;

    advance(2);
    core.tick(now());
    EXPECT_EQ(core.view_revision, view);
    EXPECT_EQ(core.clock_revision, clock + 1);
    EXPECT_EQ(core.view.timers[0].remaining_ms, 298'000);
    EXPECT_FALSE(core.view.timers[0].at_start);

    // The title is changed directly, with no edit notice. The rebuild still moves the view
    // revision by one while the clock revision stays put.
    core.songs.get_mut(song.id)->meta.title = "Amazing Grace";
    core.rebuild_view(now());
    EXPECT_EQ(core.view_revision, view + 1);
    EXPECT_EQ(core.clock_revision, clock + 1);
}

TEST_F(ViewModel, TheUndoOfAClearLastsUntilItsTimeAndNoLonger)
{
    AppCore& core = open();
    // The deadline is ten seconds ahead and the clock moves ten seconds, so "now" equals the
    // deadline and undo is still offered. One nanosecond later it is refused and the deadline
    // itself is cleared.
    core.undo_clear_until = at_seconds(clock_ + 10);
    advance(10);
    core.rebuild_view(now());
    EXPECT_TRUE(core.view.can_undo_clear);
    core.rebuild_view(show::Now { core.undo_clear_until.value() + std::chrono::nanoseconds(1), nullptr });
    EXPECT_FALSE(core.view.can_undo_clear);
    EXPECT_FALSE(core.undo_clear_until);
}

TEST_F(ViewModel, TheViewMinuteIsTheFloorOfTheSeconds)
{
    AppCore& core = open();
    // The minute is floored, not truncated: -1 s gives minute -1, 59 s gives 0 and 60 s gives 1.
    for (const auto& [seconds, minute] : std::vector<std::pair<double, std::int64_t>> { { -1, -1 }, { 59, 0 }, { 60, 1 } }) {
        core.rebuild_view(show::Now { at_seconds(seconds), nullptr });
        EXPECT_EQ(core.view_minute, minute) << seconds;
    }
}

// The hymn has four sections of two lines and shows one section per slide. With nothing live, the
// next slide is the first one.
TEST_F(ViewModel, TheLiveSlideItsChipTheNextSlideAndTheReadout)
{
    AppCore& core = open_service();
    dispatch(command::FocusEntry { 1 });
    EXPECT_EQ(core.view.focused_title, "Amazing");
    EXPECT_EQ(core.view.focused_note, "capo 2");
    EXPECT_FALSE(core.view.focused_stage_note); // spaces only
    EXPECT_EQ(core.view.focused_slides.size(), 4u);
    for (const show::SlideContent& slide : core.view.focused_slides)
        EXPECT_FALSE(slide.notes);
    EXPECT_EQ(core.view.next_slide, 0u);
    EXPECT_FALSE(core.view.live_slide);
    EXPECT_FALSE(core.view.live_readout);

    dispatch(command::Trigger { 2 });
    EXPECT_EQ(core.view.live_slide, 2u);
    // Chips start at 0, 1, 2 and 3: one slide per section.
    EXPECT_EQ(core.view.live_chip, 2u);
    EXPECT_EQ(core.view.next_slide, 3u);
    ASSERT_TRUE(core.view.live_readout);
    EXPECT_TRUE(core.view.live_readout->focused);
    EXPECT_EQ(core.view.live_readout->title, "Amazing");
    // The position counts from one: live slide index 2 of four slides reads as 3 of 4.
    EXPECT_EQ(core.view.live_readout->position, (std::pair<std::uint64_t, std::uint64_t> { 3, 4 }));

    dispatch(command::Trigger { 3 });
    EXPECT_FALSE(core.view.next_slide); // the last slide

    // Another item in focus while the song is on air.
    dispatch(command::FocusEntry { 5 });
    // Focus moves to entry 5 while the song stays on air. The live and next slide markers go,
    // because they belong to the focused item. The readout stays, marked as not focused, and the
    // service rows still show row 1 live.
    EXPECT_FALSE(core.view.live_slide);
    EXPECT_FALSE(core.view.next_slide);
    ASSERT_TRUE(core.view.live_readout);
    EXPECT_FALSE(core.view.live_readout->focused);
    ASSERT_TRUE(core.view.service);
    EXPECT_TRUE(core.view.service->rows[1].live);
    EXPECT_TRUE(core.view.service->rows[5].focused);
}

TEST_F(ViewModel, TheLiveSlideGoesStaleWhenItsTextChangesAndFreshWhenShownAgain)
{
    AppCore& core = open_service();
    dispatch(command::FocusEntry { 1 });
    dispatch(command::Trigger { 0 });
    EXPECT_FALSE(core.view.live_stale);
    // Editing a live line and reporting it through `edited_song` marks the live slide stale.
    // `RefreshLive` sends the current text and clears the mark, which is why the audience then
    // sees "v1 changed".
    core.songs.get_mut(song.id)->sections[0].lines[0] = "v1 changed";
    core.edited_song(song.id, now());
    core.rebuild_view(now());
    EXPECT_TRUE(core.view.live_stale);
    dispatch(command::RefreshLive {});
    EXPECT_FALSE(core.view.live_stale);
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "v1 changed", "v1 b" }));
}

TEST_F(ViewModel, UnchangedSlidesKeepTheirPictureKeys)
{
    AppCore& core = open_service();
    dispatch(command::FocusEntry { 1 });
    const std::vector<PictureSpec> before = core.view.focused_pictures;
    ASSERT_EQ(before.size(), 4u);
    // The next entry after the focused song is the video: no pictures.
    EXPECT_TRUE(core.view.next_pictures.empty());

    // Only section 2 changes, so only the third picture gets a new key. The other three keep
    // theirs.
    core.songs.get_mut(song.id)->sections[2].lines[0] = "v2 changed";
    core.edited_song(song.id, now());
    core.rebuild_view(now());
    const std::vector<PictureSpec>& after = core.view.focused_pictures;
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0].key, before[0].key);
    EXPECT_EQ(after[1].key, before[1].key);
    EXPECT_NE(after[2].key, before[2].key);
    EXPECT_EQ(after[3].key, before[3].key);
}

TEST_F(ViewModel, TheNextEntrysPicturesComeAfterTheFocusedOne)
{
    AppCore& core = open_service();
    // A deck of three images advancing every five seconds. Its pictures come from the deck view,
    // not from `focused_pictures`. The next entry is the short song, whose one slide holds "one"
    // and "two".
    dispatch(command::FocusEntry { 4 }); // the deck, then the short song
    EXPECT_TRUE(core.view.focused_pictures.empty()); // decks bring their own
    ASSERT_TRUE(core.view.deck);
    EXPECT_EQ(core.view.deck->images.size(), 3u);
    ASSERT_TRUE(core.view.focused_auto_advance);
    EXPECT_EQ(core.view.focused_auto_advance->first, 5);
    EXPECT_FALSE(core.view.focused_auto_advance->second);
    ASSERT_EQ(core.view.next_pictures.size(), 1u);
    ASSERT_TRUE(core.view.next_pictures[0].state.slide);
    EXPECT_EQ(core.view.next_pictures[0].state.slide->lines, (std::vector<std::string> { "one", "two" }));

    // The entry after 5 is the audio clip, which has no pictures.
    dispatch(command::FocusEntry { 5 }); // only the bells come after
    EXPECT_TRUE(core.view.next_pictures.empty());
}

TEST_F(ViewModel, RunningOrderRowsSayWhatIsMissingAndHowLongClipsAre)
{
    AppCore& core = open_service();
    dispatch(command::FocusEntry { 3 });
    ASSERT_TRUE(core.view.service);
    const ServiceView& view = *core.view.service;
    EXPECT_EQ(view.title, "Sunday");
    EXPECT_EQ(view.date, (model::Date { 2027, 1, 17 }));
    ASSERT_EQ(view.rows.size(), 7u);
    EXPECT_EQ(view.rows[0].kind, EntryKind::Heading);
    EXPECT_FALSE(view.rows[0].item);
    EXPECT_EQ(view.rows[1].kind, EntryKind::Song);
    EXPECT_EQ(view.rows[1].note, "capo 2");
    EXPECT_EQ(view.rows[2].kind, EntryKind::Video);
    EXPECT_EQ(view.rows[2].detail, "1:01");
    EXPECT_EQ(view.rows[3].kind, EntryKind::Missing);
    // A missing item still has an item id and can take focus. Its title is the translated
    // missing-item text.
    EXPECT_EQ(view.rows[3].title, text("service.missing_item"));
    EXPECT_TRUE(view.rows[3].item);
    EXPECT_TRUE(view.rows[3].focused);
    EXPECT_EQ(view.rows[4].kind, EntryKind::Deck);
    // The deck row's detail is the translated loop text with its five-second interval.
    EXPECT_EQ(view.rows[4].detail, i18n::tf("service.loop_every", { { "secs", "5" } }));
    EXPECT_EQ(view.rows[6].kind, EntryKind::Audio);
    EXPECT_EQ(view.rows[6].detail, "1:00:00");

    // A heading is never focused, even where the focus index points.
    core.focus = Focus { 0, model::ItemId::generate() };
    core.rebuild_view(now());
    EXPECT_FALSE(core.view.service->rows[0].focused);
}

TEST_F(ViewModel, ChangedItemsAreMarkedForTheirServiceOnly)
{
    AppCore& core = open_service();
    // Both the song and the video are listed as changed, but only the song row is marked. Once
    // `changed.service` names another service, no row of this one is marked.
    core.changed.service = service.id;
    core.changed.items = { song.id, intro.id };
    core.rebuild_view(now());
    EXPECT_TRUE(core.view.service->rows[1].changed);
    EXPECT_FALSE(core.view.service->rows[2].changed); // media rows never
    core.changed.service = model::ItemId::generate();
    core.rebuild_view(now());
    EXPECT_FALSE(core.view.service->rows[1].changed);
}

TEST_F(ViewModel, SongSlideCountsAreRememberedUntilASongChanges)
{
    AppCore& core = open();
    const model::Song& stored = *core.songs.get(song.id);
    // The second call with the same arrangement adds no cache entry. A one-section arrangement
    // adds a second entry, counting one slide.
    EXPECT_EQ(core.song_slide_count(stored, stored.arrangement), 4u);
    EXPECT_EQ(core.song_slide_count(stored, stored.arrangement), 4u);
    EXPECT_EQ(core.slide_counts.counts.size(), 1u);
    const std::vector<model::SectionId> one { stored.sections[0].id };
    EXPECT_EQ(core.song_slide_count(stored, one), 1u);
    EXPECT_EQ(core.slide_counts.counts.size(), 2u);

    // One line per slide turns the hymn's eight lines into eight slides. The cache then holds only
    // this new count, so counts from before the edit are gone.
    core.songs.get_mut(song.id)->lines_per_slide = 1;
    const model::Song& edited = *core.songs.get(song.id);
    EXPECT_EQ(core.song_slide_count(edited, edited.arrangement), 8u);
    EXPECT_EQ(core.slide_counts.counts.size(), 1u);
}

TEST_F(ViewModel, TransportsShowElapsedAndRemainingAndTickApart)
{
    AppCore& core = open_service();
    dispatch(command::FocusEntry { 2 });
    dispatch(command::Trigger { 0 });
    ASSERT_TRUE(core.view.media.video);
    ASSERT_TRUE(core.view.media.focused);
    EXPECT_TRUE(core.view.media.focused->playing);
    EXPECT_TRUE(core.view.service->rows[2].live);

    show::MediaStatus report = core.media_desk.status();
    // The cue plays from 10,000 to 60,000 ms and the position is 4,000. Elapsed is measured from
    // the start and goes no lower than 0. Remaining is 60,000 minus 4,000, which gives 56,000. The
    // end is the cue's end, not the 90,000 ms duration.
    report.video->cue.settings.start_ms = 10'000;
    report.video->cue.settings.end_ms = 60'000;
    report.video->position_ms = 4'000;
    report.video->duration_ms = 90'000;
    report.seen = core.media_desk.last_seq();
    ASSERT_TRUE(core.media_desk.take_status(report));
    core.rebuild_view(now());
    EXPECT_EQ(core.view.media.video->elapsed_ms, 0u);
    EXPECT_EQ(core.view.media.video->end_ms, 60'000u);
    EXPECT_EQ(core.view.media.video->remaining_ms, 56'000u);

    const auto view = core.view_revision;
    const auto clock = core.clock_revision;
    // At 70,000 ms the elapsed time is 70,000 minus 10,000, which gives 60,000, and remaining
    // stops at 0. A position change moves only the clock revision.
    report.video->position_ms = 70'000;
    ASSERT_TRUE(core.media_desk.take_status(report));
    core.rebuild_view(now());
    EXPECT_EQ(core.view.media.video->elapsed_ms, 60'000u);
    EXPECT_EQ(core.view.media.video->remaining_ms, 0u);
    EXPECT_EQ(core.view_revision, view);
    EXPECT_EQ(core.clock_revision, clock + 1);
}

TEST_F(ViewModel, AClipFocusedFromTheLibraryPlaysWithTheDefaults)
{
    AppCore& core = open();
    // A clip focused from the library gets the default cue: full volume, starting at 0, no end,
    // stopping when done. Audio plays under slides and video does not. It has no service entry.
    for (const model::MediaItem& item : { bells, intro }) {
        dispatch(command::FocusItem { item.id });
        ASSERT_TRUE(core.view.media.focused);
        const model::MediaCueSettings& cue = core.view.media.focused->cue;
        EXPECT_EQ(cue.volume, 100);
        EXPECT_EQ(cue.start_ms, 0u);
        EXPECT_FALSE(cue.end_ms);
        EXPECT_EQ(cue.end_action, model::EndAction::Stop);
        EXPECT_EQ(cue.play_under_slides, item.kind == model::MediaKind::Audio);
        EXPECT_FALSE(core.view.media.focused->entry);
        EXPECT_FALSE(core.view.next_slide); // media has no next slide
    }
}

TEST_F(ViewModel, MediaRowsSortBySmallLettersAndFilterByTheSearch)
{
    AppCore& core = open();
    // Sorting compares lowercased titles, so "AMEN Corner" falls between "a" and "b", and the
    // fixture's "Bells" and "Intro" come after.
    for (const char* title : { "b", "A", "a", "AMEN Corner" }) {
        model::MediaItem item = clip(model::MediaKind::Audio);
        item.title = title;
        core.media_items.push(item);
    }
    core.rebuild_view(now());
    std::vector<std::string> titles;
    for (const MediaRow& row : *core.view.media.rows)
        titles.push_back(row.title);
    EXPECT_EQ(titles, (std::vector<std::string> { "A", "a", "AMEN Corner", "b", "Bells", "Intro" }));
    EXPECT_EQ(core.view.media.visible->size(), 6u);
    const MediaRows rows = core.view.media.rows;

    // A search is trimmed and matched without regard to case. It replaces only the visible indices
    // and leaves the shared rows list as it was. A later rebuild with nothing changed keeps the
    // same index list, and a blank search shows all six again.
    dispatch(command::SetSearch { "  Amen " });
    EXPECT_EQ(core.view.media.rows, rows); // not rebuilt for a search
    ASSERT_EQ(core.view.media.visible->size(), 1u);
    EXPECT_EQ((*rows)[core.view.media.visible->front()].title, "AMEN Corner");
    const MediaIndices visible = core.view.media.visible;
    core.rebuild_view(now());
    EXPECT_EQ(core.view.media.visible, visible);

    dispatch(command::SetSearch { "   " });
    EXPECT_EQ(core.view.media.visible->size(), 6u);
}

TEST_F(ViewModel, TheStageNoticeFollowsTheAutomaticSpeakerLayout)
{
    AppCore& core = open();
    // The stage notice carries the automatic-speaker text only while `speaker_auto` is set.
    // Otherwise it is absent.
    core.speaker_auto = true;
    core.rebuild_view(now());
    EXPECT_EQ(core.view.stage_notice, text("stage.layout.auto_speaker"));
    core.speaker_auto = false;
    core.rebuild_view(now());
    EXPECT_FALSE(core.view.stage_notice);
}

}
}
