#pragma once

// Opening the settings window beside the main window: one at a time, sized
// and placed from the main window's frame.

#include "views/settings/settings_sheet.hpp"

#include <QPointer>
#include <QRect>

namespace kelvra::views::settings {

// 620 wide; the main window's height less 40, kept between 360 and 470;
// centred over the main window and 48 below its top.
QRect settings_geometry(const QRect& main_window);

class SettingsWindows {
public:
    // Makes the sheets' services; tests pass their own.
    explicit SettingsWindows(std::function<SheetServices()> services = system_services);

    // Brings the open window to the front; else opens one once the current
    // event has been handled, placed from `main_window`, unless one has
    // opened by then or the host has gone.
    void open(QWidget* main_window, SettingsHost& host);
    // The open window, if any.
    SettingsSheet* window() const { return window_; }
    // The window has closed.
    void forget() { window_ = nullptr; }

private:
    void open_now(const QRect& main_window, QPointer<SettingsHost> host);

    std::function<SheetServices()> services_;
    QPointer<SettingsSheet> window_;
};

} // namespace kelvra::views::settings
