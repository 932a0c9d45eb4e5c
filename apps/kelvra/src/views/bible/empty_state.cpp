/*
 * Builds the panel's no-translation screen: a book icon, a title, a wrapped explanation and an
 * import card, stacked and centred. The constructor only places widgets; `sync` sets their text
 * and colours from the palette and refreshes the card from the current Bible view.
 */
#include "views/bible/empty_state.hpp"

#include "views/bible/import_card.hpp"
#include "window/kit/icons.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/text.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace kelvra::views::bible {

EmptyState::EmptyState(OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
{
    setObjectName(QStringLiteral("bible-empty"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 40, 0, 0);
    column->setSpacing(16);
    // Created with a default colour; `sync` gives it the muted text colour.
    book_ = new IconView(Icon::OpenBook, 36, {}, this);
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
    book_->sync(Icon::OpenBook, palette.text_muted);
    title_->setText(tr_key("bible.none.title"));
    set_text_colour(*title_, palette.text);
    body_->setText(tr_key("bible.none.body"));
    // With the width fixed, the height is set from the new text's wrapped height so the label is
    // not clipped. It is recomputed on each sync because the text can change.
    body_->setFixedHeight(body_->heightForWidth(body_->width()));
    set_text_colour(*body_, palette.text_muted);
    // The card is synced with `true` here, while the panel's own card receives `false`.
    card_->sync(true, calls_.view().bible, palette);
}

} // namespace kelvra::views::bible
