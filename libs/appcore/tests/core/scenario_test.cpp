// A whole service run only through dispatch, tick, pump and saved, against
// a renderer link held in memory.

#include "core_fixture.hpp"

#include "kelvra/appcore/saving/save_ops.hpp"

namespace kelvra::appcore::testing {
namespace {

template <typename T>
std::vector<T> commands_of(const std::vector<ipc::RendererCommand>& commands)
{
    std::vector<T> found;
    for (const ipc::RendererCommand& command : commands) {
        if (const T* one = std::get_if<T>(&command))
            found.push_back(*one);
    }
    return found;
}

// The kinds of the renderer commands, in order: 0 Assign, 1 SetLogo, ...
std::vector<std::size_t> kinds_of(const std::vector<ipc::RendererCommand>& commands)
{
    std::vector<std::size_t> kinds;
    for (const ipc::RendererCommand& command : commands)
        kinds.push_back(command.index());
    return kinds;
}

constexpr std::size_t assign_kind = 0;
constexpr std::size_t logo_kind = 1;
constexpr std::size_t themes_kind = 3;
constexpr std::size_t media_kind = 5;

// Each test opens a core over what SetUp stores: two songs, a deck, a video clip and a six-entry
// service. The service's entries by index are 0 header Welcome, 1 the hymn, 2 the clip, 3 header
// Sermon, 4 the second song and 5 the deck. The FocusEntry, Trigger and expect_rows calls below
// all use these indices.
class Scenario : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The library is written before any core is opened. An ASSERT in SetUp returns from SetUp
        // at once, so a failed write leaves no test running over half-stored data.
        model::Library library = store();
        song = hymn();
        second = short_song("Second");
        notices = deck(3, 5);
        intro = clip(model::MediaKind::Video);
        ASSERT_TRUE(library.save(song));
        ASSERT_TRUE(library.save(second));
        ASSERT_TRUE(library.save_deck(notices));
        ASSERT_TRUE(library.save_media_item(intro));
        // The clip's end action is Next, which the video part of the first test relies on to move
        // past the Sermon header when the clip ends.
        service = sunday({ header("Welcome"), item_entry(song.id),   media_entry(intro.id, model::EndAction::Next),
                           header("Sermon"),  item_entry(second.id), item_entry(notices.id) });
        ASSERT_TRUE(library.save_service(service));
    }

    // Runs a save job as the save worker would and hands the outcome back.
    Effects save(const SaveOp& job) { return core_->saved(apply(core_->library, job), now()); }

    // One command; a change on air is always a visible change of the view.
    Effects step(Command command)
    {
        // Both revisions are read before dispatching, so the checks below compare against the
        // state from before this one command.
        const std::uint64_t before = core_->show.state().revision;
        const std::uint64_t view_before = core_->view_revision;
        Effects effects = dispatch(std::move(command));
        expect_output_iff_moved(effects, before);
        // The view is only required to move when the show's revision moved. A command that changes
        // nothing on air, such as a focus, may still rebuild the view without failing here.
        if (core_->show.state().revision != before) {
            EXPECT_GT(core_->view_revision, view_before);
        }
        return effects;
    }

    // The running order's flags: which row is focused, live and changed.
    void expect_rows(std::optional<std::size_t> focused, std::optional<std::size_t> live)
    {
        // An ASSERT inside this void helper returns only from the helper, so the calling test
        // carries on after a failed row check.
        ASSERT_TRUE(core_->view.service);
        const std::vector<EntryRow>& rows = core_->view.service->rows;
        // One row per service entry, so a row index equals an entry index. A test that inserts
        // entries into service must save the changed service, since this compares against that
        // member.
        ASSERT_EQ(rows.size(), service.entries.size());
        for (std::size_t at = 0; at < rows.size(); ++at) {
            // Comparing an empty optional with an index is always false, so passing nullopt
            // expects no row at all to carry the flag.
            EXPECT_EQ(rows[at].focused, focused == at) << at;
            EXPECT_EQ(rows[at].live, live == at) << at;
            // changed_row is set by the test after mark_changed and reset once the row has been
            // focused. Left empty, no row may show a change.
            EXPECT_EQ(rows[at].changed, changed_row == at) << at;
        }
    }

    // The live region: slide, chip, next slide and the readout's position.
    void expect_live(std::optional<std::size_t> slide, std::optional<std::size_t> chip,
        std::optional<std::size_t> next, std::optional<std::uint64_t> shown)
    {
        const ViewState& view = core_->view;
        EXPECT_EQ(view.live_slide, slide);
        EXPECT_EQ(view.live_chip, chip);
        EXPECT_EQ(view.next_slide, next);
        // With nullopt the readout must be absent. In the runs below its first value is the live
        // slide plus one: slide 2 reads 3.
        if (shown) {
            ASSERT_TRUE(view.live_readout);
            EXPECT_EQ(view.live_readout->position.first, *shown);
        } else {
            EXPECT_FALSE(view.live_readout);
        }
        // Every caller expects the screen to match the text. The stale case is checked on
        // view.live_stale directly instead of through this helper.
        EXPECT_FALSE(view.live_stale);
    }

    model::Song song;
    model::Song second;
    model::Deck notices;
    model::MediaItem intro;
    model::Service service;
    std::optional<std::size_t> changed_row; // replaced from disk and not looked at yet
};

// One long run in which each step starts from the state the previous steps left, so moving or
// dropping a section changes what the later expectations mean.
TEST_F(Scenario, RunsAServiceThroughCommandsTicksRendererEventsAndSaves)
{
    AppCore& core = open();
    // first_run stays true until the first go-live and its machine-settings save have run, as
    // checked further down.
    EXPECT_TRUE(core.first_run);
    EXPECT_EQ(core.view.renderer.kind, RendererStatus::Case::Starting);
    // The library rows: the songs and the deck, the service, the clip.
    ASSERT_EQ(core.view.library_rows.rows->size(), 5u);
    // The hymn's title is "Amazing", the same title the scripture tests see when they focus it.
    EXPECT_EQ(core.view.library_rows.rows->front().title, "Amazing");
    EXPECT_FALSE(core.view.service);
    EXPECT_TRUE(core.view.focused_slides.empty());
    EXPECT_EQ(core.view.save_status.kind, SaveStatus::Kind::Saved);

    // The renderer comes up: themes, logo, screens, the state, then the
    // media desk's output device.
    ipc::MemoryLink link({ ipc::renderer_event::Connected {} });
    // The link starts with one queued Connected event. pump drains it and records what the core
    // sends in link.commands and link.states.
    Effects effects = core.pump(link, now());
    EXPECT_FALSE(effects.toast);
    // Compared by variant index, so the order of these four kinds is part of what is tested, not
    // just their presence.
    const std::vector<std::size_t> restore_order { themes_kind, logo_kind, assign_kind, media_kind };
    EXPECT_EQ(kinds_of(link.commands), restore_order);
    // Exactly one full output state goes out on connect.
    ASSERT_EQ(link.states.size(), 1u);
    EXPECT_EQ(core.renderer_status.kind, RendererStatus::Case::Live);

    // Opening the service puts its sermon timer on the stage at once.
    effects = step(command::OpenService { service.id });
    // Opening a service changes the stage, so it counts as an on-air change and brings an output.
    ASSERT_TRUE(effects.output);
    ASSERT_EQ(effects.output->stage.timers.size(), 1u);
    EXPECT_EQ(effects.output->stage.timers[0].name, text("inbox.section.sermon"));
    // Opening queues exactly one live-timers save job, which is applied a few steps later.
    EXPECT_EQ(count_saves<SaveOp::LiveTimers>(effects), 1u);
    // Opening focuses nothing, and nothing is live yet.
    expect_rows(std::nullopt, std::nullopt);
    // Row 1 is the hymn's item entry.
    EXPECT_EQ(core.view.service->rows[1].title, "Amazing");

    // The second song is replaced from disk: its row says so until focused.
    core.mark_changed(second.id);
    // The view is rebuilt by hand here, because mark_changed is called directly on the core rather
    // than through a command.
    core.rebuild_view(now());
    // Row 4 is the second song's entry.
    changed_row = 4;
    expect_rows(std::nullopt, std::nullopt);
    ASSERT_EQ(core.view.timers.size(), 1u);
    EXPECT_FALSE(core.view.timers[0].running);
    // Applies the jobs from OpenService to the library, as the save worker would, and feeds each
    // outcome back through saved.
    for (const SaveOp& job : effects.saves)
        save(job);

    // Focusing changes nothing on air; going live does, and notes the time.
    const std::uint64_t before_focus = core.view_revision;
    // Entry 1 is the hymn.
    effects = step(command::FocusEntry { 1 });
    EXPECT_FALSE(effects.output);
    EXPECT_GT(core.view_revision, before_focus);
    expect_rows(1, std::nullopt);
    // The hymn gives four slides and four jump chips, none of them overflowing.
    EXPECT_EQ(core.view.focused_slides.size(), 4u);
    EXPECT_EQ(core.view.focused_overflow, std::vector<bool>(4, false));
    EXPECT_EQ(core.view.jump_chips.size(), 4u);
    // Nothing is live, so the next slide is the first slide of the focus.
    expect_live(std::nullopt, std::nullopt, 0u, std::nullopt);
    // With nothing live, Next puts slide 0 of the focused hymn on air.
    effects = step(command::Next {});
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "v1 a", "v1 b" }));
    // The first go-live queues one machine-settings save. first_run clears only after that save
    // has been applied.
    EXPECT_EQ(count_saves<SaveOp::MachineSettings>(effects), 1u);
    for (const SaveOp& job : effects.saves)
        save(job);
    EXPECT_FALSE(core.first_run);
    EXPECT_FALSE(core.view.first_run);
    // Slide 0 and chip 0 are live, the next slide is 1, and the readout reads 1.
    expect_live(0u, 0u, 1u, 1u);
    expect_rows(1, 1);

    effects = step(command::Next {});
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "c a", "c b" }));
    EXPECT_EQ(count_saves<SaveOp::MachineSettings>(effects), 0u); // once an hour
    expect_live(1u, 1u, 2u, 2u);
    // JumpSection lands on slide 2 here, the v2 slide.
    step(command::JumpSection { 3 });
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "v2 a", "v2 b" }));
    expect_live(2u, 2u, 3u, 3u);
    EXPECT_EQ(core.live->slide, 2u);
    // From slide 2 the next chorus is slide 3, the hymn's last slide, so no next slide remains and
    // the readout shows 4.
    step(command::NextChorus {});
    EXPECT_EQ(core.live->slide, 3u);
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "c a", "c b" }));
    expect_live(3u, 3u, std::nullopt, 4u);

    // A running timer moves only the clock.
    step(command::StartTimer { core.view.timers[0].id });
    EXPECT_TRUE(core.view.timers[0].running);
    // The first tick also runs the Bible-service housekeeping, which rebuilds.
    core.tick(now());
    // Both revisions are taken after the housekeeping tick, so its rebuild does not count against
    // the check that follows.
    const std::uint64_t view_at_start = core.view_revision;
    const std::uint64_t clock_at_start = core.clock_revision;
    // One second on, the running timer bumps only the clock revision, by exactly one.
    advance(1);
    core.tick(now());
    EXPECT_EQ(core.view_revision, view_at_start);
    EXPECT_EQ(core.clock_revision, clock_at_start + 1);
    step(command::StopTimer { core.view.timers[0].id });

    // Clear and undo within the window; a second clear undone too late.
    effects = step(command::Clear { ClearKind::Slide });
    // Clearing the slide layer changes the audience screen, so an output is sent.
    EXPECT_TRUE(effects.output);
    EXPECT_TRUE(core.view.can_undo_clear);
    expect_live(std::nullopt, std::nullopt, std::nullopt, std::nullopt); // the slide layer is clear
    // Undo is still accepted after 9.9 seconds and refused after 10.5 seconds, so the undo window
    // closes between those two times.
    advance(9.9);
    // An undo inside the window brings back slide 3 without a toast.
    effects = step(command::UndoClear {});
    EXPECT_FALSE(effects.toast);
    EXPECT_FALSE(core.view.can_undo_clear);
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "c a", "c b" }));
    expect_live(3u, 3u, std::nullopt, 4u);
    step(command::Clear { ClearKind::Slide });
    EXPECT_TRUE(core.view.can_undo_clear);
    advance(10.5);
    // It is the tick that notices the window has passed and drops can_undo_clear from the view.
    core.tick(now());
    EXPECT_FALSE(core.view.can_undo_clear); // the button goes when the time is up
    // An undo after the window gives the expired toast and leaves the audience screen empty.
    effects = step(command::UndoClear {});
    ASSERT_TRUE(effects.toast);
    EXPECT_EQ(effects.toast->text, text("toast.undo_expired"));
    EXPECT_TRUE(audience_lines(core).empty());

    // Logo and black.
    step(command::Logo {});
    // Logo sets the audience override.
    EXPECT_EQ(core.show.state().audience.override_, show::Override::Logo);
    step(command::Black {});
    EXPECT_EQ(core.show.state().audience.override_, show::Override::Black);
    // A second Black removes the override entirely rather than going back to Logo.
    step(command::Black {});
    EXPECT_FALSE(core.show.state().audience.override_);

    // The video of entry 2 plays; when it ends, the next entry after the
    // heading goes live.
    step(command::FocusEntry { 2 });
    // Trigger 0 on the focused clip entry starts it. At least one Media renderer command goes out,
    // and the desk then reports a video.
    effects = step(command::Trigger { 0 });
    const auto played = commands_of<ipc::renderer_command::Media>(effects.renderer);
    ASSERT_FALSE(played.empty());
    ASSERT_TRUE(core.media_desk.status().video);
    // The clip's row is both focused and live.
    expect_rows(2, 2);
    ASSERT_TRUE(core.view.media.video);
    EXPECT_EQ(core.view.media.video->title, "Intro");
    // A clip has no slides, so it has no next slide either.
    EXPECT_TRUE(core.view.focused_slides.empty());
    EXPECT_FALSE(core.view.next_slide);

    // The clip reports its position: only the clock moves.
    show::MediaStatus report = core.media_desk.status();
    // A renderer report is faked from the desk's own status: 5 of 20 seconds played, stamped with
    // the desk's latest sequence number as seen.
    report.video->position_ms = 5'000;
    report.video->duration_ms = 20'000;
    report.seen = core.media_desk.last_seq();
    link.events.push_back(ipc::renderer_event::Media { report });
    // Taken before the first report, since that report brings the duration and may rebuild the
    // view.
    const std::uint64_t view_before_report = core.view_revision;
    core.pump(link, now());
    // At 6 seconds the view shows 6000 ms elapsed and 20000 − 6000 = 14000 ms remaining. The clock
    // revision moves by exactly one.
    report.video->position_ms = 6'000;
    link.events.push_back(ipc::renderer_event::Media { report });
    const std::uint64_t clock_before_report = core.clock_revision;
    core.pump(link, now());
    EXPECT_EQ(core.view.media.video->elapsed_ms, 6'000u);
    EXPECT_EQ(core.view.media.video->remaining_ms, 14'000u);
    EXPECT_EQ(core.clock_revision, clock_before_report + 1);
    EXPECT_GE(core.view_revision, view_before_report); // the first report brings the duration
    // The ended event carries the playing cue's id and the entry's Next action.
    const std::uint64_t cue = core.media_desk.status().video->cue.id;
    link.events.push_back(ipc::renderer_event::MediaEnded { show::CueEnded { cue, model::EndAction::Next } });
    const std::uint64_t before_end = core.show.state().revision;
    effects = core.pump(link, now());
    expect_output_iff_moved(effects, before_end);
    // Next skips entry 3, the Sermon header, and lands on entry 4, the second song, which is then
    // both focused and live.
    EXPECT_EQ(core.focus->entry, 4u);
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "one", "two" }));
    // Focusing row 4 has cleared its changed flag.
    changed_row.reset();
    expect_rows(4, 4);
    EXPECT_FALSE(core.view.media.video);
    // No slide follows slide 0 of this song.
    expect_live(0u, 0u, std::nullopt, 1u);

    // The live song is edited: the view says the screen is stale, and the
    // save indicator shows the save until it lands.
    core.songs.get_mut(second.id)->sections[0].lines[0] = "one, again";
    // The text is changed in place in the song store and then reported with edited_song. The view
    // shows Saving until that save lands.
    core.edited_song(second.id, now());
    core.rebuild_view(now());
    // The live slide's text no longer matches what is on air, so the view flags it as stale.
    EXPECT_TRUE(core.view.live_stale);
    EXPECT_EQ(core.view.save_status.kind, SaveStatus::Kind::Saving);
    // RefreshLive sends the edited text and clears the stale flag.
    effects = step(command::RefreshLive {});
    EXPECT_FALSE(core.view.live_stale);
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "one, again", "two" }));

    // While the song is live, Next steps the song even with the deck in
    // focus; putting the deck live starts its advance, which wraps.
    step(command::FocusEntry { 5 });
    // Focusing the deck leaves the song live, so no slide of the focus is live. The readout still
    // shows 1.
    ASSERT_TRUE(core.view.deck);
    EXPECT_TRUE(core.view.focused_pictures.empty());
    expect_rows(5, 4);
    expect_live(std::nullopt, std::nullopt, std::nullopt, 1u);
    // Next steps the live song, which has no further slide, so the same song stays live.
    step(command::Next {});
    EXPECT_EQ(core.live->item, second.id);
    // Trigger 0 on the focused deck puts its slide 0 live and starts its advance.
    step(command::Trigger { 0 });
    EXPECT_EQ(core.live->slide, 0u);
    ASSERT_TRUE(core.auto_advance);
    expect_rows(5, 5);
    ASSERT_TRUE(core.view.focused_auto_advance);
    EXPECT_TRUE(core.view.focused_auto_advance->second);
    // Each five-second step and tick moves the deck on by one slide and goes back to 0 after slide
    // 2. Every tick that moves the show brings an output.
    for (std::size_t expected : { 1u, 2u, 0u }) {
        advance(5);
        const std::uint64_t before = core.show.state().revision;
        effects = core.tick(now());
        expect_output_iff_moved(effects, before);
        EXPECT_EQ(core.live->slide, expected);
        EXPECT_EQ(core.view.live_slide, expected);
    }

    // The renderer goes down and comes back: outputs re-sent in order, the
    // console's state kept, one toast.
    link.commands.clear();
    link.states.clear();
    link.events.push_back(ipc::renderer_event::Disconnected {});
    core.pump(link, now());
    EXPECT_EQ(core.view.renderer.kind, RendererStatus::Case::Reconnecting);
    // The renderer comes back claiming an older output state with revision 3. The core sends its
    // own state again rather than taking that one.
    show::OutputState stale;
    stale.revision = 3;
    link.events.push_back(ipc::renderer_event::Connected { stale });
    effects = core.pump(link, now());
    ASSERT_TRUE(effects.toast);
    EXPECT_EQ(effects.toast->text, text("toast.renderer_restarted"));
    EXPECT_EQ(kinds_of(link.commands), restore_order);
    ASSERT_EQ(link.states.size(), 1u);
    // The state sent carries the console's current audience slide, here the deck's slide 0.
    EXPECT_EQ(link.states[0].audience.slide, core.show.state().audience.slide);
    EXPECT_EQ(audience_lines(core), (std::vector<std::string> { "slide 0" }));
}

TEST_F(Scenario, PreparesAServiceByCommandsAndReopensIt)
{
    AppCore& core = open_in_english();
    // run sends each command through step and applies every save job at once, so the library on
    // disk keeps up with each command.
    const auto run = [&](Command command) {
        for (const SaveOp& job : step(std::move(command)).saves)
            save(job);
    };

    // NewService creates a service and opens it. Its id is read from open_service.
    run(command::NewService {});
    const model::ItemId id = *core.open_service;
    // A pasted text gives a title line, then bracketed section headers with their lines. This
    // paste gives two sections, and the new song takes the focus.
    run(command::PasteSongIntoService { "Morning Has Broken\n\n[Verse 1]\nmorning has broken\nlike the first morning\n\n"
                                        "[Chorus]\npraise for the singing\npraise for the morning" });
    const model::ItemId first = core.focus->item;
    run(command::PasteSongIntoService { "Evening\n\n[Verse]\nday is done\ngone the sun" });
    const model::ItemId evening = core.focus->item;
    run(command::AddHeader { "Gathering" });
    // The running order so far is Morning, Evening, Gathering. Moving entry 2 to 0 gives
    // Gathering, Morning, Evening, and later steps append Welcome and Sending.
    run(command::MoveEntry { 2, 0 });
    run(command::NewFromTemplateIntoService { Template::Welcome });
    const model::ItemId welcome = core.focus->item;
    run(command::ExitEdit {});
    run(command::AddHeader { "Sending" });
    run(command::RemoveEntry { 2 }); // the evening song
    // The undo puts Evening back at index 2.
    run(command::UndoRemoveEntry {});
    run(command::SetInsertPoint { 1 });
    // With the insert point at 1, the library song goes in at index 1 and pushes Morning to 2. The
    // result is Gathering, Second, Morning, Evening, Welcome, Sending.
    run(command::AddToService { second.id });

    const model::Song& morning = *core.songs.get(first);
    ASSERT_EQ(morning.sections.size(), 2u);
    // Section 1 is the chorus and section 0 the verse, so this order plays chorus, verse, chorus.
    const std::vector<model::SectionId> order { morning.sections[1].id, morning.sections[0].id, morning.sections[1].id };
    run(command::SetEntryArrangement { 2, order });
    const model::ItemId look = core.themes.at(1).id;
    run(command::SetEntryThemeAt { 2, look });
    run(command::SetServiceDate { model::Date { 2027, 1, 17 } });
    // The stored name loses the spaces around it, as the next check shows.
    run(command::RenameService { "  Winter gathering " });

    // Copied out, so it can still be compared after the flush and against the reopened core.
    const model::Service built = *core.open_service_record();
    ASSERT_EQ(built.entries.size(), 6u);
    EXPECT_EQ(built.name, "Winter gathering");
    EXPECT_EQ(built.date, (model::Date { 2027, 1, 17 }));
    EXPECT_EQ(std::get<model::HeaderEntry>(built.entries[0].value).title, "Gathering");
    EXPECT_EQ(std::get<model::ItemEntry>(built.entries[1].value).item, second.id);
    const auto& arranged = std::get<model::ItemEntry>(built.entries[2].value);
    EXPECT_EQ(arranged.item, first);
    EXPECT_EQ(arranged.arrangement_override, order);
    EXPECT_EQ(arranged.theme_override, look);
    EXPECT_EQ(std::get<model::ItemEntry>(built.entries[3].value).item, evening);
    EXPECT_EQ(std::get<model::ItemEntry>(built.entries[4].value).item, welcome);
    EXPECT_EQ(std::get<model::HeaderEntry>(built.entries[5].value).title, "Sending");

    // flush hands back the pending autosave jobs. Once they have been applied the pending set is
    // empty, and a second flush has nothing to give.
    Effects flushed = core.flush();
    EXPECT_FALSE(flushed.saves.empty());
    for (const SaveOp& job : flushed.saves)
        save(job);
    EXPECT_TRUE(core.autosave.pending.empty());
    EXPECT_TRUE(core.flush().saves.empty());

    // A second core on the same folders finds the same things.
    auto reopened = AppCore::open_with(profile_.path(), library_.path(), now(), false);
    ASSERT_TRUE(reopened.has_value());
    ASSERT_TRUE(reopened->services.get(id));
    EXPECT_EQ(*reopened->services.get(id), built);
    for (const model::ItemId& song_id : { first, evening }) {
        ASSERT_TRUE(reopened->songs.get(song_id));
        EXPECT_EQ(*reopened->songs.get(song_id), *core.songs.get(song_id));
    }
    ASSERT_TRUE(reopened->presentations.get(welcome));
    EXPECT_EQ(*reopened->presentations.get(welcome), *core.presentations.get(welcome));
    EXPECT_EQ(reopened->presentations.get(welcome)->title, "Welcome");
}


TEST_F(Scenario, ReadsAPassageOfABuiltInTranslation)
{
    // A scripture entry is inserted at index 2 and saved, so the clip moves to 3 and the service
    // now has seven entries, which expect_rows checks against.
    model::Library library = store();
    model::ServiceEntry::Scripture reading;
    reading.translation = "web";
    reading.ranges = { { "John", { 3, 16 }, { 3, 18 } } };
    service.entries.insert(service.entries.begin() + 2, model::ServiceEntry { reading });
    ASSERT_TRUE(library.save_service(service));
    // This test opens its own core with foreground Bible loading, instead of using open.
    auto opened = AppCore::open_with(profile_.path(), library_.path(), now(), false, BibleLoading::Foreground);
    ASSERT_TRUE(opened.has_value());
    // The core is put into core_, so step and dispatch act on this core.
    core_.emplace(std::move(*opened));
    AppCore& core = *core_;
    // English is set because the titles below are compared against English book names.
    i18n::set_current_language(i18n::Lang::En);

    ipc::MemoryLink link({ ipc::renderer_event::Connected {} });
    core.pump(link, now());
    step(command::OpenService { service.id });
    const EntryRow& row = core.view.service->rows[2];
    // Verses 16 to 18 are joined by an en dash, followed by the translation's abbreviation.
    EXPECT_EQ(row.title, "John 3:16–18 (WEB)");
    EXPECT_EQ(row.kind, EntryKind::Scripture);

    // Focused from the running order, its verses are the slides.
    Effects effects = step(command::FocusEntry { 2 });
    // Focusing a reading changes nothing on air and raises no toast.
    EXPECT_FALSE(effects.output);
    EXPECT_FALSE(effects.toast);
    EXPECT_TRUE(core.view.focused_passage);
    EXPECT_EQ(core.view.focused_title, "John 3:16–18 (WEB)");
    // Three verses give three slides.
    ASSERT_EQ(core.view.focused_slides.size(), 3u);
    expect_rows(2, std::nullopt);

    // Verse by verse on the audience screen, the next verse on the stage.
    effects = step(command::Next {});
    ASSERT_TRUE(effects.output);
    EXPECT_EQ(audience_lines(core), core.view.focused_slides[0].lines);
    EXPECT_NE(audience_lines(core).at(0).find("For God so loved the world"), std::string::npos);
    const show::StageState& stage = core.show.state().stage;
    // The stage shows the current verse and the verse after it.
    ASSERT_TRUE(stage.current && stage.next);
    EXPECT_EQ(stage.current->lines, core.view.focused_slides[0].lines);
    EXPECT_EQ(stage.next->lines, core.view.focused_slides[1].lines);
    EXPECT_EQ(stage.title, "John 3:16–18 (WEB)");
    // A passage has no chips, so chip stays empty while slide and readout move.
    expect_live(0u, std::nullopt, 1u, 1u);
    expect_rows(2, 2);

    // Focusing a song leaves the reading live; Next still reads on.
    step(command::FocusEntry { 1 });
    // With the hymn focused, Next still steps the live reading, so row 1 is focused and row 2
    // live.
    step(command::Next {});
    EXPECT_EQ(core.live->slide, 1u);
    EXPECT_EQ(core.show.state().stage.current->lines, core.live_scripture->slides[1].lines);
    EXPECT_EQ(core.show.state().stage.next->lines, core.live_scripture->slides[2].lines);
    expect_rows(1, 2);
    // FocusLive brings the focus back to the reading. Next then reaches verse 18, the last one, so
    // the stage has no next verse.
    step(command::FocusLive {});
    step(command::Next {});
    EXPECT_EQ(core.live->slide, 2u);
    EXPECT_FALSE(core.show.state().stage.next);
    expect_live(2u, std::nullopt, std::nullopt, 3u);

    // The library search recognises a reference.
    step(command::SetSearch { "John 3:16" });
    // A typed reference yields a scripture hit in the web translation.
    ASSERT_TRUE(core.view.search_scripture);
    EXPECT_EQ(core.view.search_scripture->label, "John 3:16 (WEB)");
    EXPECT_EQ(core.view.search_scripture->translation, "web");
}
}
}
