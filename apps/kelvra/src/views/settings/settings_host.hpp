#pragma once

// What the settings window reads from the console's controller and asks of
// it. The window keeps only a guarded pointer to its host: once the host is
// gone every control does nothing and the window shows nothing. Tests drive
// the window with a recording host of their own.

#include "window/kit/palette.hpp"

#include "kelvra/appcore/core/commands.hpp"
#include "kelvra/appcore/live/audio_check.hpp"
#include "kelvra/appcore/settings/library_settings.hpp"
#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/ipc/protocol.hpp"
#include "kelvra/model/ids.hpp"

#include <QImage>
#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace kelvra::views::settings {

// The values one render reads, copied from the core the window shows.
struct SettingsSnapshot {
    appcore::MachineSettings machine;
    std::optional<appcore::AudioCheck> audio_check;
    appcore::LibrarySettings library;
    std::vector<ipc::DisplayInfo> displays;
    std::optional<std::string> operator_display; // the display holding the console window
    std::optional<std::string> youversion_status;
};

// One look of the default-look menu.
struct ThemeRow {
    std::string name;
    model::ItemId id;
    theme::Hsla swatch;

    bool operator==(const ThemeRow&) const = default;
};

class SettingsHost : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // --- What the window shows ---------------------------------------------

    virtual SettingsSnapshot snapshot() const = 0;
    virtual std::vector<ThemeRow> themes() const = 0;
    virtual std::filesystem::path library_folder() const = 0;
    // The Spotify app was found when the console started.
    virtual bool spotify_available() const = 0;
    // A picture of the file for a box `points` wide; none while it loads or
    // when it cannot be read. `changed` follows when it has loaded.
    virtual std::shared_ptr<const QImage> photo(const std::filesystem::path& path, double points) = 0;
    // The song-usage report for the reports pane; none while the console has
    // no such view.
    virtual QWidget* make_usage_report(QWidget* parent) = 0;

    // --- Changes -----------------------------------------------------------

    // The core applies and stores the command; the windows redraw.
    virtual void dispatch(const appcore::Command& command) = 0;
    virtual void show_toast(const std::string& text) = 0;
    // Each display shows its number until three seconds after the last call
    // (the one display-number flash of the console).
    virtual void identify_briefly() = 0;
    // The window closed: forget it, stop the display numbers, redraw.
    virtual void settings_closed() = 0;

    // --- In the main window: dropped when it is gone -----------------------

    virtual bool main_window_exists() const = 0;
    virtual void raise_main_window() = 0;
    // Takes the stored appearance as the process-wide choice and applies it
    // to every window; `system_appearance` is the desktop's (0 light, 2 dark).
    virtual void sync_appearance(std::uint8_t system_appearance) = 0;
    // The menu bar again, in the current language.
    virtual void install_menus() = 0;
    virtual void set_remote_language(appcore::i18n::Lang language) = 0;
    virtual void start_remote() = 0;
    virtual void refresh_pairing() = 0;
    virtual void stop_remote() = 0;
    virtual void print_shortcuts() = 0;
    // Asks while something is on air; true when the console may quit now.
    virtual bool request_quit() = 0;
    virtual void quit() = 0;

signals:
    // What the window shows may have changed.
    void changed();
};

} // namespace kelvra::views::settings
