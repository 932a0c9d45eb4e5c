#pragma once

// A drawn church room seen from the back: the wall with the projection
// screen, the stage with its monitor, the pews and the operator's card. It
// has no controls; it mirrors the current choice of displays.

#include "window/kit/palette.hpp"

#include "kelvra/ipc/protocol.hpp"

#include <QWidget>

#include <cstddef>
#include <optional>
#include <span>

namespace kelvra::views::setup {

struct RoomState {
    enum class Kind { Demo, Roles, NoProjector };
    Kind kind = Kind::Demo;
    // Roles: 1-based positions in the display list.
    std::optional<std::size_t> audience;
    std::optional<std::size_t> stage;

    bool operator==(const RoomState&) const = default;
};

// Roles with the position of the first audience and the first stage display.
RoomState room_roles(const ipc::ScreenAssignment& assignment, std::span<const ipc::DisplayInfo> displays);

// The room as a fixed-size picture, `width` wide and 600 high.
class RoomDiagram : public QWidget {
public:
    explicit RoomDiagram(QWidget* parent = nullptr);

    void sync(const RoomState& state, const theme::Palette& palette, int width);
    const RoomState& state() const { return state_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RoomState state_;
    theme::Palette palette_;
};

} // namespace kelvra::views::setup
