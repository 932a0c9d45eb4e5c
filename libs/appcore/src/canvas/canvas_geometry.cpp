/*
 * Pure geometry for pointer work on the canvas. It picks the selection from a click or a marquee,
 * finds the resize grip under the pointer, and resizes a frame from a handle drag, optionally
 * keeping its aspect ratio. snap_targets collects x and y lines from the slide's fixed frames and
 * from the elements that are not moving. snap_move and snap_resize then pull a frame onto the
 * nearest lines within the tolerance, returning the adjusted frame and a guide for each line they
 * used. The four moves_* tests decide which edges a handle drags, and both resize and keep_ratio
 * rely on them.
 */
#include "kelvra/appcore/canvas/canvas_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace kelvra::appcore::canvas_edit {

namespace {

using model::Frame;

bool moves_top(ResizeHandle h)
{
    return h == ResizeHandle::TopLeft || h == ResizeHandle::Top || h == ResizeHandle::TopRight;
}
bool moves_right(ResizeHandle h)
{
    return h == ResizeHandle::TopRight || h == ResizeHandle::Right || h == ResizeHandle::BottomRight;
}
bool moves_bottom(ResizeHandle h)
{
    return h == ResizeHandle::BottomRight || h == ResizeHandle::Bottom || h == ResizeHandle::BottomLeft;
}
bool moves_left(ResizeHandle h)
{
    return h == ResizeHandle::BottomLeft || h == ResizeHandle::Left || h == ResizeHandle::TopLeft;
}
// Corners are taken to be the handles with odd underlying values, so the ResizeHandle numbering
// has to keep that pattern.
bool is_corner(ResizeHandle h)
{
    return static_cast<int>(h) % 2 == 1;
}

// target is the line snapped to; offset is what must be added to the tested value to reach it.
struct Snap {
    float target = 0;
    float offset = 0;
};

// The nearest target within the tolerance; on equal distance the earlier one.
std::optional<Snap> nearest(std::span<const float> targets, float value, float tolerance)
{
    std::optional<Snap> best;
    for (const float target : targets) {
        const float offset = target - value;
        if (std::fabs(offset) > tolerance)
            continue;
        // A strict less-than keeps the first target when two are at equal distance.
        if (!best || std::fabs(offset) < std::fabs(best->offset))
            best = Snap {target, offset};
    }
    return best;
}

// The best snap of any of the values, earlier values winning ties.
std::optional<Snap> nearest_of(
    std::span<const float> targets, std::initializer_list<float> values, float tolerance)
{
    std::optional<Snap> best;
    for (const float value : values) {
        const auto snap = nearest(targets, value, tolerance);
        if (snap && (!best || std::fabs(snap->offset) < std::fabs(best->offset)))
            best = snap;
    }
    return best;
}

Frame keep_ratio(const Frame& start, const Frame& sized, ResizeHandle handle)
{
    // The ratio comes from the starting frame, so dragging never drifts it. Callers reach here
    // only when start.w and start.h are above zero.
    const float ratio = start.w / start.h;
    bool width_leads = false;
    if (handle == ResizeHandle::Left || handle == ResizeHandle::Right)
        width_leads = true;
    else if (handle == ResizeHandle::Top || handle == ResizeHandle::Bottom)
        width_leads = false;
    else
        width_leads = std::fabs(sized.w / start.w - 1) >= std::fabs(sized.h / start.h - 1);

    float w = 0;
    float h = 0;
    // For example, start 200 by 100 (ratio 2), dragging Right to sized.w = 300 gives h = 150 and w
    // = 300. x stays at start.x, and y becomes start.y + (100 − 150) / 2 = start.y − 25, so the
    // frame grows evenly up and down.
    if (width_leads) {
        h = std::max(sized.w / ratio, minimum_size);
        w = ratio * h;
    } else {
        w = std::max(sized.h * ratio, minimum_size);
        h = w / ratio;
    }

    const float right = start.x + start.w;
    const float bottom = start.y + start.h;
    // By default the frame is centred on the start frame along that axis. The handle's fixed edge
    // overrides this.
    float x = start.x + (start.w - w) / 2;
    if (moves_left(handle))
        x = right - w;
    else if (moves_right(handle))
        x = start.x;
    float y = start.y + (start.h - h) / 2;
    if (moves_top(handle))
        y = bottom - h;
    else if (moves_bottom(handle))
        y = start.y;
    return Frame {x, y, w, h};
}

// Each frame gives three lines per axis: its near edge, its centre and its far edge.
void append_frame(SnapTargets& targets, const Frame& f)
{
    targets.xs.insert(targets.xs.end(), {f.x, f.x + f.w / 2, f.x + f.w});
    targets.ys.insert(targets.ys.end(), {f.y, f.y + f.h / 2, f.y + f.h});
}

}

Ids click_selection(const Ids& selection, const std::optional<CanvasId>& hit, bool additive)
{
    // Clicking empty space keeps the selection when additive and clears it otherwise.
    if (!hit)
        return additive ? selection : Ids {};
    const bool selected = std::ranges::find(selection, *hit) != selection.end();
    // A plain click on an element that is already selected keeps the whole group, so it can be
    // dragged together.
    if (!additive)
        return selected ? selection : Ids {*hit};
    if (!selected) {
        auto grown = selection;
        grown.push_back(*hit);
        return grown;
    }
    // An additive click on a selected element removes only that element.
    Ids shrunk;
    std::ranges::copy_if(
        selection, std::back_inserter(shrunk), [&](const CanvasId& id) { return id != *hit; });
    return shrunk;
}

Ids marquee(std::span<const model::Element> elements, const Frame& rect)
{
    Ids touched;
    for (const auto& element : elements) {
        const auto& f = element.frame;
        // Overlap is strict, so a rectangle that only touches an element's edge does not pick it.
        if (rect.x + rect.w > f.x && rect.x < f.x + f.w && rect.y + rect.h > f.y && rect.y < f.y + f.h)
            touched.push_back(element.id);
    }
    return touched;
}

std::optional<ResizeHandle> handle_at(const Frame& frame, float x, float y, float tolerance)
{
    const auto [fx, fy, w, h] = frame;
    struct Grip {
        ResizeHandle handle;
        float x;
        float y;
    };
    // The tie-breaking order.
    const Grip grips[] = {
        {ResizeHandle::TopLeft, fx, fy},
        {ResizeHandle::Top, fx + w / 2, fy},
        {ResizeHandle::TopRight, fx + w, fy},
        {ResizeHandle::Right, fx + w, fy + h / 2},
        {ResizeHandle::BottomRight, fx + w, fy + h},
        {ResizeHandle::Bottom, fx + w / 2, fy + h},
        {ResizeHandle::BottomLeft, fx, fy + h},
        {ResizeHandle::Left, fx, fy + h / 2},
    };
    std::optional<ResizeHandle> best;
    float best_distance = 0;
    for (const auto& grip : grips) {
        const float dx = std::fabs(grip.x - x);
        const float dy = std::fabs(grip.y - y);
        // A grip counts only when the pointer is within the tolerance on both axes. The distance
        // is the larger of the two offsets, so the hit area is a square.
        if (dx > tolerance || dy > tolerance)
            continue;
        const float distance = std::max(dx, dy);
        // On equal distance a corner beats an edge handle. Otherwise the earlier grip in the list
        // is kept.
        const bool better = !best || distance < best_distance
            || (distance == best_distance && is_corner(grip.handle) && !is_corner(*best));
        if (better) {
            best = grip.handle;
            best_distance = distance;
        }
    }
    return best;
}

Frame resize(const Frame& start, ResizeHandle handle, bool keep_aspect, float dx, float dy)
{
    const float bottom = start.y + start.h;
    const float right = start.x + start.w;
    // Each moving edge is clamped to stay at least minimum_size from the opposite edge. For
    // example, with y = 100, h = 50 and the Top handle dragged by dy = 80, top becomes min(180,
    // 150 − minimum_size).
    const float top = moves_top(handle) ? std::min(start.y + dy, bottom - minimum_size) : start.y;
    const float left = moves_left(handle) ? std::min(start.x + dx, right - minimum_size) : start.x;
    const float new_bottom = moves_bottom(handle) ? std::max(bottom + dy, top + minimum_size) : bottom;
    const float new_right = moves_right(handle) ? std::max(right + dx, left + minimum_size) : right;
    const Frame sized {left, top, new_right - left, new_bottom - top};
    // Aspect keeping is skipped for a start frame with no width or height, where the ratio would
    // divide by zero.
    if (keep_aspect && start.w > 0 && start.h > 0)
        return keep_ratio(start, sized, handle);
    return sized;
}

SnapTargets snap_targets(const model::CanvasSlide& slide, const Ids& moving)
{
    SnapTargets targets;
    // The fixed targets are the edges and centres of a 1920 by 1080 frame and of a frame inset 96
    // and 54 on every side. The moving elements are left out so they do not snap to themselves.
    append_frame(targets, Frame {0, 0, 1920, 1080});
    append_frame(targets, Frame {96, 54, 1728, 972});
    for (const auto& element : slide.elements) {
        if (std::ranges::find(moving, element.id) == moving.end())
            append_frame(targets, element.frame);
    }
    return targets;
}

Snapped snap_move(const Frame& frame, const SnapTargets& targets, float tolerance)
{
    Snapped result {frame, {}};
    // Left, centre and right are tried against every x line, and the smallest offset moves the
    // whole frame. The y axis is handled the same way, independently.
    if (const auto snap
        = nearest_of(targets.xs, {frame.x, frame.x + frame.w / 2, frame.x + frame.w}, tolerance)) {
        result.guides.push_back(Guide {Guide::Axis::X, snap->target});
        result.frame.x += snap->offset;
    }
    if (const auto snap
        = nearest_of(targets.ys, {frame.y, frame.y + frame.h / 2, frame.y + frame.h}, tolerance)) {
        result.guides.push_back(Guide {Guide::Axis::Y, snap->target});
        result.frame.y += snap->offset;
    }
    return result;
}

Snapped snap_resize(
    const Frame& frame, ResizeHandle handle, const SnapTargets& targets, bool keep_aspect, float tolerance)
{
    Snapped result {frame, {}};
    // Snapping one edge alone would change the ratio, so a ratio-keeping resize is left unsnapped.
    if (keep_aspect)
        return result;
    auto& f = result.frame;
    if (moves_left(handle)) {
        // Only the edge the handle drags is snapped, and only if the frame keeps at least
        // minimum_size. For the left edge, the width shrinks by exactly as much as x moves, so the
        // right edge stays put.
        if (const auto snap = nearest(targets.xs, f.x, tolerance);
            snap && f.w - snap->offset >= minimum_size) {
            f.w -= snap->offset;
            f.x = snap->target;
            result.guides.push_back(Guide {Guide::Axis::X, snap->target});
        }
    } else if (moves_right(handle)) {
        if (const auto snap = nearest(targets.xs, f.x + f.w, tolerance);
            snap && f.w + snap->offset >= minimum_size) {
            f.w += snap->offset;
            result.guides.push_back(Guide {Guide::Axis::X, snap->target});
        }
    }
    if (moves_top(handle)) {
        if (const auto snap = nearest(targets.ys, f.y, tolerance);
            snap && f.h - snap->offset >= minimum_size) {
            f.h -= snap->offset;
            f.y = snap->target;
            result.guides.push_back(Guide {Guide::Axis::Y, snap->target});
        }
    } else if (moves_bottom(handle)) {
        if (const auto snap = nearest(targets.ys, f.y + f.h, tolerance);
            snap && f.h + snap->offset >= minimum_size) {
            f.h += snap->offset;
            result.guides.push_back(Guide {Guide::Axis::Y, snap->target});
        }
    }
    return result;
}

}
