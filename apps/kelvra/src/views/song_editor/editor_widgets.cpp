/*
 * Builds the song editor's small widgets. Labels come from plain_label and are given a text and a
 * colour. Pills are filled in as chips or toolbar buttons, and pill_widget wraps one in a
 * PillWidget named by its id. ClickCard runs its click callback on a left-button release.
 */
#include "views/song_editor/editor_widgets.hpp"

#include <QBoxLayout>
#include <QMouseEvent>

namespace kelvra::views::song_editor {

QLabel* text_label(const QString& text, int px, int weight, const theme::Hsla& colour, QWidget* parent, bool wraps)
{
    QLabel* label = plain_label(px, weight, parent, wraps);
    // Preferred in both directions lets the layout size the label from its own size hint.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label->setText(text);
    set_text_colour(*label, colour);
    return label;
}

void add(QWidget* to, QWidget* child, int stretch)
{
    // If `to` has no layout, or its layout is not a box layout, the child is not added and keeps
    // whatever parent it had.
    if (auto* box = qobject_cast<QBoxLayout*>(to->layout()))
        box->addWidget(child, stretch);
}

PillWidget* pill_widget(Pill pill, QWidget* parent)
{
    auto* widget = new PillWidget(parent);
    // The id is read before sync takes the pill by move, so this order matters.
    widget->setObjectName(pill.id);
    widget->sync(std::move(pill));
    return widget;
}

Pill label_chip(const QString& text, const theme::Hsla& fill, const theme::Hsla& colour, int px)
{
    Pill chip;
    chip.text = text;
    chip.fill = fill;
    chip.text_colour = colour;
    chip.font_px = px;
    chip.weight = 600;
    chip.height = 18;
    chip.pad_left = 6;
    chip.pad_right = 6;
    chip.radius = 4;
    return chip;
}

Pill toolbar_button(const QString& id, bool active, const QString& tooltip, const theme::Palette& palette)
{
    Pill pill;
    pill.id = id;
    pill.tooltip = tooltip;
    // An inactive button has a fully transparent fill, so only the hover and pressed tints show.
    pill.fill = active ? palette.text.faded(0.08f) : theme::Hsla { 0, 0, 0, 0 };
    pill.hover_fill = palette.text.faded(0.05f);
    pill.pressed_fill = palette.text.faded(0.12f);
    pill.text_colour = palette.text;
    pill.font_px = 12;
    pill.height = 26;
    pill.pad_left = 6;
    pill.pad_right = 6;
    pill.gap = 5;
    return pill;
}

void ClickCard::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must land inside the card, so dragging off before releasing cancels the click.
    if (on_click && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // Copying keeps the function alive even if running it deletes this card and its on_click
        // member.
        auto run = on_click; // the click may rebuild the screen
        run();
    }
}

}
