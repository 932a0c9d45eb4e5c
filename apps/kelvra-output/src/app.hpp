#pragma once

#include "args.hpp"
#include "event_loop.hpp"
#include "keep_awake.hpp"
#include "perf.hpp"
#include "server.hpp"
#include "target.hpp"
#include "windows.hpp"

#include "kelvra/ipc/protocol.hpp"
#include "kelvra/render/compositor.hpp"
#include "kelvra/render/media_engine.hpp"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvra::output {

render::Surface surface_of(ipc::OutputKind kind);
ipc::OutputKind kind_of(render::Surface surface);
// "Audience" or "Stage", as log lines name an output.
std::string surface_name(render::Surface surface);
// The output's place in the per-output arrays of the App.
inline std::size_t slot(render::Surface surface)
{
    return static_cast<std::size_t>(surface);
}

// Output windows are let go of once the loop is back in charge, never
// inside one of their own events.
struct WindowDeleter {
    void operator()(OutputWindow* window) const;
};
using WindowPtr = std::unique_ptr<OutputWindow, WindowDeleter>;

// The renderer's application record, owned by the main thread's event loop.
// It holds the state on air and answers the console; once the loop runs it
// opens the output windows, the GPU context, the compositor and the media
// engine, and draws.
class App : public EventHandler {
public:
    App(Args args, Settings settings, server::Inputs inputs, std::shared_ptr<server::SharedState> shared,
        perf::Perf perf);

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

    const show::OutputState& on_air() const { return *on_air_; }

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
    Clock::time_point previews_due(Clock::time_point now, Clock::time_point wake_at);
    Clock::time_point finished_previews(Clock::time_point now, Clock::time_point wake_at);
    Clock::time_point operator_check(Clock::time_point now, Clock::time_point wake_at);

    // Start, window events and the redraw cycle (outputs.cpp).
    std::expected<void, std::string> start();
    // An event of an output window or identify panel (Target::identify),
    // for the callback that the window's maker sets.
    void window_event(Target target, OutputWindow& w, QEvent::Type type);
    void redraw(render::Surface surface);
    // Timer-paced redraws of output windows that had no drawable.
    Clock::time_point output_retries(Clock::time_point now, Clock::time_point wake_at);
    WindowPtr& window(render::Surface surface);
    void redraw_outputs();
    // Makes the GPU context current for work outside a window's redraw.
    void use_gpu();
    // A compositor on the shared context, drawing from the assets folder.
    std::unique_ptr<render::Compositor> make_compositor() const;
    // The media engine's video cue as the compositor takes it, for the moment `when`.
    render::CueOffer cue_offer(render::Instant when);

    // Placement of the outputs on the displays (placement.cpp).
    WindowPtr open_output(render::Surface surface, const std::optional<std::string>& display);
    void place(render::Surface surface, const std::optional<std::string>& display);
    void apply_placement();
    void pin_outputs();
    void drop_outputs();
    void set_identify(bool on);
    // The once-a-second look at the displays: a change re-places the
    // outputs, else pinned windows that were moved are put back.
    void display_check(Clock::time_point now);
    void displays_changed(std::vector<ipc::DisplayInfo> now_listed);
    void drift_check();
    // The identify panels' redraw and their timer-paced retries.
    void redraw_identify(std::size_t index);
    Clock::time_point identify_retries(Clock::time_point now, Clock::time_point wake_at);

    // Media cues (media.cpp).
    void start_media();
    void media_command(std::uint64_t seq, const show::MediaCommand& command);
    void media_connected();
    // Ticks the cues and sends their ends and status; returns the wake time.
    Clock::time_point media_tick(Clock::time_point now, Clock::time_point wake_at);

    std::string assets_;
    std::string audience_title_;
    std::string stage_title_;
    // When --exit-after ends the loop.
    std::optional<Clock::time_point> exit_at_;
    std::string socket_;
    Settings settings_;
    server::Inputs inputs_;
    std::shared_ptr<server::SharedState> shared_;

    std::vector<ipc::DisplayInfo> display_list_;
    ipc::ScreenAssignment assignment_;
    std::shared_ptr<const show::OutputState> on_air_;
    std::optional<std::uint64_t> revision_gate_;
    std::optional<std::uint64_t> presented_pending_;
    std::vector<model::Theme> themes_;
    std::optional<std::string> logo_;
    std::vector<std::pair<ipc::OutputKind, std::uint32_t>> preview_requests_;
    std::optional<Clock::time_point> preview_requested_at_;
    std::array<std::optional<Clock::duration>, 2> preview_begin_;
    std::vector<std::pair<std::uint64_t, show::MediaCommand>> pending_media_;
    std::optional<show::StageMedia> stage_media_;
    perf::Perf perf_;

    // Declared before what draws with it, so that it goes last.
    std::unique_ptr<Gpu> gpu_;
    // Keeps the displays from blanking while the outputs are up.
    std::unique_ptr<KeepAwake> keep_awake_;
    std::unique_ptr<render::Compositor> compositor_;
    std::unique_ptr<render::MediaEngine> media_engine_;
    WindowPtr audience_window_;
    WindowPtr stage_window_;
    std::array<bool, 2> no_drawable_ {};
    Clock::time_point retry_at_;
    std::array<displays::RepinCount, 2> repins_ {};

    // A window with each display's number, and the compositor that draws
    // them all.
    struct IdentifyPanel {
        WindowPtr window;
        show::OutputState state;
    };
    struct IdentifyPanels {
        std::unique_ptr<render::Compositor> compositor;
        std::vector<IdentifyPanel> panels;
    };
    std::optional<IdentifyPanels> identify_panels_;
    Clock::time_point identify_retry_at_;
    bool identify_retry_ = false;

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
