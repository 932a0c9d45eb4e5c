#pragma once

#include "kelvra/show/state.hpp"

#include <cstdint>
#include <limits>
#include <optional>

namespace kelvra::output {

// The stage counts media down in whole seconds, rounded up: 1 ms left shows
// as 1 s, so the stage is redrawn once a second, not on every tick.
inline std::optional<show::StageMedia> whole_seconds(std::optional<show::StageMedia> media)
{
    if (media && media->remaining_ms % 1000 != 0) {
        const std::uint64_t down = media->remaining_ms - media->remaining_ms % 1000;
        media->remaining_ms = down > std::numeric_limits<std::uint64_t>::max() - 1000 ? down : down + 1000;
    }
    return media;
}

}
