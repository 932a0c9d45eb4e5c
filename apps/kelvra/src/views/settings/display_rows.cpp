// The displays' badges and role pickers.

#include "views/settings/panes.hpp"
#include "views/settings/settings_sheet.hpp"

#include "window/kit/layout_helpers.hpp"
#include "window/kit/text.hpp"

#include <QLabel>

namespace kelvra::views::settings {

QWidget* number_badge(std::uint32_t number, const theme::Palette& palette, int edge)
{
    auto* badge = new QLabel(QString::number(number));
    badge->setFixedSize(edge, edge);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFont(ui_font(edge / 2, 800));
    set_text_colour(*badge, palette.text);
    return badge;
}

QWidget* screen_rows(const PaneContext&, SettingsSheet&)
{
    return new QWidget;
}

} // namespace kelvra::views::settings
