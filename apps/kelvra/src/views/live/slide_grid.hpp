#pragma once

// The slide grid of the present screen: the focused item's title and slide
// count, the live chip, the edit or add button, the operator's note, the loop
// line, the section chips, the tiles in a virtual list of equal rows with the
// up-next card last, and the live deck slide's notes.

#include "views/live/grid_layout.hpp"
#include "views/live/live_view.hpp"
#include "views/live/picture_source.hpp"
#include "views/live/slide_tile.hpp"
#include "window/operator_calls.hpp"
#include "window/kit/palette.hpp"

#include <QAbstractScrollArea>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace kelvra::views {

class PillWidget;
class PushButtonWidget;
class UpNextCard;

// Rows built beyond the visible ones, above and below, so a scroll shows
// tiles at once.
inline constexpr int grid_overdraw = 400;

// The virtual list: tiles exist only for the rows in view and the overdraw,
// and are handed to other slides as rows scroll out.
class GridList : public QAbstractScrollArea {
public:
    GridList(PictureSource& pictures, OperatorCalls& calls, QWidget* parent = nullptr);

    // A new list from the top, new row heights, or a new content.
    void set_rows(std::size_t rows, float row_height, bool to_top);
    void sync(std::shared_ptr<const LiveView> view, const LiveContext& context, GridColumns columns, const theme::Palette& palette);

    // The tiles that exist now, by slide index.
    const std::map<std::size_t, SlideTile*>& tiles() const { return shown_; }
    UpNextCard* up_next() const { return up_next_; }
    int scroll() const;
    void scroll_to(int y);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void lay_out(bool resync);
    void place_row(std::size_t row, int top, bool resync, std::map<std::size_t, SlideTile*>& kept);
    bool place_up_next(int top);
    TileInput tile_input(std::size_t index) const;
    SlideTile* take_tile();

    PictureSource& pictures_;
    OperatorCalls& calls_;
    std::shared_ptr<const LiveView> view_;
    LiveContext context_;
    theme::Palette palette_;
    GridColumns columns_;
    std::size_t rows_ = 0;
    float row_height_ = 148;
    std::map<std::size_t, SlideTile*> shown_;
    std::vector<SlideTile*> spare_;
    UpNextCard* up_next_ = nullptr;
};

class SlideGrid : public QWidget {
public:
    SlideGrid(PictureSource& pictures, OperatorCalls& calls, QWidget* parent = nullptr);

    void sync(std::shared_ptr<const LiveView> view, const LiveContext& context, const theme::Palette& palette);

    const GridListState& list_state() const { return state_; }
    float grid_width() const { return grid_width_; }
    GridList* list() const { return list_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void sync_header(const LiveView& view, const LiveContext& context);
    void sync_strips(const LiveView& view, const LiveContext& context);
    void sync_chips(const LiveView& view, const LiveContext& context);
    void sync_notes(const LiveView& view);

    OperatorCalls& calls_;
    std::shared_ptr<const LiveView> view_;
    LiveContext context_;
    theme::Palette palette_;
    GridListState state_;
    float grid_width_ = 900;

    QVBoxLayout* column_;
    QLabel* placeholder_;
    QWidget* header_;
    PillWidget* title_;
    PillWidget* meta_;
    QWidget* warning_;
    QLabel* warning_text_;
    PillWidget* live_chip_;
    PushButtonWidget* add_scripture_;
    QWidget* edit_tip_;
    PushButtonWidget* edit_;
    QWidget* operator_note_;
    QLabel* operator_note_text_;
    QWidget* loop_line_;
    PillWidget* loop_text_;
    PillWidget* loop_status_;
    QWidget* chip_row_;
    std::vector<PillWidget*> chips_;
    GridList* list_;
    QWidget* notes_;
    QLabel* notes_heading_;
    QLabel* notes_text_;
};

} // namespace kelvra::views
