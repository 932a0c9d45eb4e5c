#pragma once

// The canvas editor's pointer geometry in slide units (1920 x 1080, y down):
// what a click or a rubber band selects, which resize grip lies under the
// pointer, how a frame follows a grip, and snapping to the slide, its safe
// area and the other elements. Rotation is ignored throughout.

#include "kelvra/appcore/canvas/canvas_edit.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kelvra::appcore::canvas_edit {

// Numbered clockwise from the top centre; odd numbers are corners.
enum class ResizeHandle : std::uint8_t {
    Top = 0,
    TopRight = 1,
    Right = 2,
    BottomRight = 3,
    Bottom = 4,
    BottomLeft = 5,
    Left = 6,
    TopLeft = 7,
};

struct SnapTargets {
    std::vector<float> xs;
    std::vector<float> ys;

    bool operator==(const SnapTargets&) const = default;
};

struct Guide {
    enum class Axis : std::uint8_t {
        X, // a vertical line at `position`
        Y, // a horizontal line at `position`
    };
    Axis axis = Axis::X;
    float position = 0;

    bool operator==(const Guide&) const = default;
};

struct Snapped {
    model::Frame frame;
    std::vector<Guide> guides; // x first, then y

    bool operator==(const Snapped&) const = default;
};

inline constexpr float minimum_size = 16;

Ids click_selection(const Ids& selection, const std::optional<CanvasId>& hit, bool additive);

// The elements whose frames overlap `rect` with positive area, in element order.
Ids marquee(std::span<const model::Element> elements, const model::Frame& rect);

std::optional<ResizeHandle> handle_at(const model::Frame& frame, float x, float y, float tolerance);

model::Frame resize(const model::Frame& start, ResizeHandle handle, bool keep_aspect, float dx, float dy);

SnapTargets snap_targets(const model::CanvasSlide& slide, const Ids& moving);

Snapped snap_move(const model::Frame& frame, const SnapTargets& targets, float tolerance);

Snapped snap_resize(const model::Frame& frame, ResizeHandle handle, const SnapTargets& targets,
    bool keep_aspect, float tolerance);

}
