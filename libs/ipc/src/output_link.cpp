/*
 * Drains events queued on an in-memory link and gives debug text for renderer events and commands.
 * Variants that mirror a wire message are wrapped in that message type, so their text comes from
 * the same describe functions the protocol uses.
 */
#include "kelvra/ipc/output_link.hpp"

#include "kelvra/base/debug_text.hpp"
#include "kelvra/base/overloaded.hpp"

#include <fmt/core.h>

namespace kelvra::ipc {

std::vector<RendererEvent> MemoryLink::poll()
{
    // Every queued event is moved out and the queue is then cleared, so each event is returned by
    // exactly one poll.
    std::vector<RendererEvent> taken(std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
    events.clear();
    return taken;
}

std::string describe(const RendererEvent& event)
{
    return std::visit(
        base::overloaded {
            [](const renderer_event::Connected& e) {
                // Only the revision of the state is shown; the rest is elided as "..".
                return e.state ? fmt::format("Connected(Some(OutputState {{ revision: {}, .. }}))", e.state->revision)
                               : std::string("Connected(None)");
            },
            [](const renderer_event::Disconnected&) { return std::string("Disconnected"); },
            [](const renderer_event::Down& e) { return "Down(" + base::debug_quoted(e.reason) + ")"; },
            [](const renderer_event::BinaryNotFound&) { return std::string("BinaryNotFound"); },
            [](const renderer_event::Displays& e) { return describe(FromRenderer(e)); },
            [](const renderer_event::Presented& e) { return fmt::format("Presented({})", e.revision); },
            [](const renderer_event::Error& e) { return "Error(" + base::debug_quoted(e.text) + ")"; },
            [](const renderer_event::Media& e) { return describe(FromRenderer(e)); },
            [](const renderer_event::MediaEnded& e) { return describe(FromRenderer(e)); },
        },
        event);
}

std::string describe(const RendererCommand& command)
{
    return std::visit(
        base::overloaded {
            [](const renderer_command::Assign& c) { return "Assign(" + describe(c.assignment) + ")"; },
            [](const renderer_command::SetLogo& c) {
                // Rebuilt as the ToRenderer message so that SetLogo prints the same way as its
                // wire form.
                return describe(ToRenderer(to_renderer::SetLogo { c.path }));
            },
            [](const renderer_command::Identify& c) { return fmt::format("Identify({})", c.on); },
            [](const renderer_command::SetThemes&) { return std::string("SetThemes(..)"); },
            [](const renderer_command::Restart&) { return std::string("Restart"); },
            [](const renderer_command::Media& c) {
                // The sequence number and the command are carried over, so the text matches the
                // wire message exactly.
                return describe(ToRenderer(to_renderer::Media { c.seq, c.command }));
            },
        },
        command);
}

}
