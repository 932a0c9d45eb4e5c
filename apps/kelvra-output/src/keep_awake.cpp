/*
 * Holds off display blanking in two ways, each on its own connection kept open while KeepAwake
 * lives. The X path connects, checks that the screen saver extension is at least 1.1 and sends a
 * checked suspend. The bus path opens a private session-bus connection, registers it within a time
 * limit and calls Inhibit for a cookie. Each success goes into a struct whose destructor undoes
 * it, and each failure is logged and leaves that member empty.
 */
#include "keep_awake.hpp"

#include "diagnostics.hpp"

#include <dbus/dbus.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <expected>

namespace kelvra::output {
namespace {

constexpr const char* screen_saver_service = "org.freedesktop.ScreenSaver";
constexpr const char* screen_saver_path = "/org/freedesktop/ScreenSaver";
// A desktop that does not answer soon must not hold up the renderer's start.
constexpr int inhibit_timeout_ms = 1000;

// An unset variable and an empty one both count as no value.
std::optional<std::string> from_env(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

// The screen saver extension's suspend request (version 1.1) also holds off
// display power saving. The server lifts it by itself when this client's
// connection closes.
std::expected<xcb_connection_t*, std::string> suspend_screen_saver(const std::optional<std::string>& display)
{
    // With no display name, xcb_connect falls back to $DISPLAY itself.
    xcb_connection_t* connection = xcb_connect(display ? display->c_str() : nullptr, nullptr);
    // Every failure path goes through here, so the connection is freed whether or not it came up.
    auto fail = [&](std::string why) {
        xcb_disconnect(connection);
        return std::unexpected(std::move(why));
    };
    if (xcb_connection_has_error(connection))
        return fail("cannot connect to the X display " + display.value_or("(DISPLAY unset)"));
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_screensaver_id);
    if (!extension || !extension->present)
        return fail("the X server has no screen saver extension");
    auto* version = xcb_screensaver_query_version_reply(
        connection, xcb_screensaver_query_version(connection, 1, 1), nullptr);
    // A null reply counts as unsuitable. Version 1.0 is refused, while 1.1 or 2.0 is accepted.
    const bool suspendable = version
        && (version->server_major_version > 1
            || (version->server_major_version == 1 && version->server_minor_version >= 1));
    std::free(version);
    if (!suspendable)
        return fail("the X server's screen saver extension cannot be suspended");
    // The checked request waits for the server's answer, so a refusal surfaces here and not as a
    // later error.
    if (xcb_generic_error_t* error = xcb_request_check(connection, xcb_screensaver_suspend_checked(connection, 1))) {
        const int code = error->error_code;
        std::free(error);
        return fail("the X server refused to suspend its screen saver (error " + std::to_string(code) + ")");
    }
    return connection;
}

std::string take_message(DBusError& error)
{
    // An unset error means the reply was missing, with no message given.
    std::string text = dbus_error_is_set(&error) ? error.message : "no reply";
    dbus_error_free(&error);
    return text;
}

void close_bus(DBusConnection* bus)
{
    // A private connection is closed before its reference is dropped.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
}

// Registers with the bus as dbus_bus_register does, but within the time
// limit: libdbus would wait without end for a bus that takes the connection
// and never answers, holding up the renderer's start.
bool register_on_bus(DBusConnection* bus, DBusError& error)
{
    // One deadline spans every read, so authentication waits at most 1000 ms in all.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(inhibit_timeout_ms);
    while (!dbus_connection_get_is_authenticated(bus)) {
        // Rounding up keeps 0.4 ms left as 1 ms instead of 0, which would end the wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // read_write returning false means the connection was lost.
        if (left.count() <= 0 || !dbus_connection_read_write(bus, static_cast<int>(left.count()))) {
            dbus_set_error_const(&error, DBUS_ERROR_NO_REPLY, "the session bus did not answer");
            return false;
        }
    }
    DBusMessage* hello = dbus_message_new_method_call(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello");
    // Hello has its own 1000 ms limit, so registration can take up to about two seconds.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, hello, inhibit_timeout_ms, &error);
    dbus_message_unref(hello);
    const char* name = nullptr;
    const bool registered
        = reply && dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)
        && dbus_bus_set_unique_name(bus, name);
    if (reply)
        dbus_message_unref(reply);
    return registered;
}

struct Inhibition {
    DBusConnection* bus = nullptr;
    // The value UnInhibit takes to end this inhibition.
    dbus_uint32_t cookie = 0;
};

// The desktop keeps an inhibition only while the connection that asked for
// it is open, so the connection is private and lives as long as it.
std::expected<Inhibition, std::string> inhibit_screen_saver(const std::string& address)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
    if (!bus)
        return std::unexpected(take_message(error));
    // The renderer keeps running if the bus goes away.
    dbus_connection_set_exit_on_disconnect(bus, false);
    if (!register_on_bus(bus, error)) {
        close_bus(bus);
        return std::unexpected(take_message(error));
    }
    DBusMessage* call
        = dbus_message_new_method_call(screen_saver_service, screen_saver_path, screen_saver_service, "Inhibit");
    const char* application = "kelvra-output";
    const char* reason = "Showing the audience and stage outputs";
    dbus_message_append_args(
        call, DBUS_TYPE_STRING, &application, DBUS_TYPE_STRING, &reason, DBUS_TYPE_INVALID);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, inhibit_timeout_ms, &error);
    dbus_message_unref(call);
    dbus_uint32_t cookie = 0;
    // Success needs a reply carrying a uint32 cookie. An error reply or a timeout leaves reply
    // null and error set.
    const bool inhibited
        = reply && dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
    if (reply)
        dbus_message_unref(reply);
    if (!inhibited) {
        close_bus(bus);
        return std::unexpected(take_message(error));
    }
    return Inhibition { bus, cookie };
}

void uninhibit_screen_saver(const Inhibition& inhibition)
{
    DBusMessage* call
        = dbus_message_new_method_call(screen_saver_service, screen_saver_path, screen_saver_service, "UnInhibit");
    dbus_message_append_args(call, DBUS_TYPE_UINT32, &inhibition.cookie, DBUS_TYPE_INVALID);
    // No answer is awaited. The flush gets the call out before the connection closes.
    dbus_message_set_no_reply(call, true);
    dbus_connection_send(inhibition.bus, call, nullptr);
    dbus_message_unref(call);
    dbus_connection_flush(inhibition.bus);
    close_bus(inhibition.bus);
}

}

struct KeepAwake::ScreenSaverSuspend {
    // The suspend stays in force while this connection is open, and disconnecting lifts it.
    xcb_connection_t* connection;
    ~ScreenSaverSuspend() { xcb_disconnect(connection); }
};

struct KeepAwake::DesktopInhibit {
    Inhibition inhibition;
    ~DesktopInhibit() { uninhibit_screen_saver(inhibition); }
};

KeepAwake::KeepAwake(std::optional<std::string> display, std::optional<std::string> bus)
{
    // An explicit display wins over the environment.
    if (!display)
        display = from_env("DISPLAY");
    if (auto connection = suspend_screen_saver(display))
        suspend_ = std::make_unique<ScreenSaverSuspend>(*connection);
    else
        log("[window] error: screen saver not suspended: {}", connection.error());

    if (!bus)
        bus = from_env("DBUS_SESSION_BUS_ADDRESS");
    // An explicitly empty address means no bus, and nothing is logged then.
    if (!bus || bus->empty())
        return;
    if (auto inhibition = inhibit_screen_saver(*bus))
        inhibit_ = std::make_unique<DesktopInhibit>(*inhibition);
    else
        log("[window] error: desktop screen saver not inhibited: {}", inhibition.error());
}

// Defined here, where both structs are complete, so the unique_ptrs can delete them.
KeepAwake::~KeepAwake() = default;

}
