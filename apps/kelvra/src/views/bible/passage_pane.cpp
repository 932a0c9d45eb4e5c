/*
 * Builds the passage pane afresh from the view model on each call. On one side is a text card of
 * verse rows; on the other is a column holding a header, slide tiles two to a row and the action
 * buttons. WrapPair sets the two side by side or stacks them, depending on width. Every widget is
 * new and owned by its Qt parent. Click handlers capture OperatorCalls by reference and act or
 * dispatch commands, so calls must outlive these widgets. The exported helpers (verse labels, look
 * label and menu, look pick, show now) are plain functions over the view model that the builders
 * here also use.
 */
#include "views/bible/passage_pane.hpp"

#include "views/bible/bible_parts.hpp"
#include "window/kit/icons.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/popup_button.hpp"
#include "window/kit/popup_menu.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/text.hpp"
#include "window/kit/toggles.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <QBoxLayout>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kelvra::views::bible {
namespace {

using appcore::bible_view::BibleScreen;

// A box filled with a rounded colour, dashed when `dashed` is set.
class Card : public QWidget {
public:
    // Paints the fill with fill_rounded on every paint. The dashed outline is optional and uses
    // the same radius.
    Card(const theme::Hsla& fill, std::optional<theme::Hsla> dashed = std::nullopt, double radius = 10)
        : fill_(fill)
        , dashed_(dashed)
        , radius_(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fill_rounded(painter, QRectF(rect()), radius_, fill_);
        if (!dashed_)
            return;
        painter.setPen(QPen(dashed_->color(), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the 1-pixel dashed pen crisp and inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }

private:
    theme::Hsla fill_;
    std::optional<theme::Hsla> dashed_;
    double radius_;
};

// The text card when the passage's text is not there: what the view model
// says of it, or that the translation is missing.
QWidget* notice_row(const appcore::ViewState& view, const theme::Palette& palette)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("bible-notice"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // The row counts as fetching only when the pending text says so. With no pending text at all,
    // it falls back to a warning icon and the missing-translation message.
    const bool fetching = view.pending_text && view.pending_text->fetching;
    const theme::Hsla colour = fetching ? palette.text_muted : palette.warning_text;
    const QString text = view.pending_text ? qt_text(view.pending_text->text) : tr_key("bible.missing_translation");
    // AlignTop keeps the icon beside the first line when the label wraps.
    line->addWidget(new IconView(fetching ? Icon::Cloud : Icon::Warning, 14, colour), 0, Qt::AlignTop);
    QLabel* label = plain_label(text, ui_font(13), colour);
    label->setWordWrap(true);
    line->addWidget(label, 1);
    return row;
}

QWidget* text_card(const appcore::ViewState& view, const theme::Palette& palette)
{
    auto* card = new Card(palette.control.faded(0.6f));
    card->setObjectName(QStringLiteral("bible-text"));
    // This 300 minimum, together with the slides column's 460, sets WrapPair's switch width.
    card->setMinimumWidth(300);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    const std::optional<appcore::bible_view::PassageText>& passage = view.bible.screen.passage;
    // With no passage text, the notice row stands in for the verses and the card keeps its size.
    if (!passage) {
        column->addWidget(notice_row(view, palette));
        column->addStretch(1);
        return card;
    }
    // The header names the translation by its name, or by its abbreviation when the name is empty.
    const std::string& translation = passage->name.empty() ? passage->abbrev : passage->name;
    column->addWidget(plain_label(qt_text(appcore::i18n::tf("bible.text_header", { { "translation", translation } })),
                            ui_font(11, 600), palette.text_muted));
    // The labels are worked out once for all lines, so labels[i] belongs to lines[i] by index.
    const std::vector<QString> labels = verse_labels(passage->lines);
    for (std::size_t i = 0; i < passage->lines.size(); ++i) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("bible-verse-%1").arg(i));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        QLabel* number = plain_label(labels[i], verse_font(10), palette.text_muted);
        number->setObjectName(QStringLiteral("bible-verse-label"));
        // The 1-pixel top margin lowers the 10-pixel number a little beside the 16-pixel verse
        // text.
        number->setContentsMargins(0, 1, 0, 0);
        line->addWidget(number, 0, Qt::AlignTop);
        QLabel* text = plain_label(qt_text(passage->lines[i].text), verse_font(16), palette.text);
        text->setWordWrap(true);
        line->addWidget(text, 1);
        column->addWidget(row);
    }
    column->addStretch(1);
    return card;
}

// One slide of the passage: the picture on the look's colour inside a frame
// that is red while live, grey while live behind logo or black.
class PassageTile : public HoverClick {
public:
    // A present mark makes the tile live. covered means live behind logo or black, which swaps the
    // live colours of the frame and the pill for greyer ones.
    struct Look {
        QImage picture;
        QColor backdrop;
        std::optional<QString> mark; // on the live tile only
        theme::Hsla frame;           // the live tile's frame colour
        bool covered = false;
    };

    PassageTile(std::size_t index, Look look, const theme::Palette& palette)
        : look_(std::move(look))
        , palette_(palette)
    {
        setObjectName(QStringLiteral("bible-slide-%1").arg(index));
        setCursor(Qt::PointingHandCursor);
        setToolTip(tr_key("bible.click_to_show"));
        // An Ignored horizontal policy lets the layout alone decide the width; the height then
        // follows heightForWidth.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setAccessibleName(look_.mark.value_or(QString()));
    }

    bool hasHeightForWidth() const override { return true; }
    // Gives a 16:9 picture inside a 3-pixel frame on every side. For example, width 280 gives (280
    // - 6) * 9 / 16 = 154, plus 6 = 160.
    int heightForWidth(int width) const override { return (width - 6) * 9 / 16 + 6; }
    QSize sizeHint() const override { return { 280, heightForWidth(280) }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool live = look_.mark.has_value();
        // A live tile is filled with the frame colour, and the picture box drawn over it leaves a
        // 3-pixel coloured border.
        if (live)
            fill_rounded(painter, frame, 8, look_.frame);
        // A tile that is not live shows an outline only while hovered.
        if (live || hovered()) {
            painter.setPen(QPen((live ? look_.frame : palette_.border).color(), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(frame, 8, 8);
        }
        // The 3-pixel inset matches the 6 taken off in heightForWidth. Clipping to radius 5 rounds
        // the corners of both the backdrop and the picture.
        const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
        QPainterPath clip;
        clip.addRoundedRect(box, 5, 5);
        // save and restore confine the clip, so the mark pill drawn afterwards is not clipped.
        painter.save();
        painter.setClipPath(clip);
        painter.fillRect(box, look_.backdrop);
        // A null picture leaves the backdrop colour alone in the box.
        if (!look_.picture.isNull())
            painter.drawImage(box, look_.picture);
        painter.restore();
        if (live)
            paint_mark(painter, box);
    }
private:
    void paint_mark(QPainter& painter, const QRectF& box)
    {
        const QFont font = ui_font(11, 700);
        const QFontMetrics metrics(font);
        // The pill is the text advance plus 12 wide (6 on each side) and the font height plus 2
        // tall, set 6 pixels in from the box's top-right corner.
        const double width = metrics.horizontalAdvance(*look_.mark) + 12;
        const double height = metrics.height() + 2;
        const QRectF pill(box.right() - 6 - width, box.top() + 6, width, height);
        fill_rounded(painter, pill, 4, look_.covered ? palette_.screen_chip : palette_.live);
        painter.setFont(font);
        painter.setPen((look_.covered ? palette_.screen_text : palette_.on_live).color());
        painter.drawText(pill, Qt::AlignCenter, *look_.mark);
    }

    Look look_;
    theme::Palette palette_;
};

QColor backdrop_of(const BibleScreen& screen, const theme::Palette& palette)
{
    // Without a scripture look the backdrop is the palette's screen colour; otherwise it is the
    // look's RGBA swatch.
    if (!screen.look)
        return palette.screen.color();
    const auto& [r, g, b, a] = screen.look->swatch;
    return QColor(r, g, b, a);
}

QWidget* slide_grid(OperatorCalls& calls, const PassageContext& context, const theme::Palette& palette)
{
    const appcore::ViewState& view = calls.view();
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("bible-slides"));
    auto* rows = new QVBoxLayout(grid);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    const std::size_t count = view.focused_slides.size();
    QHBoxLayout* row = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        // A new row layout starts at every even index. Since i starts at 0, row is always set
        // before the first tile is added.
        if (i % 2 == 0) {
            row = new QHBoxLayout;
            row->setSpacing(10);
            rows->addLayout(row);
        }
        PassageTile::Look look;
        look.backdrop = backdrop_of(view.bible.screen, palette);
        // A picture is drawn only when a source is given and one exists for this slide, at
        // 576×324, which is 16:9. Otherwise the image stays null.
        if (context.pictures && i < view.focused_pictures.size())
            look.picture = context.pictures->picture(view.focused_pictures[i], QSize(576, 324), on_grid(i));
        // Only the live slide gets a mark and a frame: "live" when nothing covers the screen, or
        // else the behind-black or behind-logo text with a faint frame.
        if (view.live_slide == i) {
            look.covered = context.cover.has_value();
            look.frame = look.covered ? palette.text_faint : palette.live;
            if (!context.cover)
                look.mark = tr_key("grid.live");
            else
                look.mark = tr_key(*context.cover == show::Override::Black ? "grid.behind_black" : "grid.behind_logo");
        }
        auto* tile = new PassageTile(i, std::move(look), palette);
        // The slide index is captured by value; a click triggers that slide, then calls
        // focus_main.
        tile->on_click = [&calls, i] {
            calls.act(appcore::command::Trigger { i });
            calls.focus_main();
        };
        row->addWidget(tile, 1);
    }
    // An odd count means at least one tile, so row is set here. For example, 3 slides leave the
    // second row with one tile and this spacer.
    if (count % 2 == 1) {
        // An empty half, so the last tile keeps the width of the others.
        auto* spacer = new QWidget;
        spacer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(spacer, 1);
    }
    return grid;
}

QWidget* pending_box(const theme::Palette& palette)
{
    // The fill is transparent and the outline border-coloured and dashed. It stands in for the
    // grid while there are no slides.
    auto* box = new Card(theme::Hsla { 0, 0, 0, 0 }, palette.border, 8);
    box->setObjectName(QStringLiteral("bible-pending"));
    box->setFixedHeight(150);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 0, 16, 0);
    QLabel* text = plain_label(tr_key("bible.slides_pending"), ui_font(11), palette.text_faint);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    return box;
}

// The look menu's rows; choosing one picks its look.
std::vector<MenuItem> look_rows(const std::vector<LookItem>& items, OperatorCalls& calls)
{
    std::vector<MenuItem> rows;
    for (const LookItem& item : items) {
        MenuItem row;
        row.separator = item.separator;
        row.label = item.text;
        row.checked = item.ticked;
        if (!item.separator)
            row.action = [&calls, index = item.index] { pick_scripture_look(calls, index); };
        rows.push_back(std::move(row));
    }
    return rows;
}

QWidget* header_row(OperatorCalls& calls, const PassageContext& context, const theme::Palette& palette)
{
    const appcore::ViewState& view = calls.view();
    const BibleScreen& screen = view.bible.screen;
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const std::size_t count = view.focused_slides.size();
    // The count label appears only when there are slides. One slide has its own key; any other
    // count fills {count}, so 3 passes "3".
    if (count > 0) {
        const QString text = count == 1
            ? tr_key("grid.slide_count_one")
            : qt_text(appcore::i18n::tf("grid.slide_count", { { "count", std::to_string(count) } }));
        QLabel* label = plain_label(text, ui_font(11, 600), palette.text_muted);
        label->setObjectName(QStringLiteral("bible-slide-count"));
        row->addWidget(label);
    }
    auto* look = new PopupButtonWidget;
    PopupButton button(QStringLiteral("bible-look"), look_label(screen, context.default_theme_name), palette);
    const std::vector<LookItem> items = look_menu(view, context.default_theme_name);
    // items and palette are copied into the handler, so it still holds them after this function
    // returns; look is the button itself, used to find its window.
    button.on_click = [&calls, items, look, palette] {
        // The menu belongs to the window: a redraw while it is open replaces
        // this header.
        auto* menu = new PopupMenu(QStringLiteral("bible-look-menu"), look_rows(items, calls), palette, {},
            look->window());
        menu->show_at(QCursor::pos());
    };
    look->sync(std::move(button));
    row->addWidget(look);
    row->addStretch(1);
    auto* numbers = new CheckboxWidget;
    Checkbox checkbox(QStringLiteral("verse-numbers"), screen.verse_numbers, palette);
    checkbox.label = tr_key("bible.verse_numbers");
    // Dispatches SetVerseNumbers with the checkbox's new state.
    checkbox.on_change = [&calls](bool on) { calls.dispatch(appcore::command::SetVerseNumbers { on }); };
    numbers->sync(std::move(checkbox));
    row->addWidget(numbers);
    return header;
}

PushButtonWidget* button_widget(PushButton button)
{
    auto* widget = new PushButtonWidget;
    widget->sync(std::move(button));
    return widget;
}

QWidget* button_row(OperatorCalls& calls, const theme::Palette& palette)
{
    const appcore::ViewState& view = calls.view();
    // Show Now exists only while presenting, and then it is the primary button; otherwise Add to
    // program is.
    const bool presenting = calls.presenting();
    const bool no_slides = view.focused_slides.empty();
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(10);
    if (presenting) {
        PushButton show(QStringLiteral("bible-show"), tr_key("bible.show_now"), palette);
        show.primary = true;
        show.hint = QStringLiteral("↩");
        // All three buttons are disabled when there are no slides; Save is also disabled once the
        // passage is saved.
        show.disabled = no_slides;
        show.on_click = [&calls] { show_now(calls); };
        row->addWidget(button_widget(std::move(show)));
    }
    PushButton add(QStringLiteral("bible-add"), tr_key("bible.add_to_program"), palette);
    add.primary = !presenting;
    add.disabled = no_slides;
    // Add and Save go through act, then call focus_main.
    add.on_click = [&calls] {
        calls.act(appcore::command::AddScriptureToService {});
        calls.focus_main();
    };
    row->addWidget(button_widget(std::move(add)));
    const bool saved = view.bible.screen.is_saved;
    PushButton save(QStringLiteral("bible-save"), tr_key(saved ? "bible.passage_saved" : "bible.save_passage"), palette);
    save.disabled = saved || no_slides;
    save.on_click = [&calls] {
        calls.act(appcore::command::SavePassage {});
        calls.focus_main();
    };
    row->addWidget(button_widget(std::move(save)));
    row->addStretch(1);
    return buttons;
}

QWidget* slides_column(OperatorCalls& calls, const PassageContext& context, const theme::Palette& palette)
{
    auto* column_widget = new QWidget;
    column_widget->setObjectName(QStringLiteral("bible-slides-column"));
    // This 460 minimum and the text card's 300 set WrapPair's switch width.
    column_widget->setMinimumWidth(460);
    auto* column = new QVBoxLayout(column_widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(header_row(calls, context, palette));
    // The header and the button row are always present; only the middle switches between the
    // pending box and the grid.
    if (calls.view().focused_slides.empty())
        column->addWidget(pending_box(palette));
    else
        column->addWidget(slide_grid(calls, context, palette));
    column->addWidget(button_row(calls, palette));
    column->addStretch(1);
    return column_widget;
}

// The text card and the slides side by side, or the slides below the text
// when the pane is too narrow for both.
class WrapPair : public QWidget {
public:
    // The switch width is the two minimum widths plus the 20-pixel spacing: for the text card and
    // slides column, 300 + 460 + 20 = 780.
    WrapPair(QWidget* first, QWidget* second)
        : layout_(new QBoxLayout(QBoxLayout::LeftToRight, this))
        , wide_enough_(first->minimumWidth() + second->minimumWidth() + 20)
    {
        setObjectName(QStringLiteral("bible-passage"));
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(20);
        // Stretch 1 on each widget splits the width evenly; AlignTop stops the shorter one being
        // stretched to the other's height.
        layout_->addWidget(first, 1, Qt::AlignTop);
        layout_->addWidget(second, 1, Qt::AlignTop);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // The pair is side by side from wide_enough_ up and stacked below it, so at 779 pixels the
        // text sits above the slides. The direction is set only when it changes.
        const auto direction = width() >= wide_enough_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (layout_->direction() != direction)
            layout_->setDirection(direction);
        QWidget::resizeEvent(event);
    }

private:
    QBoxLayout* layout_;
    int wide_enough_;
};

} // namespace

// Only a line whose chapter differs from the line before gets the chapter prefix, so the first
// line never does. Chapter 3 verses 35 and 36 followed by chapter 4 verse 1 give "35", "36",
// "4:1".
std::vector<QString> verse_labels(const std::vector<appcore::bible_view::VerseLine>& lines)
{
    std::vector<QString> labels;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool new_chapter = i > 0 && lines[i].chapter != lines[i - 1].chapter;
        labels.push_back(new_chapter ? QStringLiteral("%1:%2").arg(lines[i].chapter).arg(lines[i].verse)
                                     : QString::number(lines[i].verse));
    }
    return labels;
}

QString look_label(const BibleScreen& screen, const std::optional<std::string>& default_theme_name)
{
    std::string look;
    // default_look wins over a set look. With neither set, the {look} slot is filled with an empty
    // string.
    if (screen.default_look)
        look = appcore::i18n::tf("bible.look_default", { { "name", default_theme_name.value_or("") } });
    else if (screen.look)
        look = screen.look->name;
    return qt_text(appcore::i18n::tf("bible.look", { { "look", look } }));
}

std::vector<LookItem> look_menu(const appcore::ViewState& view, const std::optional<std::string>& default_theme_name)
{
    const BibleScreen& screen = view.bible.screen;
    std::vector<LookItem> items;
    // The default item comes first and is ticked when the default look is in use. A separator
    // follows, then one item per theme in view.themes order, carrying its index.
    items.push_back({ qt_text(appcore::i18n::tf("bible.look_default", { { "name", default_theme_name.value_or("") } })),
                      screen.default_look, false, std::nullopt });
    items.push_back({ {}, false, true, std::nullopt });
    for (std::size_t i = 0; i < view.themes.size(); ++i) {
        const std::string& name = view.themes[i].second;
        // A theme is ticked only when the default look is off and the current look's name equals
        // the theme's name; two themes with the same name would both be ticked.
        const bool ticked = !screen.default_look && screen.look && screen.look->name == name;
        items.push_back({ qt_text(name), ticked, false, i });
    }
    return items;
}

void pick_scripture_look(OperatorCalls& calls, std::optional<std::size_t> index)
{
    // With no index, the default look is chosen by sending no theme.
    if (!index) {
        calls.dispatch(appcore::command::SetScriptureTheme { std::nullopt });
        return;
    }
    const auto& themes = calls.view().themes;
    // The index is checked against the themes read now, through calls.view(), which may differ
    // from the view the menu was built from.
    if (*index >= themes.size())
        return;
    calls.dispatch(appcore::command::SetScriptureTheme { themes[*index].first });
}

void show_now(OperatorCalls& calls)
{
    const appcore::ViewState& view = calls.view();
    // Does nothing unless a passage is focused and it has at least one slide.
    if (!view.focused_passage || view.focused_slides.empty())
        return;
    if (calls.practice_page())
        calls.act(appcore::command::Trigger { 0 });
    else
        calls.dispatch(appcore::command::Trigger { 0 });
}

QWidget* passage(OperatorCalls& calls, const PassageContext& context, const theme::Palette& palette)
{
    // The text card is passed first, so it sits on the left, or on top when stacked.
    return new WrapPair(text_card(calls.view(), palette), slides_column(calls, context, palette));
}

} // namespace kelvra::views::bible
