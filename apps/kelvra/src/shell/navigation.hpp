#pragma once

// Where the console window is: the phase, the sidebar tab, the main screen
// and the open sheets, and the requests that move between them. Plain values,
// so the key routing, the menus and the views share them without a window.

#include <cstdint>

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

} // namespace kelvra::shell
