/*
 * Tests for the canvas geometry helpers behind mouse editing: click and marquee selection, finding
 * the resize grip under the pointer, resizing with a minimum size and an optional aspect lock, and
 * snapping to guides. Snapping takes two steps: snap_targets gathers candidate xs and ys from a
 * slide while leaving out the given ids, and then snap_move or snap_resize pulls a frame onto the
 * nearest candidate within a threshold and reports the guides it used. Frames are x, y, width,
 * height.
 */
#include <kelvra/appcore/canvas/canvas_geometry.hpp>

#include <gtest/gtest.h>

using namespace kelvra::appcore::canvas_edit;
using namespace kelvra::model;

namespace {

CanvasId id(std::uint8_t n)
{
    return CanvasId {{n}};
}

Element box(std::uint8_t n, Frame frame)
{
    return Element {id(n), frame, 0, ElementKind {CanvasShape {}}};
}

}

TEST(CanvasSelection, ClicksFollowTheTable)
{
    const Ids ab {id(1), id(2)};
    // An additive click toggles: 1 is removed, and 3 is appended at the end.
    EXPECT_EQ(click_selection(ab, id(1), true), Ids {id(2)});
    EXPECT_EQ(click_selection(ab, id(3), true), (Ids {id(1), id(2), id(3)}));
    // A plain click on a selected element keeps the whole selection; a plain click on any other
    // element replaces it.
    EXPECT_EQ(click_selection(ab, id(2), false), ab);
    EXPECT_EQ(click_selection(ab, id(3), false), Ids {id(3)});
    // On empty space, an additive click keeps the selection and a plain click clears it.
    EXPECT_EQ(click_selection(ab, std::nullopt, true), ab);
    EXPECT_EQ(click_selection(ab, std::nullopt, false), Ids {});
    // Toggling an id off removes every copy of it.
    EXPECT_EQ(click_selection(Ids {id(1), id(2), id(1)}, id(1), true), Ids {id(2)});
}

TEST(CanvasSelection, MarqueeNeedsPositiveOverlap)
{
    const std::vector<Element> elements
        = {box(1, {0, 0, 100, 100}), box(2, {200, 0, 50, 50}), box(3, {90, 90, 20, 20})};
    // Touching is not overlapping: the marquee starts at x 100, where box 1 ends, so only box 3,
    // spanning x 90 to 110, counts.
    EXPECT_EQ(marquee(elements, Frame {100, 0, 100, 100}), Ids {id(3)});
    // Slivers count: x 95 to 100 of box 1, and y 90 to 95 of box 3.
    EXPECT_EQ(marquee(elements, Frame {95, 0, 200, 95}), (Ids {id(1), id(2), id(3)}));
    // x 250 is exactly the right edge of box 2, so nothing is selected.
    EXPECT_EQ(marquee(elements, Frame {250, 0, 10, 10}), Ids {});
}

TEST(CanvasHandles, NearestGripWithCornersWinningTies)
{
    const Frame frame {0, 0, 10, 10};
    // The distance to a grip is the larger of the x and y offsets, and a grip at exactly the
    // radius is still hit.
    EXPECT_EQ(handle_at(frame, 0, 0, 7), ResizeHandle::TopLeft);
    // Top and TopRight are both 2.5 away, and the corner wins the tie.
    EXPECT_EQ(handle_at(frame, 7.5f, 0, 7), ResizeHandle::TopRight);
    // An offset of 7.5 on both axes is beyond the radius of 7.
    EXPECT_EQ(handle_at(frame, -7.5f, -7.5f, 7), std::nullopt);
    EXPECT_EQ(handle_at(frame, 5, 10, 1), ResizeHandle::Bottom);
    // The straight-line distance to TopRight would be about 8.6, so this hit depends on the
    // larger-offset measure, where the corner wins over Right.
    EXPECT_EQ(handle_at(frame, 17, 5, 7), ResizeHandle::TopRight); // max distance 7 from both
    EXPECT_EQ(handle_at(Frame {0, 0, 100, 100}, 105, 52, 7), ResizeHandle::Right);
    // The centre of a 100 box is 50 from every grip.
    EXPECT_EQ(handle_at(Frame {0, 0, 100, 100}, 50, 50, 7), std::nullopt);
}

TEST(CanvasResize, KeepsTheOppositeEdgesAndAMinimumSize)
{
    // Dragging Right 300 to the left would give a width of -100, so the width is held at 16 and
    // the left edge stays at 100.
    EXPECT_EQ(
        resize(Frame {100, 100, 200, 100}, ResizeHandle::Right, false, -300, 0), (Frame {100, 100, 16, 100}));
    // The left edge is dragged past the right one, so the right edge stays at 300 and x becomes
    // 300 - 16 = 284.
    EXPECT_EQ(
        resize(Frame {100, 100, 200, 100}, ResizeHandle::Left, false, 500, 0), (Frame {284, 100, 16, 100}));
    EXPECT_EQ(resize(Frame {0, 0, 100, 100}, ResizeHandle::TopLeft, false, 10, 20), (Frame {10, 20, 90, 80}));
    // Bottom ignores dx.
    EXPECT_EQ(resize(Frame {0, 0, 100, 100}, ResizeHandle::Bottom, false, 10, 20), (Frame {0, 0, 100, 120}));
}

TEST(CanvasResize, KeepsTheAspectRatio)
{
    // The plain drag gives 300 by 110; keeping 2:1 makes it 300 by 150, anchored at the opposite
    // corner (200, 100), so x = -100 and y = -50.
    EXPECT_EQ(resize(Frame {0, 0, 200, 100}, ResizeHandle::TopLeft, true, -100, -10),
        (Frame {-100, -50, 300, 150}));
    // Bottom leads with the height and stays centred horizontally.
    EXPECT_EQ(
        resize(Frame {0, 0, 200, 100}, ResizeHandle::Bottom, true, 0, 100), (Frame {-100, 0, 400, 200}));
    // Right leads with the width and stays centred vertically.
    EXPECT_EQ(resize(Frame {0, 0, 200, 100}, ResizeHandle::Right, true, 200, 0), (Frame {0, -50, 400, 200}));
    // Without a size to keep, the plain result stands.
    EXPECT_EQ(resize(Frame {0, 0, 0, 100}, ResizeHandle::Right, true, 50, 0), (Frame {0, 0, 50, 100}));
}

TEST(CanvasSnapping, TargetsAreTheSlideTheSafeAreaAndTheOthers)
{
    CanvasSlide slide;
    slide.elements = {box(1, {10, 20, 30, 40}), box(2, {0, 0, 1, 1})};
    const auto alone = snap_targets(slide, {id(1), id(2)});
    // With both elements left out, each axis holds only the slide's edges and centre, then a 5%
    // safe-area inset with the centre again: 96 / 1920 and 54 / 1080.
    EXPECT_EQ(alone.xs, (std::vector<float> {0, 960, 1920, 96, 960, 1824}));
    EXPECT_EQ(alone.ys, (std::vector<float> {0, 540, 1080, 54, 540, 1026}));
    const auto with_other = snap_targets(slide, {id(2)});
    // Keeping box 1 adds three xs after the six, starting with its left edge 10; ys[8] is its
    // bottom edge, 20 + 40 = 60.
    EXPECT_EQ(with_other.xs.size(), 9u);
    EXPECT_EQ(with_other.xs[6], 10);
    EXPECT_EQ(with_other.ys[8], 60);
}

TEST(CanvasSnapping, MovesSnapTheNearestEdge)
{
    const SnapTargets targets {{100, 400}, {1000}};
    // Left edge 3 right of 100; right edge 2 left of 400.
    const auto snapped = snap_move(Frame {103, 0, 295, 50}, targets, 5);
    // The right edge, 2 away, beats the left edge, 3 away, so the frame moves by +2 and only the
    // 400 guide is reported.
    EXPECT_EQ(snapped.frame, (Frame {105, 0, 295, 50}));
    EXPECT_EQ(snapped.guides, (std::vector<Guide> {{Guide::Axis::X, 400}}));

    const auto both = snap_move(Frame {98, 990, 10, 8}, SnapTargets {{100}, {1000}}, 5);
    // The axes snap on their own: the left edge goes from 98 to 100 and the bottom edge from 998
    // to 1000, and the guides are listed X then Y.
    EXPECT_EQ(both.frame, (Frame {100, 992, 10, 8}));
    EXPECT_EQ(both.guides, (std::vector<Guide> {{Guide::Axis::X, 100}, {Guide::Axis::Y, 1000}}));

    // The nearest edge is 40 away, beyond the threshold of 5.
    EXPECT_TRUE(snap_move(Frame {0, 0, 10, 10}, SnapTargets {{50}, {50}}, 5).guides.empty());
}

TEST(CanvasSnapping, ResizesSnapTheMovedEdgesOnly)
{
    const SnapTargets targets {{100, 303}, {200}};
    // BottomLeft snaps only the left and bottom edges: 98 goes to 100 with the right edge fixed at
    // 298, giving width 198, and 198 goes to 200; the right edge at 298 stays off 303 although it
    // is within 5.
    auto snapped = snap_resize(Frame {98, 0, 200, 198}, ResizeHandle::BottomLeft, targets, false, 5);
    EXPECT_EQ(snapped.frame, (Frame {100, 0, 198, 200}));
    EXPECT_EQ(snapped.guides, (std::vector<Guide> {{Guide::Axis::X, 100}, {Guide::Axis::Y, 200}}));

    snapped = snap_resize(Frame {0, 0, 300, 10}, ResizeHandle::Right, targets, false, 5);
    EXPECT_EQ(snapped.frame, (Frame {0, 0, 303, 10}));

    snapped = snap_resize(Frame {0, 0, 300, 198}, ResizeHandle::Right, targets, false, 5);
    EXPECT_EQ(snapped.guides.size(), 1u); // Right does not snap vertically

    // Snapping the left edge would leave less than 16 units.
    snapped = snap_resize(Frame {99, 0, 16, 10}, ResizeHandle::Left, SnapTargets {{103}, {}}, false, 5);
    // Moving the left edge from 99 to 103 would leave a width of 12, so the frame is kept.
    EXPECT_EQ(snapped.frame, (Frame {99, 0, 16, 10}));
    EXPECT_TRUE(snapped.guides.empty());

    snapped = snap_resize(Frame {98, 0, 200, 198}, ResizeHandle::BottomLeft, targets, true, 5);
    // With the aspect ratio kept, nothing snaps.
    EXPECT_EQ(snapped.frame, (Frame {98, 0, 200, 198}));
    EXPECT_TRUE(snapped.guides.empty());
}
