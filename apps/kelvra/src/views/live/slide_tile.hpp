#pragma once

// One slide of the grid: a 16:9 picture with its marks (hidden from the room,
// section label, live or covered, next, text too long, note) inside a frame
// that shows whether the slide is live or hidden, painted in one paint event.
// A click takes the slide live; a deck slide's menu hides it from the room.

#include "views/live/picture_source.hpp"
#include "window/kit/control.hpp"
#include "window/kit/palette.hpp"

#include "kelvra/model/ids.hpp"
#include "kelvra/show/state.hpp"

#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QMenu;

namespace kelvra::views {

struct TileInput {
    std::size_t index = 0;
    show::SlideContent slide;
    // A deck slide's image file; else the slide's picture and the section
    // label shown on the tile.
    std::optional<std::string> deck_image;
    const appcore::PictureSpec* picture = nullptr;
    std::optional<std::string> section_label;
    bool live = false;
    std::optional<std::string> cover_key; // "grid.behind_logo" or "grid.behind_black"
    bool next = false;
    bool too_long = false;
    std::optional<model::ItemId> deck_id;
    float width = 230;
    std::optional<std::string> entry_stage_note;
};

// What a tile shows besides its picture, decided once per sync.
struct TileMarks {
    bool has_note = false;
    theme::Hsla frame;
    theme::Hsla hover_border;
    bool dashed = false;
};

TileMarks tile_marks(const TileInput& input, const theme::Palette& palette);

// "Slide {n}" or "Slide {n}, {label}", then ": " and the first line with
// text, cut to 60 characters.
QString tile_name(std::size_t index, const show::SlideContent& slide);

// The tile's height for a width: the 16:9 picture inside 2 px padding and a
// 1 px border.
float tile_height(float width);

class SlideTile : public Control {
public:
    struct Actions {
        std::function<void(std::size_t)> trigger;
        std::function<void(model::ItemId, std::size_t, bool)> set_stage_only;
    };

    SlideTile(PictureSource& pictures, Actions actions, QWidget* parent = nullptr);

    void sync(TileInput input, const theme::Palette& palette);
    const TileInput& input() const { return input_; }
    const TileMarks& marks() const { return marks_; }
    // The deck tile's menu; none for other tiles.
    std::unique_ptr<QMenu> deck_menu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void clicked(QPoint point) override;

private:
    QRectF picture_box() const;
    void paint_picture(QPainter& painter, const QRectF& box);
    void paint_marks(QPainter& painter, const QRectF& box);

    PictureSource& pictures_;
    Actions actions_;
    TileInput input_;
    theme::Palette palette_;
    TileMarks marks_;
    // The picture scaled once for the tile's size.
    QPixmap scaled_;
    qint64 scaled_from_ = 0;
};

} // namespace kelvra::views
