#pragma once

// Light or dark: the operator's choice, the system's appearance as the desktop
// portal reports it, and the toolkit theme that Qt's own inputs, menus and
// tooltips draw with.

#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace kelvra::theme {

// The operator's appearance choice: 0 light, 1 dark, 2 system. Only the UI
// thread reads and writes it.
inline std::uint8_t CHOICE = 2;

// The appearance to build a `Palette` for: light (0) or dark (2) as chosen,
// else the window's own (0 to 3, 2 and 3 dark).
std::uint8_t resolve_appearance(std::uint8_t choice, std::uint8_t window_appearance);

// Sets Fusion with a light or a dark palette on the application, as `CHOICE`
// and the window appearance resolve, and asks every window to repaint.
void sync_appearance(std::uint8_t window_appearance);

// Whether the environment names a session bus: its address, or the socket
// "bus" in the runtime folder. Asked with neither, the bus library launches a
// bus of its own by forking a helper from this many-threaded program, and that
// helper can hang the window's start for good; with no session there is no
// portal to ask anyway.
bool session_bus_named();

// The system's appearance: the portal's "color-scheme" (1 prefers dark) read
// at start and followed through its change signal; without a portal the
// platform palette's lightness decides.
class SystemAppearance : public QObject {
    Q_OBJECT

public:
    explicit SystemAppearance(QObject* parent = nullptr);

    // 0 light or 2 dark.
    std::uint8_t appearance() const { return appearance_; }

signals:
    void changed();

private slots:
    void on_setting_changed(const QDBusMessage& message);

private:
    void apply_scheme(std::uint32_t scheme);

    std::uint8_t appearance_ = 0;
};

// Follows the system's appearance for a window: on every change it brings the
// toolkit theme into line and then asks its owner to redraw.
class WindowAppearance : public QObject {
public:
    WindowAppearance(std::function<void()> redraw, QObject* parent = nullptr);

    // The appearance to build this render's `Palette` for.
    std::uint8_t resolved() const { return resolve_appearance(CHOICE, system_.appearance()); }
    std::uint8_t system() const { return system_.appearance(); }

private:
    SystemAppearance system_;
    std::function<void()> redraw_;
};

} // namespace kelvra::theme
