/*
 * Builds the side inspector for one program entry. Its parts are a title row; then either a
 * missing-file box, or a media box or large picture with an optional thumbnail strip; then a
 * property card. The notes editor and remove button, made once in the constructor, sit below
 * these. sync runs on each redraw: it resets per-item state when the item changes, keeps asking
 * for the large picture, syncs the notes and remove button, and rebuilds content_ only when the
 * Key of everything shown differs from the last one. Clicks either change InspectorState and call
 * redraw_, or dispatch commands through OperatorCalls; the strip writes its measured width into
 * the state for the next column count.
 */
#include "views/builder/item_inspector.hpp"
#include "views/builder/builder_parts.hpp"

#include "views/arrangement/arrangement.hpp"
#include "views/builder/row_painting.hpp"
#include "views/live/pill.hpp"
#include "views/media/cue_settings.hpp"
#include "views/media/media_title.hpp"

#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/segmented.hpp"
#include "window/kit/text.hpp"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kelvra::views::builder {

namespace {

// Widest that the picture, strip, card and missing box may grow.
constexpr int column_max = 760;
// Sizes asked of PictureSource: large for the main picture, small for the strip and as the main
// picture's fallback.
constexpr QSize large { 1536, 864 };
constexpr QSize small { 576, 324 };

// A label that cuts its one line with an ellipsis to its width.
class CutLabel : public QWidget {
public:
    // The Ignored horizontal policy lets layouts shrink the label below its text; the height is
    // one font line plus 2 px.
    CutLabel(QString text, int px, int weight, const theme::Hsla& colour, QWidget* parent)
        : QWidget(parent)
        , text_(std::move(text))
        , font_(ui_font(px, weight))
        , colour_(colour)
    {
        setMinimumWidth(0);
        setFixedHeight(QFontMetrics(font_).height() + 2);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font_);
        painter.setPen(colour_.color());
        // Elides at paint time against the current width, so a resize needs no new text.
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetrics(font_).elidedText(text_, Qt::ElideRight, width()));
    }

private:
    QString text_;
    QFont font_;
    theme::Hsla colour_;
};

// Returns a PushButtonWidget already synced with a PushButton built from these arguments; click is
// moved into it.
PushButtonWidget* button(const QString& id, const QString& text, float height, const theme::Palette& palette,
    std::function<void()> click, QWidget* parent, bool primary = false, bool danger = false)
{
    auto* widget = new PushButtonWidget(parent);
    widget->setObjectName(id);
    PushButton b(id, text, palette);
    b.height = height;
    b.primary = primary;
    b.danger = danger;
    b.on_click = std::move(click);
    widget->sync(b);
    return widget;
}

// An icon in a box of its own size.
class IconBox : public QWidget {
public:
    // fill, when given, is a rounded square of the given radius behind the icon.
    IconBox(Icon icon, int size, int icon_size, theme::Hsla colour, std::optional<theme::Hsla> fill, double radius,
        QWidget* parent)
        : QWidget(parent)
        , icon_(icon)
        , icon_size_(icon_size)
        , colour_(colour)
        , fill_(fill)
        , radius_(radius)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (fill_)
            fill_rounded(painter, rect(), radius_, *fill_);
        // Centres the icon on both axes using the width, which matches the height because the size
        // is fixed square; with size 40 and icon 20, at is 10.
        const double at = (width() - icon_size_) / 2.0;
        paint_icon(painter, icon_, QRectF(at, at, icon_size_, icon_size_), colour_);
    }

private:
    Icon icon_;
    int icon_size_;
    theme::Hsla colour_;
    std::optional<theme::Hsla> fill_;
    double radius_;
};

// A 16:9 box as wide as it may be, at most the column's width.
class FrameBox : public QWidget {
public:
    // Expands across the column up to column_max and asks layouts for a height derived from its
    // width.
    FrameBox(QWidget* parent)
        : QWidget(parent)
    {
        setMaximumWidth(column_max);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Integer 16:9 height: a 760 px width gives 427, since 6840 / 16 rounds down.
    int heightForWidth(int width) const override { return width * 9 / 16; }
    // Size used before any width is known.
    QSize sizeHint() const override { return { 480, 270 }; }
};

// The large picture of the shown slide: the 1536 × 864 picture when the
// cache has it, else the smaller one the strip shares.
class PictureBox : public FrameBox {
public:
    // picture passes at most one of spec and page: a spec for rendered slides, a page path for
    // deck pages.
    PictureBox(PictureSource& pictures, std::optional<appcore::PictureSpec> spec, std::optional<std::string> page,
        std::size_t index, const theme::Palette& palette, QWidget* parent)
        : FrameBox(parent)
        , pictures_(pictures)
        , spec_(std::move(spec))
        , page_(std::move(page))
        , index_(index)
        , palette_(palette)
    {
        setObjectName(QStringLiteral("program-inspector-picture"));
    }

protected:
    // Clips to a rounded rect, fills with the screen colour (black for deck pages), stretches the
    // image over the whole box, then draws the border with clipping off.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath clip;
        clip.addRoundedRect(r, 10, 10);
        painter.setClipPath(clip);
        painter.fillRect(rect(), page_ ? QColor(Qt::black) : palette_.screen.color());
        QImage image;
        if (spec_) {
            // Tries the large image first and falls back to the small one when it is null; every
            // paint asks again, so the large image is drawn once PictureSource returns it.
            image = pictures_.picture(*spec_, large, std::nullopt);
            if (image.isNull())
                image = pictures_.picture(*spec_, small, std::nullopt);
        } else if (page_) {
            image = pictures_.thumbnail(*page_);
        }
        // The no-slides text is drawn only when there is neither a spec nor a page; a spec or page
        // whose image is still null leaves only the fill.
        if (!image.isNull()) {
            painter.drawImage(rect(), image);
        } else if (!spec_ && !page_) {
            // A slide whose picture is still being drawn shows the bare screen.
            painter.setFont(ui_font(13, 500));
            painter.setPen(palette_.screen_text.faded(0.6F).color());
            painter.drawText(rect(), Qt::AlignCenter, tr_key("readiness.no_slides"));
        }
        painter.setClipping(false);
        painter.setPen(palette_.border.color());
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(r, 10, 10);
    }

private:
    PictureSource& pictures_;
    std::optional<appcore::PictureSpec> spec_;
    std::optional<std::string> page_;
    std::size_t index_;
    theme::Palette palette_;
};

// The black box of a clip with its kind in the middle.
class MediaBox : public FrameBox {
public:
    MediaBox(Icon icon, QWidget* parent)
        : FrameBox(parent)
        , icon_(icon)
    {
        setObjectName(QStringLiteral("program-inspector-media"));
    }

protected:
    // A black rounded fill with a 44 px half-white icon at the centre.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fill_rounded(painter, rect(), 10, theme::Hsla { 0, 0, 0, 1 });
        const QPointF mid = rect().center();
        paint_icon(painter, icon_, QRectF(mid.x() - 22, mid.y() - 22, 44, 44), theme::Hsla { 0, 0, 1, 0.5F });
    }

private:
    Icon icon_;
};

// The strip's thumbnails, painted for the rows in view only.
class StripCells : public QWidget {
public:
    // Cells are 120 × 71 thumbnails with 6 px between them, so column c starts at c × 126 and row
    // r at r × 77.
    static constexpr int pitch = 126;
    static constexpr int row_height = 77;

    StripCells(PictureSource& pictures, const appcore::ViewState& view, const Shown& shown, std::size_t selected,
        std::size_t columns, const theme::Palette& palette, std::function<void(std::size_t)> pick, QWidget* parent)
        : QWidget(parent)
        , pictures_(pictures)
        , specs_(view.focused_pictures)
        , pages_(view.deck ? view.deck->images : std::vector<std::filesystem::path> {})
        , shown_(shown)
        , selected_(selected)
        , columns_(columns)
        , palette_(palette)
        , pick_(std::move(pick))
    {
        setObjectName(QStringLiteral("program-inspector-strip"));
        setCursor(Qt::PointingHandCursor);
        // Ceiling division: 13 slides in 4 columns give 4 rows, 308 px tall. columns must be
        // nonzero.
        const std::size_t rows = (shown.slide_count + columns - 1) / columns;
        setFixedHeight(static_cast<int>(rows) * row_height);
    }

    // Called when laid out again, so the scroll area can scroll.
    std::function<void()> laid_out;

    // The cell of slide `i`.
    QRect cell(std::size_t i) const
    {
        // Slide 7 with 4 columns is row 1, column 3, giving QRect(378, 77, 120, 71).
        const auto row = static_cast<int>(i / columns_);
        const auto column = static_cast<int>(i % columns_);
        return { column * pitch, row * row_height, 120, 71 };
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Paints only the rows that cross the exposed rect, skipping indexes past slide_count in
        // the last row.
        const int first = std::max(0, event->rect().top() / row_height);
        const int last = event->rect().bottom() / row_height;
        for (int row = first; row <= last; ++row)
            for (std::size_t column = 0; column < columns_; ++column) {
                const std::size_t i = static_cast<std::size_t>(row) * columns_ + column;
                if (i < shown_.slide_count)
                    paint_cell(painter, i);
            }
    }

    // Calls laid_out after each resize, so a pending scroll can run once the real height is known.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (laid_out)
            laid_out();
    }

    // Hit-tests every cell on release; the 6 px gaps belong to no cell, so a click there picks
    // nothing.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        for (std::size_t i = 0; i < shown_.slide_count; ++i)
            if (cell(i).contains(event->position().toPoint())) {
                pick_(i);
                return;
            }
    }

private:
    void paint_cell(QPainter& painter, std::size_t i)
    {
        const QRect c = cell(i);
        // The selected cell gets a 2 px accent ring just inside its bounds.
        if (i == selected_) {
            painter.setPen(QPen(palette_.accent.color(), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(c).adjusted(1, 1, -1, -1), 7, 7);
        }
        const QRect thumb = c.adjusted(4, 4, -4, -4);
        QPainterPath clip;
        clip.addRoundedRect(thumb, 4, 4);
        painter.save();
        painter.setClipPath(clip);
        painter.fillRect(thumb, shown_.deck_pages ? QColor(Qt::black) : palette_.screen.color());
        QImage image;
        // Deck pages come from pages_ by path and other slides from specs_ at the small size; an
        // index past either list leaves the cell filled but without an image.
        if (shown_.deck_pages && i < pages_.size())
            image = pictures_.thumbnail(pages_[i].string());
        else if (!shown_.deck_pages && i < specs_.size())
            image = pictures_.picture(specs_[i], small, on_grid(i));
        if (!image.isNull())
            painter.drawImage(thumb, image);
        const QString number = QString::number(i + 1);
        const QFont font = ui_font(10, 600);
        const int w = QFontMetrics(font).horizontalAdvance(number) + 8;
        // Puts the badge 4 px from the thumbnail's right and 3 px from its bottom; the +1 allows
        // for QRect's right and bottom being inclusive.
        const QRect badge(thumb.right() - 4 - w + 1, thumb.bottom() - 3 - 14 + 1, w, 14);
        fill_rounded(painter, badge, 3, theme::Hsla { 0, 0, 1, 0.18F });
        painter.setFont(font);
        painter.setPen(palette_.screen_text.color());
        painter.drawText(badge, Qt::AlignCenter, number);
        // Restores the state saved before clipping, so the next cell's selection ring is not
        // clipped.
        painter.restore();
    }

    PictureSource& pictures_;
    std::vector<appcore::PictureSpec> specs_;
    std::vector<std::filesystem::path> pages_;
    Shown shown_;
    std::size_t selected_;
    std::size_t columns_;
    theme::Palette palette_;
    std::function<void(std::size_t)> pick_;
};

// Measures the strip's width and asks for a redraw when it changes.
class StripArea : public QScrollArea {
public:
    StripArea(InspectorState& state, std::function<void()> redraw, QWidget* parent)
        : QScrollArea(parent)
        , state_(state)
        , redraw_(std::move(redraw))
    {
    }
    // Brings `cell` into view as soon as the strip's size allows it.
    void scroll_to(QRect cell)
    {
        // Stores the target and tries at once; if the layout is not ready, later resizes of the
        // area or the cells retry it.
        target_ = cell;
        try_scroll();
    }
    void try_scroll()
    {
        if (!target_)
            return;
        // A target that already fits in the viewport needs no scroll range; otherwise a maximum of
        // zero means the content has no height to scroll yet.
        const bool fits = target_->bottom() < viewport()->height();
        if (verticalScrollBar()->maximum() == 0 && !fits)
            return; // not laid out yet
        // The vertical margin of half the cell plus 6 px shows the whole cell with some space
        // around it; clearing the target keeps later resizes from pulling the view back.
        ensureVisible(target_->center().x(), target_->center().y(), 0, target_->height() / 2 + 6);
        target_.reset();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        try_scroll();
        // A width change of more than half a pixel is stored and queues a redraw, so the next sync
        // builds the strip with the new column count; queuing keeps the rebuild out of this resize
        // event.
        const auto measured = static_cast<float>(viewport()->width());
        if (std::abs(measured - state_.strip_width) > 0.5F) {
            state_.strip_width = measured;
            QMetaObject::invokeMethod(this, [redraw = redraw_] { redraw(); }, Qt::QueuedConnection);
        }
    }

private:
    InspectorState& state_;
    std::function<void()> redraw_;
    std::optional<QRect> target_;
};

}

// Counts a deck's pages, or otherwise the focused pictures, and clamps the selected slide to the
// last one. For example, slide 9 with 4 slides gives 3, and with 0 slides max(0, 1) - 1 is 0.
Shown shown_of(const appcore::ViewState& view, std::size_t selected_slide)
{
    Shown shown;
    shown.media = view.media.focused;
    if (view.deck) {
        shown.file = view.deck->source_name;
        shown.deck_pages = true;
        shown.slide_count = view.deck->images.size();
    } else {
        shown.slide_count = view.focused_pictures.size();
    }
    shown.slide = std::min(selected_slide, std::max<std::size_t>(shown.slide_count, 1) - 1);
    // auto_advance stays empty when the view has none for the focused item, and card then shows no
    // loop row.
    if (view.focused_auto_advance)
        shown.auto_advance = view.focused_auto_advance->first;
    shown.item = view.focused_id;
    return shown;
}

// Only non-deck slides that fall inside focused_pictures have a spec.
std::optional<appcore::PictureSpec> shown_picture(const appcore::ViewState& view, const Shown& shown)
{
    if (shown.deck_pages || shown.slide >= view.focused_pictures.size())
        return std::nullopt;
    return view.focused_pictures[shown.slide];
}

// Shows a check or warning icon and the readiness text, both in the colour of the look's tone.
QWidget* status_line(Readiness readiness, const theme::Palette& palette, QWidget* parent)
{
    const BadgeLook look = status_look(readiness);
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const theme::Hsla colour = tone_colour(look.tone, palette);
    row->addWidget(new IconBox(look.mark == Mark::Check ? Icon::Check : Icon::Warning, 12, 12, colour, std::nullopt, 0, line));
    row->addWidget(label(tr_key(look.key), 13, 400, colour, line), 1);
    return line;
}

// Builds only the parts that last across rebuilds: the notes editor, reparented here, and the
// remove row. rebuild inserts each new content_ above them.
ItemInspector::ItemInspector(OperatorCalls& calls, PictureSource& pictures, InspectorState& state,
    EntryNotesEditor& notes, media::MediaTitle& title, std::function<void()> redraw, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
    , pictures_(pictures)
    , state_(state)
    , notes_(notes)
    , title_(title)
    , redraw_(std::move(redraw))
{
    setObjectName(QStringLiteral("program-item-inspector"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    notes_.setParent(this);
    column_->addWidget(&notes_);
    remove_row_ = new QWidget(this);
    auto* remove_line = new QHBoxLayout(remove_row_);
    remove_line->setContentsMargins(0, 4, 0, 0);
    remove_ = new PushButtonWidget(remove_row_);
    remove_->setObjectName(QStringLiteral("program-inspector-remove"));
    remove_line->addWidget(remove_);
    remove_line->addStretch(1);
    column_->addWidget(remove_row_);
}

// Leaves sidebar tab 2 for tab 1 first, then focuses the entry, moves focus to the main view and
// enters edit mode, in that order.
void ItemInspector::edit_entry(std::size_t entry)
{
    if (calls_.sidebar_tab() == 2)
        calls_.navigate(Navigation::to_tab(1));
    calls_.act(appcore::command::FocusEntry { entry });
    calls_.focus_main();
    calls_.dispatch(appcore::command::EnterEdit {});
}

void ItemInspector::sync(const ProgramRow& row, const Themes& themes, const theme::Palette& palette)
{
    // A new item resets the slide selection and closes the order editor, so neither carries over
    // from the previous item.
    if (row.item != state_.inspected) {
        state_.inspected = row.item;
        state_.selected_slide = 0;
        state_.editing_order = false;
    }
    // shown comes from the live view rather than the row, so the selected slide is clamped against
    // what the view holds now.
    const Shown shown = shown_of(calls_.view(), state_.selected_slide);
    // Asked on every drawing: the large picture is made while it shows.
    const bool pictured = row.kind != EntryKind::Missing && row.kind != EntryKind::Video && row.kind != EntryKind::Audio;
    // Video, audio and missing rows pass std::nullopt with the large size.
    pictures_.want_large(pictured ? shown_picture(calls_.view(), shown) : std::nullopt, large);
    // Key collects everything the built content depends on, including the strip's column count
    // from the last measured width, so a width change also forces a rebuild.
    Key key { row, themes, shown, state_.editing_order, strip_columns(state_.strip_width), palette };
    const bool missing = row.kind == EntryKind::Missing;
    // Missing rows hide the notes and the remove row; their remove button is in the missing box
    // instead.
    if (!missing)
        notes_.sync(row, palette);
    notes_.setVisible(!missing);
    remove_row_->setVisible(!missing);
    // The remove button is re-synced on every call, even when the content is kept, so its click
    // uses the row's current index.
    PushButton remove(QStringLiteral("program-inspector-remove"), tr_key("menu.program.remove"), palette);
    remove.height = 26;
    remove.danger = true;
    remove.on_click = [this, entry = static_cast<std::size_t>(row.index)] {
        calls_.dispatch(appcore::command::RemoveEntry { entry });
    };
    remove_->sync(remove);
    // With the same key the widgets are kept and only repainted, which lets thumbnails and the
    // large picture appear as they become available.
    if (key_ == key) {
        if (content_)
            content_->update();
        return;
    }
    key_ = key;
    rebuild(row, themes, shown, palette);
}

// Replaces content_ with a freshly built one: the title row, then the missing box, or the media
// box, or the picture plus a strip when there is more than one slide, and for present entries the
// card.
void ItemInspector::rebuild(const ProgramRow& row, const Themes& themes, const Shown& shown, const theme::Palette& palette)
{
    if (content_) {
        // The cue settings give the clip's title field back as they go: at
        // once, so that the new settings keep it. Their own clicks never
        // redraw the inspector at once, so none of them is running now.
        // (Not a QObject class of its own: found by its C++ type.)
        for (QWidget* child : content_->findChildren<QWidget*>())
            if (auto* settings = dynamic_cast<media::CueSettings*>(child)) {
                delete settings;
                break;
            }
        retire(content_);
    }
    // The shared title widget is taken back by this inspector and hidden before the new content is
    // built; card shows it again only for media rows with cue settings.
    title_.setParent(this);
    title_.hide();
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(title_row(row, palette));
    if (row.kind == EntryKind::Missing) {
        column->addWidget(missing_box(row, palette));
    } else {
        if (row.kind == EntryKind::Video || row.kind == EntryKind::Audio)
            column->addWidget(new MediaBox(kind_icon(row.kind), content_));
        else {
            column->addWidget(picture(row, shown, palette));
            if (shown.slide_count > 1)
                column->addWidget(strip(shown, palette));
        }
        column->addWidget(card(row, themes, shown, palette));
    }
    // Index 0 places the content above the notes editor and the remove row.
    column_->insertWidget(0, content_);
}

QWidget* ItemInspector::title_row(const ProgramRow& row, const theme::Palette& palette)
{
    auto* line = new QWidget(content_);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // A 40 px box with a 20 px kind icon over a faint fill in the text colour.
    layout->addWidget(new IconBox(kind_icon(row.kind), 40, 20, palette.text_muted, palette.text.faded(0.06F), 9, line));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new CutLabel(q(row.title), 20, 700, palette.text, line);
    title->setObjectName(QStringLiteral("program-inspector-title"));
    texts->addWidget(title);
    auto* meta = new CutLabel(q(inspector_meta(row)), 11, 400, palette.text_muted, line);
    meta->setObjectName(QStringLiteral("program-inspector-meta"));
    texts->addWidget(meta);
    layout->addLayout(texts, 1);
    // Only songs and presentations get an edit button.
    if (row.kind == EntryKind::Song || row.kind == EntryKind::Presentation)
        layout->addWidget(button(QStringLiteral("program-inspector-edit"), tr_key("program.inspector.edit"), 32, palette,
            [this, entry = static_cast<std::size_t>(row.index)] { edit_entry(entry); }, line));
    return line;
}

QWidget* ItemInspector::missing_box(const ProgramRow& row, const theme::Palette& palette)
{
    auto* box = new Box(palette.warning_bg, std::nullopt, 10, content_);
    box->setObjectName(QStringLiteral("program-inspector-missing"));
    box->setMaximumWidth(column_max);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new IconBox(Icon::Warning, 14, 14, palette.warning_text, std::nullopt, 0, box));
    header->addWidget(label(tr_key("readiness.file_missing"), 13, 600, palette.warning_text, box), 1);
    column->addLayout(header);
    // The detail text appears only when the row carries one, and the relink button only when
    // row.missing is set; remove is always added.
    if (row.missing_text) {
        auto* detail = label(q(*row.missing_text), 13, 400, palette.text, box);
        detail->setWordWrap(true);
        column->addWidget(detail);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    const auto entry = static_cast<std::size_t>(row.index);
    if (row.missing)
        buttons->addWidget(button(QStringLiteral("program-inspector-relink"), tr_key("program.relink"), 32, palette,
            [this, entry] {
                // Relink reads the clipboard: blank text shows a toast and sends nothing;
                // otherwise the text is pasted into the entry and the view's focused id is then
                // passed to set_pasted_song.
                const QString text = QApplication::clipboard()->text();
                if (text.trimmed().isEmpty()) {
                    calls_.show_toast(tr_key("toast.clipboard_empty").toStdString());
                    return;
                }
                calls_.dispatch(appcore::command::PasteIntoEntry { entry, text.toStdString() });
                calls_.set_pasted_song(calls_.view().focused_id);
            },
            box, true));
    buttons->addWidget(button(QStringLiteral("program-inspector-remove-missing"), tr_key("menu.program.remove"), 32,
        palette, [this, entry] { calls_.dispatch(appcore::command::RemoveEntry { entry }); }, box));
    buttons->addStretch(1);
    column->addLayout(buttons);
    return box;
}

// A deck page path is passed only when the slide index falls inside the deck's images.
QWidget* ItemInspector::picture(const ProgramRow&, const Shown& shown, const theme::Palette& palette)
{
    const appcore::ViewState& view = calls_.view();
    std::optional<std::string> page;
    if (shown.deck_pages && view.deck && shown.slide < view.deck->images.size())
        page = view.deck->images[shown.slide].string();
    return new PictureBox(pictures_, shown_picture(view, shown), page, shown.slide, palette, content_);
}

QWidget* ItemInspector::strip(const Shown& shown, const theme::Palette& palette)
{
    // Uses the same column count that went into the Key, so the strip matches the key it was built
    // for.
    const std::size_t columns = strip_columns(state_.strip_width);
    auto* area = new StripArea(state_, redraw_, content_);
    area->setObjectName(QStringLiteral("program-inspector-strip-area"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setMaximumWidth(column_max);
    // The cells widget resizes to the area's width, and the transparent backgrounds let the card
    // behind show through.
    area->setWidgetResizable(true);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* cells = new StripCells(pictures_, calls_.view(), shown, state_.selected_slide, columns, palette,
        [this](std::size_t i) {
            // Picking a slide stores it and redraws; the next sync sees a new Key and rebuilds
            // with the new selection.
            state_.selected_slide = i;
            redraw_();
        },
        area);
    area->setWidget(cells);
    const std::size_t rows = (shown.slide_count + columns - 1) / columns;
    // At most three rows (231 px) are visible; further rows scroll.
    area->setFixedHeight(static_cast<int>(std::min<std::size_t>(rows, 3)) * StripCells::row_height);
    const std::pair scroll_key { shown.item, shown.slide };
    // Scrolls only when the item or slide differs from the pair last scrolled to; laid_out retries
    // once the cells have their size.
    if (state_.scrolled_for != scroll_key) {
        state_.scrolled_for = scroll_key;
        area->scroll_to(cells->cell(shown.slide));
        cells->laid_out = [area] { area->try_scroll(); };
    }
    return area;
}

QWidget* ItemInspector::card(const ProgramRow& row, const Themes& themes, const Shown& shown, const theme::Palette& palette)
{
    auto* card = new Box(palette.panel, palette.border, 10, content_);
    card->setObjectName(QStringLiteral("program-inspector-card"));
    card->setMaximumWidth(column_max);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    bool first = true;
    // add_row places a 1 px divider before every row but the first.
    auto add_row = [&](QWidget* widget) {
        if (!first) {
            auto* divider = new QWidget(card);
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1;").arg(palette.divider.color().name(QColor::HexArgb)));
            column->addWidget(divider);
        }
        column->addWidget(widget);
        first = false;
    };
    // property lays out a 104 px caption, a stretching value and an optional trailing widget,
    // reparenting both into the line; that is why values may be created without a parent.
    auto property = [&](const QString& name, QWidget* value, QWidget* trailing) {
        auto* line = new QWidget(card);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(14, 11, 14, 11);
        layout->setSpacing(12);
        auto* caption = label(name, 13, 400, palette.text_muted, line);
        caption->setFixedWidth(104);
        layout->addWidget(caption, 0, Qt::AlignTop);
        value->setParent(line);
        layout->addWidget(value, 1, Qt::AlignTop);
        if (trailing) {
            trailing->setParent(line);
            layout->addWidget(trailing, 0, Qt::AlignTop);
        }
        add_row(line);
    };
    const auto entry = static_cast<std::size_t>(row.index);

    // Song rows show the full order, a changed note when row.order_changed is set, and a toggle;
    // while editing, the arrangement editor is added as a row of its own.
    if (row.kind == EntryKind::Song) {
        auto* order = new QWidget;
        auto* order_column = new QVBoxLayout(order);
        order_column->setContentsMargins(0, 0, 0, 0);
        order_column->setSpacing(4);
        auto* order_text = label(q(full_order(row.order)), 13, 400, palette.text, order);
        order_text->setObjectName(QStringLiteral("program-inspector-order-text"));
        order_text->setWordWrap(true);
        order_column->addWidget(order_text);
        if (row.order_changed) {
            auto* changed = label(tr_key("program.changed_for_service"), 11, 400, palette.warning, order);
            changed->setObjectName(QStringLiteral("program-inspector-order-changed"));
            order_column->addWidget(changed);
        }
        // The toggle flips editing_order and redraws; editing_order is part of Key, so the card is
        // rebuilt with or without the editor.
        auto* toggle = button(QStringLiteral("program-inspector-order"),
            tr_key(state_.editing_order ? "program.inspector.done" : "program.inspector.edit"), 24, palette,
            [this] {
                state_.editing_order = !state_.editing_order;
                redraw_();
            },
            nullptr);
        property(tr_key("program.inspector.order"), order, toggle);
        if (state_.editing_order)
            add_row(arrangement::entry_arrangement_editor(row, palette, QPointer<QObject>(this), calls_, card));
    }
    // The look row appears only when the row has a theme name; an overridden theme is shown in the
    // warning colour.
    if (row.theme_name) {
        auto* look = new PillWidget;
        look->setObjectName(QStringLiteral("program-theme-%1").arg(entry));
        Pill p;
        p.id = look->objectName();
        p.text = q(*row.theme_name);
        p.text_colour = row.theme_overridden ? palette.warning : palette.text;
        p.font_px = 12;
        p.fill = palette.control;
        p.hover_fill = palette.control_hover;
        p.height = 26;
        p.gap = 6;
        p.pad_left = 10;
        p.pad_right = 10;
        p.radius = 6;
        p.trailing_icon = Icon::ChevronDown;
        p.trailing_colour = palette.text_muted;
        p.trailing_size = 9;
        p.tooltip = tr_key("program.theme_tooltip");
        ThemeMenu shown_menu { entry, row.item, themes };
        const auto entries = theme_entries(row, themes);
        // The menu is rebuilt on each click from the entries captured when the card was built; a
        // chosen entry runs pick_theme against the view's current themes and program, and
        // dispatches only when a command comes back.
        p.on_click = [this, look, shown_menu, entries] {
            QMenu menu(look);
            for (const ThemeEntry& one : entries) {
                QAction* action = menu.addAction(q(one.label));
                action->setCheckable(true);
                action->setChecked(one.checked);
                QObject::connect(action, &QAction::triggered, this, [this, shown_menu, index = one.index] {
                    if (auto command = pick_theme(shown_menu, index, calls_.view().themes, calls_.view().program))
                        calls_.dispatch(*command);
                });
            }
            const QPoint cursor = look->mapFromGlobal(QCursor::pos());
            // Opens at the cursor when it is over the pill, or else at the pill's bottom-left
            // corner; show_menu, when set, is used in place of exec.
            const QPoint at = look->mapToGlobal(look->rect().contains(cursor) ? cursor : look->rect().bottomLeft());
            if (show_menu)
                show_menu(menu, at);
            else
                menu.exec(at);
        };
        look->sync(p);
        auto* holder = new QWidget;
        auto* holder_layout = new QHBoxLayout(holder);
        holder_layout->setContentsMargins(0, 0, 0, 0);
        holder_layout->addWidget(look);
        holder_layout->addStretch(1);
        property(tr_key("program.inspector.look"), holder, nullptr);
    }
    // The file row with a re-import button appears only for decks whose view has a source name.
    if (row.kind == EntryKind::Deck && shown.file) {
        auto* file = new CutLabel(q(*shown.file), 13, 400, palette.text, nullptr);
        property(tr_key("program.inspector.file"), file,
            button(QStringLiteral("program-inspector-reimport"), tr_key("deck.reimport"), 24, palette,
                [this] { calls_.reimport_deck(); }, nullptr));
    }
    // The loop row appears for presentations and decks with an item id and an auto-advance value;
    // segment 0 is off, followed by 5, 10, 20 and 30 seconds.
    if ((row.kind == EntryKind::Presentation || row.kind == EntryKind::Deck) && shown.item && shown.auto_advance) {
        auto* loop = new QWidget;
        auto* loop_column = new QVBoxLayout(loop);
        loop_column->setContentsMargins(0, 0, 0, 0);
        loop_column->setSpacing(6);
        auto* picker = new SegmentedWidget(loop);
        picker->setObjectName(QStringLiteral("program-inspector-loop"));
        std::vector<QString> labels { tr_key("grid.loop_off") };
        for (const int secs : { 5, 10, 20, 30 })
            labels.push_back(q(appcore::i18n::tf("grid.loop_secs", { { "secs", std::to_string(secs) } })));
        Segmented s(QStringLiteral("program-inspector-loop"), labels, palette);
        s.selected = loop_segment(*shown.auto_advance);
        // Captures the item id, so the change goes to the item rather than to a row index.
        s.on_change = [this, item = *shown.item](std::size_t segment) {
            calls_.dispatch(appcore::command::SetAutoAdvance { item, loop_secs(segment) });
        };
        picker->sync(s);
        loop_column->addWidget(picker);
        auto* loop_note = note(tr_key("program.loop_note"), palette);
        loop_note->setParent(loop);
        loop_note->setWordWrap(true);
        loop_column->addWidget(loop_note);
        property(tr_key("grid.loop"), loop, nullptr);
    }
    // Cue settings appear for video and audio rows with focused media; they take the shared title
    // widget, which is shown and synced here first.
    if ((row.kind == EntryKind::Video || row.kind == EntryKind::Audio) && shown.media) {
        auto* block = new QWidget(card);
        auto* block_layout = new QVBoxLayout(block);
        block_layout->setContentsMargins(14, 12, 14, 12);
        auto* settings = new media::CueSettings(calls_, title_, block);
        settings->setMaximumWidth(640);
        title_.show();
        title_.sync(palette);
        settings->sync(entry, row.kind == EntryKind::Audio, shown.media->cue, palette);
        block_layout->addWidget(settings);
        add_row(block);
    }
    // Status is always the last row of the card.
    property(tr_key("program.inspector.status"), status_line(row.readiness, palette, nullptr), nullptr);
    return card;
}

}
