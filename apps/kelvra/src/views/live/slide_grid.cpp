/*
 * Shows the focused item's slides. SlideGrid stacks a placeholder, a header (title, meta line,
 * deck warning, go-live chip, add-scripture and edit buttons), an operator note, a loop line, the
 * jump chips, the scrolling GridList and deck notes, and its sync shows, hides and fills each part
 * from the LiveView. GridList is a scroll area that only makes tiles for rows in or near the
 * viewport: shown_ maps slide index to tile and spare_ holds hidden tiles, and lay_out, run on
 * each sync, scroll and resize, retires tiles of rows that left the view and hands them to rows
 * that came in. Its row count comes from SlideGrid through GridListState, and the last row holds
 * the up-next card instead of slides. A width change in SlideGrid reruns its whole sync, since the
 * width decides the columns.
 */
#include "views/live/slide_grid.hpp"

#include "views/live/grid_parts.hpp"
#include "views/live/live_format.hpp"
#include "views/live/live_widgets.hpp"
#include "views/live/pill.hpp"
#include "views/live/slide_tile.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/text.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kelvra::views {
namespace {

using appcore::Command;
namespace command = appcore::command;

// The row passed to shortcut_tip for the edit button's tooltip.
constexpr std::size_t edit_song_row = 22;

// Text of only whitespace counts as none, so blank notes hide the notes card.
bool has_text(const std::optional<std::string>& text)
{
    return text && !qt_text(*text).trimmed().isEmpty();
}

QString meta_line(const LiveView& view)
{
    QStringList parts;
    const auto count = view.slides.size();
    // The singular text is used only for exactly one slide; zero slides take the counted form.
    parts << (count == 1 ? tr_key("grid.slide_count_one") : tr_filled("grid.slide_count", {{"count", QString::number(count)}}));
    if (view.deck) {
        if (!view.deck->file_name.empty())
            parts << tr_filled("grid.deck_from", {{"file", qt_text(view.deck->file_name)}});
        if (view.deck->has_notes)
            parts << tr_key("grid.deck_notes_on_stage");
    }
    // Parts are joined with a spaced middle dot, e.g. slide count · file · notes.
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString empty_grid_text(const LiveView& view)
{
    // The view's own no-slides text wins; otherwise decks and other items get different texts.
    if (view.no_slides_text)
        return qt_text(*view.no_slides_text);
    return view.deck ? tr_key("deck.no_slides") : tr_key("grid.no_slides");
}

// Collects what state_.update is given besides slide count and width: focused row, title, passage
// flag and deck identity.
GridKey key_of(const LiveView& view)
{
    GridKey key;
    key.focused_row = focused_row(view.program_rows);
    key.title = view.focused_title;
    key.passage = view.passage_preview;
    key.deck = view.deck.has_value();
    if (view.deck)
        key.deck_id = view.deck->deck_id;
    return key;
}

} // namespace

GridList::GridList(PictureSource& pictures, OperatorCalls& calls, QWidget* parent)
    : QAbstractScrollArea(parent)
    , pictures_(pictures)
    , calls_(calls)
{
    setObjectName(QStringLiteral("slide-grid"));
    setFrameShape(QFrame::NoFrame);
    // Tiles are sized to the width, so only vertical scrolling exists.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
}

int GridList::scroll() const
{
    return verticalScrollBar()->value();
}

void GridList::scroll_to(int y)
{
    verticalScrollBar()->setValue(y);
}

// The scroll range is the full content height less the viewport: 10 rows of 150 px in a 600 px
// viewport scroll 0–900; ceil keeps the last partial pixel reachable.
void GridList::set_rows(std::size_t rows, float row_height, bool to_top)
{
    rows_ = rows;
    row_height_ = row_height;
    const int content = static_cast<int>(std::ceil(static_cast<float>(rows) * row_height));
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    if (to_top)
        verticalScrollBar()->setValue(0);
}

// A sync resyncs every shown tile, since the view they were built from has changed.
void GridList::sync(std::shared_ptr<const LiveView> view, const LiveContext& context, GridColumns columns, const theme::Palette& palette)
{
    view_ = std::move(view);
    context_ = context;
    columns_ = columns;
    palette_ = palette;
    lay_out(true);
}

// Tiles are not scrolled by pixels; lay_out places them again from the scroll bar value, without
// resyncing them.
void GridList::scrollContentsBy(int, int)
{
    lay_out(false);
}

void GridList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The viewport height changed, so the scroll range and page step are recomputed for the same
    // rows.
    set_rows(rows_, row_height_, false);
    lay_out(false);
}

// Reuses a spare tile when there is one; a new tile is parented to the viewport and its actions
// read view_ at click time, so a reused tile never acts on an old view.
SlideTile* GridList::take_tile()
{
    if (!spare_.empty()) {
        auto* tile = spare_.back();
        spare_.pop_back();
        return tile;
    }
    SlideTile::Actions actions;
    actions.trigger = [this](std::size_t index) {
        act_then_focus(calls_, command::Trigger{index}, view_ && view_->editing_text);
    };
    actions.set_stage_only = [this](model::ItemId deck, std::size_t index, bool on) {
        calls_.dispatch(command::SetDeckSlideStageOnly{deck, index, on});
    };
    return new SlideTile(pictures_, std::move(actions), viewport());
}

TileInput GridList::tile_input(std::size_t index) const
{
    const LiveView& view = *view_;
    TileInput input;
    input.index = index;
    input.slide = view.slides[index];
    // Deck slides show their deck image; other slides take their picture by address from the view,
    // and a section label only when a jump chip starts at that slide.
    if (view.deck && index < view.deck->images.size()) {
        input.deck_image = view.deck->images[index];
    } else {
        if (index < view.pictures.size())
            input.picture = &view.pictures[index];
        const bool starts_section = std::any_of(view.jump_chips.begin(), view.jump_chips.end(),
            [index](const appcore::JumpChip& chip) { return chip.first_slide == index; });
        if (input.slide.label && starts_section)
            input.section_label = input.slide.label;
    }
    input.live = view.live_slide == index;
    // The cover text marks the live slide hidden by an override: Logo gets the logo text, any
    // other override the black one.
    if (input.live && view.override_layer)
        input.cover_key = *view.override_layer == show::Override::Logo ? "grid.behind_logo" : "grid.behind_black";
    input.next = view.next_slide == index;
    // too_long may be shorter than the slides; missing entries mean not too long.
    input.too_long = index < view.too_long.size() && view.too_long[index];
    if (view.deck)
        input.deck_id = view.deck->deck_id;
    input.width = columns_.tile_width;
    input.entry_stage_note = view.entry_stage_note;
    return input;
}

// Places the tiles of one row, reusing a tile already shown for a slide and moving it into kept so
// lay_out ends with exactly the placed tiles.
void GridList::place_row(std::size_t row, int top, bool resync, std::map<std::size_t, SlideTile*>& kept)
{
    const LiveView& view = *view_;
    // Slides of a row start at row × columns: row 2 of a 4-column grid holds slides 8–11, fewer if
    // the grid ends there.
    const std::size_t first = row * columns_.columns;
    const auto focused = focused_row(view.program_rows);
    for (std::size_t i = first; i < std::min(first + columns_.columns, view.slides.size()); ++i) {
        SlideTile* tile = nullptr;
        const bool existed = shown_.contains(i);
        if (existed) {
            tile = shown_[i];
            shown_.erase(i);
        } else {
            tile = take_tile();
        }
        // Only a sync or a tile newly given this slide pays for tile_input and tile->sync;
        // scrolling just moves tiles.
        if (resync || !existed)
            tile->sync(tile_input(i), palette_);
        const auto column = static_cast<float>(i - first);
        // x = padding + column × (tile width + gap), so columns line up in every row.
        tile->move(static_cast<int>(grid_padding + column * (columns_.tile_width + tile_gap)), top);
        tile->show();
        // The coach ring goes on a tile only when it targets this slide of the focused entry.
        const bool ring = focused && context_.ring && context_.ring->kind == CoachTarget::Slide
            && context_.ring->entry == *focused && context_.ring->slide == i;
        ringed(*tile, ring, palette_);
        kept[i] = tile;
    }
}

// Computes the rows to show, widened by grid_overdraw above and below: offset 300, overdraw 100,
// row 200 px, viewport 600 give rows floor(200/200) = 1 to floor(1000/200) = 5, capped at the last
// row.
void GridList::lay_out(bool resync)
{
    if (!view_)
        return;
    const int offset = scroll();
    // first > last is the empty range, kept when there are no rows or no row height.
    std::size_t first = 1;
    std::size_t last = 0;
    if (rows_ > 0 && row_height_ > 0) {
        const auto top = std::max(0.0f, std::floor((offset - grid_overdraw) / row_height_));
        const auto bottom = std::max(0.0f, std::floor((offset + viewport()->height() + grid_overdraw) / row_height_));
        first = static_cast<std::size_t>(top);
        last = std::min(rows_ - 1, static_cast<std::size_t>(bottom));
    }
    // Tiles of rows that left the view are handed to the rows that came in.
    const std::size_t first_slide = first * columns_.columns;
    // An empty range gives an end of 0, so every shown tile is retired below.
    const std::size_t end_slide = first <= last ? (last + 1) * columns_.columns : 0;
    for (auto it = shown_.begin(); it != shown_.end();) {
        // Tiles for slides past the current slide count are retired too, which covers a view that
        // got shorter.
        if (it->first >= first_slide && it->first < end_slide && it->first < view_->slides.size()) {
            ++it;
            continue;
        }
        // Retired tiles lose their ring and are hidden before joining the spare pool.
        ringed(*it->second, false, palette_);
        it->second->hide();
        spare_.push_back(it->second);
        it = shown_.erase(it);
    }
    std::map<std::size_t, SlideTile*> kept;
    bool up_next_shown = false;
    // The last row belongs to the up-next card, not to slides.
    const std::size_t slide_rows = rows_ > 0 ? rows_ - 1 : 0;
    for (std::size_t row = first; row <= last; ++row) {
        // Each row's top is rounded from row × row height, so fractional heights do not drift,
        // then shifted by the scroll offset.
        const int top = static_cast<int>(std::lround(static_cast<float>(row) * row_height_)) - offset;
        if (row < slide_rows)
            place_row(row, top, resync, kept);
        else
            up_next_shown = place_up_next(top);
    }
    shown_ = std::move(kept);
    // The card hides when its row is out of range or there is no next entry.
    if (up_next_ && !up_next_shown)
        up_next_->hide();
}

bool GridList::place_up_next(int top)
{
    // No next entry means no card; the caller then hides any card made earlier.
    const auto next = up_next_row(view_->program_rows);
    if (!next)
        return false;
    // The card is made on first need and kept from then on.
    if (!up_next_)
        up_next_ = new UpNextCard(viewport());
    const bool editing_text = view_->editing_text;
    const bool in_bible = context_.main_view == 2;
    const std::size_t entry = *next;
    // The click callback captures the entry and flags now, so it acts on this render's values;
    // with in_bible set it navigates first, then focuses the entry.
    up_next_->sync((*view_->program_rows)[entry], palette_, [this, editing_text, in_bible, entry] {
        if (in_bible)
            calls_.navigate(Navigation::to_tab(1));
        act_then_focus(calls_, command::FocusEntry{entry}, editing_text);
    });
    const int padding = static_cast<int>(grid_padding);
    // The card sits 12 px below its row's top, 52 px tall, across the viewport less the padding on
    // both sides.
    up_next_->setGeometry(padding, top + 12, std::max(0, viewport()->width() - 2 * padding), 52);
    up_next_->show();
    return true;
}

SlideGrid::SlideGrid(PictureSource& pictures, OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    placeholder_ = plain_label(13, 400, this);
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    placeholder_->setObjectName(QStringLiteral("grid-placeholder"));

    header_ = new QWidget(this);
    auto* header_row = new QHBoxLayout(header_);
    header_row->setContentsMargins(24, 18, 24, 12);
    header_row->setSpacing(12);
    auto* heading = new QVBoxLayout();
    heading->setSpacing(0);
    title_ = new PillWidget(header_);
    title_->setObjectName(QStringLiteral("grid-title"));
    meta_ = new PillWidget(header_);
    meta_->setObjectName(QStringLiteral("grid-meta"));
    warning_ = new QWidget(header_);
    auto* warning_row = new QHBoxLayout(warning_);
    warning_row->setContentsMargins(0, 4, 0, 0);
    warning_row->setSpacing(6);
    auto* warning_icon = new PillWidget(warning_);
    warning_icon->setObjectName(QStringLiteral("deck-warning-icon"));
    warning_row->addWidget(warning_icon, 0, Qt::AlignTop);
    warning_text_ = plain_label(11, 400, warning_, true);
    warning_row->addWidget(warning_text_, 1);
    // An ignored horizontal policy keeps a long title or meta line from widening the header; the
    // pills cut their text instead.
    for (auto* part : {static_cast<QWidget*>(title_), static_cast<QWidget*>(meta_), warning_}) {
        part->setSizePolicy(QSizePolicy::Ignored, part->sizePolicy().verticalPolicy());
        heading->addWidget(part);
    }
    header_row->addLayout(heading, 1);
    live_chip_ = new PillWidget(header_);
    header_row->addWidget(live_chip_, 0);
    add_scripture_ = new PushButtonWidget(header_);
    header_row->addWidget(add_scripture_);
    edit_tip_ = new QWidget(header_);
    edit_tip_->setObjectName(QStringLiteral("edit-song-tip"));
    auto* edit_row = new QHBoxLayout(edit_tip_);
    edit_row->setContentsMargins(0, 0, 0, 0);
    edit_ = new PushButtonWidget(edit_tip_);
    edit_row->addWidget(edit_);
    header_row->addWidget(edit_tip_);

    operator_note_ = new QWidget(this);
    auto* note_outer = new QHBoxLayout(operator_note_);
    note_outer->setContentsMargins(24, 0, 24, 14);
    auto* note_card = new Card(operator_note_);
    note_card->setObjectName(QStringLiteral("operator-note"));
    note_card->setMaximumWidth(760);
    note_outer->addWidget(note_card, 1);
    note_outer->addStretch(0);
    auto* note_column = new QVBoxLayout(note_card);
    // The left margin is 3 px more than the 12 of the other insets, beside the left bar the card
    // is given in sync_strips.
    note_column->setContentsMargins(3 + 12, 9, 14, 9);
    note_column->setSpacing(2);
    auto* note_label = plain_label(11, 600, note_card);
    note_label->setObjectName(QStringLiteral("operator-note-label"));
    note_column->addWidget(note_label);
    operator_note_text_ = plain_label(13, 400, note_card, true);
    note_column->addWidget(operator_note_text_);

    loop_line_ = new QWidget(this);
    loop_line_->setObjectName(QStringLiteral("loop-line"));
    auto* loop_row = new QHBoxLayout(loop_line_);
    loop_row->setContentsMargins(24, 0, 24, 14);
    loop_row->setSpacing(6);
    loop_text_ = new PillWidget(loop_line_);
    loop_status_ = new PillWidget(loop_line_);
    loop_row->addWidget(loop_text_);
    loop_row->addWidget(loop_status_);
    loop_row->addStretch(1);

    // The chips wrap onto new lines when the panel is narrow.
    auto* chips = new FlowRow(8, this);
    chips->setContentsMargins(24, 0, 24, 16);
    chip_row_ = chips;

    list_ = new GridList(pictures, calls, this);
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    notes_ = new QWidget(this);
    auto* notes_outer = new QVBoxLayout(notes_);
    notes_outer->setContentsMargins(24, 0, 24, 20);
    auto* notes_card = new Card(notes_);
    notes_card->setObjectName(QStringLiteral("deck-notes"));
    notes_outer->addWidget(notes_card);
    auto* notes_column = new QVBoxLayout(notes_card);
    notes_column->setContentsMargins(14, 10, 14, 10);
    notes_column->setSpacing(4);
    notes_heading_ = plain_label(11, 600, notes_card);
    notes_text_ = plain_label(13, 400, notes_card, true);
    notes_column->addWidget(notes_heading_);
    notes_column->addWidget(notes_text_);

    // The parts stack in this order; the list alone takes the spare height.
    for (auto* part : {static_cast<QWidget*>(placeholder_), header_, operator_note_, loop_line_, chip_row_})
        column_->addWidget(part);
    column_->addWidget(list_, 1);
    column_->addWidget(notes_);
}

void SlideGrid::sync(std::shared_ptr<const LiveView> view, const LiveContext& context, const theme::Palette& palette)
{
    view_ = std::move(view);
    context_ = context;
    palette_ = palette;
    const LiveView& v = *view_;
    set_text_colour(*this, palette.text);

    // With nothing focused only the placeholder shows, and the parts keep whatever they last held.
    if (!v.focused_title) {
        placeholder_->setText(tr_key("grid.empty"));
        set_text_colour(*placeholder_, palette.text_muted);
        placeholder_->show();
        for (auto* part : {header_, operator_note_, loop_line_, chip_row_, static_cast<QWidget*>(list_), notes_})
            part->hide();
        update();
        return;
    }
    sync_header(v, context);
    sync_strips(v, context);
    sync_chips(v, context);
    sync_notes(v);
    // Laid out now so the grid list gets its final height in this same frame.
    for (auto* part : {header_, operator_note_, loop_line_, notes_})
        settle_layouts(*part);

    if (v.slides.empty()) {
        placeholder_->setText(empty_grid_text(v));
        set_text_colour(*placeholder_, palette.text_muted);
        placeholder_->show();
        list_->hide();
    } else {
        placeholder_->hide();
        // set_rows runs only when the state reports a change; a Reset also scrolls back to the
        // top.
        const auto change = state_.update(key_of(v), v.slides.size(), grid_width_);
        if (change != GridListState::Change::None)
            list_->set_rows(state_.rows, state_.row_height, change == GridListState::Change::Reset);
        list_->show();
        // The column count and tile width come from the grid's last width.
        list_->sync(view_, context, grid_columns(grid_width_), palette);
        // A scroll step moves the list by that many pixels from where it is, rounded.
        if (context.scroll_step)
            list_->scroll_to(list_->scroll() + static_cast<int>(std::lround(*context.scroll_step)));
    }
    update();
}

void SlideGrid::sync_header(const LiveView& view, const LiveContext& context)
{
    header_->show();
    auto title = text_line(qt_text(*view.focused_title), 17, 600, palette_.text);
    title.id = QStringLiteral("grid-title");
    title_->sync(title);
    auto meta = text_line(meta_line(view), 11, 400, palette_.text_muted);
    meta.id = QStringLiteral("grid-meta");
    meta_->sync(meta);

    const bool warn = view.deck && view.deck->warning;
    warning_->setVisible(warn);
    if (warn) {
        Pill icon;
        icon.icon = Icon::Warning;
        icon.icon_colour = palette_.warning;
        icon.icon_size = 12;
        icon.height = 13;
        icon.pad_left = icon.pad_right = 0;
        // The warning icon pill is the first item of the warning row.
        static_cast<PillWidget*>(warning_->layout()->itemAt(0)->widget())->sync(icon);
        warning_text_->setText(qt_text(*view.deck->warning));
        set_text_colour(*warning_text_, palette_.text_muted);
    }

    // The go-live chip shows only while the live item is not the focused one.
    const bool chip = view.live_item && !view.live_item->live_is_focused;
    live_chip_->setVisible(chip);
    if (chip) {
        const auto& live = *view.live_item;
        Pill pill;
        pill.id = QStringLiteral("go-live");
        pill.text = tr_filled("grid.live_elsewhere",
            {{"title", qt_text(live.title)}, {"n", QString::number(live.n)}, {"total", QString::number(live.total)}});
        pill.weight = 500;
        pill.text_colour = palette_.text;
        pill.border = palette_.border;
        pill.radius = fully_rounded;
        pill.hover_fill = palette_.hover;
        pill.dot = palette_.live;
        pill.dot_size = 7;
        pill.trailing_icon = Icon::ChevronRight;
        pill.trailing_colour = palette_.text_faint;
        pill.trailing_size = 9;
        pill.tooltip = tr_key("grid.go_live");
        // editing_text is captured at sync, so the click uses this render's value.
        const bool editing_text = view.editing_text;
        pill.on_click = [this, editing_text] { act_then_focus(calls_, appcore::command::FocusLive{}, editing_text); };
        live_chip_->sync(pill);
    }

    add_scripture_->setVisible(view.passage_preview);
    // Edit is offered only outside passage previews, practice, decks and in-place text editing.
    const bool can_edit = !view.passage_preview && !context.practising && !view.deck && !view.editing_text;
    edit_tip_->setVisible(can_edit);
    if (view.passage_preview) {
        PushButton button(QStringLiteral("add-scripture"), tr_key("grid.add_to_service"), palette_);
        const bool editing_text = view.editing_text;
        button.on_click = [this, editing_text] { act_then_focus(calls_, appcore::command::AddScriptureToService{}, editing_text); };
        add_scripture_->sync(button);
    }
    if (can_edit) {
        PushButton button(QStringLiteral("edit-song"), tr_key("grid.edit"), palette_);
        button.height = 28;
        button.on_click = [this] { calls_.dispatch(appcore::command::EnterEdit{}); };
        edit_->sync(button);
        edit_tip_->setToolTip((tr_key("menu.edit.edit_song") + QStringLiteral("  ") + shortcut_tip(edit_song_row)).toHtmlEscaped());
    }
}

void SlideGrid::sync_strips(const LiveView& view, const LiveContext& context)
{
    operator_note_->setVisible(view.entry_operator_note.has_value());
    if (view.entry_operator_note) {
        auto* card = operator_note_->findChild<Card*>(QStringLiteral("operator-note"));
        card->sync(palette_.well, std::nullopt, 8, palette_.accent);
        auto* label = operator_note_->findChild<QLabel*>(QStringLiteral("operator-note-label"));
        label->setText(tr_key("grid.operator_note"));
        set_text_colour(*label, palette_.accent);
        operator_note_text_->setText(qt_text(*view.entry_operator_note));
        set_text_colour(*operator_note_text_, palette_.text);
    }

    // The loop line needs an interval and is hidden while practising.
    const bool loop = !context.practising && view.auto_advance && view.auto_advance->interval_secs;
    loop_line_->setVisible(loop);
    if (!loop)
        return;
    const auto& advance = *view.auto_advance;
    const QString secs = tr_filled("grid.loop_secs", {{"secs", QString::number(*advance.interval_secs)}});
    auto text = text_line(tr_key("grid.loop") + QStringLiteral(": ") + secs, 11, 400, palette_.text_muted);
    text.id = QStringLiteral("loop-text");
    // The middle-dot hint separates the loop text from the status pill beside it.
    text.hint = QStringLiteral("\u00B7");
    text.hint_colour = palette_.text_faint;
    loop_text_->sync(text);
    const auto colour = advance.running ? palette_.success : palette_.text_muted;
    QString status;
    if (advance.running)
        status = tr_key("grid.loop_running");
    else
        status = view.live_slide ? tr_key("grid.loop_stopped") : tr_key("grid.loop_ready");
    auto state = text_line(status, 11, 400, colour);
    state.id = QStringLiteral("loop-status");
    if (advance.running) {
        state.dot = colour;
        state.dot_size = 6;
    }
    loop_status_->sync(state);
}

void SlideGrid::sync_chips(const LiveView& view, const LiveContext& context)
{
    // Chips show only for two or more sections.
    const bool shown = view.jump_chips.size() > 1;
    chip_row_->setVisible(shown);
    if (!shown)
        return;
    // The chip widgets grow or shrink to match the sections; removed ones lose their ring before
    // deletion.
    while (chips_.size() < view.jump_chips.size())
        chips_.push_back(new PillWidget(chip_row_));
    while (chips_.size() > view.jump_chips.size()) {
        ringed(*chips_.back(), false, palette_);
        delete chips_.back();
        chips_.pop_back();
    }
    const bool editing_text = view.editing_text;
    for (std::size_t i = 0; i < view.jump_chips.size(); ++i) {
        auto pill = jump_chip(i, view.jump_chips[i], view.current_chip, palette_);
        const auto n = chip_number(i);
        pill.on_click = [this, n, editing_text] { act_then_focus(calls_, appcore::command::JumpSection{n}, editing_text); };
        chips_[i]->sync(pill);
        chips_[i]->show();
    }
    // Arranged after every chip has synced, so the wrap uses their new widths.
    static_cast<FlowRow*>(chip_row_)->arrange();
    for (std::size_t i = 0; i < chips_.size(); ++i)
        ringed(*chips_[i], chip_ringed(i, context.ring), palette_);
}

void SlideGrid::sync_notes(const LiveView& view)
{
    // Notes show only for a deck whose live slide is in range and has non-blank notes.
    const bool shown = view.deck && view.live_slide && *view.live_slide < view.slides.size()
        && has_text(view.slides[*view.live_slide].notes);
    notes_->setVisible(shown);
    if (!shown)
        return;
    notes_->findChild<Card*>(QStringLiteral("deck-notes"))->sync(palette_.control, std::nullopt, 8);
    // The heading counts from one: live slide index 0 shows as slide 1.
    const QString heading = tr_filled("grid.notes_header", {{"n", QString::number(*view.live_slide + 1)}})
        + QStringLiteral(" \u00B7 ") + tr_filled("grid.notes_from", {{"app", qt_text(view.deck->app_name)}});
    notes_heading_->setText(heading);
    set_text_colour(*notes_heading_, palette_.text_muted);
    notes_text_->setText(qt_text(*view.slides[*view.live_slide].notes));
    set_text_colour(*notes_text_, palette_.text);
}

void SlideGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The width decides the columns; sub-pixel changes are not worth a
    // render of their own.
    const auto width = static_cast<float>(event->size().width());
    // Width changes of half a pixel or less keep the columns; e.g. 800.3 after 800 is skipped.
    if (std::abs(width - grid_width_) <= 0.5f)
        return;
    grid_width_ = width;
    // A real width change reruns the whole sync with the stored view so columns and rows are
    // recomputed.
    if (view_)
        sync(view_, context_, palette_);
}

void SlideGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole panel is filled with the palette background.
    painter.fillRect(rect(), palette_.bg.color());
}

} // namespace kelvra::views
