#pragma once

// The calls that the window's views make on the console's controller. Views
// hold only this interface, so tests drive them with a recording stand-in.

#include "window/window_state.hpp"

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
};

} // namespace kelvra::views
