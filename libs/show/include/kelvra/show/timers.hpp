#pragma once

// The show's timers. A timer stores absolute instants and the milliseconds
// of earlier runs, never a ticking counter, so its value is worked out from
// "now" whenever it is needed and it keeps counting across a restart.

#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"
#include "kelvra/show/clock.hpp"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvra::show {

struct TimerId {
    std::uint32_t value = 0;

    friend bool operator==(const TimerId&, const TimerId&) = default;
    friend auto operator<=>(const TimerId&, const TimerId&) = default;
};

// "TimerId(3)".
std::string debug_string(TimerId id);

// A clock time of day, written "10:30:00" with a fraction only when it has
// one.
struct ClockTime {
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint32_t nanosecond = 0;

    friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

std::string format_clock_time(const ClockTime& time);
std::optional<ClockTime> parse_clock_time(std::string_view text);

struct TimerKind {
    enum class Case {
        Countdown,   // down from `duration_ms`, through zero into overrun
        CountdownTo, // down to the next occurrence of `time`, then negative
        Elapsed,     // up from zero
    };
    Case kind = Case::Elapsed;
    std::int64_t duration_ms = 0; // Countdown
    ClockTime time;               // CountdownTo

    static TimerKind countdown(std::int64_t duration_ms) { return { Case::Countdown, duration_ms, {} }; }
    static TimerKind countdown_to(ClockTime time) { return { Case::CountdownTo, 0, time }; }
    static TimerKind elapsed() { return {}; }

    friend bool operator==(const TimerKind&, const TimerKind&) = default;
};

struct TimerDisplay {
    bool stage = false;
    // May give the audience its countdown before the service starts.
    bool audience_before_start = false;

    friend bool operator==(const TimerDisplay&, const TimerDisplay&) = default;
};

struct Timer {
    TimerId id;
    std::string name;
    TimerKind kind;
    TimerDisplay display;
    std::int64_t accumulated_ms = 0;     // running time of earlier runs
    std::optional<Instant> running_since; // while it runs
    std::optional<Instant> target;        // CountdownTo: fixed when started
    std::optional<std::int64_t> frozen_ms; // CountdownTo: shown since stopped

    // What the timer shows now, in milliseconds.
    std::int64_t value_ms(const Now& now) const;

    friend bool operator==(const Timer&, const Timer&) = default;
};

// The instant at which a clock time next falls due, looking back 12 hours:
// a time that passed at most half a day ago counts as today's. None when the
// date cannot be worked out.
std::optional<Instant> resolve_target(const ClockTime& time, const Now& now);

// Every timer of the show, in its order, and the id the next one gets.
struct TimersSnapshot {
    std::vector<Timer> timers;
    std::uint32_t next_timer_id = 0;

    // (id, runs) for each timer in order.
    std::vector<std::pair<TimerId, bool>> running() const;

    friend bool operator==(const TimersSnapshot&, const TimersSnapshot&) = default;
};

// JSON forms as the live timer file keeps them: kinds by their capitalised
// case names, instants as RFC 3339 strings in UTC.
json::Status read(const json::Value& value, TimerId& out);
json::Status read(const json::Value& value, TimerKind& out);
json::Status read(const json::Value& value, TimerDisplay& out);
json::Status read(const json::Value& value, Timer& out);
json::Status read(const json::Value& value, TimersSnapshot& out);

void write(json::Writer& writer, TimerId id);
void write(json::Writer& writer, const TimerKind& kind);
void write(json::Writer& writer, const TimerDisplay& display);
void write(json::Writer& writer, const Timer& timer);
void write(json::Writer& writer, const TimersSnapshot& snapshot);

}
