#pragma once

// The calls that the window's views make on the console's controller. Views
// hold only this interface, so tests drive them with a recording stand-in.

#include "window/window_state.hpp"

#include "kelvra/appcore/core/commands.hpp"

namespace kelvra::views {

class OperatorCalls {
public:
    virtual ~OperatorCalls() = default;

    // Runs a toast's action, gives the main focus back and redraws.
    virtual void run_toast_action(const ToastAction& action) = 0;
    // Clears the sticky toast and redraws.
    virtual void close_sticky_toast() = 0;
    // Clears `keyboard_help_open`, gives the main focus back and redraws.
    virtual void close_keyboard_help() = 0;

    // Hands a command to the active core: the practice session's while one is
    // open, else the console's; then redraws.
    virtual void act(const appcore::Command& command) = 0;
    // Hands a command to the console's own core whatever is open; redraws.
    virtual void dispatch(const appcore::Command& command) = 0;
    // Gives the keyboard focus to the window's main focus handle.
    virtual void focus_main() = 0;
    // Records today as the day the recap reminder was dismissed; redraws.
    virtual void dismiss_recap_banner() = 0;
    // Opens or closes the recap panel.
    virtual void toggle_recap() = 0;
    // The compact bar's Go to Present: the present phase, the library in
    // place of the Bible view, the main focus unless editing in place.
    virtual void go_present() = 0;
    // Leaves the Bible view for the library view, as navigating there does.
    virtual void leave_bible_view() = 0;
};

} // namespace kelvra::views
