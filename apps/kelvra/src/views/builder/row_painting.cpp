/*
 * Lays out and paints the rows of the program list. Fixed heights give each item its height, and
 * small layout functions turn an item's rectangle into the rectangles of its parts: row, fold, add
 * button, gap, cancel cross, drop box and template link. Each paint function starts from those
 * same rectangles, so the drawing lines up with them. Header and entry rows are filled from the
 * right: the count and badge take their widths from the right edge, and the title gets what is
 * left, clamped at zero.
 */
#include "views/builder/row_painting.hpp"

#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace kelvra::views::builder {

namespace {

constexpr int header_height = 32;
// Space above every header except the first heading. It is added both to the header's height and
// to its top.
constexpr int header_margin = 10;
constexpr int entry_height = 52;
// Added below each 52-pixel entry row, so entries stack 54 pixels apart.
constexpr int entry_spacing = 2;
constexpr int insert_height = 24;
// The drop box sits 8 pixels inside this on every side, which makes it 42 pixels tall.
constexpr int drop_height = 58;

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Text cut with an ellipsis to `rect`, drawn as plain text.
void draw_line(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const theme::Hsla& colour,
    int alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(colour.color());
    // Cutting with the font's own metrics keeps the text inside the rect's width. TextSingleLine
    // stops a newline from wrapping it onto a second line.
    const QString cut = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, alignment | Qt::TextSingleLine, cut);
}

}

Icon kind_icon(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Heading:
        return Icon::LetterT;
    case EntryKind::Song:
        return Icon::MusicNote;
    case EntryKind::Deck:
        return Icon::Document;
    case EntryKind::Scripture:
        return Icon::Book;
    case EntryKind::Presentation:
        return Icon::Slides;
    case EntryKind::Video:
        return Icon::Camera;
    case EntryKind::Audio:
        return Icon::Waveform;
    case EntryKind::Missing:
        return Icon::Warning;
    }
    // Reached only for a value outside the enum.
    return Icon::MusicNote;
}

// For example, the first heading is 32 tall and any later header is 42. An entry is 54, an insert
// line is 24 and the end drop item is 58.
int item_height(const ListItem& item, bool first_heading)
{
    switch (item.kind) {
    case ListItem::Kind::Insert:
        return insert_height;
    case ListItem::Kind::Header:
        return header_height + (first_heading ? 0 : header_margin);
    case ListItem::Kind::Entry:
        return entry_height + entry_spacing;
    case ListItem::Kind::End:
        return drop_height;
    }
    return entry_height;
}

// `first` must agree with `first_heading` in item_height, or the parts drift 10 pixels off the
// item.
HeaderParts header_parts(const QRect& item, bool first)
{
    HeaderParts parts;
    const int top = item.top() + (first ? 0 : header_margin);
    parts.row = QRect(item.left(), top, item.width(), header_height);
    parts.fold = QRect(item.left() + 12, top + 7, 18, 18);
    // right() is left + width - 1, so the +1 puts the button's right edge exactly 12 pixels inside
    // the item.
    parts.section_add = QRect(item.right() - 12 - 20 + 1, top + 6, 20, 20);
    // Only the left edge is fixed here, 5 pixels past the fold. paint_header works out the width
    // from what the count and badge leave.
    parts.title = QRect(parts.fold.right() + 5, top, 0, header_height);
    return parts;
}

EntryParts entry_parts(const QRect& item)
{
    EntryParts parts;
    parts.row = QRect(item.left() + 8, item.top(), item.width() - 16, entry_height);
    // A 7-pixel strip starting one pixel above the item, so it straddles the border with the item
    // before it.
    parts.gap = QRect(item.left() + 8, item.top() - 1, item.width() - 16, 7);
    return parts;
}

QRect insert_cancel(const QRect& item)
{
    // (24 - 18) / 2 = 3 centres the 18-pixel cross vertically in a 24-pixel insert item.
    return QRect(item.right() - 12 - 18 + 1, item.top() + 3, 18, 18);
}

DropParts drop_parts(const QRect& item)
{
    DropParts parts;
    parts.box = QRect(item.left() + 8, item.top() + 8, item.width() - 16, drop_height - 16);
    const QFont font = ui_font(12);
    // Measured from the translated link text plus 2 pixels, so the elided draw does not cut the
    // last glyph.
    const int width = QFontMetrics(font).horizontalAdvance(tr_key("program.drop_template")) + 2;
    parts.template_link = QRect(parts.box.right() - 12 - width + 1, parts.box.top() + 4, width, parts.box.height() - 8);
    return parts;
}

theme::Hsla tone_colour(Tone tone, const theme::Palette& palette)
{
    return tone == Tone::Warning ? palette.warning_text : palette.text_muted;
}

namespace {

Icon mark_icon(Mark mark)
{
    switch (mark) {
    case Mark::Check:
        return Icon::Check;
    case Mark::Warning:
        return Icon::Warning;
    case Mark::Info:
        return Icon::Info;
    }
    return Icon::Warning;
}

}

// Draws the readiness badge so it ends at `right`, centred on mid_y, and returns its width so
// callers can move their right edge. It returns 0 when the readiness has no badge. The width is an
// 11-pixel icon, a 4-pixel gap and the text: a 40-pixel label gives 55.
int paint_badge(QPainter& painter, int right, int mid_y, Readiness readiness, bool on_accent,
    const theme::Palette& palette)
{
    const auto badge = readiness_badge(readiness);
    if (!badge)
        return 0;
    // On the accent-filled row every part takes on_accent so it stays readable.
    const theme::Hsla colour = on_accent ? palette.on_accent : tone_colour(badge->tone, palette);
    const QFont font = ui_font(11, 500);
    const QString text = tr_key(badge->key);
    const int text_width = QFontMetrics(font).horizontalAdvance(text);
    const int width = 11 + 4 + text_width;
    const int left = right - width;
    paint_icon(painter, mark_icon(badge->mark), QRectF(left, mid_y - 5.5, 11, 11), colour);
    painter.setFont(font);
    painter.setPen(colour.color());
    painter.drawText(QRect(left + 15, mid_y - 8, text_width + 1, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
    return width;
}

void paint_header(QPainter& painter, const QRect& item, const ListItem& header, const ProgramRow& row,
    const RowLook& look)
{
    const auto& p = look.palette;
    // Only the heading with index 0 has no margin above it.
    HeaderParts parts = header_parts(item, row.index == 0);
    if (look.drop_line)
        painter.fillRect(QRect(parts.row.left(), item.top(), parts.row.width(), 2), p.accent.color());
    paint_icon(painter, header.folded ? Icon::ChevronRight : Icon::ChevronDown,
        QRectF(parts.fold.left() + 4, parts.fold.top() + 4, 10, 10), p.text_faint);
    // Counted from the add button's place even while it is hidden, so the count does not shift
    // when hovering shows the button.
    int right = parts.section_add.left() - 4;
    if (look.section_add_shown) {
        fill_rounded(painter, parts.section_add, 5, p.hover);
        paint_icon(painter, Icon::Plus, QRectF(parts.section_add.center().x() - 5, parts.section_add.center().y() - 5, 11, 11),
            p.text_muted);
    }
    const QFont count_font = ui_font(11, 400);
    const QString count = QString::number(header.count);
    const int count_width = QFontMetrics(count_font).horizontalAdvance(count);
    draw_line(painter, QRect(right - count_width, parts.row.top(), count_width + 1, header_height), count, count_font,
        p.text_faint);
    right -= count_width + 4;
    const int badge = paint_badge(painter, right, parts.row.center().y(), row.readiness, false, p);
    // Without a badge only the count's 4-pixel gap is kept.
    if (badge)
        right -= badge + 4;
    // Clamped so a narrow list gives an empty title instead of a negative width.
    const QRect title(parts.title.left(), parts.row.top(), std::max(0, right - parts.title.left()), header_height);
    draw_line(painter, title, q(row.title), ui_font(11, 600), p.text_muted);
}

void paint_entry(QPainter& painter, const QRect& item, const ProgramRow& row, const RowLook& look)
{
    const auto& p = look.palette;
    const EntryParts parts = entry_parts(item);
    // A focused row is highlighted only while the summary is hidden. It gets the strong accent
    // fill only when focus is on the main area; otherwise it gets the plain hover fill.
    const bool highlighted = row.focused && !look.show_summary;
    const bool strong = highlighted && look.focus_on_main;
    theme::Hsla title_colour = p.text;
    theme::Hsla meta_colour = p.text_muted;
    theme::Hsla chip_fill = p.text.faded(0.06F);
    theme::Hsla icon_colour = p.text_muted;
    if (strong) {
        fill_rounded(painter, parts.row, 8, p.accent);
        title_colour = p.on_accent;
        meta_colour = p.on_accent.faded(0.78F);
        icon_colour = meta_colour;
        chip_fill = p.on_accent.faded(0.18F);
    } else if (highlighted) {
        fill_rounded(painter, parts.row, 8, p.hover);
    } else if (look.hovered) {
        fill_rounded(painter, parts.row, 8, p.hover.faded(0.6F));
    }
    // A missing entry dims its title and reddens its icon, unless the accent fill already sets
    // those colours.
    if (row.kind == EntryKind::Missing && !strong) {
        title_colour = p.text.faded(0.55F);
        icon_colour = p.danger;
    }
    if (look.drop_line)
        painter.fillRect(QRect(parts.row.left(), item.top(), parts.row.width(), 2), p.accent.color());
    int x = parts.row.left() + 2;
    // The grip shows only on hover, but x advances either way, so the chip and title never move.
    if (look.hovered)
        paint_icon(painter, Icon::Grip, QRectF(x, parts.row.center().y() - 6, 12, 12), meta_colour.faded(0.7F));
    x += 12 + 8;
    const QRect chip(x, parts.row.center().y() - 14, 28, 28);
    fill_rounded(painter, chip, 6, chip_fill);
    paint_icon(painter, kind_icon(row.kind), QRectF(chip.center().x() - 7, chip.center().y() - 7, 15, 15), icon_colour);
    // chip.right() + 1 is the chip's left plus 28, so text starts 8 pixels past the chip.
    x = chip.right() + 1 + 8;
    int right = parts.row.right() - 10;
    const int badge = paint_badge(painter, right, parts.row.center().y(), row.readiness, strong, p);
    if (badge)
        right -= badge + 8;
    const int width = std::max(0, right - x);
    draw_line(painter, QRect(x, parts.row.top() + 8, width, 19), q(row.title), ui_font(13, 500), title_colour);
    draw_line(painter, QRect(x, parts.row.top() + 27, width, 16), q(meta_line(row)), ui_font(11), meta_colour);
    // The first entry has no gap marker. For the others, a 10-pixel band centred on the item's top
    // draws a plus dot and a line to the gap's right end.
    if (look.gap_hovered && row.index != 0) {
        const QRect gap(parts.gap.left(), item.top() - 5, parts.gap.width(), 10);
        const QRectF dot(gap.left(), gap.center().y() - 7, 14, 14);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(p.accent.color());
        painter.drawEllipse(dot);
        paint_icon(painter, Icon::Plus, dot.adjusted(2.5, 2.5, -2.5, -2.5), p.on_accent);
        painter.fillRect(QRectF(dot.right() + 2, gap.center().y() - 1, gap.right() - dot.right() - 2, 2), p.accent.color());
    }
}

void paint_insert(QPainter& painter, const QRect& item, const RowLook& look)
{
    const auto& p = look.palette;
    const int mid = item.center().y();
    const int left = item.left() + 12;
    const QRect cancel = insert_cancel(item);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(p.accent.color());
    painter.drawEllipse(QRectF(left, mid - 3, 6, 6));
    const QFont font = ui_font(11, 500);
    const QString text = tr_key("program.insert_here");
    const int text_width = QFontMetrics(font).horizontalAdvance(text);
    // The label is right-aligned 6 pixels before the cancel cross. The line runs from the dot to 6
    // pixels before the label, clamped at zero width.
    const int text_left = cancel.left() - 6 - text_width;
    painter.fillRect(QRectF(left + 12, mid - 1, std::max(0, text_left - 6 - left - 12), 2), p.accent.color());
    draw_line(painter, QRect(text_left, item.top(), text_width + 1, item.height()), text, font, p.accent);
    paint_icon(painter, Icon::Cross, QRectF(cancel.center().x() - 4.5, cancel.center().y() - 4.5, 9, 9), p.accent);
}

void paint_drop(QPainter& painter, const QRect& item, const RowLook& look)
{
    const auto& p = look.palette;
    const DropParts parts = drop_parts(item);
    painter.setRenderHint(QPainter::Antialiasing);
    if (look.drop_line)
        fill_rounded(painter, parts.box, 10, p.highlight_soft);
    QPen pen(p.text.faded(0.22F).color(), 1, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1-pixel dashed stroke on pixel centres so it is not smeared
    // across two rows.
    painter.drawRoundedRect(QRectF(parts.box).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const int mid = parts.box.center().y();
    paint_icon(painter, Icon::Upload, QRectF(parts.box.left() + 12, mid - 7, 14, 14), p.text_faint);
    const int text_left = parts.box.left() + 12 + 14 + 8;
    // The hint stops 8 pixels before the template link, so the two never overlap.
    draw_line(painter, QRect(text_left, parts.box.top(), parts.template_link.left() - 8 - text_left, parts.box.height()),
        tr_key("program.drop_hint"), ui_font(12), p.text_faint);
    draw_line(painter, parts.template_link, tr_key("program.drop_template"), ui_font(12), p.accent_text);
}

}
