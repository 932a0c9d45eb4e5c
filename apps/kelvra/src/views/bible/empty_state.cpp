#include "views/bible/empty_state.hpp"

#include "views/bible/import_card.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/text.hpp"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kelvra::views::bible {

namespace {

// An open book, stroked in a 24-unit box.
class BookIcon : public QWidget {
public:
    using QWidget::QWidget;
    theme::Hsla colour;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(width() / 24.0, height() / 24.0);
        painter.setPen(QPen(colour.color(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolygon(QPolygonF({QPointF(12, 6), QPointF(3, 4), QPointF(3, 18), QPointF(12, 20)}));
        painter.drawPolygon(QPolygonF({QPointF(12, 6), QPointF(21, 4), QPointF(21, 18), QPointF(12, 20)}));
    }
};

} // namespace

EmptyState::EmptyState(OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
{
    setObjectName(QStringLiteral("bible-empty"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 40, 0, 0);
    column->setSpacing(16);
    book_ = new BookIcon(this);
    book_->setFixedSize(36, 36);
    column->addWidget(book_, 0, Qt::AlignHCenter);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(ui_font(17, 600));
    column->addWidget(title_, 0, Qt::AlignHCenter);
    body_ = new QLabel(this);
    body_->setTextFormat(Qt::PlainText);
    body_->setFont(ui_font(13));
    body_->setWordWrap(true);
    body_->setAlignment(Qt::AlignHCenter);
    // A wrapped label placed by alignment gets its one-line width unless fixed.
    body_->setFixedWidth(420);
    column->addWidget(body_, 0, Qt::AlignHCenter);
    card_ = new ImportCard(calls_, this);
    column->addWidget(card_);
    column->addStretch(1);
}

void EmptyState::sync(const theme::Palette& palette)
{
    static_cast<BookIcon*>(book_)->colour = palette.text_muted;
    book_->update();
    title_->setText(tr_key("bible.none.title"));
    set_text_colour(*title_, palette.text);
    body_->setText(tr_key("bible.none.body"));
    body_->setFixedHeight(body_->heightForWidth(body_->width()));
    set_text_colour(*body_, palette.text_muted);
    card_->sync(true, calls_.view().bible, palette);
}

} // namespace kelvra::views::bible
