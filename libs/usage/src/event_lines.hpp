#pragma once

#include "kelvra/usage/usage_log.hpp"

#include <functional>
#include <string_view>

namespace kelvra::usage {

// Hands each event of a log file's text to `take`, in line order; lines that
// are no event are skipped.
void for_each_event(std::string_view text, const std::function<void(UsageEvent&&)>& take);

// An upper bound of the events in the text, to reserve room for them.
std::size_t line_count(std::string_view text);

}
