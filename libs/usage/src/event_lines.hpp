#pragma once

#include "kelvra/usage/usage_log.hpp"

#include <functional>
#include <string_view>

namespace kelvra::usage {

// Hands each event of a log file's text to `take`, in line order; lines that
// are no event are skipped.
void for_each_event(std::string_view text, const std::function<void(UsageEvent&&)>& take);

// About how many events the text holds, to reserve room for them: a guess
// from its size, never more than the text is long, so that a file of empty
// lines cannot make the reader reserve room for millions of events.
std::size_t expected_events(std::string_view text);

}
