#pragma once

// When the console asks the renderer for pictures of its outputs: once per
// published revision, again when a playing video stops, and about twice a
// second while a video plays on the audience and the console has no preview
// copy of its own.

#include "output/renderer_link.hpp"

#include <chrono>
#include <cstdint>
#include <optional>

namespace kelvra::console {

inline constexpr std::uint32_t preview_width = 640;
inline constexpr std::chrono::milliseconds moving_preview_gap { 500 };

struct PreviewRequests {
    std::optional<std::uint64_t> requested; // the revision both were asked for
    std::optional<std::chrono::steady_clock::time_point> last_request;
    bool moving = false;
    std::optional<std::chrono::steady_clock::time_point> audience_asked_at;
};

struct PreviewAsk {
    bool audience = false;
    bool stage = false;

    bool operator==(const PreviewAsk&) const = default;
};

struct PreviewInputs {
    bool renderer_live = false;
    std::uint64_t revision = 0;
    // A video plays on the audience and its layer is the normal one.
    bool moving = false;
    // The console's own preview copy of the video shows frames.
    bool own_video = false;
    std::chrono::steady_clock::time_point now;
};

PreviewAsk plan_previews(PreviewRequests& requests, const PreviewInputs& inputs);

// A frame whose pixel buffer holds width × height × 4 bytes (no overflow).
bool frame_fits(const PreviewFrame& frame);

}
