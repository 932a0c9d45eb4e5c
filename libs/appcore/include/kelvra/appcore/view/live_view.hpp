#pragma once

// What the live panels show of the audience output.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace kelvra::appcore {

// What is on air.
struct LiveReadout {
    bool focused = false; // the live item is the focused item
    std::string title;
    std::pair<std::uint64_t, std::uint64_t> position; // (slide on air from 1, slides)

    friend bool operator==(const LiveReadout&, const LiveReadout&) = default;
};

// A focused deck's or slide set's auto-advance seconds (absent: by hand)
// and whether it is running.
using AutoAdvanceView = std::pair<std::optional<std::uint16_t>, bool>;

}
