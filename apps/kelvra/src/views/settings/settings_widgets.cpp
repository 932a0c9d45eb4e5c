#include "views/settings/settings_widgets.hpp"

#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kelvra::views::settings {
namespace {

constexpr int menu_padding = 5;
constexpr int menu_min_width = 180;
constexpr int menu_row_height = 24;
constexpr int menu_row_padding = 8;
constexpr int menu_gap = 6;
constexpr int mark_width = 14;
constexpr QSize menu_swatch(14, 10);
constexpr int menu_below_anchor = 30;

} // namespace

QLabel* pane_label(int pixel_size, int weight, bool one_line, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui_font(pixel_size, weight));
    label->setWordWrap(!one_line);
    label->setMinimumWidth(0);
    if (one_line)
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QWidget* control_row(std::initializer_list<QWidget*> controls, int gap)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    for (QWidget* control : controls)
        row->addWidget(control, 0, Qt::AlignVCenter);
    return box;
}

bool is_close_key(const QKeyEvent& event)
{
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Escape)
        return modifiers == Qt::NoModifier;
    if (event.key() == Qt::Key_W)
        return (modifiers & Qt::ControlModifier) && !(modifiers & (Qt::ShiftModifier | Qt::AltModifier));
    return false;
}

// --- Rows ------------------------------------------------------------------

Row::Row(const QString& id, QWidget* content, QWidget* control, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(id);
    setMinimumHeight(26);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = pane_label(13, 400, false, this);
    texts->addWidget(title_);
    if (content)
        texts->addWidget(content);
    row->addLayout(texts, 1);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    if (control)
        controls->addWidget(control, 0, Qt::AlignVCenter);
    row->addLayout(controls, 0);
}

void Row::sync(const QString& title, const theme::Palette& palette)
{
    title_->setText(title);
    set_text_colour(*title_, palette.text);
}

HintRow::HintRow(const QString& id, QWidget* control, QWidget* parent)
    : HintRow(id, pane_label(11, 400, false), control, parent)
{
}

HintRow::HintRow(const QString& id, QLabel* hint, QWidget* control, QWidget* parent)
    : Row(id, hint, control, parent)
    , hint_(hint)
{
}

void HintRow::sync(const QString& title, const QString& hint, const theme::Palette& palette)
{
    Row::sync(title, palette);
    hint_->setText(hint);
    set_text_colour(*hint_, palette.text_muted);
}

// --- Card and group --------------------------------------------------------

Card::Card(QWidget* parent)
    : QWidget(parent)
    , column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
}

void Card::add(QWidget* child)
{
    auto* wrapper = new QWidget(this);
    auto* box = new QVBoxLayout(wrapper);
    // One pixel more at the bottom leaves room for the line under it.
    box->setContentsMargins(14, 10, 14, 11);
    box->addWidget(child);
    column_->addWidget(wrapper);
    wrappers_.push_back(wrapper);
}

void Card::sync(const theme::Palette& palette)
{
    palette_ = palette;
    // A child hidden by its pane takes its padding and line with it.
    for (QWidget* wrapper : wrappers_) {
        const auto* child = wrapper->layout()->itemAt(0)->widget();
        wrapper->setVisible(child && !child->isHidden());
    }
    update();
}

std::vector<QWidget*> Card::visible_wrappers() const
{
    std::vector<QWidget*> shown;
    for (QWidget* wrapper : wrappers_) {
        if (!wrapper->isHidden())
            shown.push_back(wrapper);
    }
    return shown;
}

int Card::divider_count() const
{
    const auto shown = visible_wrappers();
    return shown.empty() ? 0 : static_cast<int>(shown.size()) - 1;
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fill_rounded(painter, QRectF(rect()), 8, palette_.bg);
    const auto shown = visible_wrappers();
    for (std::size_t index = 0; index + 1 < shown.size(); ++index) {
        const QRect box = shown[index]->geometry();
        painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), palette_.divider.color());
    }
}

Group::Group(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    title_ = pane_label(11, 600, true, this);
    title_->setContentsMargins(2, 0, 2, 0);
    card_ = new Card(this);
    column->addWidget(title_);
    column->addWidget(card_);
}

void Group::sync(const QString& title, const theme::Palette& palette)
{
    title_->setText(title);
    set_text_colour(*title_, palette.text_muted);
    card_->sync(palette);
}

// --- Popup menu ------------------------------------------------------------

PopupMenu::PopupMenu(std::vector<MenuItem> items, const theme::Palette& palette, std::function<void()> closed,
    QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , items_(std::move(items))
    , palette_(palette)
    , closed_(std::move(closed))
{
    setObjectName(QStringLiteral("settings-popup"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    // A press outside closes the menu and goes no further: a press on the
    // button that opened it only closes it.
    setAttribute(Qt::WA_NoMouseReplay);
    setMouseTracking(true);
    resize(sizeHint());
}

PopupMenu::~PopupMenu()
{
    finish();
}

QSize PopupMenu::sizeHint() const
{
    int widest = 0;
    const QFont font = ui_font(13);
    for (const auto& item : items_) {
        int width = 2 * menu_row_padding + mark_width + menu_gap + text_width(font, {item.label});
        if (item.swatch)
            width += menu_swatch.width() + menu_gap;
        widest = std::max(widest, width);
    }
    const int width = std::max(menu_min_width, widest + 2 * menu_padding);
    const int height = 2 * menu_padding + menu_row_height * static_cast<int>(items_.size());
    return {width + 2 * margin, height + 2 * margin};
}

QRect PopupMenu::menu_rect() const
{
    return rect().adjusted(margin, margin, -margin, -margin);
}

QRect PopupMenu::row_rect(std::size_t index) const
{
    const QRect box = menu_rect().adjusted(menu_padding, menu_padding, -menu_padding, -menu_padding);
    return {box.left(), box.top() + static_cast<int>(index) * menu_row_height, box.width(), menu_row_height};
}

void PopupMenu::show_under(QWidget& anchor)
{
    const QSize size = sizeHint();
    const QPoint top_right = anchor.mapToGlobal(QPoint(anchor.width(), menu_below_anchor));
    move(top_right.x() - size.width() + margin, top_right.y() - margin);
    resize(size);
    show();
}

std::optional<std::size_t> PopupMenu::row_at(QPoint point) const
{
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (row_rect(index).contains(point))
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
        if (hovered_ == index)
            fill_rounded(painter, row, 4, palette_.hover);
        int x = row.left() + menu_row_padding;
        painter.setPen(palette_.text.color());
        if (item.checked) {
            painter.setFont(ui_font(11));
            draw_text(painter, QRect(x, row.top(), mark_width, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                {QStringLiteral("✓")});
        }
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
    if (row != hovered_) {
        hovered_ = row;
        setCursor(row ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void PopupMenu::mousePressEvent(QMouseEvent* event)
{
    if (!menu_rect().contains(event->position().toPoint())) {
        close();
        return;
    }
    pressed_ = row_at(event->position().toPoint());
}

void PopupMenu::mouseReleaseEvent(QMouseEvent* event)
{
    const auto row = row_at(event->position().toPoint());
    if (!row || row != std::exchange(pressed_, std::nullopt))
        return;
    // The action may close the window that owns the menu; it runs first, and
    // the menu closes after it.
    const auto action = items_[*row].action;
    QPointer<PopupMenu> self(this);
    if (action)
        action();
    if (self)
        close();
}

void PopupMenu::keyPressEvent(QKeyEvent* event)
{
    if (!is_close_key(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    close();
}

void PopupMenu::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    finish();
}

void PopupMenu::finish()
{
    if (auto closed = std::exchange(closed_, {}))
        closed();
}

} // namespace kelvra::views::settings
