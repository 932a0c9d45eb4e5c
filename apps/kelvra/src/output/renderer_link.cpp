/*
 * Implements both console renderer links. SupervisorLink passes states, commands and preview
 * requests to the supervisor it owns, and logs each event it takes. StandInLink only logs what it
 * is given, keeping the newest state and the console's own display list in a memory link that poll
 * returns from. event_line and sort_displays are helpers shared by both links.
 */
#include "output/renderer_link.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/base/overloaded.hpp"

#include <algorithm>

namespace kelvra::console {

namespace {

std::string_view end_action_name(model::EndAction action)
{
    switch (action) {
    case model::EndAction::Stop: return "Stop";
    case model::EndAction::Loop: return "Loop";
    case model::EndAction::HoldLastFrame: return "HoldLastFrame";
    case model::EndAction::Next: return "Next";
    }
    // Reached only for a value outside the named cases, which is logged as Stop.
    return "Stop";
}

std::string_view override_text(const std::optional<show::Override>& value)
{
    if (!value)
        return "None";
    // Any override other than Logo is printed as Black.
    return *value == show::Override::Logo ? "Some(Logo)" : "Some(Black)";
}

void log_command(const ipc::RendererCommand& command)
{
    // The theme list is logged by its count alone rather than through describe.
    if (const auto* themes = std::get_if<ipc::renderer_command::SetThemes>(&command)) {
        base::log("[output] command SetThemes({})", themes->themes.size());
        return;
    }
    base::log("[output] command {}", ipc::describe(command));
}

}

std::optional<std::string> event_line(const ipc::RendererEvent& event)
{
    namespace e = ipc::renderer_event;
    return std::visit(
        base::overloaded {
            [](const e::Connected& c) -> std::optional<std::string> {
                // A connection with no on-air state logs revision 0.
                return fmt::format("[output] renderer connected (on air: revision {})", c.state ? c.state->revision : 0);
            },
            [](const e::Disconnected&) -> std::optional<std::string> { return "[output] renderer disconnected"; },
            [](const e::Down& d) -> std::optional<std::string> { return fmt::format("[output] renderer down: {}", d.reason); },
            [](const e::BinaryNotFound&) -> std::optional<std::string> { return "[output] renderer binary not found"; },
            [](const e::Displays& d) -> std::optional<std::string> {
                return fmt::format("[output] renderer reports {} display(s)", d.displays.size());
            },
            [](const e::Presented& p) -> std::optional<std::string> { return fmt::format("[output] presented {}", p.revision); },
            [](const e::Error& r) -> std::optional<std::string> { return fmt::format("[output] renderer error: {}", r.text); },
            [](const e::Media&) -> std::optional<std::string> { return std::nullopt; },
            [](const e::MediaEnded& m) -> std::optional<std::string> {
                return fmt::format("[output] cue {} ended ({})", m.ended.cue, end_action_name(m.ended.action));
            },
        },
        event);
}

void sort_displays(std::vector<ipc::DisplayInfo>& displays)
{
    std::stable_sort(displays.begin(), displays.end(), [](const ipc::DisplayInfo& a, const ipc::DisplayInfo& b) {
        // false sorts before true, so the display at (0, 0) comes first and the rest follow by x,
        // then y. Example: (1920,0), (0,0), (-1280,0) sort to (0,0), (-1280,0), (1920,0).
        const auto key = [](const ipc::DisplayInfo& d) { return std::tuple(!(d.x == 0 && d.y == 0), d.x, d.y); };
        return key(a) < key(b);
    });
}

void SupervisorLink::send_state(const show::OutputState& state)
{
    supervisor_->send(ipc::ToRenderer(ipc::to_renderer::State { state }));
}

void SupervisorLink::send_command(ipc::RendererCommand command)
{
    // Restart is not sent as a message: it makes the supervisor restart the renderer. Every other
    // command is moved into a ToRenderer message.
    std::visit(base::overloaded {
                   [&](ipc::renderer_command::Restart&) { supervisor_->restart(); },
                   [&](auto& message) { supervisor_->send(ipc::ToRenderer(std::move(message))); },
               },
               command);
}

std::vector<ipc::RendererEvent> SupervisorLink::poll()
{
    // Drains the supervisor first so the events taken include everything received so far.
    supervisor_->drain();
    std::vector<ipc::RendererEvent> events = supervisor_->take_events();
    for (const ipc::RendererEvent& event : events) {
        if (std::optional<std::string> line = event_line(event))
            base::log_line(*line);
    }
    return events;
}

void SupervisorLink::request_preview(ipc::OutputKind kind, std::uint32_t width)
{
    supervisor_->send(ipc::ToRenderer(ipc::to_renderer::RequestPreview { kind, width }));
}

std::vector<PreviewFrame> SupervisorLink::take_previews()
{
    std::vector<PreviewFrame> frames;
    // The supervisor is drained before each take, and audience is taken before stage, so the
    // result lists audience first.
    for (const ipc::OutputKind kind : { ipc::OutputKind::Audience, ipc::OutputKind::Stage }) {
        supervisor_->drain();
        if (std::optional<ipc::Preview> preview = supervisor_->take_preview(kind))
            frames.push_back(PreviewFrame { std::move(preview->bgra), preview->width, preview->height, kind });
    }
    return frames;
}

void SupervisorLink::keep_alive()
{
    supervisor_->ensure_alive();
}

void SupervisorLink::identify(bool on)
{
    supervisor_->send(ipc::ToRenderer(ipc::to_renderer::Identify { on }));
}

void SupervisorLink::local_displays(std::vector<ipc::DisplayInfo>)
{
    // The renderer reports the displays it sees itself.
}

void SupervisorLink::set_waker(std::function<void()> waker)
{
    supervisor_->set_waker(std::move(waker));
}

void SupervisorLink::shutdown()
{
    base::log("[output] shutting the renderer down");
    supervisor_->shutdown();
}

void StandInLink::send_state(const show::OutputState& state)
{
    const std::size_t lines = state.audience.slide ? state.audience.slide->lines.size() : 0;
    base::log("[output] revision {} slide={} override={}", state.revision, lines, override_text(state.audience.override_));
    // assign(1, ...) replaces whatever was there, so states() holds at most the newest state.
    memory_.states.assign(1, state);
}

void StandInLink::send_command(ipc::RendererCommand command)
{
    // Commands are only logged, never stored.
    log_command(command);
}

void StandInLink::identify(bool on)
{
    log_command(ipc::renderer_command::Identify { on });
}

void StandInLink::local_displays(std::vector<ipc::DisplayInfo> displays)
{
    base::log("[output] {} display(s) from the operator side", displays.size());
    sort_displays(displays);
    // The sorted list is queued as a Displays event, which the next poll returns as though the
    // renderer had reported it.
    memory_.events.push_back(ipc::renderer_event::Displays { std::move(displays) });
}

void StandInLink::shutdown()
{
    base::log("[output] shutdown");
}

}
