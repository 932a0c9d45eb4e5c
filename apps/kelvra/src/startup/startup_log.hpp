#pragma once

// The start-up timing log: with KELVRA_STARTUP_LOG present (any value, also
// empty), each step of start-up writes one "[startup] " line with the time
// since `main` began and since the previous stamp.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra::console::startup {

// Whether the log is on; the environment is read once.
bool enabled();
// The zero point of every stamp; `main` sets it first when the log is on.
void set_origin();
// One line when the log is on; callable from any thread.
void stamp(std::string_view label);
// Set by the first painted frame, so that "first frame painted" is stamped once.
bool take_first_paint();

// The line of a stamp at `elapsed` after the origin, `previous` being the
// elapsed time of the stamp before (0 for the first).
std::string stamp_line(std::chrono::microseconds elapsed, std::chrono::microseconds previous, std::string_view label);

}
