/*
 * Wraps QLineEdit so that Return and Enter go to on_return along with the Ctrl and Shift state,
 * while every other key keeps the line edit's own handling; sync restyles it from the palette.
 */
#include "views/live/line_input.hpp"

#include "window/kit/text.hpp"

#include <QKeyEvent>

namespace kelvra::views {

LineInput::LineInput(const QString& placeholder, QWidget* parent)
    : QLineEdit(parent)
{
    setPlaceholderText(placeholder);
    setFixedHeight(28);
    setFont(ui_font(13));
    setFrame(false);
}

void LineInput::sync(const theme::Palette& palette)
{
    const QString sheet = QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; padding: 0 8px; }")
                              .arg(palette.bg.color().name(QColor::HexArgb), palette.text.color().name(QColor::HexArgb),
                                  palette.border_soft.color().name(QColor::HexArgb));
    // Comparing first means a sync with an unchanged palette does not set the same style sheet
    // again and re-polish the widget.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

void LineInput::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Return is accepted and never passed on to QLineEdit, so the line edit's own Return handling
    // does not run; with no on_return set, the key is simply swallowed.
    event->accept();
    if (auto call = on_return)
        call(event->modifiers().testFlag(Qt::ControlModifier), event->modifiers().testFlag(Qt::ShiftModifier));
}

} // namespace kelvra::views
