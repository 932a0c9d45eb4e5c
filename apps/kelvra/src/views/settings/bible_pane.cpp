// The Bible pane: translations from the YouVersion Bible service.

#include "views/settings/panes.hpp"
#include "views/settings/settings_sheet.hpp"

#include "window/kit/push_button.hpp"
#include "window/kit/text.hpp"

#include <QVBoxLayout>

namespace kelvra::views::settings {

BiblePane::BiblePane(SettingsSheet& sheet, QWidget* parent)
    : QWidget(parent)
    , sheet_(sheet)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    add_ = new PushButtonWidget;
    row_ = new HintRow(QStringLiteral("settings-youversion-row"), add_);
    card_ = new Card(this);
    card_->add(row_);
    column->addWidget(card_);
    column->addStretch(1);
}

void BiblePane::sync(const PaneContext& context)
{
    const auto& palette = context.palette;
    // The button is rebuilt on each sync, so its label and palette follow the current snapshot.
    PushButton add(QStringLiteral("settings-youversion"), tr_key("bible.youversion.add"), palette);
    add.height = 26;
    // The picker opens in the main window, which comes to the front.
    add.on_click = [this] {
        // The work runs against the host handed in by in_main_window; the command is dispatched
        // before the main window is raised.
        sheet_.in_main_window([](SettingsHost& host) {
            host.dispatch(appcore::command::OpenYouVersionPicker {});
            host.raise_main_window();
        });
    };
    add_->sync(std::move(add));
    // The hint is recomputed from the snapshot each sync, so it tracks the current translations
    // state.
    row_->sync(tr_key("bible.youversion.source"), youversion_hint(context.snapshot), palette);
    card_->sync(palette);
}

} // namespace kelvra::views::settings
