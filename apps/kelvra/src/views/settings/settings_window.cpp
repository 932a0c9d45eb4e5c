/*
 * Sizes, places and opens the settings window. open defers creation to a zero-delay timer owned by
 * the host. open_now then checks again that the host lives and no window has opened, so several
 * requests in one turn give one window.
 */
#include "views/settings/settings_window.hpp"

#include "kelvra/base/log.hpp"

#include <QTimer>

#include <algorithm>

namespace kelvra::views::settings {

QRect settings_geometry(const QRect& main_window)
{
    const int width = SettingsSheet::window_width;
    // An 820 px main window gives 780, which is cut to 470; a 380 px one gives 340, which is
    // raised to 360.
    const int height = std::clamp(main_window.height() - 40, 360, 470);
    return {main_window.x() + (main_window.width() - width) / 2, main_window.y() + 48, width, height};
}

SettingsWindows::SettingsWindows(std::function<SheetServices()> services)
    : services_(std::move(services))
{
}

void SettingsWindows::open(QWidget* main_window, SettingsHost& host)
{
    if (window_) {
        window_->raise();
        window_->activateWindow();
        return;
    }
    // Opened after the current event, so two requests in one turn open one
    // window.
    const QRect frame = main_window ? main_window->frameGeometry() : QRect(0, 0, 1320, 820);
    QPointer<SettingsHost> guarded(&host);
    // With the host as the timer's context, the call is dropped if the host is destroyed first.
    QTimer::singleShot(0, &host, [this, frame, guarded] { open_now(frame, guarded); });
}

void SettingsWindows::open_now(const QRect& main_window, QPointer<SettingsHost> host)
{
    if (!host || window_)
        return;
    auto* sheet = new SettingsSheet(host, services_());
    const QRect frame = settings_geometry(main_window);
    sheet->setFixedSize(frame.size());
    sheet->move(frame.topLeft());
    sheet->show();
    sheet->activateWindow();
    sheet->setFocus(Qt::ActiveWindowFocusReason);
    window_ = sheet;
    // Lets the host's listeners see that a window now exists.
    emit host->changed();
}

} // namespace kelvra::views::settings
