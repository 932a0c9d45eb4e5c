#pragma once

// The calls that the window's views, menus and key routing make on the
// console's controller. Views hold only this interface, so tests drive them
// with a recording stand-in; the Operator implements it.
//
// Everything runs on the UI thread. "Redraws" means the Operator is notified
// and re-renders on the next turn of the event loop.
//
// The Operator wires the window once: an `app::WindowShell` as the window's
// content (its `main_focus()` is the focus handle, `notify()` runs on every
// change, `regions()` take the views' render functions), a `shell::KeyFilter`
// on the top-level window, `app::install_menus` on its menu bar (again after a
// change of language), `app::install_panic_fallbacks`, and the two
// `shell::library_search` / `shell::bible_search` fields. `shell::navigate`,
// `shell::find`, `shell::screen` and `shell::toast_steps` hold the rules its
// own methods follow.

#include "shell/navigation.hpp"

#include "kelvra/appcore/core/commands.hpp"
#include "kelvra/appcore/core/effects.hpp"
#include "kelvra/appcore/core/status.hpp"
#include "kelvra/appcore/core/view_state.hpp"
#include "kelvra/appcore/keys/keymap.hpp"
#include "kelvra/appcore/program/checklist.hpp"
#include "kelvra/model/date.hpp"
#include "kelvra/show/media.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvra::views {

using shell::LearnPage;
using shell::Navigation;
using shell::Screen;
using shell::Sheets;

class OperatorCalls {
public:
    virtual ~OperatorCalls() = default;

    // --- What the window shows ---------------------------------------------

    // The view model of the shown core: the practice session's while one is
    // open, else the console's own.
    virtual const appcore::ViewState& view() const = 0;
    // The Present phase shows (false: the Prepare phase).
    virtual bool presenting() const = 0;
    // 0 the running order, 1 the library, 2 the Bible.
    virtual std::uint8_t sidebar_tab() const = 0;
    virtual Screen screen() const = 0;
    virtual Sheets sheets() const = 0;
    // The first-run setup wizard covers the window.
    virtual bool setup_open() const = 0;
    // The page of practice mode; none while not practising.
    virtual std::optional<LearnPage> practice_page() const = 0;
    // A running order is open.
    virtual bool service_open() const = 0;
    // The song editor or the designed-slide editor is open.
    virtual bool song_editor_open() const = 0;
    virtual bool canvas_editor_open() const = 0;
    // The keyboard focus is on the Operator's own focus handle.
    virtual bool main_has_focus() const = 0;
    // A search field asked for the keyboard has not shown yet: keys typed
    // meanwhile wait for it.
    virtual bool field_coming() const = 0;
    // On the operate screen the keyboard focus is outside the main handle.
    virtual bool focus_elsewhere() const = 0;
    // The recap panel's search field has the keyboard.
    virtual bool recap_search_focused() const = 0;
    // The finished import offers its single imported item for the running order.
    virtual bool finished_import_offers_item() const = 0;
    // How many hits the Bible search has.
    virtual std::size_t bible_hit_count() const = 0;
    // The focus is a scripture passage with at least one slide, so it can go
    // live at once.
    virtual bool show_now_ready() const = 0;
    // The toasts on screen.
    virtual const appcore::Toasts& toasts() const = 0;
    // The status banners above the main area, in the core's order.
    virtual std::vector<appcore::Banner> banners() const = 0;
    // The checklist belongs on today's prepare screen.
    virtual bool checklist_in_prepare() const = 0;

    // --- Sending commands --------------------------------------------------

    // The console's own core handles the command, the effects are applied and
    // the window redraws.
    virtual void dispatch(const appcore::Command& command) = 0;
    // As `dispatch`, on the console's own core even while practising.
    virtual void dispatch_real(const appcore::Command& command) = 0;
    // To the practice session's core while one is open, else `dispatch`; then redraws.
    virtual void act(const appcore::Command& command) = 0;

    // --- Moving around -----------------------------------------------------

    // Ignored while the setup wizard shows or practice mode is open.
    virtual void navigate(const Navigation& request) = 0;
    // The library search; `quick` is Ctrl+K, which has no menu item.
    virtual void find(bool quick) = 0;
    // Puts `reference` into the Bible search, opens the first hit when asked
    // and there is one, and shows the Bible.
    virtual void open_in_bible(const std::string& reference, bool open_first_hit) = 0;

    // --- Keyboard focus ----------------------------------------------------

    // Gives the keyboard to the main focus handle, so the show keys act at once.
    virtual void focus_main() = 0;
    virtual void focus_library_search() = 0;
    virtual void focus_bible_search() = 0;
    // The library search field got (true) or lost the keyboard; redraws.
    virtual void set_search_focused(bool focused) = 0;
    // The running-order row under the pointer in the sidebar, or none.
    virtual void set_hovered_entry(std::optional<std::size_t> entry) = 0;

    // --- Toasts, banners, recap --------------------------------------------

    // A transient toast with `text`; redraws.
    virtual void show_toast(const std::string& text) = 0;
    // Runs a toast's, banner's or save line's button, gives the main focus
    // back unless editing, and redraws.
    virtual void run_toast_action(const appcore::ToastAction& action) = 0;
    // Clears the sticky toast and redraws.
    virtual void close_sticky_toast() = 0;
    // Records today as the day the recap reminder was dismissed; redraws.
    virtual void dismiss_recap_banner() = 0;
    // Opens or closes the recap panel.
    virtual void toggle_recap() = 0;
    virtual void close_recap() = 0;
    // Practice mode's own keys; true when it took the key.
    virtual bool practice_key(const appcore::KeyAction& key) = 0;

    // --- Sheets ------------------------------------------------------------

    virtual void open_keyboard_help() = 0;
    // Clears `keyboard_help_open`, gives the main focus back and redraws.
    virtual void close_keyboard_help() = 0;
    // Escape with a sheet open: closes every sheet that may close, gives the
    // main focus back and redraws.
    virtual void close_sheets() = 0;
    // Drops the finished import (its sheet closes) without adding anything.
    virtual void close_finished_import() = 0;
    // The templates sheet; `into_service` adds the chosen template to the
    // running order.
    virtual void open_templates(bool into_service) = 0;
    virtual void close_templates() = 0;
    // Marks the pairing sheet open, starts the phone server when needed and
    // refreshes the pairing state.
    virtual void open_pairing() = 0;
    virtual void open_inbox() = 0;
    virtual void open_package_sheet() = 0;
    virtual void open_plan_import() = 0;
    virtual void close_plan_import() = 0;

    // --- Workflows ---------------------------------------------------------

    virtual void paste_song() = 0;
    virtual void paste_song_into_service() = 0;
    // The import file dialog.
    virtual void open_import() = 0;
    // Imports files dropped on the window or handed over otherwise.
    virtual void import_paths(const std::vector<std::filesystem::path>& paths) = 0;
    // The running import adds what it imports to the open running order
    // once it ends uncancelled; nothing while none runs.
    virtual void add_running_import_to_service() = 0;
    virtual void add_imported() = 0;
    virtual void open_package_file() = 0;
    virtual void open_settings() = 0;
    virtual void open_practice_home() = 0;
    virtual void close_practice() = 0;
    virtual void on_about() = 0;
    virtual void on_export_song() = 0;
    virtual void on_export_library() = 0;
    // The running-order builder adds a heading and starts editing its name.
    virtual void add_heading() = 0;
    // Asks how to reimport the focused deck; nothing without one.
    virtual void reimport_deck() = 0;
    // The song a paste just made, which the song editor opens on.
    virtual void set_pasted_song(std::optional<model::ItemId> song) = 0;
    // Where entries added to the open running order go; none: at its end.
    virtual std::optional<std::size_t> insert_point() const = 0;
    // Unread submissions in the inbox.
    virtual std::size_t inbox_new_count() const = 0;

    // --- The service day ---------------------------------------------------

    // Today in the local time zone.
    virtual model::Date today() const = 0;
    virtual const appcore::checklist::Checklist& checklist() const = 0;
    // The sound outputs present now, and the system's default one (none when
    // it cannot be read).
    virtual std::vector<show::AudioDevice> audio_outputs() const = 0;
    virtual std::optional<std::string> default_audio_output() const = 0;
    // Ticks or unticks the item for today; redraws.
    virtual void toggle_check(appcore::checklist::Item item) = 0;
    // Hides the checklist until tomorrow and closes its popover; redraws.
    virtual void hide_checklist() = 0;
    // Where the checklist popover hangs from, in window coordinates; none
    // while it is closed. Setting it redraws.
    virtual std::optional<std::pair<int, int>> checklist_popover() const = 0;
    virtual void set_checklist_popover(std::optional<std::pair<int, int>> anchor) = 0;
    // The display numbers on every output for 3 s; a second call restarts the 3 s.
    virtual void identify_briefly() = 0;
    // The desktop's notification settings; false when none can be opened here.
    virtual bool can_open_notification_settings() const = 0;
    virtual void open_notification_settings() = 0;
    // Asks while something is on air; true when the console may quit now.
    virtual bool request_quit() = 0;
    // Ends the application (after `request_quit` agreed).
    virtual void quit() = 0;
};

} // namespace kelvra::views
