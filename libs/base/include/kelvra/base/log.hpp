#pragma once

#include <fmt/core.h>

#include <string_view>
#include <utility>

namespace kelvra::base {

// Writes one diagnostic line to stderr with a single write, so that lines from
// several threads never interleave. The line starts with its "[area] " tag.
void log_line(std::string_view line);

template <typename... Args>
void log(fmt::format_string<Args...> format, Args&&... args)
{
    log_line(fmt::format(format, std::forward<Args>(args)...));
}

// Stops the program at once after logging the message: for faults that can
// only come from a broken build (built-in data that does not read) or from
// the operating system refusing something the program cannot run without.
[[noreturn]] void fatal(std::string_view message);

}
