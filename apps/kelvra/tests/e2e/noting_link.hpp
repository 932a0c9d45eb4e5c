/*
 * Wraps another RendererLink and forwards every call to it unchanged; only poll looks at the
 * result, appending the revision of each Presented event to a vector shared with whoever built the
 * link. The vector grows only when the owner polls, so a reader of it must keep the owner's loops
 * running, and its entries keep the order the wrapped link returned them in.
 */
#pragma once

// The real renderer link, noting the revisions the renderer reports
// presented; shared by the tests and benchmarks that drive the real renderer.

#include "output/renderer_link.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace kelvra::console {

class NotingLink final : public RendererLink {
public:
    NotingLink(std::unique_ptr<RendererLink> link, std::shared_ptr<std::vector<std::uint64_t>> presented)
        : link_(std::move(link))
        , presented_(std::move(presented))
    {
    }
    void send_state(const show::OutputState& state) override { link_->send_state(state); }
    void send_command(ipc::RendererCommand command) override { link_->send_command(std::move(command)); }
    std::vector<ipc::RendererEvent> poll() override
    {
        std::vector<ipc::RendererEvent> events = link_->poll();
        for (const ipc::RendererEvent& event : events)
            if (const auto* shown = std::get_if<ipc::renderer_event::Presented>(&event))
                presented_->push_back(shown->revision);
        return events;
    }
    void request_preview(ipc::OutputKind kind, std::uint32_t width) override { link_->request_preview(kind, width); }
    std::vector<PreviewFrame> take_previews() override { return link_->take_previews(); }
    void keep_alive() override { link_->keep_alive(); }
    void identify(bool on) override { link_->identify(on); }
    void local_displays(std::vector<ipc::DisplayInfo> displays) override { link_->local_displays(std::move(displays)); }
    void set_waker(std::function<void()> waker) override { link_->set_waker(std::move(waker)); }
    void shutdown() override { link_->shutdown(); }

private:
    std::unique_ptr<RendererLink> link_;
    std::shared_ptr<std::vector<std::uint64_t>> presented_;
};

}
