/*
 * Turns the renderer's connection state, the displays it reports and the audience's assigned
 * display ids into a status key with a tone, into the list of banners to show, and into whether
 * anything is on air. screen_status and banners share projector_missing, so an unplugged projector
 * gives both a warning status and the Unplugged banner. recap_reminder decides the Recap banner
 * from a RecapInput snapshot. Toasts holds at most one sticky and one transient toast, and only
 * the transient one has an expiry.
 */
#include "kelvra/appcore/core/status.hpp"

#include "text/ascii.hpp"

#include <algorithm>

namespace kelvra::appcore {
namespace {

// The recap reminder's threshold: 1,814,400 seconds is 21 days without presenting.
constexpr auto out_of_practice = std::chrono::seconds(1'814'400);

// Displays are reported and assigned, but none of the assigned ones is there.
bool projector_missing(const std::vector<std::string>& audience, const std::vector<ipc::DisplayInfo>& displays)
{
    // With no displays reported or none assigned there is nothing to compare, so nothing counts as
    // missing; screen_status handles the no-assignment case on its own.
    if (displays.empty() || audience.empty())
        return false;
    return std::none_of(audience.begin(), audience.end(), [&](const std::string& id) {
        return std::any_of(displays.begin(), displays.end(), [&](const ipc::DisplayInfo& display) {
            // Ids are compared case-insensitively, so an assigned "HDMI-1" matches a reported
            // "hdmi-1".
            return ascii_lower(display.id) == ascii_lower(id);
        });
    });
}

}

ScreenStatus screen_status(const RendererStatus& status, const std::vector<std::string>& audience,
                           const std::vector<ipc::DisplayInfo>& displays)
{
    using Tone = ScreenStatus::Tone;
    // Every case except Live returns here, so only a live renderer reaches the display checks.
    switch (status.kind) {
    case RendererStatus::Case::Starting:
        return { "renderer.starting", Tone::Neutral };
    case RendererStatus::Case::Reconnecting:
        return { "renderer.reconnecting", Tone::Warning };
    case RendererStatus::Case::Down:
        return { "renderer.down", Tone::Error };
    case RendererStatus::Case::NotFound:
        return { "renderer.not_found", Tone::Error };
    case RendererStatus::Case::Live:
        break;
    }
    // Displays reported but none assigned gives no_projector; projector_missing would return false
    // for an empty audience, so this check must come first.
    if (!displays.empty() && audience.empty())
        return { "renderer.no_projector", Tone::Warning };
    if (projector_missing(audience, displays))
        return { "renderer.projector_missing", Tone::Warning };
    return { "renderer.live", Tone::Good };
}

bool recap_reminder(const RecapInput& input)
{
    // With a last presentation the gap must be strictly greater than the threshold: 22 days is
    // rusty, exactly 21 days is not. Without one, no_history alone decides.
    const bool rusty = input.last_presented ? input.now - *input.last_presented > out_of_practice : input.no_history;
    // The reminder needs every condition at once: it is the service day, nothing is busy or
    // blocked, and it was neither dismissed nor opened today.
    return input.service_date == input.today && !input.busy && !input.blocked && input.dismissed_on != input.today
        && input.opened_on != input.today && rusty;
}

std::vector<Banner> banners(const RendererStatus& status, const std::vector<std::string>& audience,
                            const std::vector<ipc::DisplayInfo>& displays, const std::optional<RecapInput>& recap)
{
    std::vector<Banner> shown;
    // Down and Unplugged exclude each other, and Down wins; Recap can be added after either of
    // them.
    if (status.kind == RendererStatus::Case::Down)
        shown.push_back(Banner::Down);
    else if (status.kind == RendererStatus::Case::Live && projector_missing(audience, displays))
        shown.push_back(Banner::Unplugged);
    if (recap && recap_reminder(*recap))
        shown.push_back(Banner::Recap);
    return shown;
}

bool on_air(const show::OutputState& state, bool extra)
{
    const show::AudienceState& audience = state.audience;
    // Any one set audience field, a current stage item or the caller's extra flag is enough to
    // count as on air.
    return audience.slide || audience.background || audience.message || audience.override_ || audience.countdown
        || audience.copyright || state.stage.current || extra;
}

void Toasts::show(Toast toast, Clock::time_point now)
{
    // A sticky toast replaces the previous sticky one and leaves the transient toast and its
    // expiry untouched.
    if (toast.sticky) {
        sticky = std::move(toast);
        return;
    }
    transient = std::move(toast);
    // Each new transient toast restarts the expiry at now plus transient_time.
    expires = now + transient_time;
}

}
