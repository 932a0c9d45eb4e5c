// The displays' badges and role pickers, in the settings window's form of the
// setup's widgets.

#include "views/settings/panes.hpp"
#include "views/settings/settings_sheet.hpp"

#include "views/setup_wizard/screen_rows.hpp"
#include "views/setup_wizard/setup_widgets.hpp"

namespace kelvra::views::settings {

QWidget* number_badge(std::uint32_t number, const theme::Palette& palette, int edge)
{
    auto* badge = new setup::NumberBadge;
    badge->sync(number, palette, edge);
    return badge;
}

void sync_screen_rows(setup::ScreenRows& rows, const PaneContext& context, SettingsSheet& sheet)
{
    const setup::ScreenRowsInput input {context.snapshot.displays, context.snapshot.machine.screens,
        context.snapshot.operator_display};
    rows.sync(input, context.palette, [&sheet](const appcore::Command& command) { sheet.dispatch(command); });
}

} // namespace kelvra::views::settings
