/*
 * Exercises Show, which holds timers, content and labels and publishes one OutputState that each
 * call refreshes. The revision rises by one only when a visible field of that state differs.
 * edits() counts only content changes: message, override, stage message and committed content.
 * Ticks, layout, church name and timer operations do not count as edits. Times come from the
 * test_clock helpers, which build instants in one zone on one date, so the clock text and the
 * timer values can be compared exactly.
 */
#include "kelvra/show/show.hpp"

#include "test_clock.hpp"

#include <gtest/gtest.h>

namespace kelvra::show {
namespace {

using namespace std::chrono_literals;
using testing::at;
using testing::later;
using testing::local_now;
using testing::oslo;

TEST(Show, NewShowAndTicks)
{
    Show show;
    EXPECT_EQ(show.state().revision, 0u);
    EXPECT_EQ(show.state().stage.clock, "");
    EXPECT_EQ(show.state().labels, OutputLabels {});
    EXPECT_EQ(show.edits(), 0u);

    // The clock shows hours and minutes only. A tick at 10:05:59 leaves the text as it was, so the
    // revision stays at 1, and 10:06 raises it to 2.
    show.tick(at(10, 5));
    EXPECT_EQ(show.state().revision, 1u);
    EXPECT_EQ(show.state().stage.clock, "10:05");
    show.tick(at(10, 5, 59));
    EXPECT_EQ(show.state().revision, 1u);
    show.tick(at(10, 6));
    EXPECT_EQ(show.state().revision, 2u);
    EXPECT_EQ(show.edits(), 0u); // ticks are not content edits
}

TEST(Show, RunningCountdownPublishesOncePerSecond)
{
    Show show;
    // The third argument puts the timer on the stage list, which is why one view is present once
    // start_timer has refreshed the outputs.
    const TimerId id = show.add_timer_with("Preken", TimerKind::countdown(60'000), true, false);
    const Now start = at(10, 0);
    show.start_timer(id, start);
    const std::uint64_t started = show.state().revision;
    ASSERT_EQ(show.state().stage.timers.size(), 1u);
    EXPECT_EQ(show.state().stage.timers[0].remaining_ms, 60'000);

    // Countdown views round away from zero to whole seconds. 60,000 - 400 = 59,600 still shows
    // 60,000 and publishes nothing. At 1,001 ms the timer shows 59,000 and the revision rises
    // once. At 1,999 ms the remaining 58,001 still shows 59,000.
    show.tick(later(start, 400ms));
    EXPECT_EQ(show.state().revision, started);
    show.tick(later(start, 1001ms));
    EXPECT_EQ(show.state().revision, started + 1);
    EXPECT_EQ(show.state().stage.timers[0].remaining_ms, 59'000);
    show.tick(later(start, 1999ms));
    EXPECT_EQ(show.state().revision, started + 1);
}

TEST(Show, TimerViewSeconds)
{
    struct Case {
        TimerKind kind;
        std::int64_t accumulated;
        std::int64_t shown;
    };
    // Countdowns round away from zero to whole seconds: 59,001 gives 60,000, -1 gives -1,000 and
    // -1,001 gives -2,000. Elapsed timers round down: 1,999 gives 1,000 and -1 gives -1,000. The
    // smallest int64 comes through unchanged.
    const Case cases[] = {
        { TimerKind::countdown(59'001), 0, 60'000 }, { TimerKind::countdown(60'000), 0, 60'000 },
        { TimerKind::countdown(1), 0, 1'000 },       { TimerKind::countdown(0), 0, 0 },
        { TimerKind::countdown(-1), 0, -1'000 },     { TimerKind::countdown(-1'000), 0, -1'000 },
        { TimerKind::countdown(-1'001), 0, -2'000 }, { TimerKind::elapsed(), 1'999, 1'000 },
        { TimerKind::elapsed(), -1, -1'000 },
        { TimerKind::countdown(std::numeric_limits<std::int64_t>::min()), 0, std::numeric_limits<std::int64_t>::min() },
    };
    for (const Case& c : cases) {
        Show show;
        Timer timer;
        timer.name = "T";
        timer.kind = c.kind;
        timer.accumulated_ms = c.accumulated;
        timer.display.stage = true;
        // restore_timers replaces the list and also refreshes, so the view can be read straight
        // away without a tick.
        show.restore_timers(TimersSnapshot { { timer }, 1 }, at(10, 0));
        const TimerView& view = show.state().stage.timers.at(0);
        EXPECT_EQ(view.remaining_ms, c.shown) << c.kind.duration_ms << " " << c.accumulated;
        EXPECT_EQ(view.counts_up, c.kind.kind == TimerKind::Case::Elapsed);
        EXPECT_EQ(view.total_ms.has_value(), c.kind.kind == TimerKind::Case::Countdown);
        EXPECT_TRUE(view.on_stage);
    }
}

TEST(Show, AudienceCountdown)
{
    Show show;
    // With no timer flagged for the audience, there is no countdown on that output.
    show.tick(at(10, 0));
    EXPECT_FALSE(show.state().audience.countdown);

    const TimerId overrun = show.add_timer_with("Overrun", TimerKind::countdown(-5'000), false, true);
    show.add_timer_with("Later", TimerKind::countdown(90'000), false, true);
    // Adding timers does not refresh the outputs. This setter does, which builds the countdown
    // from the first timer whose last flag is set and copies the church name into it. That timer's
    // -5,000 ms is clamped to 0.
    show.set_church_name("Domkirken", at(10, 0));
    ASSERT_TRUE(show.state().audience.countdown);
    EXPECT_EQ(show.state().audience.countdown->remaining_ms, 0); // never negative, first flagged timer
    EXPECT_EQ(show.state().audience.countdown->church, "Domkirken");

    // Resetting keeps the -5,000 ms duration, so the clamped value is still 0.
    show.reset_timer(overrun, at(10, 0)); // the first flagged one is used whether it runs or not
    EXPECT_EQ(show.state().audience.countdown->remaining_ms, 0);
}

TEST(Show, SettersPublishOnlyVisibleChanges)
{
    Show show;
    const Now now = at(10, 0);
    // Message, override and stage message each raise both the revision and edits by one when the
    // value changes. Setting the same text again changes neither.
    show.set_message("Velkommen", now);
    EXPECT_EQ(show.state().revision, 1u);
    EXPECT_EQ(show.edits(), 1u);
    EXPECT_EQ(show.state().audience.message, "Velkommen");
    show.set_message("Velkommen", now);
    EXPECT_EQ(show.state().revision, 1u);
    EXPECT_EQ(show.edits(), 1u);

    show.set_message("", now); // an empty message is a present message
    EXPECT_EQ(show.state().audience.message, "");
    show.set_override(Override::Black, now);
    EXPECT_EQ(show.state().audience.override_, Override::Black);
    // Spaces around the stage message are kept as given.
    show.set_stage_message("  Sakte  ", now);
    EXPECT_EQ(show.state().stage.stage_message, "  Sakte  ");
    EXPECT_EQ(show.state().revision, 4u);
    EXPECT_EQ(show.edits(), 4u);

    // Lyrics is already the layout of a new show, so this call changes nothing visible.
    show.set_stage_layout(StageLayout::Lyrics, now);
    EXPECT_EQ(show.state().revision, 4u);
    show.set_stage_layout(StageLayout::Band, now);
    EXPECT_EQ(show.state().revision, 5u);
    EXPECT_EQ(show.state().stage.layout, StageLayout::Band);
    EXPECT_EQ(show.edits(), 4u); // layout is not content
}

TEST(Show, ChurchNameAndLabels)
{
    Show show;
    const Now now = at(10, 0);
    show.add_timer_with("Start", TimerKind::countdown(60'000), false, true);
    // The church name is stored with its spaces. It takes the place of the church field in the
    // labels and in the audience countdown.
    show.set_church_name("  Domkirken ", now);
    EXPECT_EQ(show.church_name(), "  Domkirken ");
    EXPECT_EQ(show.state().labels.church, "  Domkirken ");
    EXPECT_EQ(show.state().audience.countdown->church, "  Domkirken ");

    OutputLabels english;
    english.next = "NEXT";
    english.church = "Someone else";
    // set_labels takes every text except church, which keeps the name given through
    // set_church_name.
    show.set_labels(english, now);
    EXPECT_EQ(show.state().labels.next, "NEXT");
    EXPECT_EQ(show.state().labels.church, "  Domkirken ");

    // A name of only spaces clears the church to nullopt everywhere. None of these church or label
    // calls counts as an edit.
    show.set_church_name("   ", now);
    EXPECT_EQ(show.church_name(), std::nullopt);
    EXPECT_EQ(show.state().labels.church, std::nullopt);
    EXPECT_EQ(show.state().audience.countdown->church, std::nullopt);
    EXPECT_EQ(show.edits(), 0u);
}

TEST(Show, CommitContentCountsOnlyChanges)
{
    Show show;
    const Now now = at(10, 0);
    // Committing content equal to the current content is neither an edit nor a republish.
    show.commit_content(show.content(), now);
    EXPECT_EQ(show.edits(), 0u);
    EXPECT_EQ(show.state().revision, 0u);

    Content changed = show.content();
    changed.title = "Salme";
    show.commit_content(changed, now);
    EXPECT_EQ(show.edits(), 1u);
    EXPECT_EQ(show.state().revision, 1u);
    EXPECT_EQ(show.state().stage.title, "Salme");
    EXPECT_EQ(show.state().stage.clock, "10:00"); // refreshed on the way
}

TEST(Show, PublishKeepsOnlyDifferentStates)
{
    Show show;
    // publish compares states without their revision. The caller's 40 is ignored and the show
    // numbers the state itself, so an equal state leaves 0 and a changed one ends at 1.
    OutputState same = show.state();
    same.revision = 40;
    show.publish(same);
    EXPECT_EQ(show.state().revision, 0u);

    OutputState changed = show.state();
    changed.stage.media = StageMedia { "Intro", 3'000 };
    changed.revision = 40;
    show.publish(changed);
    EXPECT_EQ(show.state().revision, 1u);
    EXPECT_EQ(show.state().stage.media, (StageMedia { "Intro", 3'000 }));
}

TEST(ShowTimers, CountdownPausesAndKeepsItsRun)
{
    Show show;
    // A 60 s countdown that has run 90 s reads -30,000. Stopping folds the run into
    // accumulated_ms, so the value no longer moves, even a day later.
    const TimerId id = show.add_timer_with("Preken", TimerKind::countdown(60'000), true, false);
    const Now start = at(10, 0);
    show.start_timer(id, start);
    const Now ninety = later(start, 90s);
    EXPECT_EQ(show.timers()[0].value_ms(ninety), -30'000);
    show.stop_timer(id, ninety);
    EXPECT_EQ(show.timers()[0].accumulated_ms, 90'000);
    EXPECT_EQ(show.timers()[0].value_ms(later(ninety, 24h)), -30'000);
    EXPECT_EQ(show.state().stage.timers[0].remaining_ms, -30'000);
}

TEST(ShowTimers, ElapsedGoesOnWhereItStood)
{
    Show show;
    const TimerId id = show.add_timer_with("Tid", TimerKind::elapsed(), true, false);
    const Now start = at(10, 0);
    // The first run gives 5,000 ms and the run from 60 s to 62 s gives 2,000 ms, for 7,000 in all.
    // The stopped gap in between is not counted.
    show.start_timer(id, start);
    show.stop_timer(id, later(start, 5s));
    show.start_timer(id, later(start, 60s));
    EXPECT_EQ(show.timers()[0].value_ms(later(start, 62s)), 7'000);
}

TEST(ShowTimers, CountdownToKeepsItsTargetAndFreezesWhenStopped)
{
    Show show;
    const TimerId id = show.add_timer_with("Start", TimerKind::countdown_to({ 11, 0, 0, 0 }), true, false);
    show.start_timer(id, at(10, 0));
    // Thirteen hours after the clock time it does not jump to the next day.
    EXPECT_EQ(show.timers()[0].value_ms(local_now(oslo(), 2026, 3, 2, 0, 0)), -46'800'000);

    // Stopping at 10:58 freezes the 120,000 ms left, and the value holds while stopped. Restarting
    // at 11:58 measures against the same 11:00 target, giving -58 minutes.
    const Now two_before = at(10, 58);
    show.stop_timer(id, two_before);
    EXPECT_EQ(show.timers()[0].frozen_ms, 120'000);
    EXPECT_EQ(show.timers()[0].value_ms(later(two_before, 1h)), 120'000);
    show.start_timer(id, later(two_before, 1h));
    EXPECT_EQ(show.timers()[0].value_ms(later(two_before, 1h)), -58 * 60'000);
}

TEST(ShowTimers, RepeatedOperationsRepublishWithoutChangingFields)
{
    Show show;
    const TimerId id = show.add_timer_with("Tid", TimerKind::elapsed(), true, false);
    show.start_timer(id, at(10, 0));
    const TimersSnapshot running = show.timers_snapshot();
    const std::uint64_t revision = show.state().revision;
    // Starting a timer that already runs leaves its fields as they were. The call still refreshes,
    // and the new minute on the clock makes that a new revision.
    show.start_timer(id, at(10, 1));
    EXPECT_EQ(show.timers_snapshot(), running);
    EXPECT_EQ(show.state().revision, revision + 1); // republished for the new minute

    // A second reset, and a stop of a reset timer, leave the snapshot unchanged. Each call still
    // refreshes the clock.
    show.reset_timer(id, at(10, 2));
    const TimersSnapshot reset = show.timers_snapshot();
    show.reset_timer(id, at(10, 3));
    show.stop_timer(id, at(10, 4));
    EXPECT_EQ(show.timers_snapshot(), reset);
    EXPECT_EQ(show.state().stage.clock, "10:04");
}

TEST(ShowTimers, UnknownIdsChangeNothing)
{
    Show show;
    show.add_timer_with("Tid", TimerKind::elapsed(), true, false);
    const TimersSnapshot before = show.timers_snapshot();
    // An id that no timer has makes each operation a no-op. Not even the clock is refreshed, which
    // is why the revision stays at 0.
    for (const auto operation : { &Show::start_timer, &Show::stop_timer, &Show::reset_timer })
        (show.*operation)(TimerId { 9 }, at(10, 0));
    EXPECT_EQ(show.timers_snapshot(), before);
    EXPECT_EQ(show.state().revision, 0u);
}

TEST(ShowTimers, AddAndRestore)
{
    Show show;
    // Ids come from a counter that starts at 0.
    EXPECT_EQ(show.add_timer_with("A", TimerKind::elapsed(), true, false), TimerId { 0 });
    EXPECT_EQ(show.add_timer_with("B", TimerKind::elapsed(), true, false), TimerId { 1 });
    EXPECT_TRUE(show.state().stage.timers.empty()); // reaches the outputs at the next refresh
    EXPECT_EQ(show.state().revision, 0u);
    show.tick(at(10, 0));
    EXPECT_EQ(show.state().stage.timers.size(), 2u);

    // Restoring replaces the counter as well as the list. After an empty list with next id 7, the
    // next timer gets 7 and the counter moves on to 8.
    show.restore_timers(TimersSnapshot { {}, 7 }, at(10, 0));
    EXPECT_TRUE(show.timers().empty());
    EXPECT_TRUE(show.state().stage.timers.empty());
    EXPECT_EQ(show.add_timer_with("C", TimerKind::elapsed(), true, false), TimerId { 7 });
    EXPECT_EQ(show.timers_snapshot().next_timer_id, 8u);
}

}
}
