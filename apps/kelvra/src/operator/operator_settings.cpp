/*
 * Connects the settings window to the Operator: its host calls read the Operator's view state and
 * core, or pass commands, toasts, identifying, menus and quitting on to it. The Operator makes the
 * host on its first open_settings call and keeps it in settings_, and open hands the main window
 * and this host to the window record. Closing the window forgets it, stops identifying and
 * notifies the Operator. Photos load on the global thread pool, and their arrival comes back to
 * the application thread as a queued changed signal. The remote and shortcut-sheet calls do
 * nothing here.
 */
#include "operator/operator_settings.hpp"

#include "operator/operator.hpp"
#include "platform/spotify_panel.hpp"
#include "shell/menus.hpp"
#include "views/setup_wizard/setup_widgets.hpp"
#include "window/kit/appearance.hpp"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>

namespace kelvra::console {

// Spotify is looked for once, here; spotify_available() returns this stored answer for as long as
// the host lives.
OperatorSettings::OperatorSettings(Operator& controller)
    : SettingsHost(&controller)
    , operator_(controller)
    , spotify_available_(app::platform::spotify_installed())
{
    // Passes each change of the Operator on as the host's own changed signal, so an open settings
    // window refreshes with it.
    connect(&controller, &Operator::changed, this, &SettingsHost::changed);
}

void Operator::open_settings()
{
    // Made only on the first call and kept after, so every later open goes through the same host
    // and its window record.
    if (!settings_)
        settings_ = new OperatorSettings(*this);
    settings_->open();
}

void OperatorSettings::open()
{
    windows_.open(operator_.window_, *this);
}

views::settings::SettingsSnapshot OperatorSettings::snapshot() const
{
    const appcore::ViewState& view = operator_.view();
    // Built afresh from the current view state on each call.
    return {view.settings, view.audio_check, view.library_settings, view.displays, view.operator_display,
        view.bible.youversion.status};
}

std::vector<views::settings::ThemeRow> OperatorSettings::themes() const
{
    std::vector<views::settings::ThemeRow> rows;
    // The swatch takes only the screen colour from a palette, the same in both.
    const auto palette = theme::Palette::for_appearance(0);
    for (const model::Theme& theme : operator_.core().themes)
        rows.push_back({theme.name, theme.id, views::setup::theme_bg(theme, palette)});
    return rows;
}

std::filesystem::path OperatorSettings::library_folder() const
{
    return operator_.core().library_dir;
}

std::shared_ptr<const QImage> OperatorSettings::photo(const std::filesystem::path& path, double points)
{
    // The loader is made on the first photo request and reused for all later ones.
    if (!photos_) {
        // Loaded pictures arrive on the loading thread, which may finish after
        // this host has gone; the windows redraw on the application's thread
        // when the host is still there.
        photos_.emplace(*QThreadPool::globalInstance(), std::nullopt, [self = QPointer(this)] {
            QMetaObject::invokeMethod(qApp, [self] {
                if (self)
                    emit self->changed();
            }, Qt::QueuedConnection);
        });
    }
    return photos_->photo(path, points);
}

QWidget* OperatorSettings::make_usage_report(QWidget*)
{
    // Offers no usage report widget, whatever the parent.
    return nullptr;
}

void OperatorSettings::dispatch(const appcore::Command& command)
{
    operator_.dispatch(command);
}

void OperatorSettings::show_toast(const std::string& text)
{
    operator_.show_toast(text);
}

void OperatorSettings::identify_briefly()
{
    operator_.identify_briefly();
}

void OperatorSettings::settings_closed()
{
    // The window record is emptied before the Operator is told, so the redraw that notify starts
    // sees no settings window.
    windows_.forget();
    operator_.stop_identifying();
    operator_.notify();
}

bool OperatorSettings::main_window_exists() const
{
    return operator_.window_ != nullptr;
}

void OperatorSettings::raise_main_window()
{
    // Does nothing once the main window is gone.
    if (!operator_.window_)
        return;
    operator_.window_->raise();
    operator_.window_->activateWindow();
}

void OperatorSettings::sync_appearance(std::uint8_t system_appearance)
{
    // The saved appearance choice is written to theme::CHOICE before the sync, so the sync weighs
    // it against the system's appearance; notify then redraws the Operator with the result.
    theme::CHOICE = static_cast<std::uint8_t>(operator_.core().settings.appearance);
    theme::sync_appearance(system_appearance);
    operator_.notify();
}

void OperatorSettings::install_menus()
{
    // qobject_cast gives null when the window is not a QMainWindow, and then no menus are
    // installed.
    if (auto* window = qobject_cast<QMainWindow*>(operator_.window_.data()))
        app::install_menus(*window->menuBar(), operator_);
}

// The phone remote, the shortcut sheet and quitting belong to the Operator's
// workflows; these reach them as they land.
void OperatorSettings::set_remote_language(appcore::i18n::Lang) { }
void OperatorSettings::start_remote() { }
void OperatorSettings::refresh_pairing() { }
void OperatorSettings::stop_remote() { }
void OperatorSettings::print_shortcuts() { }

bool OperatorSettings::request_quit()
{
    return operator_.request_quit();
}

void OperatorSettings::quit()
{
    operator_.quit();
}

}
