/*
 * Every query in OperatorCalls is answered from a field of the public `state`, so a test sets
 * `state` and the widget under test reads those values back on its next sync. The commands and
 * actions the widget sends land in `sent` and `calls`, as the tests' expectations show, and tests
 * compare these lists whole. Tests usually call `clear()` after the first sync, so later
 * expectations see only what one click or helper call produced. Queries that return references
 * (`view`, `toasts`, `checklist`) hand out the live fields, so an edit to `state` shows through
 * without rebuilding the object.
 */
#pragma once

// A stand-in for the Operator that answers the window's questions from plain
// fields the test sets, and writes down every call made on it, in order.

#include "window/operator_calls.hpp"

#include <QString>
#include <QStringList>

#include <vector>

namespace kelvra::views::testing {

class RecordingOperator : public OperatorCalls {
public:
    // What the queries answer.
    struct State {
        // The whole view model. Tests fill `view.bible`, `focused_slides` and related fields, and
        // because `view()` returns a reference, the widget sees each edit made before its next
        // sync.
        appcore::ViewState view;
        bool presenting = false;
        std::uint8_t sidebar_tab = 1;
        Screen screen = Screen::Prepare;
        Sheets sheets;
        bool setup_open = false;
        // Any value counts as practising. The show-now cases set a default-constructed page and
        // only its presence matters.
        std::optional<LearnPage> practice_page;
        bool service_open = false;
        bool song_editor_open = false;
        bool canvas_editor_open = false;
        // The defaults describe an idle window: the main view has focus, quitting is allowed and
        // notification settings can be opened.
        bool main_has_focus = true;
        bool focus_elsewhere = false;
        bool field_coming = false;
        bool recap_search_focused = false;
        bool finished_import_offers_item = false;
        std::size_t bible_hit_count = 0;
        bool show_now_ready = false;
        appcore::Toasts toasts;
        std::vector<appcore::Banner> banners;
        bool checklist_in_prepare = false;
        bool practice_takes_keys = false;
        bool quit_allowed = true;
        std::size_t inbox_new_count = 0;
        std::optional<std::size_t> insert_point;
        // A fixed day keeps date-dependent text the same from run to run.
        model::Date today { 2026, 3, 8 };
        appcore::checklist::Checklist checklist;
        std::vector<show::AudioDevice> audio_outputs;
        std::optional<std::string> default_audio_output;
        std::optional<std::pair<int, int>> checklist_popover;
        bool can_open_notification_settings = true;
    };

    // A command and the call that carried it: "dispatch", "dispatch_real" or "act".
    struct Sent {
        QString via;
        appcore::Command command;
        // The defaulted equality compares `via` and then `command`. This lets EXPECT_EQ compare
        // whole `sent` vectors, order included, and the same command carried by `dispatch` and by
        // `act` compares unequal.
        bool operator==(const Sent&) const = default;
    };

    // Tests change this at any time. The queries read it on each call, so nothing needs
    // refreshing.
    State state;
    // One line per call: its name, then its arguments.
    QStringList calls;
    // Commands in the order they were sent. An empty vector after a click means the click sent
    // nothing.
    std::vector<Sent> sent;
    std::vector<appcore::ToastAction> toast_actions;
    std::vector<Navigation> navigations;
    std::vector<appcore::KeyAction> practice_keys;
    std::vector<std::vector<std::filesystem::path>> imported;

    // Tests call this after the initial sync so that setup traffic does not leak into the
    // expectations for a single action.
    void clear();

    const appcore::ViewState& view() const override { return state.view; }
    bool presenting() const override { return state.presenting; }
    std::uint8_t sidebar_tab() const override { return state.sidebar_tab; }
    Screen screen() const override { return state.screen; }
    Sheets sheets() const override { return state.sheets; }
    bool setup_open() const override { return state.setup_open; }
    std::optional<LearnPage> practice_page() const override { return state.practice_page; }
    bool service_open() const override { return state.service_open; }
    bool song_editor_open() const override { return state.song_editor_open; }
    bool canvas_editor_open() const override { return state.canvas_editor_open; }
    bool main_has_focus() const override { return state.main_has_focus; }
    bool focus_elsewhere() const override { return state.focus_elsewhere; }
    bool field_coming() const override { return state.field_coming; }
    bool recap_search_focused() const override { return state.recap_search_focused; }
    bool finished_import_offers_item() const override { return state.finished_import_offers_item; }
    std::size_t bible_hit_count() const override { return state.bible_hit_count; }
    bool show_now_ready() const override { return state.show_now_ready; }
    const appcore::Toasts& toasts() const override { return state.toasts; }
    // Returns a copy, unlike `toasts()`, so a caller holding the result does not see later edits
    // to `state.banners`.
    std::vector<appcore::Banner> banners() const override { return state.banners; }
    bool checklist_in_prepare() const override { return state.checklist_in_prepare; }

    void dispatch(const appcore::Command& command) override;
    void dispatch_real(const appcore::Command& command) override;
    void act(const appcore::Command& command) override;

    void navigate(const Navigation& request) override;
    void find(bool quick) override;
    void open_in_bible(const std::string& reference, bool open_first_hit) override;

    void focus_main() override;
    void focus_library_search() override;
    void focus_bible_search() override;
    void set_search_focused(bool focused) override;
    void set_hovered_entry(std::optional<std::size_t> entry) override;

    void show_toast(const std::string& text) override;
    void run_toast_action(const appcore::ToastAction& action) override;
    void close_sticky_toast() override;
    void dismiss_recap_banner() override;
    void toggle_recap() override;
    void close_recap() override;
    bool practice_key(const appcore::KeyAction& key) override;

    void open_keyboard_help() override;
    void close_keyboard_help() override;
    void close_sheets() override;
    void close_finished_import() override;
    void open_templates(bool into_service) override;
    void close_templates() override;
    void open_pairing() override;
    void open_inbox() override;
    void open_package_sheet() override;
    void open_plan_import() override;
    void close_plan_import() override;

    void paste_song() override;
    void paste_song_into_service() override;
    void open_import() override;
    void import_paths(const std::vector<std::filesystem::path>& paths) override;
    void add_running_import_to_service() override;
    void add_imported() override;
    void open_package_file() override;
    void open_settings() override;
    void open_practice_home() override;
    void close_practice() override;
    void on_about() override;
    void on_export_song() override;
    void on_export_library() override;
    void add_heading() override;
    void reimport_deck() override;
    void set_pasted_song(std::optional<model::ItemId> song) override;
    std::size_t inbox_new_count() const override { return state.inbox_new_count; }
    std::optional<std::size_t> insert_point() const override { return state.insert_point; }

    model::Date today() const override { return state.today; }
    const appcore::checklist::Checklist& checklist() const override { return state.checklist; }
    std::vector<show::AudioDevice> audio_outputs() const override;
    std::optional<std::string> default_audio_output() const override;
    // Ticking and hiding change `state.checklist` as the Operator does.
    void toggle_check(appcore::checklist::Item item) override;
    void hide_checklist() override;
    std::optional<std::pair<int, int>> checklist_popover() const override { return state.checklist_popover; }
    void set_checklist_popover(std::optional<std::pair<int, int>> anchor) override;
    void identify_briefly() override;
    bool can_open_notification_settings() const override { return state.can_open_notification_settings; }
    void open_notification_settings() override;
    // How often the sound outputs were read.
    mutable int output_reads = 0;

    bool request_quit() override;
    void quit() override;

private:
    // Each call is one string, so a test can check `calls.back()` or the whole list. Formatting
    // the name and arguments is left to the caller.
    void record(const QString& call) { calls << call; }
};

} // namespace kelvra::views::testing
