/*
 * Decides on each call which output previews to ask the renderer for. It keeps in PreviewRequests
 * the revision last asked, whether a video was playing, and when it last asked. frame_fits checks
 * that a returned frame's buffer is large enough before it is read.
 */
#include "output/previews.hpp"

#include <limits>

namespace kelvra::console {

PreviewAsk plan_previews(PreviewRequests& requests, const PreviewInputs& inputs)
{
    const bool was_moving = requests.moving;
    requests.moving = inputs.moving;
    PreviewAsk ask;
    // With no live renderer the remembered revision is dropped, so the first pass after the
    // renderer comes back asks for both previews.
    if (!inputs.renderer_live) {
        requests.requested.reset();
        return ask;
    }
    if (requests.requested != inputs.revision) {
        requests.requested = inputs.revision;
        ask = { true, true };
    } else if (was_moving && !inputs.moving) {
        ask.audience = true;
    } else if (inputs.moving && !inputs.own_video) {
        const bool too_soon = requests.last_request
            && (inputs.now < *requests.last_request || inputs.now - *requests.last_request < moving_preview_gap);
        ask.audience = !too_soon;
    }
    if (ask.audience || ask.stage)
        requests.last_request = inputs.now;
    if (ask.audience)
        requests.audience_asked_at = inputs.now;
    return ask;
}

bool frame_fits(const PreviewFrame& frame)
{
    const std::uint64_t pixels = static_cast<std::uint64_t>(frame.width) * frame.height;
    if (pixels > std::numeric_limits<std::uint64_t>::max() / 4)
        return false;
    return pixels * 4 <= frame.bgra.size();
}

}
