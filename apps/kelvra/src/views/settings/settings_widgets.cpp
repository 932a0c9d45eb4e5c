/*
 * Builds the pieces the settings panes are made of: plain-text labels, control rows, titled rows
 * with optional content, cards and titled groups. A Row puts its title and content in a stretching
 * column to the left of a control column. HintRow passes a muted 11 px label as that content. Card
 * wraps each added child in a padded widget and keeps the wrappers in adding order. Card::sync
 * shows a wrapper only while its child is not hidden, and paintEvent draws the lines between the
 * wrappers that show. A pane must therefore hide or show children before it syncs the card.
 */
#include "views/settings/settings_widgets.hpp"

#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kelvra::views::settings {
QLabel* pane_label(int pixel_size, int weight, bool one_line, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui_font(pixel_size, weight));
    label->setWordWrap(!one_line);
    label->setMinimumWidth(0);
    // An Ignored horizontal policy lets the layout give a one-line label any width, however long
    // its text is.
    if (one_line)
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QWidget* control_row(std::initializer_list<QWidget*> controls, int gap)
{
    // The box has no parent until the caller adds it to a layout.
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    for (QWidget* control : controls)
        row->addWidget(control, 0, Qt::AlignVCenter);
    return box;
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
    // The title wraps, so a long translation adds height instead of pushing the control aside.
    title_ = pane_label(13, 400, false, this);
    texts->addWidget(title_);
    if (content)
        texts->addWidget(content);
    // Stretch 1 gives the text column all spare width, which keeps the control column at the right
    // edge.
    row->addLayout(texts, 1);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    // A null control leaves the control column empty.
    if (control)
        controls->addWidget(control, 0, Qt::AlignVCenter);
    row->addLayout(controls, 0);
}

void Row::sync(const QString& title, const theme::Palette& palette)
{
    title_->setText(title);
    set_text_colour(*title_, palette.text);
}

// Delegates to the private constructor so that the one label made here is both the row's content
// and the stored hint_.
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
    // Kept in adding order, which is the order sync and paintEvent walk.
    wrappers_.push_back(wrapper);
}

void Card::sync(const theme::Palette& palette)
{
    palette_ = palette;
    // A child hidden by its pane takes its padding and line with it.
    for (QWidget* wrapper : wrappers_) {
        // Item 0 is the child that add put in; each wrapper's layout holds only that widget.
        const auto* child = wrapper->layout()->itemAt(0)->widget();
        // isHidden reads the child's own flag, so the answer holds even while the card itself is
        // not yet shown.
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
    // Three shown children give two lines; none shown gives 0, not -1.
    return shown.empty() ? 0 : static_cast<int>(shown.size()) - 1;
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fill_rounded(painter, QRectF(rect()), 8, palette_.bg);
    const auto shown = visible_wrappers();
    // The condition index + 1 < size stays false on an empty list and stops before the last shown
    // wrapper, so no line is drawn under the bottom child.
    for (std::size_t index = 0; index + 1 < shown.size(); ++index) {
        const QRect box = shown[index]->geometry();
        // The line lies on the wrapper's bottom pixel row, inside its 11 px bottom padding.
        painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), palette_.divider.color());
    }
}

Group::Group(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The group title is one semibold line, so a long title is cut rather than wrapped.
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
    // The card is synced last, and its sync reads which rows the pane has hidden.
    card_->sync(palette);
}

} // namespace kelvra::views::settings
