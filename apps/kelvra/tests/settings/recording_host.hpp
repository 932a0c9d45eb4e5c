#pragma once

// A stand-in for the Operator behind the settings window: it answers from
// plain fields the test sets and writes down every call, in order. The
// sheet's waits are held by hand: the test ends a dialog or a timer itself.

#include "views/settings/settings_sheet.hpp"

#include <QStringList>

#include <map>

namespace kelvra::views::settings::testing {

class RecordingHost : public SettingsHost {
public:
    SettingsSnapshot values;
    std::vector<ThemeRow> theme_rows;
    std::filesystem::path folder = "/srv/kelvra/library";
    bool spotify = false;
    bool main_window = true;
    bool quit_allowed = true;
    std::map<std::filesystem::path, std::shared_ptr<const QImage>> pictures;

    QStringList calls;
    std::vector<appcore::Command> sent;

    SettingsSnapshot snapshot() const override { return values; }
    std::vector<ThemeRow> themes() const override { return theme_rows; }
    std::filesystem::path library_folder() const override { return folder; }
    bool spotify_available() const override { return spotify; }
    std::shared_ptr<const QImage> photo(const std::filesystem::path& path, double points) override;
    QWidget* make_usage_report(QWidget*) override { return nullptr; }

    void dispatch(const appcore::Command& command) override;
    void show_toast(const std::string& text) override;
    void identify_briefly() override;
    void settings_closed() override;

    bool main_window_exists() const override { return main_window; }
    void raise_main_window() override;
    void sync_appearance(std::uint8_t system_appearance) override;
    void install_menus() override;
    void set_remote_language(appcore::i18n::Lang language) override;
    void start_remote() override;
    void refresh_pairing() override;
    void stop_remote() override;
    void print_shortcuts() override;
    bool request_quit() override;
    void quit() override;
};

// One dialog the sheet opened; `finish` ends it as the system would.
struct HeldWait {
    PickKind kind = PickKind::LibraryFolder;
    QString prompt;
    std::function<void(std::optional<std::filesystem::path>)> chosen;
    std::weak_ptr<QObject> handle;

    bool cancelled() const { return handle.expired(); }
    // Runs the wait's end unless the sheet dropped it.
    void finish(std::optional<std::filesystem::path> path = std::nullopt) const;
};

// Services whose dialogs wait for the test.
struct HeldServices {
    std::vector<HeldWait> dialogs;
    std::vector<show::AudioDevice> devices;

    SheetServices services();
};

} // namespace kelvra::views::settings::testing
