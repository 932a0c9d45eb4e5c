#pragma once

#include <memory>
#include <optional>
#include <string>

namespace kelvra::output {

// While it lives, the outputs' displays neither blank nor sleep: the X
// server's screen saver and display power saving are suspended for this
// client, and, when a session bus is there, the desktop's screen saver is
// inhibited through org.freedesktop.ScreenSaver. What cannot be had is one
// "[window] error: ..." line; the renderer runs on regardless.
class KeepAwake {
public:
    // `display` is the X display, $DISPLAY when none is given; `bus` the
    // session bus address, $DBUS_SESSION_BUS_ADDRESS when none is given, and
    // no bus when empty.
    explicit KeepAwake(std::optional<std::string> display = std::nullopt,
        std::optional<std::string> bus = std::nullopt);
    ~KeepAwake();
    KeepAwake(const KeepAwake&) = delete;
    KeepAwake& operator=(const KeepAwake&) = delete;

private:
    struct ScreenSaverSuspend;
    struct DesktopInhibit;

    std::unique_ptr<ScreenSaverSuspend> suspend_;
    std::unique_ptr<DesktopInhibit> inhibit_;
};

}
