#pragma once

// The console's link to the output renderer: the core's OutputLink plus what
// only the console window needs (previews, the watchdog, identification, the
// console's own display list, a wake-up hook and an orderly shutdown).
// `SupervisorLink` drives the real renderer; `StandInLink` stands in when the
// renderer program is missing and only logs what it is given.

#include "kelvra/ipc/output_link.hpp"
#include "kelvra/ipc/supervisor.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace kelvra::console {

// One preview picture of an output: 4 bytes a pixel, blue, green, red, alpha.
struct PreviewFrame {
    ipc::Bytes bgra;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ipc::OutputKind output = ipc::OutputKind::Audience;
};

class RendererLink : public ipc::OutputLink {
public:
    virtual void request_preview(ipc::OutputKind kind, std::uint32_t width) = 0;
    // The newest preview of each output since the last call, audience first.
    virtual std::vector<PreviewFrame> take_previews() = 0;
    // The renderer watchdog, once a pump pass.
    virtual void keep_alive() = 0;
    virtual void identify(bool on) = 0;
    virtual void local_displays(std::vector<ipc::DisplayInfo> displays) = 0;
    // Called from other threads whenever something for the console arrives;
    // it must only raise the wake signal.
    virtual void set_waker(std::function<void()> waker) = 0;
    // Tells the renderer to shut down (or only logs); the link is done after.
    virtual void shutdown() = 0;
    // The library folder whose pictures and loops the renderer reads; a
    // renderer running on another folder is restarted on this one.
    virtual void use_assets(const std::filesystem::path& folder) { (void)folder; }
};

class SupervisorLink final : public RendererLink {
public:
    explicit SupervisorLink(std::unique_ptr<ipc::Supervisor> supervisor) : supervisor_(std::move(supervisor)) { }

    void send_state(const show::OutputState& state) override;
    void send_command(ipc::RendererCommand command) override;
    std::vector<ipc::RendererEvent> poll() override;
    void request_preview(ipc::OutputKind kind, std::uint32_t width) override;
    std::vector<PreviewFrame> take_previews() override;
    void keep_alive() override;
    void identify(bool on) override;
    void local_displays(std::vector<ipc::DisplayInfo> displays) override;
    void set_waker(std::function<void()> waker) override;
    void shutdown() override;
    void use_assets(const std::filesystem::path& folder) override { supervisor_->use_assets(folder); }

    ipc::Supervisor& supervisor() { return *supervisor_; }

private:
    std::unique_ptr<ipc::Supervisor> supervisor_;
};

class StandInLink final : public RendererLink {
public:
    // The events the first poll gives (renderer program not found).
    explicit StandInLink(std::vector<ipc::RendererEvent> queued = {}) : memory_(std::move(queued)) { }

    void send_state(const show::OutputState& state) override;
    void send_command(ipc::RendererCommand command) override;
    std::vector<ipc::RendererEvent> poll() override { return memory_.poll(); }
    void request_preview(ipc::OutputKind, std::uint32_t) override { }
    std::vector<PreviewFrame> take_previews() override { return {}; }
    void keep_alive() override { }
    void identify(bool on) override;
    void local_displays(std::vector<ipc::DisplayInfo> displays) override;
    void set_waker(std::function<void()>) override { }
    void shutdown() override;

    // At most the newest state; no commands.
    const std::vector<show::OutputState>& states() const { return memory_.states; }

private:
    ipc::MemoryLink memory_;
};

// The log line of one renderer event, or none (media status).
std::optional<std::string> event_line(const ipc::RendererEvent& event);

// The console's own displays in the order the renderer and the core expect:
// the display at (0, 0) first, then the others by x, then y; ties keep their
// order.
void sort_displays(std::vector<ipc::DisplayInfo>& displays);

}
