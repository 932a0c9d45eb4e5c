#pragma once

// Where the console window is: the phase, the sidebar tab, the main screen
// and the open sheets, and the requests that move between them. Plain values,
// so the key routing, the menus and the views share them without a window.

#include "kelvra/appcore/core/commands.hpp"
#include "kelvra/appcore/core/effects.hpp"
#include "kelvra/appcore/view/library_rows.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::shell {

// A request to move the window, as the View menu and the sidebar send it.
struct Navigation {
    enum class Kind : std::uint8_t {
        Phase, // `present`: the Present phase, else the Prepare phase
        Tab, // `tab`: 0 the running order, 1 the library, 2 the Bible
        Bible, // the Bible tab with its search field focused
        ToggleSidebar,
    };
    Kind kind = Kind::Phase;
    bool present = false;
    std::uint8_t tab = 0;

    static Navigation phase(bool present) { return {Kind::Phase, present, 0}; }
    static Navigation to_tab(std::uint8_t tab) { return {Kind::Tab, false, tab}; }
    static Navigation bible() { return {Kind::Bible, false, 0}; }
    static Navigation toggle_sidebar() { return {Kind::ToggleSidebar, false, 0}; }

    bool operator==(const Navigation&) const = default;
};

// The main screen the window shows; the numbers are those the key routing
// hands to the focus rules.
enum class Screen : std::uint8_t {
    Present = 0,
    Prepare = 1,
    Bible = 2,
    Empty = 3,
    Editing = 4,
};

// The open sheets, in their fixed order. All clear: no sheet is open.
struct Sheets {
    bool setup = false; // the first-run setup wizard shows
    bool reserved = false; // always clear
    bool pairing = false;
    bool package = false;
    bool import_running = false;
    bool import_finished = false;
    bool templates = false;
    bool inbox = false;
    bool timer = false; // the stage panel's timer sheet
    bool keyboard_help = false;
    bool youversion_picker = false;
    bool run_sheet = false;

    bool any() const
    {
        return setup || reserved || pairing || package || import_running || import_finished || templates || inbox
            || timer || keyboard_help || youversion_picker || run_sheet;
    }
    // Only the finished-import sheet is open.
    bool only_finished_import() const
    {
        Sheets others = *this;
        others.import_finished = false;
        return import_finished && !others.any();
    }

    bool operator==(const Sheets&) const = default;
};

// The page practice mode shows.
enum class LearnPage : std::uint8_t { Home, Practice, Quiz, Ready };

// The Operator's navigation flags.
struct NavigationState {
    bool presenting = false;
    std::uint8_t sidebar_tab = 1;
    // The sidebar follows the show: it shows the running order.
    bool sidebar_follow = false;
    // The operator picked the sidebar by hand while on air, so going on air
    // leaves it alone.
    bool sidebar_chosen = false;

    bool operator==(const NavigationState&) const = default;
};

// What navigation reads of the rest of the window.
struct NavigationFacts {
    bool setup_open = false;
    bool practising = false;
    bool was_on_air = false;
    bool item_open_for_editing = false;
    bool song_editor_open = false;
    // An editor holds the keyboard (the view model's editing flag).
    bool editing = false;
    // `library_looks_empty` of the view model.
    bool library_empty = false;
};

enum class FocusTarget : std::uint8_t { Unchanged, Main, LibrarySearch, BibleSearch };

// What the Operator does after a move: where the keyboard goes, and whether
// to redraw.
struct Moved {
    FocusTarget focus = FocusTarget::Unchanged;
    bool redraw = false;

    bool operator==(const Moved&) const = default;
};

Moved navigate(NavigationState& state, const Navigation& request, const NavigationFacts& facts);
// The library search (`quick` is Ctrl+K); on the Bible tab Find searches the Bible.
Moved find(NavigationState& state, bool quick, const NavigationFacts& facts);

// Every row is a service (or there is none) and the search is blank.
bool library_looks_empty(const std::vector<appcore::LibraryRow>& rows, std::string_view search);
Screen screen(const NavigationState& state, bool item_open_for_editing, bool library_empty);

// What a toast's button asks of the Operator, in this order.
struct ToastSteps {
    bool drop_sticky = false;
    bool drop_transient = false;
    bool flush_saves = false; // AppCore::flush, then apply its effects
    std::optional<std::string> open_file; // the system opens it, never a shell
    std::optional<appcore::Command> command; // dispatched
};

ToastSteps toast_steps(const appcore::ToastAction& action);

} // namespace kelvra::shell
