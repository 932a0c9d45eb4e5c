// A Sunday service driven through the show step by step: every step checks
// that the published revision rose by exactly one when the outputs changed
// and not at all otherwise, and what the new output state holds.

#include "kelvra/show/show.hpp"

#include "test_clock.hpp"
#include "test_song.hpp"

#include <gtest/gtest.h>

namespace kelvra::show {
namespace {

using namespace std::chrono_literals;
using testing::at;
using testing::later;

// Follows the show's published revision across steps: expect_raised demands exactly one more than
// the last seen value and moves on to it, expect_unchanged demands the same value, and a failure
// names the step.
class Revisions {
public:
    // Starts from whatever revision the show holds when this object is built.
    explicit Revisions(const Show& show) : show_(show), last_(show.state().revision) { }

    void expect_raised(const char* step)
    {
        EXPECT_EQ(show_.state().revision, last_ + 1) << step;
        last_ = show_.state().revision;
    }
    void expect_unchanged(const char* step) { EXPECT_EQ(show_.state().revision, last_) << step; }

private:
    // Held by reference, so the Show must outlive this object.
    const Show& show_;
    std::uint64_t last_;
};

using Position = std::pair<std::uint64_t, std::uint64_t>;

// Fixture song: Vers 1 with four lines, a stage-only Band section with one line and Vers 2 with
// two lines, split two lines per slide into four slides, two for Vers 1 and one each for Band and
// Vers 2.
class ServiceScenario : public ::testing::Test {
protected:
    ServiceScenario()
        : song(testing::make_song("Deilig er jorden", { { "Vers 1", { "Deilig er jorden", "prektig er Guds himmel",
                                                                       "skjønn er sjelenes", "pilegrimsgang" } },
                                                         { "Band", { "Bare trommer" } },
                                                         { "Vers 2", { "Tider skal komme", "tider skal henrulle" } } }))
    {
        song.meta.copyright = "\u00A9 Fritt";
        song.stage_only.push_back(song.sections[1].id);
        song.lines_per_slide = 2;
    }

    Show show;
    // Declared after show because members are initialised in declaration order, and Revisions
    // reads the show's revision while it is built.
    Revisions revisions { show };
    model::Song song;
    const model::ItemId song_item = model::ItemId::generate();
    const model::ItemId theme = model::ItemId::generate();
};

TEST_F(ServiceScenario, BeforeTheServiceTheAudienceCountsDown)
{
    // Setting the church name publishes, and the stage clock already reads the local 10:30.
    show.set_church_name("Domkirken", at(10, 30));
    revisions.expect_raised("church name");
    EXPECT_EQ(show.state().labels.church, "Domkirken");
    EXPECT_EQ(show.state().stage.clock, "10:30");

    const TimerId start = show.add_timer_with("Gudstjeneste", TimerKind::countdown_to({ 11, 0, 0, 0 }), true, true);
    revisions.expect_unchanged("a new timer waits for the next refresh");
    show.start_timer(start, at(10, 30));
    revisions.expect_raised("start countdown");
    ASSERT_TRUE(show.state().audience.countdown);
    // Half an hour before 11:00 gives 1'800'000 ms, shown with the church name.
    EXPECT_EQ(*show.state().audience.countdown, (Countdown { 1'800'000, "Domkirken" }));
    ASSERT_EQ(show.state().stage.timers.size(), 1u);
    EXPECT_EQ(show.state().stage.timers[0],
              (TimerView { start, "Gudstjeneste", 1'800'000, std::nullopt, false, true }));

    // Half a second in, the shown values are unchanged, so no new revision.
    show.tick(later(at(10, 30), 500ms));
    revisions.expect_unchanged("tick within the same second");
    show.tick(at(10, 31));
    revisions.expect_raised("tick a minute later");
    // A minute later: 1'800'000 minus 60'000.
    EXPECT_EQ(show.state().audience.countdown->remaining_ms, 1'740'000);
    EXPECT_EQ(show.state().stage.clock, "10:31");

    show.tick(later(at(11, 0), 400ms));
    revisions.expect_raised("tick past the start");
    EXPECT_EQ(show.state().audience.countdown->remaining_ms, 0); // never below zero on the audience
    // 0.4 s past the start the stage already shows minus one second while the audience stops at
    // zero.
    EXPECT_EQ(show.state().stage.timers[0].remaining_ms, -1'000);
}

TEST_F(ServiceScenario, SongLiveWithStageOnlySlidesClearsAndUndo)
{
    show.add_timer_with("Gudstjeneste", TimerKind::countdown_to({ 11, 0, 0, 0 }), true, true);
    // The countdown reaches the audience on a tick although the timer was never started.
    show.tick(at(10, 59));
    revisions.expect_raised("countdown shown");
    ASSERT_TRUE(show.state().audience.countdown);

    // Focusing publishes nothing; Vers 1 splits into two slides, Band and Vers 2 give one each.
    show.focus_song(song_item, song, song.effective_arrangement(), theme);
    revisions.expect_unchanged("focus");
    ASSERT_EQ(show.cues()->slides.size(), 4u); // two, the band slide, one

    show.trigger(0, at(11, 0));
    revisions.expect_raised("trigger first slide");
    {
        const OutputState& state = show.state();
        EXPECT_EQ(state.audience.slide->lines, (std::vector<std::string> { "Deilig er jorden", "prektig er Guds himmel" }));
        EXPECT_EQ(state.audience.copyright, "\u00A9 Fritt");
        EXPECT_EQ(state.audience.theme, theme);
        EXPECT_FALSE(state.audience.countdown);
        // The song title reaches the stage, and arrangement_live 0 is the Vers 1 entry.
        EXPECT_EQ(state.stage.position, (Position { 1, 4 }));
        EXPECT_EQ(state.stage.title, "Deilig er jorden");
        EXPECT_EQ(state.stage.arrangement_strip, (std::vector<std::string> { "Vers 1", "Band", "Vers 2" }));
        EXPECT_EQ(state.stage.arrangement_live, 0u);
        EXPECT_EQ(state.stage.next->lines.front(), "skjønn er sjelenes");
        EXPECT_FALSE(show.timers()[0].display.audience_before_start);
    }

    show.trigger(1, at(11, 0, 10));
    revisions.expect_raised("next");
    EXPECT_EQ(show.state().stage.position, (Position { 2, 4 }));
    EXPECT_EQ(show.state().audience.copyright, std::nullopt);
    show.trigger(0, at(11, 0, 20));
    revisions.expect_raised("previous");
    EXPECT_EQ(show.state().stage.position, (Position { 1, 4 }));
    show.trigger(1, at(11, 0, 30));
    revisions.expect_raised("next again");
    const AudienceState audience_before_band = show.state().audience;

    show.trigger(2, at(11, 0, 40));
    // Band is stage-only: the audience stays as it was while the stage moves to entry 1, slide 3
    // of 4.
    revisions.expect_raised("stage-only slide");
    EXPECT_EQ(show.state().audience, audience_before_band);
    EXPECT_EQ(show.state().stage.current->lines, (std::vector<std::string> { "Bare trommer" }));
    EXPECT_TRUE(show.state().stage.current->stage_only);
    EXPECT_EQ(show.state().stage.arrangement_live, 1u);
    EXPECT_EQ(show.state().stage.position, (Position { 3, 4 }));

    show.trigger(3, at(11, 1));
    revisions.expect_raised("last slide");
    EXPECT_EQ(show.state().audience.copyright, "\u00A9 Fritt");
    EXPECT_FALSE(show.state().stage.next);
    const Content on_air = show.content();

    show.clear(ClearKind::Slide, at(11, 1, 5));
    revisions.expect_raised("clear text");
    EXPECT_FALSE(show.state().audience.slide);
    EXPECT_FALSE(show.state().stage.current);
    EXPECT_FALSE(show.state().audience.countdown); // the flag went with the first slide
    // 9.9 s after the clear is within the undo window.
    EXPECT_TRUE(show.undo_clear(later(at(11, 1, 5), 9900ms)));
    revisions.expect_raised("undo clear text");
    EXPECT_EQ(show.content(), on_air); // the start timer has run on meanwhile
    // The live pointer survives both the clear and the undo.
    EXPECT_EQ(show.live(), (LivePointer { song_item, 3 }));

    show.set_message("Kollekt til misjonen", at(11, 1, 20));
    revisions.expect_raised("audience message");
    show.clear(ClearKind::All, at(11, 1, 30));
    revisions.expect_raised("clear all");
    EXPECT_FALSE(show.state().audience.slide);
    EXPECT_FALSE(show.state().audience.message);
    // Clear all removes slide and message but keeps the theme.
    EXPECT_EQ(show.state().audience.theme, theme);
    // Past 10 s the undo is refused and nothing is published.
    EXPECT_FALSE(show.undo_clear(later(at(11, 1, 30), 10s + 1ns)));
    revisions.expect_unchanged("undo too late");
    EXPECT_FALSE(show.state().audience.slide);
}

TEST_F(ServiceScenario, LogoBlackAndPreview)
{
    show.focus_song(song_item, song, song.effective_arrangement(), theme);
    show.trigger(0, at(11, 0));
    revisions.expect_raised("trigger");

    show.set_override(Override::Logo, at(11, 0, 5));
    revisions.expect_raised("logo");
    EXPECT_EQ(show.state().audience.override_, Override::Logo);
    EXPECT_TRUE(show.state().audience.slide); // the slide stays underneath
    // Setting the override already in place publishes nothing.
    show.set_override(Override::Logo, at(11, 0, 6));
    revisions.expect_unchanged("logo again");
    show.set_override(Override::Black, at(11, 0, 7));
    revisions.expect_raised("black");
    // A trigger removes the override, black included.
    show.trigger(1, at(11, 0, 8));
    revisions.expect_raised("a trigger lifts black");
    EXPECT_FALSE(show.state().audience.override_);
    const OutputState live = show.state();

    SlideContent verse;
    verse.lines = { "Johannes 3,16" };
    verse.kind = SlideKind::scripture();
    const model::ItemId scripture_theme = model::ItemId::generate();
    show.preview(verse, scripture_theme, at(11, 0, 9));
    revisions.expect_raised("preview");
    EXPECT_EQ(show.state().audience.slide, verse);
    EXPECT_EQ(show.state().audience.theme, scripture_theme);
    // The preview changes only the audience; the stage stays on the live slide.
    EXPECT_EQ(show.state().stage, live.stage);
    show.end_preview(at(11, 0, 10));
    revisions.expect_raised("end preview");
    // Ending the preview returns the output state to what it was before it.
    EXPECT_EQ(show.state(), live);
    show.end_preview(at(11, 0, 11));
    revisions.expect_unchanged("second end preview");
}

TEST_F(ServiceScenario, SermonTimersCountDownAndUp)
{
    // The first tick publishes the clock.
    show.tick(at(11, 20));
    revisions.expect_raised("clock");
    const TimerId sermon = show.add_timer_with("Preken", TimerKind::countdown(25 * 60'000), true, false);
    const TimerId elapsed = show.add_timer_with("Tid", TimerKind::elapsed(), true, false);
    show.start_timer(sermon, at(11, 20));
    revisions.expect_raised("start sermon");
    // A fixed-length countdown carries its length in the fourth field, while the elapsed timer
    // starts at 0 with nothing there; neither was added with the last flag set, so there is no
    // audience countdown.
    EXPECT_EQ(show.state().stage.timers[0], (TimerView { sermon, "Preken", 1'500'000, 1'500'000, false, true }));
    EXPECT_EQ(show.state().stage.timers[1], (TimerView { elapsed, "Tid", 0, std::nullopt, true, true }));
    EXPECT_FALSE(show.state().audience.countdown);

    show.start_timer(elapsed, at(11, 20));
    // Starting the elapsed timer at zero leaves the shown values as they were.
    revisions.expect_unchanged("an elapsed timer at zero shows nothing new");
    show.tick(later(at(11, 20), 1500ms));
    revisions.expect_raised("one and a half seconds");
    // 1.5 s on, both timers move by whole seconds: 1'499'000 left and 1'000 elapsed.
    EXPECT_EQ(show.state().stage.timers[0].remaining_ms, 1'499'000);
    EXPECT_EQ(show.state().stage.timers[1].remaining_ms, 1'000);

    show.stop_timer(sermon, at(11, 30));
    revisions.expect_raised("stop sermon");
    // Stopped after ten minutes: 1'500'000 minus 600'000.
    EXPECT_EQ(show.state().stage.timers[0].remaining_ms, 900'000);
    show.tick(at(11, 50));
    revisions.expect_raised("twenty minutes on");
    EXPECT_EQ(show.state().stage.timers[0].remaining_ms, 900'000); // paused
    // The elapsed timer ran on from 11:20 to 11:50, which is 1'800'000 ms.
    EXPECT_EQ(show.state().stage.timers[1].remaining_ms, 30 * 60'000);
    show.reset_timer(elapsed, at(11, 50));
    revisions.expect_raised("reset elapsed");
    // Reset returns the elapsed timer to 0.
    EXPECT_EQ(show.state().stage.timers[1].remaining_ms, 0);
    show.tick(later(at(11, 50), 10s));
    // Ten seconds later nothing moves, so the reset timer is no longer running and the clock still
    // reads 11:50.
    revisions.expect_unchanged("nothing running, same minute");
}

}
}
