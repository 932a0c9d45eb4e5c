#pragma once

// The Operator's side of the settings window: the host the window reads and
// changes the settings through, and the record that keeps it to one window.
// A child of the Operator, so the window sees it gone when the Operator is.

#include "pictures/photos.hpp"
#include "views/settings/settings_host.hpp"
#include "views/settings/settings_window.hpp"

#include <optional>

namespace kelvra::console {

class Operator;

class OperatorSettings final : public views::settings::SettingsHost {
public:
    explicit OperatorSettings(Operator& controller);

    // Brings the window to the front, or opens one.
    void open();
    views::settings::SettingsSheet* window() const { return windows_.window(); }

    views::settings::SettingsSnapshot snapshot() const override;
    std::vector<views::settings::ThemeRow> themes() const override;
    std::filesystem::path library_folder() const override;
    bool spotify_available() const override { return spotify_available_; }
    std::shared_ptr<const QImage> photo(const std::filesystem::path& path, double points) override;
    QWidget* make_usage_report(QWidget* parent) override;

    void dispatch(const appcore::Command& command) override;
    void show_toast(const std::string& text) override;
    void identify_briefly() override;
    void settings_closed() override;

    bool main_window_exists() const override;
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

private:
    Operator& operator_;
    views::settings::SettingsWindows windows_;
    bool spotify_available_ = false;
    std::optional<pictures::Photos> photos_;
};

}
