/*
 * Builds and refreshes the Bible panel. The constructor lays out, once, a scroll area holding the
 * empty state and the content column (search row, help line, body holder, import card). Each
 * `sync` reads the Bible view from `calls_`, shows either the empty state or the content, restyles
 * the search row and swaps in a freshly built body. The translation picker's menu is made on each
 * click from the current view.
 */
#include "views/bible/bible_panel.hpp"

#include "shell/search_inputs.hpp"
#include "views/bible/empty_state.hpp"
#include "views/bible/hit_list.hpp"
#include "views/bible/import_card.hpp"
#include "views/bible/translation_picker.hpp"
#include "window/kit/icons.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/popup_button.hpp"
#include "window/kit/popup_menu.hpp"
#include "window/kit/text.hpp"

#include <QCursor>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelvra::views::bible {
namespace {

// Only spaces, tabs, CR and LF count as whitespace; anything else makes the text not blank.
bool blank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The colour goes in as #AARRGGBB hex so its alpha survives in the style sheet.
void colour_label(QLabel& label, const theme::Hsla& colour)
{
    label.setStyleSheet(QStringLiteral("color: %1").arg(colour.color().name(QColor::HexArgb)));
}

// The chip behind the search text, on a rounded tint.
class Chip : public QLabel {
public:
    Chip()
    {
        setObjectName(QStringLiteral("bible-chip"));
        setTextFormat(Qt::PlainText);
        setFont(ui_font(11, 500));
        setContentsMargins(8, 2, 8, 2);
        // A fixed size keeps the chip at its text's width, so the stretched search field beside it
        // takes the remaining room.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    theme::Hsla fill;

protected:
    // The tint is painted first and its painter ended before `QLabel` paints the text with its own
    // painter on top.
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fill_rounded(painter, QRectF(rect()), 5, fill);
        painter.end();
        QLabel::paintEvent(event);
    }
};

// The search field's rounded box.
class FieldBox : public QWidget {
public:
    // Set by `sync_search_row` before each repaint.
    theme::Hsla fill;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fill_rounded(painter, QRectF(rect()), 10, fill);
    }
};

} // namespace

std::optional<QString> reference_chip(const appcore::BibleView& bible)
{
    // `hits.empty()` is tested before `front()` is read, so an empty hit list never reaches it.
    if (blank(bible.query) || bible.hits.empty() || !bible.hits.front().is_reference)
        return std::nullopt;
    return QString::fromStdString(bible.hits.front().label);
}

// Members are built in declaration order, so `field_box_` already exists when the search field is
// created inside it. `palette_` holds the appearance-0 palette until the first `sync`.
BiblePanel::BiblePanel(OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
    , palette_(theme::Palette::for_appearance(0))
    , empty_(new EmptyState(calls))
    , content_(new QWidget)
    , field_box_(new FieldBox)
    , field_(shell::bible_search(calls, field_box_))
    , chip_(new Chip)
    , translation_(new PopupButtonWidget)
    , help_(new QLabel)
    , body_holder_(new QWidget)
    , card_(new ImportCard(calls))
{
    setObjectName(QStringLiteral("bible"));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(28, 20, 28, 28);
    column->setSpacing(14);
    // Both the empty state and the content sit in the column; `sync` shows exactly one of them.
    column->addWidget(empty_);
    column->addWidget(content_);
    // The stretch keeps the visible block at the top of the scroll area.
    column->addStretch(1);
    scroll->setWidget(inner);
    // The scroll area fills its page by default; the panel lies on the window.
    inner->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto* content = new QVBoxLayout(content_);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(14);
    auto* search_row = new QWidget;
    auto* row = new QHBoxLayout(search_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    field_box_->setObjectName(QStringLiteral("bible-search-box"));
    field_box_->setFixedHeight(40);
    auto* box = new QHBoxLayout(field_box_);
    box->setContentsMargins(12, 0, 12, 0);
    box->setSpacing(8);
    box->addWidget(new IconView(Icon::Magnifier, 15, palette_.text_muted));
    field_->setFrame(false);
    field_->setFont(ui_font(15));
    box->addWidget(field_, 1);
    box->addWidget(chip_);
    row->addWidget(field_box_, 1);
    row->addWidget(translation_, 0, Qt::AlignVCenter);
    // The help line sits 6 px closer to the search row than the gap.
    auto* top = new QVBoxLayout;
    top->setSpacing(8);
    top->addWidget(search_row);
    help_->setObjectName(QStringLiteral("bible-help"));
    help_->setTextFormat(Qt::PlainText);
    help_->setFont(ui_font(11));
    help_->setWordWrap(true);
    top->addWidget(help_);
    content->addLayout(top);
    // The holder stays fixed; only its single child, the body, is replaced on each `sync`.
    auto* holder = new QVBoxLayout(body_holder_);
    holder->setContentsMargins(0, 0, 0, 0);
    content->addWidget(body_holder_);
    content->addWidget(card_);
}

void BiblePanel::sync(const theme::Palette& palette, const PassageContext& context)
{
    palette_ = palette;
    const appcore::BibleView& bible = calls_.view().bible;
    // No installed translation means only the empty state is shown.
    const bool none = bible.translations.empty();
    empty_->setVisible(none);
    content_->setVisible(!none);
    update();
    // While empty, the search row, body and card are left as they were until a translation exists.
    if (none) {
        empty_->sync(palette);
        return;
    }
    sync_search_row(palette);
    help_->setText(tr_key("bible.help"));
    colour_label(*help_, palette.text_muted);
    // Only direct children are gathered, which is the body added by the previous `sync`. Hiding
    // takes it out of view at once, while deletion waits for the event loop.
    for (QWidget* old : body_holder_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A click inside the old body may be what redraws.
        old->hide();
        old->deleteLater();
    }
    body_holder_->layout()->addWidget(body(palette, context));
    // The import card is hidden while presenting and is only re-synced when it is shown.
    card_->setVisible(!calls_.presenting());
    if (!calls_.presenting())
        card_->sync(false, bible, palette);
}

void BiblePanel::sync_search_row(const theme::Palette& palette)
{
    const appcore::BibleView& bible = calls_.view().bible;
    QPalette colours = field_->palette();
    // A transparent base lets the `FieldBox` tint show through the frameless line edit.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, palette.text.color());
    colours.setColor(QPalette::PlaceholderText, palette.text_faint.color());
    field_->setPalette(colours);
    const QString query = QString::fromStdString(bible.query);
    // While the field has focus its text is left alone, so a redraw during typing does not
    // overwrite what is being typed. Otherwise it follows the view's query.
    if (!field_->hasFocus() && field_->text() != query)
        field_->setText(query);
    const std::optional<QString> chip = reference_chip(bible);
    chip_->setVisible(chip.has_value());
    chip_->setText(chip.value_or(QString()));
    // The casts hold because the constructor made `chip_` a `Chip` and `field_box_` a `FieldBox`.
    static_cast<Chip*>(chip_)->fill = palette.control;
    colour_label(*chip_, palette.text);
    static_cast<FieldBox*>(field_box_)->fill = palette.control;
    field_box_->update();
    // The button is described anew on each sync with the current translation label and palette.
    PopupButton picker(QStringLiteral("bible-translation"), translation_label(bible), palette);
    picker.height = 40;
    picker.on_click = [this] { open_translation_menu(); };
    translation_->sync(std::move(picker));
}

void BiblePanel::open_translation_menu()
{
    const std::vector<TranslationItem> items = translation_menu(calls_.view().bible);
    std::vector<MenuItem> rows;
    for (std::size_t i = 0; i < items.size(); ++i)
        rows.push_back({items[i].text, [this, i] { pick_translation(calls_, i); }, std::nullopt, items[i].ticked});
    // The menu is parented to the panel and drawn in the palette from the last `sync`.
    auto* menu = new PopupMenu(QStringLiteral("bible-translation-menu"), std::move(rows), palette_, {}, this);
    menu->show_at(QCursor::pos());
}

// Hits take precedence over a focused passage, and the note appears only when neither applies.
// Every call returns a new widget for the holder to own.
QWidget* BiblePanel::body(const theme::Palette& palette, const PassageContext& context)
{
    const appcore::ViewState& view = calls_.view();
    if (view.bible.hits_open)
        return hit_list(calls_, view.bible.hits, palette);
    if (view.focused_passage)
        return passage(calls_, context, palette);
    auto* note = new QLabel(body_note(view.bible.query, view.bible.hits.size()));
    note->setObjectName(QStringLiteral("bible-note"));
    note->setTextFormat(Qt::PlainText);
    note->setFont(ui_font(13));
    note->setWordWrap(true);
    note->setContentsMargins(0, 8, 0, 8);
    colour_label(*note, palette.text_muted);
    return note;
}

} // namespace kelvra::views::bible
