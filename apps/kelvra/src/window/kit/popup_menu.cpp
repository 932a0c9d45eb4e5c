/*
 * Shows a frameless popup window that lists menu items, both rows and separators, in a rounded
 * card inset by a transparent margin that holds its shadow. show_under and show_at size and place
 * it. Mouse hover and the arrow keys move one highlighted row. A press and release on the same
 * row, or Return, runs that item's action and then closes the menu. Closing deletes the window,
 * and the closed callback runs once, on hide or at destruction, whichever comes first.
 */
#include "window/kit/popup_menu.hpp"

#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace kelvra::views {
namespace {

constexpr int menu_padding = 5;
constexpr int menu_min_width = 180;
constexpr int menu_row_height = 24;
constexpr int separator_height = 9;
constexpr int menu_row_padding = 8;
constexpr int menu_gap = 6;
constexpr int mark_width = 14;
constexpr QSize menu_swatch(14, 10);
constexpr int menu_below_anchor = 30;

int height_of(const MenuItem& item)
{
    return item.separator ? separator_height : menu_row_height;
}

} // namespace

bool is_close_key(const QKeyEvent& event)
{
    // The keypad flag is dropped, so keypad keys count the same as the main keys.
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Escape)
        return modifiers == Qt::NoModifier;
    // W closes with Control held and neither Shift nor Alt, whatever else is down.
    if (event.key() == Qt::Key_W)
        return (modifiers & Qt::ControlModifier) && !(modifiers & (Qt::ShiftModifier | Qt::AltModifier));
    return false;
}

PopupMenu::PopupMenu(const QString& id, std::vector<MenuItem> items, const theme::Palette& palette,
    std::function<void()> closed, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , items_(std::move(items))
    , palette_(palette)
    , closed_(std::move(closed))
{
    setObjectName(id);
    // The margin around the card, where the shadow falls, stays see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    // A closed menu is destroyed, not kept for reuse.
    setAttribute(Qt::WA_DeleteOnClose);
    // A press outside closes the menu and goes no further: a press on the
    // button that opened it only closes it.
    setAttribute(Qt::WA_NoMouseReplay);
    // Tracking reports moves with no button held, which drives the hover row.
    setMouseTracking(true);
    resize(sizeHint());
}

PopupMenu::~PopupMenu()
{
    // Covers a menu destroyed without ever being hidden.
    finish();
}

QSize PopupMenu::sizeHint() const
{
    int widest = 0;
    int rows_height = 0;
    const QFont font = ui_font(13);
    for (const auto& item : items_) {
        rows_height += height_of(item);
        if (item.separator)
            continue;
        int width = 2 * menu_row_padding + mark_width + menu_gap + text_width(font, {item.label});
        if (item.swatch)
            width += menu_swatch.width() + menu_gap;
        widest = std::max(widest, width);
    }
    // Width is at least 180 px. One label 40 px wide needs 16 + 14 + 6 + 40 = 76, so 180 wins.
    // Three rows and a separator give 72 + 9 + 10 = 91 px high, and the margin is then added on
    // every side.
    const int width = std::max(menu_min_width, widest + 2 * menu_padding);
    const int height = 2 * menu_padding + rows_height;
    return {width + 2 * margin, height + 2 * margin};
}

QRect PopupMenu::menu_rect() const
{
    return rect().adjusted(margin, margin, -margin, -margin);
}

QRect PopupMenu::row_rect(std::size_t index) const
{
    const QRect box = menu_rect().adjusted(menu_padding, menu_padding, -menu_padding, -menu_padding);
    int top = box.top();
    // A row's top is the sum of the heights above it. An index past the end gets a 24 px row just
    // below the last item.
    for (std::size_t above = 0; above < index && above < items_.size(); ++above)
        top += height_of(items_[above]);
    const int height = index < items_.size() ? height_of(items_[index]) : menu_row_height;
    return {box.left(), top, box.width(), height};
}

void PopupMenu::show_under(QWidget& anchor)
{
    const QSize size = sizeHint();
    // The card's right edge lines up with the anchor's, and its top sits 30 px below the anchor's
    // top; the margin terms place the card rather than the transparent margin there. This path
    // does not keep the menu on screen.
    const QPoint top_right = anchor.mapToGlobal(QPoint(anchor.width(), menu_below_anchor));
    move(top_right.x() - size.width() + margin, top_right.y() - margin);
    resize(size);
    show();
}

void PopupMenu::show_at(QPoint global)
{
    const QSize size = sizeHint();
    QRect box(global, size.shrunkBy({margin, margin, margin, margin}));
    // A point off every screen keeps the menu on the screen of its window.
    const QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen)
        screen = this->screen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        // Right and bottom are clamped first, then left and top, so on a screen too small the
        // top-left corner wins. A 180 px card at x 1850 on a screen ending at 1919 moves left to
        // 1740.
        box.moveRight(std::min(box.right(), room.right()));
        box.moveBottom(std::min(box.bottom(), room.bottom()));
        box.moveLeft(std::max(box.left(), room.left()));
        box.moveTop(std::max(box.top(), room.top()));
    }
    move(box.topLeft() - QPoint(margin, margin));
    resize(size);
    show();
}

std::optional<std::size_t> PopupMenu::row_at(QPoint point) const
{
    for (std::size_t index = 0; index < items_.size(); ++index) {
        // Separators are never hit, so both hover and choice skip them.
        if (!items_[index].separator && row_rect(index).contains(point))
            return index;
    }
    return std::nullopt;
}

void PopupMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = menu_rect();
    draw_shadow(painter, box, 8, {10, 15, -3, 0.1});
    draw_shadow(painter, box, 8, {4, 6, -4, 0.1});
    fill_bordered(painter, box, 8, palette_.sheet, palette_.border_soft);

    const QFont font = ui_font(13);
    for (std::size_t index = 0; index < items_.size(); ++index) {
        const auto& item = items_[index];
        const QRect row = row_rect(index);
        if (item.separator) {
            painter.fillRect(QRect(row.left(), row.center().y(), row.width(), 1), palette_.divider.color());
            continue;
        }
        if (hovered_ == index)
            fill_rounded(painter, row, 4, palette_.hover);
        int x = row.left() + menu_row_padding;
        painter.setPen(palette_.text.color());
        if (item.checked) {
            painter.setFont(ui_font(11));
            draw_text(painter, QRect(x, row.top(), mark_width, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                {QStringLiteral("✓")});
        }
        // The mark column is kept even when unchecked, so every label starts at the same x.
        x += mark_width + menu_gap;
        if (item.swatch) {
            const QRectF chip(x, row.center().y() - menu_swatch.height() / 2.0 + 0.5, menu_swatch.width(),
                menu_swatch.height());
            fill_bordered(painter, chip, 2, *item.swatch, palette_.border);
            x += menu_swatch.width() + menu_gap;
        }
        painter.setFont(font);
        painter.setPen(palette_.text.color());
        draw_text(painter, QRect(x, row.top(), row.right() - menu_row_padding - x, row.height()),
            Qt::AlignLeft | Qt::AlignVCenter, {item.label});
    }
}

void PopupMenu::mouseMoveEvent(QMouseEvent* event)
{
    const auto row = row_at(event->position().toPoint());
    // The cursor changes and the menu repaints only when the hovered row changes, not on every
    // move.
    if (row != hovered_) {
        hovered_ = row;
        setCursor(row ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void PopupMenu::mousePressEvent(QMouseEvent* event)
{
    // As a Qt::Popup the window also receives presses outside itself. Those, and presses on the
    // shadow margin, close it.
    if (!menu_rect().contains(event->position().toPoint())) {
        close();
        return;
    }
    pressed_ = row_at(event->position().toPoint());
}

void PopupMenu::mouseReleaseEvent(QMouseEvent* event)
{
    const auto row = row_at(event->position().toPoint());
    // Choosing needs the press and the release on the same row, so a press on row 2 dragged to row
    // 3 does nothing.
    if (!row || row != std::exchange(pressed_, std::nullopt))
        return;
    choose(*row);
}

void PopupMenu::keyPressEvent(QKeyEvent* event)
{
    if (is_close_key(*event)) {
        event->accept();
        close();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Down:
        step(1);
        break;
    case Qt::Key_Up:
        step(-1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (hovered_)
            choose(*hovered_);
        break;
    default:
        // Other keys go to QWidget and are not accepted here.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PopupMenu::step(int direction)
{
    const auto count = static_cast<int>(items_.size());
    // With nothing hovered, Down starts before the first item and Up after the last, so the first
    // step lands on the first or last item. The index wraps, separators are skipped, and at most
    // count tries are made, so an empty menu or one with only separators keeps its hover. With
    // items A, separator, B and A hovered, Down and Up both land on B.
    int index = hovered_ ? static_cast<int>(*hovered_) : (direction > 0 ? -1 : count);
    for (int tried = 0; tried < count; ++tried) {
        index = (index + direction + count) % count;
        if (!items_[static_cast<std::size_t>(index)].separator) {
            hovered_ = static_cast<std::size_t>(index);
            update();
            return;
        }
    }
}

void PopupMenu::choose(std::size_t row)
{
    // The action may close the window that owns the menu; it runs first, and
    // the menu closes after it.
    const auto action = items_[row].action;
    // The action is a copy, and the QPointer records whether the menu survived it, since the
    // action may destroy the menu and its items. close runs only if the menu still exists.
    QPointer<PopupMenu> self(this);
    if (action)
        action();
    if (self)
        close();
}

void PopupMenu::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Every way of hiding, whether by choice, key or outside press, reports the close here.
    finish();
}

void PopupMenu::finish()
{
    // exchange empties closed_ before the call, so the callback runs at most once even though both
    // hiding and destruction come here.
    if (auto closed = std::exchange(closed_, {}))
        closed();
}

} // namespace kelvra::views
