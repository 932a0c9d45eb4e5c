#pragma once

// Finding the programs' windows on the test's X display by their titles.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>
#include <string>

namespace kelvra::console::testing {

// The window's title in UTF-8: the toolkit sets the UTF-8 property, and the
// old one holds only Latin-1 titles.
inline std::string window_title(Display* display, Window window)
{
    XTextProperty property {};
    const Atom utf8_name = XInternAtom(display, "_NET_WM_NAME", False);
    if (XGetTextProperty(display, window, &property, utf8_name) && property.value) {
        std::string title(reinterpret_cast<const char*>(property.value), property.nitems);
        XFree(property.value);
        return title;
    }
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return {};
    std::string title(name);
    XFree(name);
    return title;
}

// The first shown window under `window` whose title is `title`.
inline std::optional<Window> find_window(Display* display, Window window, const std::string& title)
{
    XWindowAttributes attributes {};
    const bool shown = XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    if (shown && window_title(display, window) == title)
        return window;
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
