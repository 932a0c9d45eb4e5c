#pragma once

// How the running-order list draws its items and where their parts lie.
// The painter and the list's hit test share these rectangles.

#include "views/builder/builder_rules.hpp"
#include "window/kit/icons.hpp"

#include "window/kit/palette.hpp"

#include <QRect>
#include <QString>

class QPainter;

namespace kelvra::views::builder {

// The drawing of an entry kind.
Icon kind_icon(EntryKind kind);

// The height of an item; `first` for a heading at entry 0, which has no
// top margin.
int item_height(const ListItem& item, bool first_heading);

struct HeaderParts {
    QRect row, fold, title, section_add;
};
HeaderParts header_parts(const QRect& item, bool first);

struct EntryParts {
    QRect row, gap;
};
EntryParts entry_parts(const QRect& item);

QRect insert_cancel(const QRect& item);

struct DropParts {
    QRect box, template_link;
};
DropParts drop_parts(const QRect& item);

// What a row is painted with besides its data.
struct RowLook {
    theme::Palette palette;
    bool focus_on_main = true;
    bool show_summary = false;
    bool hovered = false;
    bool gap_hovered = false;
    bool drop_line = false; // a payload hovers: the insertion line on top
    bool section_add_shown = false;
};

void paint_header(QPainter& painter, const QRect& item, const ListItem& header, const ProgramRow& row,
    const RowLook& look);
void paint_entry(QPainter& painter, const QRect& item, const ProgramRow& row, const RowLook& look);
void paint_insert(QPainter& painter, const QRect& item, const RowLook& look);
void paint_drop(QPainter& painter, const QRect& item, const RowLook& look);
// A badge of its natural width ending at `right`, centred on `mid_y`; the
// width it took.
int paint_badge(QPainter& painter, int right, int mid_y, Readiness readiness, bool on_accent,
    const theme::Palette& palette);
// The colour of a badge or status line.
theme::Hsla tone_colour(Tone tone, const theme::Palette& palette);

}
