/*
 * Builds the slide grid's section jump chips and the up-next card. chip_number turns a zero-based
 * chip index into the section number, jump_chip styles the chip with a keycap for the first nine
 * and for chorus chips, and chip_ringed matches a coaching ring to a chip. focused_row and
 * up_next_row pick the running-order row the card names. UpNextCard keeps the row, palette and
 * click callback handed to sync and paints and clicks from those copies.
 */
#include "views/live/grid_parts.hpp"

#include "views/live/live_format.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QPainter>

#include <algorithm>

namespace kelvra::views {
namespace {

// Chips at index 0 to 8 get digit keycaps 1 to 9 and the narrower right padding.
constexpr std::size_t keyed_chips = 9;

// Headings and missing rows are skipped when looking for the up-next row.
bool presentable(RowKind kind)
{
    return kind != RowKind::Heading && kind != RowKind::Missing;
}

} // namespace

std::uint8_t chip_number(std::size_t index)
{
    // Index 0 gives 1, and index 300 is capped at 255 so the narrowing cast never wraps.
    return static_cast<std::uint8_t>(std::min<std::size_t>(index + 1, 255));
}

Pill jump_chip(std::size_t index, const appcore::JumpChip& chip, std::optional<std::size_t> current_chip, const theme::Palette& palette)
{
    const auto n = chip_number(index);
    Pill pill;
    pill.id = QStringLiteral("section-jump:%1").arg(index);
    pill.text = qt_text(chip.label);
    pill.height = 28;
    pill.pad_left = 12;
    pill.pad_right = index < keyed_chips ? 6 : 12;
    pill.radius = 6;
    pill.font_px = 12;
    pill.weight = 500;
    pill.text_colour = palette.text;
    // Shown in the hover colour while it is the current chip; an empty current_chip matches no
    // chip.
    pill.fill = current_chip == index ? palette.control_hover : palette.control;
    pill.hover_fill = palette.control_hover;
    if (chip.chorus || index < keyed_chips) {
        // The chorus check comes first, so a chorus chip at index 2 shows "R" and the chorus hint
        // rather than "3".
        pill.keycap = chip.chorus ? QStringLiteral("R") : QString::number(n);
        pill.keycap_fill = palette.panel;
        pill.keycap_border = palette.border;
        pill.keycap_text = palette.text_muted;
        pill.tooltip = chip.chorus ? tr_key("grid.chorus_hint") : tr_filled("grid.jump_hint", {{"n", QString::number(n)}});
    }
    return pill;
}

bool chip_ringed(std::size_t index, const std::optional<CoachTarget>& ring)
{
    if (!ring)
        return false;
    if (ring->kind == CoachTarget::AllChips)
        return true;
    // Matched through chip_number, so a ring for section 3 rings index 2, and every index from 254
    // up compares as 255.
    return ring->kind == CoachTarget::SectionChip && ring->number == chip_number(index);
}

std::optional<std::size_t> focused_row(const std::optional<std::vector<ProgramRow>>& rows)
{
    if (!rows)
        return std::nullopt;
    // Only the first row marked focused counts; later focused rows are ignored.
    const auto found = std::find_if(rows->begin(), rows->end(), [](const ProgramRow& row) { return row.focused; });
    if (found == rows->end())
        return std::nullopt;
    return static_cast<std::size_t>(found - rows->begin());
}

std::optional<std::size_t> up_next_row(const std::optional<std::vector<ProgramRow>>& rows)
{
    const auto focused = focused_row(rows);
    if (!focused)
        return std::nullopt;
    // Starts just past the focused row; if that row is the last one the loop never runs and the
    // result is empty.
    for (std::size_t k = *focused + 1; k < rows->size(); ++k) {
        if (presentable((*rows)[k].kind))
            return k;
    }
    return std::nullopt;
}

UpNextCard::UpNextCard(QWidget* parent)
    : Control(parent)
{
    setObjectName(QStringLiteral("up-next"));
    setAttribute(Qt::WA_Hover);
    set_interactive(true);
    // Escaped so the translated text is shown literally rather than read as rich text by the
    // tooltip.
    setToolTip(tr_key("grid.up_next_tip").toHtmlEscaped());
}

void UpNextCard::sync(const ProgramRow& row, const theme::Palette& palette, std::function<void()> on_click)
{
    row_ = row;
    palette_ = palette;
    on_click_ = std::move(on_click);
    setToolTip(tr_key("grid.up_next_tip").toHtmlEscaped());
    setAccessibleName(tr_key("grid.up_next") + QLatin1Char(' ') + qt_text(row.title));
    update();
}

QSize UpNextCard::sizeHint() const
{
    return {400, 52};
}

void UpNextCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Transparent unless the pointer is over the card; WA_Hover from the constructor makes hover
    // changes repaint.
    const auto fill = underMouse() ? palette_.hover : theme::Hsla{0, 0, 0, 0};
    fill_bordered(painter, QRectF(rect()), 8, fill, palette_.border);

    // The label is laid out from the left and the chevron and loop detail from the right; the
    // title gets what is left between x and end. At 400 px wide the chevron sits at 374 to 384 and
    // end drops to 362.
    int x = 16;
    const int right_end = width() - 16;
    const QFont label_font = ui_font(11, 600);
    const QString label = tr_key("grid.up_next");
    painter.setFont(label_font);
    painter.setPen(palette_.text_muted.color());
    const int label_width = text_width(label_font, {label});
    draw_text(painter, QRect(x, 0, label_width, height()), Qt::AlignLeft | Qt::AlignVCenter, {label});
    x += label_width + 12;

    int end = right_end - 10;
    paint_icon(painter, Icon::ChevronRight, QRectF(end, height() / 2.0 - 5, 10, 10), palette_.text_faint);
    end -= 12;
    if (row_.loop_detail) {
        const QString loop = qt_text(*row_.loop_detail);
        const QFont loop_font = ui_font(11);
        const int loop_width = text_width(loop_font, {loop});
        painter.setFont(loop_font);
        painter.setPen(palette_.text_faint.color());
        draw_text(painter, QRect(end - loop_width, 0, loop_width, height()), Qt::AlignLeft | Qt::AlignVCenter, {loop});
        end -= loop_width + 12;
    }

    // Clamped at 0 so a very narrow card gives the title an empty rectangle instead of a negative
    // width.
    const int column_width = std::max(0, end - x);
    const int title_height = 18;
    const int note_height = row_.operator_note ? 16 : 0;
    // Centres the title, or title plus note, vertically; at 52 px this gives top 17 without a note
    // and 9 with one.
    const int top = (height() - title_height - note_height) / 2;
    painter.setFont(ui_font(13, 500));
    painter.setPen(palette_.text.color());
    draw_text(painter, QRect(x, top, column_width, title_height), Qt::AlignLeft | Qt::AlignVCenter, {qt_text(row_.title)});
    if (!row_.operator_note)
        return;
    const int note_top = top + title_height;
    // A 5 px accent dot centred on the note line; the note text starts 11 px further right.
    fill_rounded(painter, QRectF(x, note_top + note_height / 2.0 - 2.5, 5, 5), fully_rounded, palette_.accent);
    painter.setFont(ui_font(11));
    painter.setPen(palette_.text_muted.color());
    draw_text(painter, QRect(x + 11, note_top, std::max(0, column_width - 11), note_height), Qt::AlignLeft | Qt::AlignVCenter,
        {qt_text(*row_.operator_note)});
}

void UpNextCard::clicked(QPoint)
{
    // The callback is copied first and only called when one was set by sync.
    if (auto call = on_click_)
        call();
}

} // namespace kelvra::views
