// The general pane: language, the operator window's appearance, the library
// folder, the remote, the run-sheet AI choice and the version.

#include "views/settings/panes.hpp"
#include "views/settings/settings_sheet.hpp"

#include "kelvra/appcore/settings/display_paths.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/popup_button.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/segmented.hpp"
#include "window/kit/text.hpp"
#include "window/kit/toggles.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kelvra::views::settings {
namespace {

using appcore::i18n::Lang;

// Looks the key up in the given language instead of the current one, so each language name is
// shown in its own language.
QString text_in(Lang language, std::string_view key)
{
    return qt_text(appcore::i18n::t_in(language, key));
}

QString language_name(Lang language)
{
    // Any language other than En gets the nb name.
    return text_in(language, language == Lang::En ? "setup.language.en" : "setup.language.nb");
}


} // namespace

FolderIcon::FolderIcon(QWidget* parent)
    : Painted(parent)
{
    setFixedSize(16, 16);
}

void FolderIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The folder is drawn on a 24-unit grid and scaled to the widget, a factor of 16/24 ≈ 0.667 at
    // the fixed 16 px size.
    painter.scale(width() / 24.0, height() / 24.0);
    QPen pen(palette_.text_muted.color(), 1.8);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath folder;
    // The outline runs down the left side, across the bottom, up the right, back along the top to
    // (12, 8), up the tab's slope to (10, 5) and over to the rounded top-left corner.
    folder.moveTo(3, 7);
    folder.lineTo(3, 18);
    folder.quadTo(3, 19, 4, 19);
    folder.lineTo(20, 19);
    folder.quadTo(21, 19, 21, 18);
    folder.lineTo(21, 9);
    folder.quadTo(21, 8, 20, 8);
    folder.lineTo(12, 8);
    folder.lineTo(10, 5);
    folder.lineTo(4, 5);
    folder.quadTo(3, 5, 3, 6);
    folder.closeSubpath();
    painter.drawPath(folder);
}

GeneralPane::GeneralPane(SettingsSheet& sheet, QWidget* parent)
    : QWidget(parent)
    , sheet_(sheet)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    language_ = new PopupButtonWidget;
    language_row_ = new HintRow(QStringLiteral("settings-language-row"), language_);
    appearance_ = new SegmentedWidget;
    appearance_->setFixedWidth(240);
    appearance_row_ = new HintRow(QStringLiteral("settings-appearance-row"), appearance_);

    auto* folder_lines = new QWidget;
    auto* lines = new QVBoxLayout(folder_lines);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    folder_ = pane_label(11, 400, true, folder_lines);
    folder_->setObjectName(QStringLiteral("library-folder"));
    restart_ = pane_label(11, 400, false, folder_lines);
    restart_->setObjectName(QStringLiteral("library-folder-restart"));
    lines->addWidget(folder_);
    lines->addWidget(restart_);
    folder_icon_ = new FolderIcon;
    choose_folder_ = new PushButtonWidget;
    // Unlike the other rows this is a plain Row whose left side is the two-line folder and restart
    // column.
    folder_row_ = new Row(QStringLiteral("settings-library-row"), folder_lines, control_row({folder_icon_, choose_folder_}));

    card_ = new Card(this);
    card_->add(language_row_);
    card_->add(appearance_row_);
    card_->add(folder_row_);
    column->addWidget(card_);

    remote_ = new SwitchWidget;
    remote_row_ = new HintRow(QStringLiteral("settings-remote-row"), remote_);
    plan_ai_ = new SegmentedWidget;
    plan_ai_->setFixedWidth(200);
    plan_ai_row_ = new HintRow(QStringLiteral("settings-plan-ai-row"), plan_ai_);
    more_ = new Group(this);
    more_->card().add(remote_row_);
    more_->card().add(plan_ai_row_);
    column->addWidget(more_);

    version_ = pane_label(11, 400, true, this);
    version_->setObjectName(QStringLiteral("settings-version"));
    version_->setAlignment(Qt::AlignHCenter);
    column->addWidget(version_);
}

void GeneralPane::sync(const PaneContext& context)
{
    const auto& palette = context.palette;
    const auto& machine = context.snapshot.machine;

    PopupButton language(QStringLiteral("settings-language"), language_name(machine.language), palette);
    // current is captured at sync time to tick the language in use when the menu opens.
    language.on_click = [this, current = machine.language] {
        std::vector<MenuItem> items;
        for (const Lang choice : {Lang::Nb, Lang::En}) {
            items.push_back({language_name(choice), [this, choice] {
                                 // With no host the choice does nothing.
                                 auto* host = sheet_.host();
                                 if (!host)
                                     return;
                                 // The language is dispatched first, then the remote's language is
                                 // set and the menus are reinstalled.
                                 host->dispatch(appcore::command::SetLanguage {choice});
                                 host->set_remote_language(choice);
                                 host->install_menus();
                             },
                std::nullopt, choice == current});
        }
        sheet_.show_menu(SettingsMenu::Language, *language_, std::move(items));
    };
    language_->sync(std::move(language));
    language_row_->sync(tr_key("settings.language"), tr_key("settings.language_hint"), palette);

    Segmented appearance(QStringLiteral("appearance"),
        {tr_key("settings.appearance_light"), tr_key("settings.appearance_dark"), tr_key("settings.appearance_system")},
        palette);
    // The segment index is the Appearance value cast directly, so the three labels must stay in
    // the enum's order; the same holds for the cast back in on_change.
    appearance.selected = static_cast<std::size_t>(machine.appearance);
    appearance.on_change = [this](std::size_t segment) {
        const auto chosen = static_cast<appcore::Appearance>(segment);
        sheet_.in_main_window([this, chosen](SettingsHost& host) {
            host.dispatch(appcore::command::SetAppearance {chosen});
            // After the command, sync_appearance gets the system appearance so the system choice
            // can be resolved.
            host.sync_appearance(sheet_.system_appearance());
        });
    };
    appearance_->sync(std::move(appearance));
    appearance_row_->sync(tr_key("settings.appearance"), tr_key("settings.appearance_hint"), palette);

    // The folder shown and whether the restart line appears both come from the machine settings
    // against the folder in use now.
    const auto shown = shown_library_folder(machine, context.library_folder);
    folder_->setText(QString::fromStdString(appcore::display_path(shown)));
    set_text_colour(*folder_, palette.text_muted);
    restart_->setText(tr_key("settings.library_folder_restart"));
    set_text_colour(*restart_, palette.text_muted);
    restart_->setVisible(needs_restart(machine, context.library_folder));
    static_cast<FolderIcon*>(folder_icon_)->sync(palette);
    PushButton choose(QStringLiteral("choose-library"), tr_key("settings.library_folder_choose"), palette);
    choose.height = 26;
    choose.on_click = [this] { sheet_.pick(PickKind::LibraryFolder); };
    choose_folder_->sync(std::move(choose));
    folder_row_->sync(tr_key("settings.library_folder"), palette);
    card_->sync(palette);

    Switch remote(QStringLiteral("settings-remote"), machine.remote_enabled, palette);
    remote.on_change = [this](bool on) {
        sheet_.in_main_window([on](SettingsHost& host) {
            host.dispatch(appcore::command::SetRemoteEnabled {on});
            // Turning on starts the remote and then refreshes pairing; turning off only stops it.
            if (on) {
                host.start_remote();
                host.refresh_pairing();
            } else {
                host.stop_remote();
            }
        });
    };
    remote_->sync(std::move(remote));
    remote_row_->sync(tr_key("settings.remote"), tr_key("settings.remote_hint"), palette);

    Segmented plan_ai(QStringLiteral("settings-plan-ai"),
        {tr_key("settings.plan_ai.auto"), tr_key("settings.plan_ai.always"), tr_key("settings.plan_ai.never")}, palette);
    // Read from the library snapshot, not the machine settings, and cast straight to an index, so
    // the three labels must keep the PlanAi order.
    plan_ai.selected = static_cast<std::size_t>(context.snapshot.library.plan_ai);
    plan_ai.on_change = [this](std::size_t segment) {
        const auto chosen = static_cast<appcore::PlanAi>(segment);
        sheet_.in_main_window([chosen](SettingsHost& host) { host.dispatch(appcore::command::SetPlanAi {chosen}); });
    };
    plan_ai_->sync(std::move(plan_ai));
    plan_ai_row_->sync(tr_key("settings.plan_ai"), tr_key("settings.plan_ai_hint"), palette);
    more_->sync(tr_key("settings.group.more"), palette);

    // The version string fills the "version" placeholder of the settings.version text.
    version_->setText(QString::fromStdString(appcore::i18n::tf("settings.version", {{"version", "0.1.0"}})));
    set_text_colour(*version_, palette.text_faint);
}

} // namespace kelvra::views::settings
