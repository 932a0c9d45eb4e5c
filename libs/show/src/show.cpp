/*
 * Holds the Show's published OutputState and keeps its revision and time-dependent parts current.
 * Each change copies the whole state, lets refresh_time fill in the clock, timer views and
 * audience countdown, and hands the copy to publish. publish bumps the revision only when
 * something actually differs. Content is the editable subset of the state: commit_content writes
 * it back and counts edits in edits_, which undo_clear compares against. adopt replaces the state
 * from outside and drops the live pointer and any pending clear undo.
 */
#include "kelvra/show/show.hpp"

#include "kelvra/lyrics/text.hpp"

#include <algorithm>
#include <limits>

namespace kelvra::show {
namespace {

// Used as remaining_ms when a timer's whole seconds do not fit in milliseconds.
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();

bool counts_down(const Timer& timer)
{
    // Both countdown kinds count down; only Elapsed counts up.
    return timer.kind.kind != TimerKind::Case::Elapsed;
}

// A countdown shows a full second until it reaches zero; anything else shows
// a second only once it is complete.
std::int64_t whole_seconds(const Timer& timer, std::int64_t value)
{
    if (counts_down(timer) && value > 0)
        return saturating_add(value, 999) / 1000;
    // Otherwise the value is floor-divided. Positive countdowns round up, so 1 ms and 1000 ms both
    // give 1, and 1001 ms gives 2. Other values round down, so -1500 gives -2 and 1500 gives 1.
    return value / 1000 - (value % 1000 < 0 ? 1 : 0);
}

std::optional<std::int64_t> seconds_to_ms(std::int64_t seconds)
{
    std::int64_t ms = 0;
    // The compiler builtin returns true when the product overflows int64, and the function then
    // gives nullopt.
    if (__builtin_mul_overflow(seconds, std::int64_t { 1000 }, &ms))
        return std::nullopt;
    return ms;
}

TimerView view_of(const Timer& timer, const Now& now)
{
    TimerView view;
    view.id = timer.id;
    view.name = timer.name;
    // Converting whole seconds back to milliseconds makes remaining_ms a multiple of 1000, or
    // int64_min on overflow.
    view.remaining_ms = seconds_to_ms(whole_seconds(timer, timer.value_ms(now))).value_or(int64_min);
    // Only fixed-duration countdowns have a total; the other kinds leave total_ms unset.
    if (timer.kind.kind == TimerKind::Case::Countdown)
        view.total_ms = timer.kind.duration_ms;
    view.counts_up = timer.kind.kind == TimerKind::Case::Elapsed;
    view.on_stage = timer.display.stage;
    return view;
}

}

void Show::publish(OutputState state)
{
    // The old revision is copied in first, so the revision alone never makes the states differ. An
    // equal state leaves both state_ and the revision untouched.
    state.revision = state_.revision;
    if (state == state_)
        return;
    state.revision = state_.revision + 1;
    state_ = std::move(state);
}

void Show::adopt(OutputState state)
{
    // The revision never moves backwards and always advances by at least one, even when the
    // adopted state carries an older number.
    state.revision = std::max(state.revision, state_.revision + 1);
    state_ = std::move(state);
    live_.reset();
    undo_.reset();
    ++edits_;
}

void Show::refresh_time(OutputState& state, const Now& now) const
{
    state.stage.clock = clock_text(now);
    state.stage.timers.clear();
    for (const Timer& timer : timers_)
        state.stage.timers.push_back(view_of(timer, now));

    // The countdown shows only while no audience slide is up. The first timer in list order with
    // audience_before_start wins, and its value is clamped at zero.
    state.audience.countdown.reset();
    if (state.audience.slide)
        return;
    for (const Timer& timer : timers_) {
        if (!timer.display.audience_before_start)
            continue;
        const std::int64_t ms = seconds_to_ms(whole_seconds(timer, timer.value_ms(now))).value_or(0);
        state.audience.countdown = Countdown { std::max<std::int64_t>(ms, 0), church_name_ };
        return;
    }
}

void Show::tick(const Now& now)
{
    // A tick only refreshes time-dependent fields, so a new revision appears only when the clock
    // text or a timer view changes.
    republish(now);
}

void Show::republish(const Now& now)
{
    OutputState state = state_;
    refresh_time(state, now);
    publish(std::move(state));
}

Content Show::content() const
{
    const StageState& stage = state_.stage;
    return Content { state_.audience,          stage.current,          stage.next,
                     stage.stage_message,      stage.arrangement_strip, stage.arrangement_live,
                     stage.title,              stage.position,         stage.theme };
}

void Show::commit_content(const Content& content, const Now& now)
{
    // Unchanged content publishes nothing and does not count as an edit.
    if (content == this->content())
        return;
    OutputState state = state_;
    state.audience = content.audience;
    state.stage.current = content.current;
    state.stage.next = content.next;
    state.stage.stage_message = content.stage_message;
    state.stage.arrangement_strip = content.arrangement_strip;
    state.stage.arrangement_live = content.arrangement_live;
    state.stage.title = content.title;
    state.stage.position = content.position;
    state.stage.theme = content.theme;
    refresh_time(state, now);
    ++edits_;
    publish(std::move(state));
}

void Show::set_message(std::optional<std::string> message, const Now& now)
{
    Content changed = content();
    changed.audience.message = std::move(message);
    commit_content(changed, now);
}

void Show::set_override(std::optional<Override> override_, const Now& now)
{
    Content changed = content();
    changed.audience.override_ = override_;
    commit_content(changed, now);
}

void Show::set_stage_message(std::optional<std::string> message, const Now& now)
{
    Content changed = content();
    changed.stage_message = std::move(message);
    commit_content(changed, now);
}

void Show::set_stage_layout(StageLayout layout, const Now& now)
{
    // Layout is outside Content, so changing it does not bump edits_ and does not block a pending
    // clear undo.
    OutputState state = state_;
    state.stage.layout = layout;
    refresh_time(state, now);
    publish(std::move(state));
}

void Show::set_labels(OutputLabels labels, const Now& now)
{
    // The church field of the incoming labels is always overwritten with the show's own church
    // name.
    labels.church = church_name_;
    OutputState state = state_;
    state.labels = std::move(labels);
    refresh_time(state, now);
    publish(std::move(state));
}

void Show::set_church_name(std::optional<std::string> name, const Now& now)
{
    // A whitespace-only name is stored as no name.
    if (name && lyrics::trim(*name).empty())
        name.reset();
    church_name_ = std::move(name);
    OutputState state = state_;
    state.labels.church = church_name_;
    refresh_time(state, now);
    publish(std::move(state));
}

}
