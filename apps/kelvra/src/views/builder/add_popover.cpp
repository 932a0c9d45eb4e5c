/*
 * Runs the builder's add popover: a filter field lent by the builder sits above a list of choices
 * grouped under headings. sync rebuilds the rows from add_choices for the current filter text,
 * measures the panel, and places it under an anchor inside its parent. An event filter on the
 * field and on the whole application handles Escape, Return and presses outside, and reports
 * through the pick and close callbacks. The destructor removes the application-wide filter.
 */
#include "views/builder/add_popover.hpp"
#include "views/builder/builder_parts.hpp"

#include "views/live/pill.hpp"

#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kelvra::views::builder {

namespace {
// Used both for the fixed width and for measuring the height in sync.
constexpr int popover_width = 300;
}

AddPopover::AddPopover(QLineEdit& filter, std::function<void(const AddChoice&)> pick, std::function<void()> close,
    QWidget* parent)
    : QWidget(parent)
    , filter_(filter)
    , pick_(std::move(pick))
    , close_(std::move(close))
{
    setObjectName(QStringLiteral("program-add-popover"));
    setFixedWidth(popover_width);
    auto* column = new QVBoxLayout(this);
    // The 1-pixel margin keeps the children inside the border that paintEvent draws.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto* box = new QWidget(this);
    auto* box_layout = new QVBoxLayout(box);
    box_layout->setContentsMargins(6, 6, 6, 6);
    // The field waits hidden in the builder until the first opening; taken
    // into the popover it must be shown again.
    filter_.setParent(box);
    filter_.setFrame(false);
    box_layout->addWidget(&filter_);
    filter_.show();
    column->addWidget(box);
    rows_ = new QWidget(this);
    rows_column_ = new QVBoxLayout(rows_);
    rows_column_->setContentsMargins(0, 4, 0, 4);
    rows_column_->setSpacing(0);
    column->addWidget(rows_);
    // The field's filter catches its keys; the application filter sees presses anywhere, for
    // closing on an outside press.
    filter_.installEventFilter(this);
    qApp->installEventFilter(this);
}

AddPopover::~AddPopover()
{
    qApp->removeEventFilter(this);
}

void AddPopover::sync(QPoint anchor, const theme::Palette& palette)
{
    palette_ = palette;
    filter_.setFont(ui_font(13));
    // Rows from the last sync are taken out and handed to retire, and each layout item is deleted.
    while (QLayoutItem* item = rows_column_->takeAt(0)) {
        retire(item->widget());
        delete item;
    }
    const QString text = filter_.text();
    const auto choices = add_choices(text.toStdString());
    // The first row is highlighted only when the filter has non-blank text; Return also picks the
    // first choice.
    const bool highlight_first = !text.trimmed().isEmpty();
    std::string_view group;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const AddChoice& choice = *choices[i];
        // A heading is added whenever the group key changes from the row before, so a group that
        // returns after another group gets a second heading.
        if (i == 0 || choice.group_key != group) {
            auto* heading = new QLabel(tr_key(choice.group_key), rows_);
            heading->setTextFormat(Qt::PlainText);
            heading->setFont(ui_font(11, 600));
            heading->setStyleSheet(QStringLiteral("color: %1;").arg(palette.text_muted.color().name(QColor::HexArgb)));
            // The first heading has a 2-pixel top margin and later ones have 8, which spaces the
            // groups apart.
            heading->setContentsMargins(10, i == 0 ? 2 : 8, 10, 2);
            rows_column_->addWidget(heading);
            group = choice.group_key;
        }
        auto* row = new PillWidget(rows_);
        row->setObjectName(QStringLiteral("program-add-choice-%1").arg(i));
        Pill p;
        p.id = row->objectName();
        p.text = tr_key(choice.label_key);
        p.text_colour = palette.text;
        p.font_px = 13;
        p.text_grows = true;
        // A shortcut hint is shown only when the choice has a chord.
        const std::string chord = shortcut_label(choice);
        if (!chord.empty()) {
            p.hint = QString::fromStdString(chord);
            p.hint_colour = palette.text_muted;
        }
        p.fill = highlight_first && i == 0 ? palette.selected : theme::Hsla { 0, 0, 0, 0 };
        p.hover_fill = palette.hover;
        p.height = 28;
        p.pad_left = 8;
        p.pad_right = 8;
        p.gap = 12;
        p.radius = 5;
        p.arrow_cursor = false;
        p.on_click = [this, &choice] { pick_(choice); };
        row->sync(p);
        // The wrapper insets each pill by 4 pixels on both sides.
        auto* margin = new QWidget(rows_);
        auto* line = new QHBoxLayout(margin);
        line->setContentsMargins(4, 0, 4, 0);
        line->addWidget(row);
        rows_column_->addWidget(margin);
    }
    if (choices.empty()) {
        auto* none = new QLabel(tr_key("program.add_none"), rows_);
        none->setObjectName(QStringLiteral("program-add-none"));
        none->setTextFormat(Qt::PlainText);
        none->setContentsMargins(12, 8, 12, 8);
        none->setStyleSheet(QStringLiteral("color: %1;").arg(palette.text_muted.color().name(QColor::HexArgb)));
        rows_column_->addWidget(none);
    }
    // The rows were made just now: measure them before placing the panel.
    rows_column_->activate();
    layout()->activate();
    resize(popover_width, layout()->totalHeightForWidth(popover_width));
    const QWidget* host = parentWidget();
    // The panel opens 6 pixels below the anchor and is clamped to stay 8 pixels inside the host.
    // std::max keeps the upper bound at 8 or more, so a host 250 wide gives max(8, 250 - 300 - 8)
    // = 8, and x becomes 8.
    QPoint at(anchor.x(), anchor.y() + 6);
    if (host) {
        at.setX(std::clamp(at.x(), 8, std::max(8, host->width() - width() - 8)));
        at.setY(std::clamp(at.y(), 8, std::max(8, host->height() - height() - 8)));
    }
    move(at);
    // raise puts the panel above its sibling widgets in the host.
    raise();
    update();
}

bool AddPopover::eventFilter(QObject* watched, QEvent* event)
{
    // While hidden, the popover lets every event pass through untouched.
    if (!isVisible())
        return false;
    if (event->type() == QEvent::KeyPress && watched == &filter_) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            close_();
            return true;
        }
        // Return or Enter works out the choices again from the current text and picks the first.
        // The key is consumed even when there is no choice.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const auto choices = add_choices(filter_.text().toStdString());
            if (!choices.empty())
                pick_(*choices.front());
            return true;
        }
    }
    // A press on any widget that is not part of the popover closes it.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
        && !isAncestorOf(static_cast<QWidget*>(watched)) && watched != this)
        close_();
    return false;
}

void AddPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fill_bordered(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, palette_.sheet, palette_.border);
    painter.setPen(palette_.border.color());
    // The divider runs one pixel below the filter's box, between the left and right border lines.
    const int line = filter_.parentWidget()->geometry().bottom() + 1;
    painter.drawLine(1, line, width() - 2, line);
}

}
