/*
 * Builds the card that offers a new Bible translation: a stretching text column of title, body and
 * an optional status line, beside a right-aligned column of two buttons. The constructor only lays
 * out empty labels and buttons. sync fills in the texts, colours and click handlers from the view
 * model and palette, and keeps the palette so that paintEvent can draw the dashed outline; until
 * sync runs, the labels have no text.
 */
#include "views/bible/import_card.hpp"

#include "window/kit/push_button.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/text.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kelvra::views::bible {

namespace {

// The label takes plain text, so view-model strings are never read as rich text, and wraps instead
// of widening the card.
QLabel* wrapped_label(int pixel_size, int weight, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(ui_font(pixel_size, weight));
    label->setMinimumWidth(0);
    return label;
}

} // namespace

ImportCard::ImportCard(OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
{
    setObjectName(QStringLiteral("bible-import-card"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(16);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = wrapped_label(13, 600, this);
    body_ = wrapped_label(11, 400, this);
    status_ = wrapped_label(11, 400, this);
    texts->addWidget(title_);
    texts->addWidget(body_);
    texts->addWidget(status_);
    // Stretch 1 gives the text column all spare width, while the buttons keep their size hint.
    row->addLayout(texts, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    import_ = new PushButtonWidget(this);
    youversion_ = new PushButtonWidget(this);
    buttons->addWidget(import_, 0, Qt::AlignRight);
    buttons->addWidget(youversion_, 0, Qt::AlignRight);
    row->addLayout(buttons);
}

void ImportCard::sync(bool prominent, const appcore::BibleView& bible, const theme::Palette& palette)
{
    palette_ = palette;
    title_->setText(tr_key("bible.import_card.title"));
    set_text_colour(*title_, palette.text);
    body_->setText(tr_key("bible.import_card.body"));
    set_text_colour(*body_, palette.text_muted);
    const auto& status = bible.youversion.status;
    // The status line is hidden as well as emptied when there is none, so the layout gives it no
    // space.
    status_->setText(status ? QString::fromStdString(*status) : QString());
    set_text_colour(*status_, palette.text_muted);
    status_->setVisible(status.has_value());

    // The import button is primary only on the prominent card. Both handlers capture this and
    // reach calls_, so the OperatorCalls must outlive the card.
    PushButton import(QStringLiteral("bible-import"), tr_key("bible.import_translation"), palette);
    import.primary = prominent;
    import.on_click = [this] { calls_.open_import(); };
    import_->sync(std::move(import));

    PushButton youversion(QStringLiteral("bible-youversion"), tr_key("bible.youversion.add"), palette);
    youversion.on_click = [this] { calls_.dispatch(appcore::command::OpenYouVersionPicker {}); };
    youversion_->sync(std::move(youversion));
    // Repaint so the dashed outline takes the new palette.
    update();
}

void ImportCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette_.text.faded(0.2f).color(), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1-pixel dashed pen on whole pixels and inside the widget,
    // with corner radius 10.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace kelvra::views::bible
