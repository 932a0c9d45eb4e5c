#pragma once

// The settings window: a tab strip over seven panes, one shown at a time in a
// scrolling form. It keeps only view state (the pane, the open menu, its four
// text fields, the sound outputs read when it opened, what it waits for);
// every value it shows is read from its host at each render, and every change
// goes back to the host as a command or a host call. It never writes a
// settings file itself.

#include "views/settings/settings_host.hpp"
#include "views/settings/settings_widgets.hpp"
#include "views/setup_wizard/element_map.hpp"

#include "kelvra/media/audio_devices.hpp"

#include <QPointer>
#include <QWidget>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QScrollArea;

namespace kelvra::theme {
class WindowAppearance;
}

namespace kelvra::views::settings {

enum class Pane : std::uint8_t { General, Screens, Church, Look, Bible, Reports, Advanced };
inline constexpr std::size_t pane_count = 7;

// "general", "screens", …: the tab's element id is "settings-tab-{id}".
const char* pane_id(Pane pane);
// The catalogue key of the pane's tab and of the window title.
const char* pane_title_key(Pane pane);

enum class SettingsMenu : std::uint8_t { Language, Theme, AudioDevice };

enum class PickKind : std::uint8_t { LibraryFolder, Logo };

// Something the sheet waits for; dropping it cancels the wait.
using Task = std::shared_ptr<QObject>;

// Where the sheet's background waits and the sound outputs come from; tests
// pass their own.
struct SheetServices {
    // Opens the system's open dialog for one folder or one file; `done` gets
    // the chosen path, or none when the dialog was cancelled or failed.
    std::function<Task(PickKind kind, const QString& prompt, QWidget* parent,
        std::function<void(std::optional<std::filesystem::path>)> done)>
        choose;
    std::shared_ptr<media::AudioOutputs> audio;
};

// The system's open dialog and the outputs of the renderer's audio
// driver.
SheetServices system_services();

// The four text fields of the church pane.
enum class Field : std::uint8_t { Ccli, Church, TechName, TechPhone };

class TabButton;
class GeneralPane;
class DisplaysPane;
class ChurchPane;
class LookPane;
class BiblePane;
class AdvancedPane;

class SettingsSheet : public QWidget {
public:
    static constexpr int window_width = 620;

    // A window of its own. The fields start with the host's stored values;
    // the sound outputs are read once, now.
    SettingsSheet(SettingsHost* host, SheetServices services, QWidget* parent = nullptr);
    ~SettingsSheet() override;

    // Reads the host again and draws.
    void sync();

    Pane pane() const { return pane_; }
    // As a click on the pane's tab: commits the fields, closes the menu,
    // titles the window after the pane and takes the keyboard.
    void select(Pane pane);
    std::optional<SettingsMenu> open_menu() const { return open_menu_; }
    PopupMenu* menu() const { return menu_; }
    bool editing_screens() const { return editing_screens_; }
    const std::vector<show::AudioDevice>& audio_devices() const { return audio_devices_; }
    QLineEdit& field(Field field) const { return *fields_[static_cast<std::size_t>(field)]; }
    TabButton& tab(Pane pane) const { return *tabs_[static_cast<std::size_t>(pane)]; }
    QScrollArea& form() const { return *form_; }
    // The shown pane's widget.
    QWidget& pane_widget(Pane pane) const;

    // Sends what the operator typed into the fields since they were filled
    // or last committed, where it differs from what is stored.
    void commit_fields();
    // The open dialog for the library folder or a logo.
    void pick(PickKind kind);
    // Each display shows its number for three seconds after the last press.
    void identify();
    // Commits, then lets the host forget the window and stop the numbers.
    void finish();
    // The console's quit from this window: commits, then asks in the main window.
    void quit();

    // What the panes call.
    SettingsHost* host() const { return host_; }
    // Opens `menu` under `anchor` with these rows.
    void show_menu(SettingsMenu menu, QWidget& anchor, std::vector<MenuItem> items);
    // Runs `change` against the host when the main window still exists.
    void in_main_window(const std::function<void(SettingsHost&)>& change);
    void dispatch(const appcore::Command& command);
    void toggle_screen_editor();
    // The desktop's appearance as this window sees it: 0 light, 2 dark.
    std::uint8_t system_appearance() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where each element is, for tests that click from outside (as the setup
    // wizard writes it), after the window painted.
    void map_painted(QObject* watched);
    bool map_wanted_ = setup::element_map_wanted();
    bool map_queued_ = false;
    QWidget* build_panes();
    void settle_form();
    void close_menu();
    bool handle_key(QKeyEvent& event);
    bool own_key(const QKeyEvent& event) const;
    QLineEdit* make_field(const char* placeholder_key, const std::optional<std::string>& text);
    theme::Palette palette() const;

    QPointer<SettingsHost> host_;
    SheetServices services_;
    theme::WindowAppearance* appearance_;
    std::vector<show::AudioDevice> audio_devices_;
    Pane pane_ = Pane::General;
    std::optional<SettingsMenu> open_menu_;
    QPointer<PopupMenu> menu_;
    bool editing_screens_ = false;
    bool finished_ = false;
    // A waiting dialog; the display numbers' timer is the Operator's, so a
    // flash never drops the folder or logo being chosen.
    Task dialog_task_;

    std::array<QLineEdit*, 4> fields_ {};
    std::array<TabButton*, pane_count> tabs_ {};
    std::array<QWidget*, pane_count> panes_ {};
    GeneralPane* general_ = nullptr;
    DisplaysPane* displays_ = nullptr;
    ChurchPane* church_ = nullptr;
    LookPane* look_ = nullptr;
    BiblePane* bible_ = nullptr;
    AdvancedPane* advanced_ = nullptr;
    QWidget* tab_strip_ = nullptr;
    QScrollArea* form_ = nullptr;
    QWidget* fade_ = nullptr;
    QWidget* empty_ = nullptr;
    theme::Palette palette_;
};

} // namespace kelvra::views::settings
