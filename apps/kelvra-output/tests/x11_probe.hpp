/*
 * A second xcb connection to the default display that inspects windows from outside. It interns
 * atoms, reads properties and _NET_WM_STATE, moves windows, collects client messages sent through
 * the root, lists viewable top-level windows by title with root-relative frames, and samples
 * single pixels. Each reply is freed with std::free, and a missing reply gives an empty or
 * sentinel result rather than an error. The connection lives as long as the object, which cannot
 * be copied. requests() only sees messages that arrive after watch_root() has been called.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace kelvra::output {

// A second X client that looks at the windows from outside, as a window
// manager or a user would.
class X11Probe {
public:
    X11Probe() : c_(xcb_connect(nullptr, nullptr)) { }
    ~X11Probe() { xcb_disconnect(c_); }
    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    xcb_atom_t atom(const char* name)
    {
        // only_if_exists is 0, so the server creates the atom if it does not exist yet; without a
        // reply the result is 0.
        auto* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : 0;
        std::free(reply);
        return a;
    }

    std::vector<std::uint32_t> property(xcb_window_t window, const char* name, xcb_atom_t type)
    {
        // Reads at most 64 32-bit units from the start of the property, without deleting it.
        auto* reply = xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, atom(name), type, 0, 64), nullptr);
        std::vector<std::uint32_t> values;
        // Only 32-bit properties are read; any other format, or no reply, gives an empty list. The
        // value length is in bytes, so three atoms give 12 bytes and three values.
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    bool has_state(xcb_window_t window, const char* state)
    {
        const auto states = property(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
        return std::find(states.begin(), states.end(), atom(state)) != states.end();
    }

    void move(xcb_window_t window, int x, int y)
    {
        const std::uint32_t values[] = { static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y) };
        xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        // Waits for a round trip, so the move has reached the server before this returns.
        xcb_aux_sync();
    }

    // Client messages sent to the root window reach this client from now on.
    void watch_root()
    {
        // The toolkit sends its own requests for structure notices only.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root, XCB_CW_EVENT_MASK, &mask);
        xcb_aux_sync();
    }

    // The requests about this window that a window manager was sent: the
    // message type and its first three numbers.
    struct Request {
        xcb_atom_t type;
        std::uint32_t data[3];
    };
    std::vector<Request> requests(xcb_window_t window)
    {
        std::vector<Request> out;
        // Drains every event already queued without blocking. Events other than client messages
        // are discarded, so each call sees only what arrived since the previous one.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            // The mask drops the high bit that marks an event sent by another client, as client
            // messages routed through the root carry it.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->window == window)
                    out.push_back({ message->type,
                        { message->data.data32[0], message->data.data32[1], message->data.data32[2] } });
            }
            std::free(event);
        }
        return out;
    }

    // True when some request has this type and first number, and, if second names an atom, carries
    // that atom as its second or third number. With second null, only the type and the first
    // number are compared.
    bool asked(const std::vector<Request>& requests, const char* type, std::uint32_t first, const char* second)
    {
        const xcb_atom_t t = atom(type);
        const std::uint32_t s = second ? atom(second) : 0;
        return std::any_of(requests.begin(), requests.end(), [&](const Request& r) {
            return r.type == t && r.data[0] == first
                && (!second || r.data[1] == s || r.data[2] == s);
        });
    }

    // The top-level windows with this title that are shown, with their
    // frames, in stacking order.
    std::vector<std::pair<xcb_window_t, std::array<int, 4>>> shown_windows(const std::string& title)
    {
        std::vector<std::pair<xcb_window_t, std::array<int, 4>>> out;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // QueryTree lists the root's children from bottom to top, which gives the stacking order.
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root), nullptr);
        if (!tree)
            return out;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            const xcb_window_t w = children[i];
            auto* attributes = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            // Skips windows that are not viewable or whose UTF-8 _NET_WM_NAME differs from title.
            if (!viewable || text(w, "_NET_WM_NAME") != title)
                continue;
            auto* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
            auto* origin = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root, 0, 0), nullptr);
            // A frame is x and y in root coordinates from TranslateCoordinates, then width and
            // height from GetGeometry; a window missing either reply is left out.
            if (geometry && origin)
                out.push_back({ w, { origin->dst_x, origin->dst_y, geometry->width, geometry->height } });
            std::free(geometry);
            std::free(origin);
        }
        std::free(tree);
        return out;
    }

    // The colour of one pixel of a window's picture, red, green, blue.
    std::array<int, 3> pixel(xcb_window_t window, int x, int y)
    {
        auto* image = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), 1, 1, ~0u),
            nullptr);
        // Stays -1, -1, -1 when no image comes back or the image has fewer than four bytes.
        std::array<int, 3> rgb { -1, -1, -1 };
        if (image && xcb_get_image_data_length(image) >= 4) {
            const std::uint8_t* bgrx = xcb_get_image_data(image);
            // The first four bytes are taken as blue, green, red and an unused byte.
            rgb = { bgrx[2], bgrx[1], bgrx[0] };
        }
        std::free(image);
        return rgb;
    }

private:
    std::string text(xcb_window_t window, const char* name)
    {
        // Reads up to 256 32-bit units, 1024 bytes, of a UTF8_STRING property; any other format
        // gives an empty string.
        auto* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, atom(name), atom("UTF8_STRING"), 0, 256), nullptr);
        std::string value;
        if (reply && reply->format == 8)
            value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        return value;
    }

    void xcb_aux_sync()
    {
        // A GetInputFocus whose reply is awaited: once the reply arrives, the server has handled
        // every earlier request on this connection.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

    xcb_connection_t* c_;
};

}
