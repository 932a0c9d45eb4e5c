/*
 * Builds the keyboard help sheet from the shortcut table: group collects one row per shortcut of a
 * group with its key labels, and render lays the groups out in two columns inside a scrim and a
 * 680 px frame with a close button. The rows are read from SHORTCUTS on each render, so the sheet
 * follows whatever the table holds.
 */
#include "window/sheets/keyboard_help.hpp"

#include "window/kit/elided_text.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/text.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kelvra::views::keyboard_help {
namespace {

using appcore::Group;

// Show and Output go on the left, and File, View and App on the right; each column lists its
// groups top to bottom in this order.
constexpr Group first_column[] = {Group::Show, Group::Output};
constexpr Group second_column[] = {Group::File, Group::View, Group::App};

QWidget* row_widget(const Row& row, const theme::Palette& palette)
{
    auto* widget = new QWidget;
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(0, 3, 0, 3);
    line->setSpacing(12);
    // The label takes the stretch and elides while the keys keep a fixed width, so a narrow column
    // cuts the label rather than the chords.
    line->addWidget(new ElidedText(row.label, ui_font(13), palette.text.color()), 1);
    auto* keys = new QLabel;
    keys->setTextFormat(Qt::PlainText);
    keys->setText(row.keys);
    keys->setFont(ui_font(13, 500));
    keys->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    QPalette colours = keys->palette();
    colours.setColor(QPalette::WindowText, palette.text_muted.color());
    keys->setPalette(colours);
    line->addWidget(keys);
    return widget;
}

QWidget* group_widget(Group id, const theme::Palette& palette)
{
    auto* widget = new QWidget;
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Each group opens with its translated title, 4 px above its first row.
    auto* title = field_label(tr_key(appcore::title_key(id)), palette);
    title->setContentsMargins(0, 0, 0, 4);
    column->addWidget(title);
    for (const auto& row : group(id))
        column->addWidget(row_widget(row, palette));
    return widget;
}

QWidget* column_widget(std::span<const Group> groups, const theme::Palette& palette)
{
    auto* widget = new QWidget;
    // The Ignored horizontal policy and zero minimum width make the two columns split the row by
    // their equal stretch, whatever their content would ask for.
    widget->setMinimumWidth(0);
    widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    for (const auto id : groups)
        column->addWidget(group_widget(id, palette));
    // The stretch pushes the groups to the top when the other column is taller.
    column->addStretch(1);
    return widget;
}

} // namespace

std::vector<Row> group(appcore::Group group)
{
    std::vector<Row> rows;
    for (const auto& shortcut : appcore::SHORTCUTS) {
        if (shortcut.group != group)
            continue;
        QStringList keys;
        // Each label the shortcut gives becomes one entry, and the entries are joined with two
        // spaces between them.
        for (const auto& label : shortcut.labels(false))
            keys << QString::fromStdString(label);
        // A shortcut without any label would leave an empty keys cell, so it gets no row at all.
        if (keys.isEmpty())
            continue;
        rows.push_back({tr_key(shortcut.label), keys.join(QStringLiteral("  "))});
    }
    return rows;
}

SheetScrim* render(QWidget& root, const theme::Palette& palette, OperatorCalls& calls)
{
    auto* scrim = new SheetScrim(QStringLiteral("keyboard-help-scrim"), palette, &root);
    auto* frame = new SheetFrame(QStringLiteral("keyboard-help"), 680, palette);
    frame->column()->addWidget(sheet_title(tr_key("help.title")));

    auto* columns = new QHBoxLayout;
    columns->setSpacing(28);
    columns->addWidget(column_widget(first_column, palette), 1);
    columns->addWidget(column_widget(second_column, palette), 1);
    frame->column()->addLayout(columns);
    frame->column()->addWidget(note(tr_key("help.note"), palette));

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* close = new PushButtonWidget;
    PushButton button(QStringLiteral("keyboard-help-close"), tr_key("help.close"), palette);
    button.height = 28;
    button.primary = true;
    // calls is captured by reference, so it must outlive the button.
    button.on_click = [&calls] { calls.close_keyboard_help(); };
    close->sync(std::move(button));
    footer->addWidget(close);
    frame->column()->addLayout(footer);

    scrim->set_frame(frame);
    scrim->show();
    return scrim;
}

} // namespace kelvra::views::keyboard_help
