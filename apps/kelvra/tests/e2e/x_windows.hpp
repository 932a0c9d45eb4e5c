#pragma once

// Finding the programs' windows on the test's X display by their titles.

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace kelvra::console::testing {

// The first shown window under `window` whose title is `title`.
inline std::optional<Window> find_window(Display* display, Window window, const std::string& title)
{
    char* name = nullptr;
    XWindowAttributes attributes {};
    const bool shown = XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    if (shown && XFetchName(display, window, &name) && name) {
        const bool same = title == name;
        XFree(name);
        if (same)
            return window;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i)
        found = find_window(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

}
