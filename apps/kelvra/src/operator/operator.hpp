#pragma once

// The controller of the console window. It owns the application core and
// what runs beside it (the save worker, the renderer link, the preview
// state, the toasts) and is the one road from an intent to the output:
// every view, key and menu item ends in `dispatch`, and the pump brings back
// what the renderer and the workers produced. UI thread only. Views, menus
// and keys reach it through `views::OperatorCalls`.

#include "kelvra/appcore/core/app_core.hpp"
#include "kelvra/appcore/core/status.hpp"
#include "operator/operator_pictures.hpp"
#include "operator/before_service.hpp"
#include "operator/pump_steps.hpp"
#include "output/preview_video.hpp"
#include "output/previews.hpp"
#include "output/renderer_link.hpp"
#include "platform/spotify_panel.hpp"
#include "runtime/imports.hpp"
#include "runtime/saver.hpp"
#include "runtime/signal.hpp"
#include "runtime/youversion_worker.hpp"
#include "views/sidebar/sidebar.hpp"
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

class OperatorSettings;

class Operator final : public QObject, public views::OperatorCalls {
    Q_OBJECT
    friend class OperatorSettings;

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
        // What draws slide pictures; none: the off-screen renderer.
        pictures::RendererSource picture_renderers;
        // The Spotify app's panel; none: the installed app over MPRIS.
        std::function<app::platform::SpotifyPanel(Monotonic)> spotify;
        // The Bible service; without a client its requests are not made.
        std::shared_ptr<const bible::youversion::Client> youversion_client;
        // Where requests and imports run; none: threads owned by the worker
        // and the imports. Tests run them in place.
        YouVersionWorker::ThreadStart youversion_threads;
        ImportThreadStart import_thread;
        // What waits for later (the display numbers' end); tests fire it.
        std::shared_ptr<views::builder::Timers> timers = std::make_shared<views::builder::QtTimers>();
    };

    Operator(appcore::AppCore core, std::unique_ptr<RendererLink> link, Saver saver, Signal signal, Options options,
        QObject* parent = nullptr);
    ~Operator() override;

    // Intents (views::OperatorCalls).
    void dispatch(const appcore::Command& command) override;
    // While practising this goes to the practice room; until practice mode
    // exists it is `dispatch`.
    void act(const appcore::Command& command) override;
    // The panic keys: always the real output.
    void dispatch_real(const appcore::Command& command) override;
    void apply(appcore::Effects effects);
    void navigate(const shell::Navigation& request) override;
    void find(bool quick) override;
    void open_in_bible(const std::string& reference, bool open_first_hit) override;
    void show_toast(appcore::Toast toast);

    // One pump pass; `woken` when a thread's signal started it.
    void pump(bool woken = false);
    // One preview-video tick; true while there is a video to preview.
    bool preview_tick();
    // Slide pictures outside the pump: takes finished ones in (true when one
    // came) and plans again.
    bool pump_pictures();
    // The song editor asked for its live picture: pump now, and take each
    // new live picture in as soon as it is made.
    void hurry_pictures();
    // The next pump forgets every slide picture and small copy.
    void clear_caches() { clear_caches_ = true; }
    OperatorPictures& pictures() { return *pictures_; }
    const app::platform::SpotifyPanel& spotify() const { return spotify_; }

    // Asked before the window closes; false when it put up the on-air
    // question instead (on `quit_window`).
    bool request_quit() override;
    void quit() override;
    // The quit sequence: last live time, pending saves (3 s at most), the
    // save worker, the renderer. Runs once.
    void shutdown();
    bool shut_down() const { return shut_down_; }
    // The picture thread was still drawing when the shutdown gave up on it.
    bool picture_thread_left() const { return picture_thread_left_; }

    // What the window shows.
    const appcore::ViewState& view() const override { return core_.view; }
    bool presenting() const override { return navigation_.state.presenting; }
    std::uint8_t sidebar_tab() const override { return navigation_.state.sidebar_tab; }
    shell::Screen screen() const override;
    shell::Sheets sheets() const override;
    bool setup_open() const override { return setup_open_; }
    std::optional<shell::LearnPage> practice_page() const override { return std::nullopt; }
    bool service_open() const override { return core_.open_service_record() != nullptr; }
    bool song_editor_open() const override { return core_.editing_song.has_value(); }
    bool canvas_editor_open() const override { return core_.canvas_session.has_value(); }
    bool main_has_focus() const override;
    bool focus_elsewhere() const override { return presenting() && !main_has_focus(); }
    bool field_coming() const override { return !wanted_field_.isEmpty(); }
    bool recap_search_focused() const override { return false; }
    bool finished_import_offers_item() const override;
    std::size_t bible_hit_count() const override { return core_.view.bible.hits.size(); }
    bool show_now_ready() const override { return core_.view.focused_passage && !core_.view.focused_slides.empty(); }
    const appcore::Toasts& toasts() const override { return toasts_; }
    std::vector<appcore::Banner> banners() const override;
    bool checklist_in_prepare() const override;

    // Keyboard focus.
    void focus_main() override;
    // The search fields take the keyboard once they show: a field whose
    // region appears with the redraw a move queued is drawn a turn later.
    void focus_library_search() override;
    void focus_bible_search() override;
    void set_search_focused(bool focused) override;
    void set_hovered_entry(std::optional<std::size_t> entry) override { hovered_entry_ = entry; }

    // Toasts, banners, recap.
    void show_toast(const std::string& text) override;
    void run_toast_action(const appcore::ToastAction& action) override;
    void close_sticky_toast() override;
    void dismiss_recap_banner() override { }
    void toggle_recap() override { }
    void close_recap() override { }
    bool practice_key(const appcore::KeyAction&) override { return false; }

    // Sheets.
    void open_keyboard_help() override;
    void close_keyboard_help() override;
    void close_sheets() override;
    void close_finished_import() override;
    void open_templates(bool into_service) override;
    void close_templates() override;
    void open_pairing() override { }
    void open_inbox() override { }
    void open_package_sheet() override { }
    void open_plan_import() override { }
    void close_plan_import() override { }

    // The clipboard's text as a new song (paste_song.cpp).
    void paste_song() override;
    void paste_song_into_service() override;
    // Workflows that wait for their parts of the console.
    void open_import() override { }
    void import_paths(const std::vector<std::filesystem::path>& paths) override;
    void add_running_import_to_service() override;
    void add_imported() override;
    // Imports on the import thread; false while an import runs.
    bool start_import(appcore::ImportJob job);
    void open_package_file() override { }
    // The settings window, one at a time (operator_settings.cpp).
    void open_settings() override;
    void open_practice_home() override { }
    void close_practice() override { }
    void on_about() override;
    void on_export_song() override { }
    void on_export_library() override { }
    void add_heading() override
    {
        if (add_heading_)
            add_heading_();
    }
    // The running-order builder's handler of the Add Heading action, and what
    // runs before a command that renumbers the running order's entries.
    void set_add_heading(std::function<void()> handler) { add_heading_ = std::move(handler); }
    void set_before_renumbering(std::function<void()> run) { before_renumbering_ = std::move(run); }
    // What runs before the song editor closes (Escape sends `ExitEdit` as Done does).
    void set_before_exit_edit(std::function<void()> run) { before_exit_edit_ = std::move(run); }
    void reimport_deck() override { }
    void set_pasted_song(std::optional<model::ItemId> song) override { pasted_song_ = song; }
    std::optional<model::ItemId> pasted_song() const { return pasted_song_; }
    std::size_t inbox_new_count() const override { return 0; }
    std::optional<std::size_t> insert_point() const override;
    // The service day (operator/before_service.cpp).
    model::Date today() const override;
    const appcore::checklist::Checklist& checklist() const override { return before_service_.checklist; }
    std::vector<show::AudioDevice> audio_outputs() const override;
    std::optional<std::string> default_audio_output() const override;
    void toggle_check(appcore::checklist::Item item) override;
    void hide_checklist() override;
    std::optional<std::pair<int, int>> checklist_popover() const override { return before_service_.popover; }
    void set_checklist_popover(std::optional<std::pair<int, int>> anchor) override;
    void identify_briefly() override;
    // Ends the display numbers now, and the wait for their end.
    void stop_identifying();
    bool can_open_notification_settings() const override;
    void open_notification_settings() override;

    // The first-run setup (setup/apply_setup.cpp): switches to `folder` with a
    // fresh core and save worker, seeding it when asked; then the wizard closes.
    void apply_setup(std::filesystem::path folder, bool seed);
    void close_setup();
    // Asked at quit, before the last save: the commands typed into the song
    // editor and not yet sent.
    void set_unsent_commands(std::function<std::vector<appcore::Command>()> unsent) { unsent_ = std::move(unsent); }

    // The window: where the keyboard goes back to, and what hosts the
    // on-air question.
    void set_window(QWidget* window, QWidget* main_focus);

    // What the sidebar reads and flips between renders.
    views::sidebar::SidebarFlags& sidebar_flags() { return sidebar_flags_; }

    const appcore::AppCore& core() const { return core_; }
    appcore::AppCore& core() { return core_; }
    const Navigation& navigation() const { return navigation_; }
    const QImage& audience_preview() const { return audience_preview_; }
    const QImage& stage_preview() const { return stage_preview_; }
    bool has_link() const { return link_ != nullptr; }
    RendererLink* link() { return link_.get(); }
    bool keyboard_help_open() const { return keyboard_help_open_; }
    Imports& imports() { return imports_; }
    // The templates sheet's cards while it is open, and whether a pick goes
    // into the running order.
    const std::optional<std::vector<appcore::TemplatePreview>>& templates() const { return templates_; }
    bool templates_into_service() const { return templates_into_service_; }
    bool quit_confirmed() const { return quit_confirmed_; }
    // The on-air question, while it is up.
    QWidget* quit_question() const { return quit_question_; }

signals:
    // The whole window must be drawn again.
    void changed();
    // Only these regions (a bit per `RegionName`) and, when set, the stage panel.
    void regions_changed(unsigned regions, bool stage_panel);

private:
    // The just-pasted mark follows the song the editor opened, or clears.
    void mark_pasted_song();
    void start_loops();
    void arm_pump_timer();
    void arm_preview_tick(std::chrono::milliseconds wait);
    void install_theme_loop(const std::optional<model::ItemId>& theme);
    void install_loop_for(const appcore::Command& command);
    void send(std::vector<ipc::RendererCommand> commands, const std::optional<show::OutputState>& state);
    void send_saves(std::vector<appcore::SaveOp> saves);
    void take_previews(PumpChanges& changes);
    void pump_caches(PumpChanges& changes);
    void record_last_live();
    shell::NavigationFacts navigation_facts() const;
    void moved(const shell::Moved& result);
    void focus_field(const QString& name);
    void take_field_focus();
    void notify();
    void notify_parts(Regions regions, bool stage_panel);
    void flush_notifications();
    PumpSnapshot snapshot() const;

    appcore::AppCore core_;
    std::unique_ptr<RendererLink> link_;
    Saver saver_;
    Signal signal_;
    Options options_;
    std::optional<YouVersionWorker> youversion_;

    Navigation navigation_;
    appcore::Toasts toasts_;
    PreviewRequests preview_requests_;
    PreviewTick preview_video_;
    QImage audience_preview_;
    QImage stage_preview_;
    std::unique_ptr<OperatorPictures> pictures_;
    app::platform::SpotifyPanel spotify_;
    bool clear_caches_ = false;
    Monotonic last_tick_;
    bool setup_open_ = false;
    bool keyboard_help_open_ = false;
    bool search_focused_ = false;
    std::optional<std::size_t> hovered_entry_;
    views::sidebar::SidebarFlags sidebar_flags_;
    QPointer<QWidget> window_;
    QPointer<QWidget> main_focus_;
    // The object name of the field waiting for the keyboard; empty when none.
    QString wanted_field_;
    std::chrono::steady_clock::time_point field_wait_ends_;
    bool quit_confirmed_ = false;
    bool shut_down_ = false;
    bool picture_thread_left_ = false;
    QPointer<QWidget> quit_question_;
    OperatorSettings* settings_ = nullptr; // a child, made at the first opening
    Imports imports_;
    std::optional<std::vector<appcore::TemplatePreview>> templates_;
    bool templates_into_service_ = false;

    std::function<std::vector<appcore::Command>()> unsent_;
    QTimer pump_timer_;
    QTimer preview_timer_;
    bool notify_whole_ = false;
    Regions notify_regions_;
    bool notify_stage_panel_ = false;
    bool notify_queued_ = false;
    std::function<void()> add_heading_;
    std::function<void()> before_renumbering_;
    std::function<void()> before_exit_edit_;
    std::optional<model::ItemId> pasted_song_;
    mutable BeforeService before_service_;
};

// Opens the newest service and focuses its first song; the effects are the
// caller's to apply.
appcore::Effects open_latest_service(appcore::AppCore& core, const show::Now& now);

// The window opens on the operate screen when the open service is dated
// today and the show was live at most 7200 seconds ago.
bool opens_presenting(const appcore::AppCore& core, const show::Now& now);

}
