#pragma once

// The slide grid's small navigation aids: the section jump chips above the
// tiles and the up-next card below them.

#include "views/live/live_view.hpp"
#include "views/live/pill.hpp"
#include "window/kit/control.hpp"
#include "window/kit/palette.hpp"

#include <QString>

#include <functional>
#include <optional>

namespace kelvra::views {

// The section number chip `index` shows and sends: counted from 1, at most 255.
std::uint8_t chip_number(std::size_t index);

// Chip `index` of `chips`; `on_click` is given the section number.
Pill jump_chip(std::size_t index, const appcore::JumpChip& chip, std::optional<std::size_t> current_chip, const theme::Palette& palette);

// Whether the ring asks for chip `index`.
bool chip_ringed(std::size_t index, const std::optional<CoachTarget>& ring);

// The running-order row the up-next card names: the first presentable row
// after the focused one.
std::optional<std::size_t> up_next_row(const std::optional<std::vector<ProgramRow>>& rows);

// The first row marked focused.
std::optional<std::size_t> focused_row(const std::optional<std::vector<ProgramRow>>& rows);

class UpNextCard : public Control {
public:
    explicit UpNextCard(QWidget* parent = nullptr);

    void sync(const ProgramRow& row, const theme::Palette& palette, std::function<void()> on_click);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked(QPoint point) override;

private:
    ProgramRow row_;
    theme::Palette palette_;
    std::function<void()> on_click_;
};

} // namespace kelvra::views
