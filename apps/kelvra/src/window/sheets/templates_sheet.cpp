/*
 * Builds the template picker sheet: a header with eyebrow, title and lead, a scrolling grid of
 * template cards and a footer with a hint and a close button, all in a frame inside a scrim. The
 * scrim caps the frame's height at its own height less 40 px above and below, and only the grid
 * gives way, scrolling the cards that do not fit. CardFlow places the cards itself, computing rows
 * from its width both to report heightForWidth and to move cards on resize. Picking a card closes
 * the sheet, then dispatches a command that creates from that template.
 */
#include "window/sheets/templates_sheet.hpp"

#include "views/setup/setup_text.hpp"
#include "window/kit/control.hpp"
#include "window/kit/elided_text.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"
#include "window/kit/tinted_shadow.hpp"

#include "kelvra/appcore/slides/templates.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace kelvra::views::templates_sheet {
namespace {

// frame_width less twice frame_padding, 904 − 64 = 840 px, is the width GridArea asks for.
constexpr int frame_width = 904;
constexpr int frame_padding = 32;
constexpr int frame_gap = 22;
constexpr double frame_radius = 14;
constexpr int scrim_top = 40;
constexpr int scrim_bottom = 40;
constexpr int card_gap = 20;
constexpr int row_gap = 22;
constexpr double picture_radius = 6;
constexpr int lead_width = 620;

// The shadows' colour: a deep blue-grey.
const QColor shadow_tint = QColor::fromHslF(0.5667, 0.1515, 0.1294);
constexpr Shadow frame_shadow { 24, 60, 0, 0.22 };
constexpr Shadow picture_shadow { 10, 24, 0, 0.14 };

// The sheet's own card: the window's colour, larger corners, more room.
class Frame : public SheetFrame {
public:
    explicit Frame(const theme::Palette& palette)
        : SheetFrame(QStringLiteral("templates-frame"), frame_width, palette)
        , palette_(palette)
    {
        column()->setContentsMargins(frame_padding, frame_padding, frame_padding, frame_padding);
        column()->setSpacing(frame_gap);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Paints its own rounded fill and soft border at the larger 14 px radius.
        fill_bordered(painter, QRectF(rect()), frame_radius, palette_.bg, palette_.border_soft);
    }

private:
    theme::Palette palette_;
};

// The scrim keeps 40 px free under the frame too, and the frame is never
// taller than the room between.
class Scrim : public SheetScrim {
public:
    Scrim(const theme::Palette& palette, QWidget& root)
        : SheetScrim(QStringLiteral("templates-sheet"), palette, &root)
        , palette_(palette)
    {
        layout()->setContentsMargins(0, scrim_top, 0, scrim_bottom);
    }

    void fit_frame()
    {
        // The frame is capped at the scrim's height less both margins, floored at 0: a 700 px
        // scrim gives 700 − 40 − 40 = 620 px, and a 60 px scrim gives 0.
        if (frame())
            frame()->setMaximumHeight(std::max(0, height() - scrim_top - scrim_bottom));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        SheetScrim::resizeEvent(event);
        // Refitting on every resize means lowering the window shrinks the frame and, through the
        // layout, the grid.
        fit_frame();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), palette_.scrim.color());
        // The shadow follows the frame's current geometry and is drawn by the scrim, so it lies
        // beneath the frame.
        if (frame())
            draw_shadow(painter, QRectF(frame()->geometry()), frame_radius, frame_shadow, shadow_tint);
    }

private:
    theme::Palette palette_;
};

// The card's 16:9 picture, or its empty box while the picture is made.
class PictureBox : public QWidget {
public:
    PictureBox(QImage picture, const theme::Palette& palette)
        : picture_(std::move(picture))
        , empty_(palette.bg_sunken)
    {
        setObjectName(QStringLiteral("template-picture"));
        setFixedSize(qRound(card_width), qRound(picture_height));
        // Mouse events pass through to the Card, so a click or hover on the picture counts as one
        // on the card.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void set_hovered(bool hovered)
    {
        hovered_ = hovered;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Hover dims to 90% opacity, the image and the empty box alike.
        if (hovered_)
            painter.setOpacity(0.9);
        const QRectF box(0, 0, card_width, picture_height);
        QPainterPath clip;
        clip.addRoundedRect(box, picture_radius, picture_radius);
        // The rounded clip gives both the image and the empty fill 6 px corners.
        painter.setClipPath(clip);
        if (picture_.isNull())
            painter.fillRect(box, empty_.color());
        else
            painter.drawImage(box, picture_);
    }

private:
    QImage picture_;
    theme::Hsla empty_;
    bool hovered_ = false;
};

// A card with its picture's shadow drawn around the box.
class Card : public Control {
public:
    Card(std::size_t index, const appcore::TemplatePreview& preview, QImage picture, const theme::Palette& palette,
        std::function<void()> pick)
        : pick_(std::move(pick))
    {
        // Named by the card's index in previews, such as "template:0".
        setObjectName(QStringLiteral("template:%1").arg(index));
        setFixedWidth(qRound(card_width));
        set_interactive(true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        picture_ = new PictureBox(std::move(picture), palette);
        column->addWidget(picture_);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto* name = new QLabel;
        name->setTextFormat(Qt::PlainText);
        name->setText(qt_text(appcore::templates::text(preview.template_, "name")));
        name->setFont(ui_font(13, 600));
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(name);
        const std::string note = appcore::templates::text(preview.template_, "note");
        // A template without a note gets no second line, so its card is shorter; CardFlow sizes
        // each row by its tallest card.
        if (!note.empty()) {
            auto* line = new ElidedText(qt_text(note), ui_font(13), palette.text_muted.color());
            line->setObjectName(QStringLiteral("template-note"));
            line->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(line);
        }
        column->addLayout(texts);
    }

protected:
    void clicked(QPoint) override { pick_(); }
    void enterEvent(QEnterEvent*) override { picture_->set_hovered(true); }
    void leaveEvent(QEvent*) override { picture_->set_hovered(false); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A widget paints before its children, so this shadow lies under the picture that
        // PictureBox draws on top.
        draw_shadow(painter, QRectF(picture_->geometry()), picture_radius, picture_shadow, shadow_tint);
    }

private:
    std::function<void()> pick_;
    PictureBox* picture_ = nullptr;
};

// The cards in rows as wide as the grid allows, 20 px apart, the rows 22 px
// apart.
class CardFlow : public QWidget {
public:
    CardFlow()
    {
        // The scroll area reads the height from the width only when told.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void add(QWidget* card)
    {
        card->setParent(this);
        cards_.push_back(card);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override
    {
        // Three cards and two gaps as the hint's width make the hint's height that of the
        // three-across layout.
        const int width = 3 * qRound(card_width) + 2 * card_gap;
        return {width, place(width, false)};
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    int per_row(int width) const
    {
        // Counts how many cards fit when each card after the first brings a gap: (width + 20) /
        // (card + 20), at least 1. A width of exactly three cards and two gaps, 3c + 40, gives (3c
        // + 60) / (c + 20) = 3; one pixel less gives 2.
        return std::max(1, (width + card_gap) / (qRound(card_width) + card_gap));
    }

    int place(int width, bool move) const
    {
        // Measuring and placing share this one pass, so heightForWidth and the real layout agree.
        const int columns = per_row(width);
        int y = 0;
        int row_height = 0;
        for (std::size_t at = 0; at < cards_.size(); ++at) {
            const int column = static_cast<int>(at) % columns;
            // A new row starts at each column 0 after the first card, moving down by the tallest
            // card of the row just ended plus 22 px.
            if (column == 0 && at > 0) {
                y += row_height + row_gap;
                row_height = 0;
            }
            QWidget* card = cards_[at];
            const int height = card->sizeHint().height();
            if (move)
                card->setGeometry(column * (qRound(card_width) + card_gap), y, qRound(card_width), height);
            row_height = std::max(row_height, height);
        }
        // The bottom of the last row, or 0 with no cards.
        return cards_.empty() ? 0 : y + row_height;
    }

    std::vector<QWidget*> cards_;
};

// The grid asks for the height of all its cards and gives way to the
// header and footer, scrolling what does not fit.
class GridArea : public QScrollArea {
public:
    explicit GridArea(CardFlow* flow)
        : flow_(flow)
    {
        setObjectName(QStringLiteral("templates-grid"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Three cards and their gaps fill the frame's width exactly; a bar
        // beside them would push the third to the next row. The wheel and the
        // touchpad scroll, as with the overlay bars of the platform's own
        // look.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The flow is resized to the viewport's width, which fires its resizeEvent and places the
        // cards.
        setWidgetResizable(true);
        viewport()->setAutoFillBackground(false);
        setWidget(flow);
        // The frame's colour shows through; setting the widget filled it.
        flow->setAutoFillBackground(false);
    }

    QSize sizeHint() const override
    {
        const int width = frame_width - 2 * frame_padding;
        return {width, flow_->heightForWidth(width)};
    }
    // A zero minimum lets the layout shrink the grid to nothing when the frame is capped, while
    // the header and footer keep their hints.
    QSize minimumSizeHint() const override { return {0, 0}; }

private:
    CardFlow* flow_;
};

// A row with a 1 px line in `divider` along its top.
class Footer : public QWidget {
public:
    explicit Footer(const theme::Palette& palette)
        : divider_(palette.divider)
    {
        setObjectName(QStringLiteral("templates-footer"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Only the top row of pixels is painted; the 16 px top margin below puts the hint and the
        // button under the line.
        painter.fillRect(QRect(0, 0, width(), 1), divider_.color());
    }

private:
    theme::Hsla divider_;
};

QWidget* header(const Contents& contents, const theme::Palette& palette)
{
    auto* widget = new QWidget;
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The theme name fills the "theme" placeholder, or an empty string when there is none.
    const std::string shown_in = appcore::i18n::tf("templates.shown_in", { { "theme", contents.theme_name.value_or("") } });
    column->addWidget(setup::eyebrow(QStringLiteral("%1 \u00B7 %2").arg(tr_key("templates.eyebrow"), qt_text(shown_in)),
        palette));
    column->addWidget(setup::serif_title(tr_key("templates.title"), 30));
    // At most 620 px wide, which the frame always has room for; a fixed
    // size keeps the wrapped lead from squeezing the title above it.
    auto* lead = setup::lead(tr_key("templates.lead"), palette, 14);
    // The height is the lead's wrapped height at 620 px.
    lead->setFixedSize(lead_width, lead->heightForWidth(lead_width));
    column->addWidget(lead);
    // Only the grid gives way when the window is low.
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return widget;
}

QWidget* grid(const Contents& contents, const theme::Palette& palette, OperatorCalls& calls, PictureSource& pictures)
{
    auto* flow = new CardFlow;
    for (std::size_t index = 0; index < contents.previews.size(); ++index) {
        const appcore::TemplatePreview& preview = contents.previews[index];
        const appcore::Template what = preview.template_;
        const bool into_service = contents.into_service;
        // calls is captured by reference, and the template and the target by value; the sheet is
        // closed before the command is dispatched.
        auto pick = [&calls, what, into_service] {
            calls.close_templates();
            if (into_service)
                calls.dispatch(appcore::command::NewFromTemplateIntoService { what });
            else
                calls.dispatch(appcore::command::NewFromTemplate { what });
        };
        // The picture is asked for at picture_size; a null image makes the card show its empty
        // sunken box.
        flow->add(new Card(index, preview, pictures.picture(preview.picture, picture_size, std::nullopt), palette, pick));
    }
    auto* scroll = new GridArea(flow);
    return scroll;
}

QWidget* footer(const theme::Palette& palette, OperatorCalls& calls)
{
    auto* widget = new Footer(palette);
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 16, 0, 0);
    row->setSpacing(16);
    auto* hint = new QLabel;
    hint->setTextFormat(Qt::PlainText);
    hint->setText(tr_key("templates.countdown_hint"));
    hint->setFont(ui_font(12));
    set_text_colour(*hint, palette.text_muted);
    row->addWidget(hint, 0, Qt::AlignVCenter);
    row->addStretch(1);
    auto* close = setup::small_button(QStringLiteral("templates-close"), tr_key("templates.close"), palette);
    close->on_click = [&calls] { calls.close_templates(); };
    row->addWidget(close, 0, Qt::AlignVCenter);
    // The Minimum vertical policy keeps the footer at its hint when the frame is capped.
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return widget;
}

} // namespace

SheetScrim* render(QWidget& root, const Contents& contents, const theme::Palette& palette, OperatorCalls& calls,
    PictureSource& pictures)
{
    auto* scrim = new Scrim(palette, root);
    auto* frame = new Frame(palette);
    frame->column()->addWidget(header(contents, palette));
    // Stretch 1 makes the grid the only part that takes extra height or gives it up.
    frame->column()->addWidget(grid(contents, palette, calls, pictures), 1);
    frame->column()->addWidget(footer(palette, calls));
    scrim->set_frame(frame);
    // Fits once against the scrim's current height; later size changes refit through resizeEvent.
    scrim->fit_frame();
    scrim->show();
    return scrim;
}

} // namespace kelvra::views::templates_sheet
