/*
 * Parses what a user types for a countdown timer (a clock time to count to, or a length) and turns
 * a TimerDraft into a NewTimer. Hand-rolled number readers accept only ASCII digits with an
 * optional sign and clamp their values while reading, so long inputs cannot overflow.
 * TimerDraft::build picks the clock or the length parser from to_time, reports which field was
 * wrong, and fills in a translated default name when the name is blank.
 */
#include "kelvra/appcore/live/countdown.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/lyrics/text.hpp"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace kelvra::appcore {
namespace {

bool all_digits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// An optional sign and digits, within -128..127.
std::optional<int> small_number(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (!all_digits(text))
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        // Stops as soon as the value passes 128, so long digit strings cannot overflow; "-128" is
        // still allowed because the sign is applied later.
        if (value > 128)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < -128 || value > 127)
        return std::nullopt;
    return value;
}

// Digits with an optional leading '+', as a number no larger than `limit`
// plus one (larger values are only compared against the limit).
std::optional<std::int64_t> plain_number(std::string_view text, std::int64_t limit)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (!all_digits(text))
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        // Clamping at limit + 1 keeps the value from overflowing while still marking it as too
        // large; e.g. with limit 59, "999" yields 60.
        value = std::min<std::int64_t>(value * 10 + (c - '0'), limit + 1);
    }
    return value;
}

// One day in seconds, the longest allowed countdown.
constexpr std::int64_t longest = 86'400;

}

namespace countdown {

std::optional<show::ClockTime> parse_clock(std::string_view text)
{
    text = lyrics::trim(text);
    if (text.empty())
        return std::nullopt;
    // Accepts ':' or '.' between hour and minute, so "7:30" and "7.30" both give 07:30; with no
    // separator "7" means 07:00. An empty side such as ":30" fails because all_digits rejects
    // empty text.
    const std::size_t split = text.find_first_of(":.");
    std::string_view hour_text = text;
    std::string_view minute_text = "0";
    if (split != std::string_view::npos) {
        hour_text = lyrics::trim(text.substr(0, split));
        minute_text = lyrics::trim(text.substr(split + 1));
    }
    const std::optional<int> hour = small_number(hour_text);
    const std::optional<int> minute = small_number(minute_text);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    return show::ClockTime { static_cast<std::uint8_t>(*hour), static_cast<std::uint8_t>(*minute), 0, 0 };
}

std::optional<std::int64_t> parse_duration(std::string_view text)
{
    text = lyrics::trim(text);
    std::int64_t seconds = 0;
    // With a colon the input is minutes:seconds, e.g. "90:05" gives 5405 s; without one it is a
    // decimal count of minutes.
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        const std::optional<std::int64_t> minutes = plain_number(lyrics::trim(text.substr(0, colon)), longest);
        const std::optional<std::int64_t> rest = plain_number(lyrics::trim(text.substr(colon + 1)), 59);
        if (!minutes || !rest || *rest > 59)
            return std::nullopt;
        // The sum is capped at longest + 1 so the range check below rejects it instead of letting
        // it overflow.
        seconds = std::min(*minutes * 60 + *rest, longest + 1);
    } else {
        std::string number(text);
        for (char& c : number) {
            // A decimal comma is accepted, so "1,5" is read as 1.5 minutes, which is 90 s.
            if (c == ',')
                c = '.';
        }
        std::string_view digits = number;
        if (!digits.empty() && digits.front() == '+')
            digits.remove_prefix(1);
        double minutes = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), minutes);
        if (digits.empty() || error != std::errc {} || end != digits.data() + digits.size())
            return std::nullopt;
        // 1440 minutes is exactly longest (86,400 s); zero and negative lengths are rejected here.
        if (!std::isfinite(minutes) || minutes <= 0 || minutes > 1440)
            return std::nullopt;
        seconds = static_cast<std::int64_t>(std::round(minutes * 60));
    }
    // Rounding can still give 0, e.g. "0.001" minutes rounds to 0 s, so the lower bound is checked
    // again.
    if (seconds < 1 || seconds > longest)
        return std::nullopt;
    return seconds;
}

}

std::variant<NewTimer, TimerDraft::Wrong> TimerDraft::build() const
{
    const std::string_view typed = lyrics::trim(value);
    NewTimer timer;
    std::string default_name;
    if (to_time) {
        const std::optional<show::ClockTime> time = countdown::parse_clock(typed);
        if (!time)
            return Wrong::Time;
        timer.kind = show::TimerKind::countdown_to(*time);
        const std::string shown = fmt::format("{:02}:{:02}", time->hour, time->minute);
        default_name = i18n::tf("timers.to_name", { { "time", shown } });
    } else {
        const std::optional<std::int64_t> seconds = countdown::parse_duration(typed);
        if (!seconds)
            return Wrong::Duration;
        constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
        // The seconds are scaled by 1000, with a cap at the largest int64 in case the product
        // would overflow.
        timer.kind = show::TimerKind::countdown(*seconds > most / 1000 ? most : *seconds * 1000);
        default_name = std::string(i18n::t_in(i18n::current_language(), "timers.default_name"));
    }
    const std::string_view own = lyrics::trim(name);
    timer.name = own.empty() ? default_name : std::string(own);
    timer.display = display;
    return timer;
}

}
