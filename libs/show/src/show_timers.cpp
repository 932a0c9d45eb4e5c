/*
 * Manages the Show's timer list: creating timers with fresh ids, starting, stopping, resetting,
 * and saving or restoring a snapshot. Timers are found by id through find_timer, and calls with an
 * unknown id return without doing anything. Each state change ends in republish, so the stage
 * timer views and the audience countdown reflect it at once.
 */
#include "kelvra/show/show.hpp"

#include <algorithm>

namespace kelvra::show {

Timer* Show::find_timer(TimerId id)
{
    const auto found = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& timer) { return timer.id == id; });
    // The returned pointer points into timers_ and is invalidated when add_timer_with pushes
    // another timer.
    return found == timers_.end() ? nullptr : &*found;
}

TimerId Show::add_timer_with(std::string name, TimerKind kind, bool stage, bool audience_before_start)
{
    // Ids come from a counter that is saved and restored with snapshots, so new ids continue after
    // the restored ones.
    const TimerId id { next_timer_id_ };
    ++next_timer_id_;
    Timer timer;
    timer.id = id;
    timer.name = std::move(name);
    timer.kind = kind;
    timer.display = TimerDisplay { stage, audience_before_start };
    timers_.push_back(std::move(timer));
    return id;
}

void Show::start_timer(TimerId id, const Now& now)
{
    Timer* timer = find_timer(id);
    if (!timer)
        return;
    // Starting a running timer changes nothing. A CountdownTo target is resolved once, at start,
    // and stays fixed while the timer runs.
    if (!timer->running_since) {
        timer->running_since = now.instant;
        timer->frozen_ms.reset();
        if (timer->kind.kind == TimerKind::Case::CountdownTo)
            timer->target = resolve_target(timer->kind.time, now);
    }
    republish(now);
}

void Show::stop_timer(TimerId id, const Now& now)
{
    Timer* timer = find_timer(id);
    if (!timer)
        return;
    if (timer->running_since) {
        // The value is read before time is accumulated, so the frozen number equals what was on
        // show at the moment of stopping.
        const std::int64_t value = timer->value_ms(now);
        timer->accumulated_ms = saturating_add(timer->accumulated_ms, millis_between(*timer->running_since, now.instant));
        timer->running_since.reset();
        // A countdown to a clock time cannot pause: it holds the number shown.
        if (timer->kind.kind == TimerKind::Case::CountdownTo)
            timer->frozen_ms = value;
    }
    republish(now);
}

void Show::reset_timer(TimerId id, const Now& now)
{
    Timer* timer = find_timer(id);
    if (!timer)
        return;
    // A reset timer is also left stopped.
    timer->accumulated_ms = 0;
    timer->running_since.reset();
    timer->target.reset();
    timer->frozen_ms.reset();
    republish(now);
}

TimersSnapshot Show::timers_snapshot() const
{
    return TimersSnapshot { timers_, next_timer_id_ };
}

void Show::restore_timers(TimersSnapshot snapshot, const Now& now)
{
    timers_ = std::move(snapshot.timers);
    next_timer_id_ = snapshot.next_timer_id;
    republish(now);
}

}
