#pragma once

// The seven panes of the settings window. Each is built once and synced from
// the host's values at every render; its controls call the sheet.

#include "views/settings/settings_host.hpp"
#include "views/settings/settings_widgets.hpp"

#include "kelvra/show/media.hpp"

#include <QLabel>
#include <QWidget>

#include <filesystem>
#include <vector>


namespace kelvra::views {
class PopupButtonWidget;
class PushButtonWidget;
class SegmentedWidget;
class SwitchWidget;
}

namespace kelvra::views::setup {
class ScreenRows;
}

namespace kelvra::views::settings {

class SettingsSheet;

// What one render hands every pane.
struct PaneContext {
    const SettingsSnapshot& snapshot;
    const std::vector<ThemeRow>& themes;
    const std::filesystem::path& library_folder;
    bool spotify_available = false;
    const theme::Palette& palette;
};

// The folder the general pane shows: the chosen one, else the open library's.
std::filesystem::path shown_library_folder(const appcore::MachineSettings& machine,
    const std::filesystem::path& library_folder);
// The shown folder is not the open library's, compared part by part.
bool needs_restart(const appcore::MachineSettings& machine, const std::filesystem::path& library_folder);

// The sound button's label: the default's text, the chosen output's name, or
// the stored id itself when no output has it.
QString audio_device_label(const std::optional<std::string>& device, const std::vector<show::AudioDevice>& devices);
// The line about the last test sound.
QString audio_check_line(const appcore::AudioCheck& check, const std::vector<show::AudioDevice>& devices);
// The Bible pane's hint: the status, else the added translations, else the
// invitation.
QString youversion_hint(const SettingsSnapshot& snapshot);
// The look the default-look button shows: the stored one when it is listed,
// else the first.
const ThemeRow* shown_theme(const std::optional<model::ItemId>& default_theme, const std::vector<ThemeRow>& themes);

// The square badge of a display's number, `edge` wide.
QWidget* number_badge(std::uint32_t number, const theme::Palette& palette, int edge);
// Brings the role pickers of the displays, one row each, up to date; a pick
// sends `AssignScreens`.
void sync_screen_rows(setup::ScreenRows& rows, const PaneContext& context, SettingsSheet& sheet);

class GeneralPane : public QWidget {
public:
    GeneralPane(SettingsSheet& sheet, QWidget* parent = nullptr);
    void sync(const PaneContext& context);

private:
    SettingsSheet& sheet_;
    Card* card_;
    HintRow* language_row_;
    PopupButtonWidget* language_;
    HintRow* appearance_row_;
    SegmentedWidget* appearance_;
    Row* folder_row_;
    QLabel* folder_;
    QLabel* restart_;
    QWidget* folder_icon_;
    PushButtonWidget* choose_folder_;
    Group* more_;
    HintRow* remote_row_;
    SwitchWidget* remote_;
    HintRow* plan_ai_row_;
    SegmentedWidget* plan_ai_;
    QLabel* version_;
};

class DisplaysPane : public QWidget {
public:
    DisplaysPane(SettingsSheet& sheet, QWidget* parent = nullptr);
    void sync(const PaneContext& context);

    // The rows of the displays in use, or the note that none is.
    QWidget& assigned() const { return *assigned_; }
    // The role pickers, shown while the sheet edits the screens.
    QWidget& editor() const { return *editor_; }

private:
    void sync_assigned(const PaneContext& context);
    void sync_editor(const PaneContext& context);

    SettingsSheet& sheet_;
    Card* card_;
    HintRow* screens_row_;
    PushButtonWidget* identify_;
    PushButtonWidget* edit_;
    QWidget* assigned_;
    QWidget* editor_;
    // Kept while the pickers show: the window syncs on every change of the
    // console, and a picker made anew between press and release loses the click.
    QWidget* screen_box_ = nullptr;
    setup::ScreenRows* screen_rows_ = nullptr;
    Group* sound_;
    HintRow* sound_row_;
    PopupButtonWidget* device_;
    PushButtonWidget* test_tone_;
};

class ChurchPane : public QWidget {
public:
    ChurchPane(SettingsSheet& sheet, QWidget* parent = nullptr);
    void sync(const PaneContext& context);

    QWidget& logo_preview() const { return *logo_preview_; }
    QLabel& remove_logo() const { return *remove_logo_; }

private:
    SettingsSheet& sheet_;
    Card* card_;
    HintRow* church_row_;
    HintRow* logo_row_;
    QWidget* logo_preview_;
    PushButtonWidget* choose_logo_;
    QLabel* remove_logo_;
    HintRow* tech_row_;
    HintRow* ccli_row_;
};

class LookPane : public QWidget {
public:
    LookPane(SettingsSheet& sheet, QWidget* parent = nullptr);
    void sync(const PaneContext& context);

private:
    SettingsSheet& sheet_;
    Card* card_;
    HintRow* theme_row_;
    PopupButtonWidget* theme_;
    HintRow* lines_row_;
    SegmentedWidget* lines_;
};

class BiblePane : public QWidget {
public:
    BiblePane(SettingsSheet& sheet, QWidget* parent = nullptr);
    void sync(const PaneContext& context);

private:
    SettingsSheet& sheet_;
    Card* card_;
    HintRow* row_;
    PushButtonWidget* add_;
};

class AdvancedPane : public QWidget {
public:
    AdvancedPane(SettingsSheet& sheet, QWidget* parent = nullptr);
    void sync(const PaneContext& context);

    Card& card() const { return *card_; }

private:
    SettingsSheet& sheet_;
    Card* card_;
    HintRow* keys_row_;
    PushButtonWidget* print_keys_;
    HintRow* practice_row_;
    PushButtonWidget* practice_reset_;
    HintRow* spotify_row_;
    PushButtonWidget* spotify_;
};

// The logo's box: the picture fitted inside it, on the screen colour, or a
// dashed "No logo".
class LogoPreview : public QWidget {
public:
    explicit LogoPreview(QWidget* parent = nullptr);
    // `picture` none: the empty box; `has_logo` with no picture yet: the dark box.
    void sync(bool has_logo, std::shared_ptr<const QImage> picture, const theme::Palette& palette);
    // Where the picture is drawn, kept in proportion and centred.
    QRectF picture_rect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool has_logo_ = false;
    std::shared_ptr<const QImage> picture_;
    theme::Palette palette_;
};

// A text styled as a link: muted, ink under the pointer, a pointing hand.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& id, QWidget* parent = nullptr);
    void sync(const QString& text, const theme::Palette& palette, std::function<void()> on_click);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    theme::Palette palette_;
    std::function<void()> on_click_;
};

// A small outline drawing in the muted colour.
class FolderIcon : public Painted {
public:
    explicit FolderIcon(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kelvra::views::settings
