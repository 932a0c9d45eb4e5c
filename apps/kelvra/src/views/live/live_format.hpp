#pragma once

// How the live panels write times and pick catalogue texts.

#include "window/kit/text.hpp"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace kelvra::views {

// "m:ss" under an hour, "h:mm:ss" from an hour on; the video pill, the
// transport and the timer rows all write times so.
QString clock_text(std::uint64_t ms);

// A timer's remaining time in whole seconds towards zero, with a minus sign
// (U+2212) once a countdown has passed zero.
QString timer_text(std::int64_t remaining_ms);

// The unknown length: an en dash, a colon and two en dashes.
QString unknown_time();

// The catalogue text of `key` with `{name}` placeholders filled.
QString tr_filled(std::string_view key, std::initializer_list<std::pair<std::string_view, QString>> values);

// The kit's `qt_text` under the name the setup pages still call.
inline QString from_utf8(std::string_view text)
{
    return qt_text(text);
}

} // namespace kelvra::views
