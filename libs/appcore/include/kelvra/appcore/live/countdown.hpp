#pragma once

// What the operator types into the timer sheet: a clock time for a countdown
// to a time, or a length for a countdown; and the timer the sheet adds.

#include "kelvra/show/timers.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kelvra::appcore {

// The timer an AddTimer command adds to the show.
struct NewTimer {
    std::string name;
    show::TimerKind kind;
    show::TimerDisplay display;

    friend bool operator==(const NewTimer&, const NewTimer&) = default;
};

namespace countdown {

// "9", "9:30", "09.30", " 21 : 05 ": a time of day with second 0.
std::optional<show::ClockTime> parse_clock(std::string_view text);

// Minutes ("5", "2,5") or minutes and seconds ("3:30"), as whole seconds
// from 1 to 86,400.
std::optional<std::int64_t> parse_duration(std::string_view text);

}

// The timer sheet's draft.
struct TimerDraft {
    enum class Wrong { Duration, Time };

    std::string name;
    std::string value;
    bool to_time = false;
    show::TimerDisplay display;

    // The timer, or which field does not read.
    std::variant<NewTimer, Wrong> build() const;
};

}
