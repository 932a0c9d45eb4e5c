#pragma once

// The controller of the console window. It owns the application core and
// what runs beside it (the save worker, the renderer link, the preview
// state, the toasts) and is the one road from an intent to the output:
// every view, key and menu item ends in `dispatch`, and the pump brings back
// what the renderer and the workers produced. UI thread only.

#include "kelvra/appcore/core/app_core.hpp"
#include "kelvra/appcore/core/status.hpp"
#include "operator/pump_steps.hpp"
#include "output/preview_video.hpp"
#include "output/previews.hpp"
#include "output/renderer_link.hpp"
#include "runtime/saver.hpp"
#include "runtime/signal.hpp"
#include "window/operator_calls.hpp"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace kelvra::console {

struct Launch;

class Operator final : public QObject, public views::OperatorCalls {
    Q_OBJECT

public:
    // What the operator is given besides the core and its workers; tests
    // pass clocks and periods of their own.
    struct Options {
        std::function<show::Now()> now;
        std::function<Monotonic()> monotonic = std::chrono::steady_clock::now;
        std::chrono::milliseconds pump_period { 250 };
        bool run_loops = true;
        // The console's own displays and the one its window is on.
        std::vector<ipc::DisplayInfo> local_displays;
        std::optional<std::string> operator_display;
        // Where the built-in motion loops ship.
        std::vector<std::filesystem::path> loop_folders;
        // The preview player; none until one is built in.
        PreviewOpener preview_opener;
    };

    Operator(appcore::AppCore core, std::unique_ptr<RendererLink> link, Saver saver, Signal signal, Options options,
        QObject* parent = nullptr);
    ~Operator() override;

    // Intents.
    void dispatch(appcore::Command command);
    void apply(appcore::Effects effects);
    // While practising this goes to the practice room; until practice mode
    // exists it is `dispatch`.
    void act(appcore::Command command);
    // The panic keys: always the real output.
    void dispatch_real(appcore::Command command);
    void navigate_phase(bool present);
    void show_toast(appcore::Toast toast);

    // One pump pass; `woken` when a thread's signal started it.
    void pump(bool woken = false);
    // One preview-video tick; true while there is a video to preview.
    bool preview_tick();

    // Asked before the window closes; false when it put up the on-air
    // question instead. `window` hosts the question.
    bool request_quit(QWidget* window);
    // The quit sequence: last live time, pending saves (3 s at most), the
    // save worker, the renderer. Runs once.
    void shutdown();
    bool shut_down() const { return shut_down_; }

    // Views.
    void run_toast_action(const views::ToastAction& action) override;
    void close_sticky_toast() override;
    void close_keyboard_help() override;

    const appcore::AppCore& core() const { return core_; }
    appcore::AppCore& core() { return core_; }
    const Navigation& navigation() const { return navigation_; }
    const appcore::Toasts& toasts() const { return toasts_; }
    const QImage& audience_preview() const { return audience_preview_; }
    const QImage& stage_preview() const { return stage_preview_; }
    bool has_link() const { return link_ != nullptr; }
    RendererLink* link() { return link_.get(); }
    bool setup_open() const { return setup_open_; }
    bool keyboard_help_open() const { return keyboard_help_open_; }
    bool quit_confirmed() const { return quit_confirmed_; }
    // The on-air question, while it is up.
    QWidget* quit_question() const { return quit_question_; }

signals:
    // The whole window must be drawn again.
    void changed();
    // Only these regions (a bit per `Region`) and, when set, the stage panel.
    void regions_changed(unsigned regions, bool stage_panel);

private:
    void start_loops();
    void arm_pump_timer();
    void arm_preview_tick(std::chrono::milliseconds wait);
    void install_theme_loop(const std::optional<model::ItemId>& theme);
    void install_loop_for(const appcore::Command& command);
    void send(std::vector<ipc::RendererCommand> commands, const std::optional<show::OutputState>& state);
    void send_saves(std::vector<appcore::SaveOp> saves);
    void take_previews(PumpChanges& changes);
    void record_last_live();
    void notify();
    void notify_parts(Regions regions, bool stage_panel);
    void flush_notifications();
    PumpSnapshot snapshot() const;

    appcore::AppCore core_;
    std::unique_ptr<RendererLink> link_;
    Saver saver_;
    Signal signal_;
    Options options_;

    Navigation navigation_;
    appcore::Toasts toasts_;
    PreviewRequests preview_requests_;
    PreviewTick preview_video_;
    QImage audience_preview_;
    QImage stage_preview_;
    Monotonic last_tick_;
    bool setup_open_ = false;
    bool keyboard_help_open_ = false;
    bool quit_confirmed_ = false;
    bool shut_down_ = false;
    QPointer<QWidget> quit_question_;

    QTimer pump_timer_;
    QTimer preview_timer_;
    bool notify_whole_ = false;
    Regions notify_regions_;
    bool notify_stage_panel_ = false;
    bool notify_queued_ = false;
};

// Opens the newest service and focuses its first song; the effects are the
// caller's to apply.
appcore::Effects open_latest_service(appcore::AppCore& core, const show::Now& now);

// The window opens on the operate screen when the open service is dated
// today and the show was live at most 7200 seconds ago.
bool opens_presenting(const appcore::AppCore& core, const show::Now& now);

}
