#pragma once

#include "args.hpp"
#include "event_loop.hpp"
#include "server.hpp"

#include "kelvra/ipc/protocol.hpp"
#include "kelvra/render/media_engine.hpp"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kelvra::output {

// The renderer's application record, owned by the main thread's event loop.
// It holds the state on air and answers the console; the output windows,
// the compositor and the media engine join it when they exist.
class App : public EventHandler {
public:
    App(Args args, server::Inputs inputs, std::shared_ptr<server::SharedState> shared);

    void resumed(EventLoop& loop) override;
    void user_event(EventLoop& loop) override { drain(loop); }
    Clock::time_point about_to_wait(EventLoop& loop) override;
    void loop_exiting(EventLoop& loop) override;

    // Applies every input that waits, as one batch.
    void drain(EventLoop& loop);
    // Queues one message to the served console without waiting.
    void reply(ipc::FromRenderer message);
    void send_preview(ipc::OutputKind kind, std::uint32_t width);
    static std::vector<ipc::DisplayInfo> infos(const std::vector<ipc::DisplayInfo>& display_list);

    const show::OutputState& on_air() const { return on_air_; }

private:
    // What one batch of inputs asks for after all of them are read.
    struct Batch {
        std::optional<show::OutputState> state;
        std::optional<bool> identify;
        bool placement = false;
        std::vector<std::pair<ipc::OutputKind, std::uint32_t>> previews;
    };

    void connected(server::Connected input);
    void closed(const server::Closed& input);
    void handle(ipc::ToRenderer message, Batch& batch);
    void apply(Batch batch);
    void set_themes(std::vector<model::Theme> themes);
    void serve_previews();

    // Media cues (media.cpp).
    void start_media();
    void media_command(std::uint64_t seq, const show::MediaCommand& command);
    void media_connected();
    // Ticks the cues and sends their ends and status; returns the wake time.
    Clock::time_point media_tick(Clock::time_point now, Clock::time_point wake_at);

    std::string assets_;
    std::string audience_title_;
    std::string stage_title_;
    std::optional<std::chrono::seconds> exit_after_;
    std::string socket_;
    server::Inputs inputs_;
    std::shared_ptr<server::SharedState> shared_;

    std::vector<ipc::DisplayInfo> display_list_;
    ipc::ScreenAssignment assignment_;
    show::OutputState on_air_;
    std::optional<std::uint64_t> revision_gate_;
    std::optional<std::uint64_t> presented_pending_;
    std::vector<model::Theme> themes_;
    std::optional<std::string> logo_;
    std::vector<std::pair<ipc::OutputKind, std::uint32_t>> preview_requests_;
    std::optional<Clock::time_point> preview_requested_at_;
    std::vector<std::pair<std::uint64_t, show::MediaCommand>> pending_media_;
    std::unique_ptr<render::MediaEngine> media_engine_;

    std::uint64_t conn_ = 0;
    std::optional<ipc::Outbox<ipc::FromRenderer>> outbox_;
    Clock::time_point started_;
    std::optional<Clock::time_point> operator_gone_since_;
    Clock::time_point next_display_poll_;
    std::uint64_t previews_dropped_ = 0;
    bool unpinned_ = false;
    bool identify_on_ = false;
};

}
