/*
 * Turns a TileInput into one painted slide tile. sync works out the marks, the accessible name and
 * the size once, so painting only reads stored state. paintEvent draws the frame, then the picture
 * clipped to a rounded 16:9 box, then the corner tags. A click reports the slide index through the
 * trigger action, and a deck slide's context menu reports a stage-only toggle through
 * set_stage_only. The scaled picture is cached per tile and rebuilt only when the source image or
 * the fitted size changes.
 */
#include "views/live/slide_tile.hpp"

#include "window/kit/icons.hpp"
#include "views/live/live_format.hpp"
#include "views/live/pill.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kelvra::views {
namespace {

constexpr int mark_inset = 6;
constexpr int mark_gap = 4;
constexpr int tag_height = 16;
// tile_name counts this limit in Unicode characters and appends an ellipsis after it.
constexpr std::size_t name_line_limit = 60;

// A stage-only slide's box: a very dark grey instead of the screen colour.
constexpr theme::Hsla hidden_box{0, 0, 0.102f, 1};
// Fills the box behind deck images, and colours the text of tags drawn on the highlight or warning
// fill.
constexpr theme::Hsla black{0, 0, 0, 1};

// A fill with zero alpha draws no background. pad sits on both sides of the text, and an icon adds
// a 10 px glyph plus a 3 px gap.
struct Tag {
    QString text;
    theme::Hsla fill{0, 0, 0, 0};
    theme::Hsla text_colour;
    int weight = 700;
    int pad = 6;
    Icon icon = Icon::None;
};

// Example: pad 6 and text 40 px wide give 52; with an icon the width is 65.
int tag_width(const Tag& tag)
{
    int width = 2 * tag.pad + text_width(ui_font(11, tag.weight), {tag.text});
    if (tag.icon != Icon::None)
        width += 10 + 3;
    return width;
}

void paint_tag(QPainter& painter, const Tag& tag, int x, int y)
{
    const QRectF box(x, y, tag_width(tag), tag_height);
    if (tag.fill.a > 0)
        fill_rounded(painter, box, 4, tag.fill);
    int text_x = x + tag.pad;
    if (tag.icon != Icon::None) {
        // The 10 px icon is centred in the 16 px tag, 3 px from its top.
        paint_icon(painter, tag.icon, QRectF(text_x, y + (tag_height - 10) / 2.0, 10, 10), tag.text_colour);
        text_x += 10 + 3;
    }
    painter.setFont(ui_font(11, tag.weight));
    painter.setPen(tag.text_colour.color());
    // The text box runs from after the left pad and icon to the tag's right edge, so the right pad
    // stays as trailing room.
    draw_text(painter, QRect(text_x, y, x + static_cast<int>(box.width()) - text_x, tag_height), Qt::AlignLeft | Qt::AlignVCenter, {tag.text});
}

QString trimmed_utf8(const std::string& text)
{
    return qt_text(text).trimmed();
}

} // namespace

// has_note needs the slide's trimmed notes to be non-empty and, when the entry has a stage note,
// to differ from it after trimming: notes "  Key " against an entry note "Key" show no mark. Live
// tiles get a filled frame, faint when covered by logo or black. For live tiles the hover border
// repeats that frame; otherwise it is the highlight for stage-only slides and the ghost colour for
// the rest. Only non-live stage-only tiles are dashed.
TileMarks tile_marks(const TileInput& input, const theme::Palette& palette)
{
    TileMarks marks;
    if (input.slide.notes) {
        const QString note = trimmed_utf8(*input.slide.notes);
        const QString stage_note = input.entry_stage_note ? trimmed_utf8(*input.entry_stage_note) : QString();
        marks.has_note = !note.isEmpty() && (!input.entry_stage_note || note != stage_note);
    }
    if (input.live)
        marks.frame = input.cover_key ? palette.text_faint : palette.live;
    else
        marks.frame = {0, 0, 0, 0};
    if (input.live)
        marks.hover_border = marks.frame;
    else
        marks.hover_border = input.slide.stage_only ? palette.highlight : palette.text_ghost;
    marks.dashed = !input.live && input.slide.stage_only;
    return marks;
}

// The number is the 0-based index plus one. Lines that are blank after trimming are skipped, and
// if all are blank the name stops at the base.
QString tile_name(std::size_t index, const show::SlideContent& slide)
{
    const QString n = QString::number(index + 1);
    QString base;
    if (slide.label && !slide.label->empty())
        base = tr_filled("a11y.slide_labelled", {{"n", n}, {"label", qt_text(*slide.label)}});
    else
        base = tr_filled("a11y.slide", {{"n", n}});
    for (const auto& line : slide.lines) {
        QString first = trimmed_utf8(line);
        if (first.isEmpty())
            continue;
        // Counted in characters, not UTF-16 units.
        const auto characters = first.toUcs4();
        // Example: a 75-character line keeps its first 60 characters and gains an ellipsis;
        // shorter lines are kept whole.
        if (static_cast<std::size_t>(characters.size()) > name_line_limit)
            first = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), name_line_limit) + QStringLiteral("\u2026");
        return base + QStringLiteral(": ") + first;
    }
    return base;
}

// Example: width 230 gives 224 × 9 / 16 = 126, plus 6, so 132. picture_box uses the same 3 px
// inset.
float tile_height(float width)
{
    return (width - 6) * 9 / 16 + 6;
}

SlideTile::SlideTile(PictureSource& pictures, Actions actions, QWidget* parent)
    : Control(parent)
    , pictures_(pictures)
    , actions_(std::move(actions))
{
    // Lets entering and leaving repaint the tile, since paintEvent picks the border from
    // underMouse.
    setAttribute(Qt::WA_Hover);
    // The rounded frame leaves the corners unpainted, so the tile is not declared opaque.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    set_interactive(true);
}

// Must run before the first paint, since painting reads only the stored input, palette and marks.
// The object name uses the 0-based index, while the accessible name counts from 1.
void SlideTile::sync(TileInput input, const theme::Palette& palette)
{
    input_ = std::move(input);
    palette_ = palette;
    marks_ = tile_marks(input_, palette);
    setObjectName(QStringLiteral("slide:%1").arg(input_.index));
    QString name = tile_name(input_.index, input_.slide);
    if (input_.live)
        name += QLatin1Char(' ') + tr_key("a11y.on_air");
    setAccessibleName(name);
    const int width = static_cast<int>(input_.width);
    // The height is rounded up: width 231 gives 132.5625, so 133 px.
    resize(width, static_cast<int>(std::ceil(tile_height(input_.width))));
    update();
}

QRectF SlideTile::picture_box() const
{
    return {3, 3, input_.width - 6, (input_.width - 6) * 9 / 16};
}

// The deck, index and current state are copied in when the menu is built, so the action sends the
// opposite of the state the menu showed.
std::unique_ptr<QMenu> SlideTile::deck_menu()
{
    if (!input_.deck_id)
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    auto* action = menu->addAction(tr_key("grid.stage_only"));
    action->setCheckable(true);
    action->setChecked(input_.slide.stage_only);
    const auto deck = *input_.deck_id;
    const auto index = input_.index;
    const bool hidden = input_.slide.stage_only;
    // Holds a guarded pointer: a tile gone before the choice sends nothing.
    QPointer<SlideTile> self(this);
    QObject::connect(action, &QAction::triggered, [self, deck, index, hidden] {
        if (self && self->actions_.set_stage_only)
            self->actions_.set_stage_only(deck, index, !hidden);
    });
    return menu;
}

void SlideTile::contextMenuEvent(QContextMenuEvent* event)
{
    auto menu = deck_menu();
    // The event is ignored so that a right click on a non-deck tile reaches its parent.
    if (!menu) {
        event->ignore();
        return;
    }
    // Blocks until the menu closes; the menu is destroyed when this method returns.
    menu->exec(event->globalPos());
}

void SlideTile::clicked(QPoint)
{
    // The action is copied first; an empty trigger makes the click do nothing.
    if (auto trigger = actions_.trigger)
        trigger(input_.index);
}

void SlideTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    const bool hovered = underMouse();
    // Hover wins. Otherwise a dashed stage-only tile uses the highlight and every other tile its
    // frame colour, which is transparent when the tile is not live.
    const auto border = hovered ? marks_.hover_border : (marks_.dashed ? palette_.highlight : marks_.frame);
    QPainterPath outline;
    // Inset by half a pixel so the 1 px pen lands on pixel centres.
    outline.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // Only live tiles have an opaque frame, which fills the whole rounded tile before the picture
    // covers the middle.
    if (marks_.frame.a > 0)
        painter.fillPath(outline, marks_.frame.color());
    if (border.a > 0) {
        painter.setPen(QPen(border.color(), 1, marks_.dashed ? Qt::DashLine : Qt::SolidLine));
        painter.drawPath(outline);
    }

    const QRectF box = picture_box();
    // The clip is undone before the marks, so tags are not cut by the picture's rounded corners.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(box, 5, 5);
    painter.setClipPath(clip);
    // This fill shows around a picture whose aspect ratio differs from the box, and alone when no
    // picture loads.
    const auto fill = input_.deck_image ? black : (input_.slide.stage_only ? hidden_box : palette_.screen);
    painter.fillRect(box, fill.color());
    paint_picture(painter, box);
    painter.restore();
    paint_marks(painter, box);
}

void SlideTile::paint_picture(QPainter& painter, const QRectF& box)
{
    QImage image;
    if (input_.deck_image)
        image = pictures_.thumbnail(*input_.deck_image);
    else if (input_.picture)
        image = pictures_.picture(*input_.picture, QSize(576, 324), on_grid(input_.index));
    // With no image the box keeps only its fill.
    if (image.isNull())
        return;
    const QSize fit = image.size().scaled(box.size().toSize(), Qt::KeepAspectRatio);
    // cacheKey changes when the source image changes, so the smooth rescale runs once per new
    // image or new tile size, not on every paint.
    if (scaled_.isNull() || scaled_from_ != image.cacheKey() || scaled_.size() != fit) {
        scaled_ = QPixmap::fromImage(image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        scaled_from_ = image.cacheKey();
    }
    // Centres the scaled picture: a 4:3 image in a 224 × 126 box fits at 168 × 126 and sits 28 px
    // in from the left.
    const QPointF at(box.left() + (box.width() - scaled_.width()) / 2, box.top() + (box.height() - scaled_.height()) / 2);
    painter.drawPixmap(at, scaled_);
}

// The top row fills from the left with the stage-only badge and then the section label. From the
// right it takes the next tag at the edge and the live or cover tag to its left. The bottom row is
// drawn only for text that is too long (left) or a note (right).
void SlideTile::paint_marks(QPainter& painter, const QRectF& box)
{
    const int left = static_cast<int>(box.left()) + mark_inset;
    const int right = static_cast<int>(box.right()) - mark_inset;
    const int top = static_cast<int>(box.top()) + mark_inset;
    int x = left;
    if (input_.slide.stage_only) {
        const Tag badge{tr_key("grid.stage_only"), palette_.highlight, black, 700, 5, Icon::EyeSlash};
        paint_tag(painter, badge, x, top);
        x += tag_width(badge) + mark_gap;
    }
    if (input_.section_label)
        paint_tag(painter, {qt_text(*input_.section_label), palette_.screen_chip, palette_.screen_text, 600}, x, top);

    int end = right;
    if (input_.next) {
        const Tag next{tr_key("grid.next"), palette_.screen_chip, palette_.screen_text.faded(0.85f), 500};
        end -= tag_width(next);
        paint_tag(painter, next, end, top);
        end -= mark_gap;
    }
    if (input_.live) {
        // The cover key is itself a translation key and is passed to tr_key.
        const Tag live = input_.cover_key ? Tag{tr_key(*input_.cover_key), palette_.screen_chip, palette_.screen_text}
                                          : Tag{tr_key("grid.live"), palette_.live, palette_.on_live};
        paint_tag(painter, live, end - tag_width(live), top);
    }

    if (!input_.too_long && !marks_.has_note)
        return;
    const int bottom = static_cast<int>(box.bottom()) - mark_inset - tag_height;
    if (input_.too_long)
        paint_tag(painter, {tr_key("grid.too_long"), palette_.warning.faded(0.9f), black}, left, bottom);
    if (marks_.has_note) {
        const Tag note{tr_key("grid.notes_tag"), {0, 0, 0, 0}, palette_.screen_text.faded(0.55f), 400, 0};
        paint_tag(painter, note, right - tag_width(note), bottom);
    }
}

} // namespace kelvra::views
