/*
 * Checks the segmented picker: which clicks reach on_change, how the widget splits its width,
 * which segment is drawn raised, where the pointing hand shows, and pictures of its states in both
 * palettes. Each test fills a Segmented value from picker, syncs it into a SegmentedWidget, sizes
 * the widget, and then finds segments through segment_rect.
 */
#include "window/kit/segmented.hpp"

#include "widget_test_support.hpp"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;

Segmented picker(const theme::Palette& palette)
{
    // The third label is much longer than the others, so the width test can show that labels do
    // not sway the split.
    return {QStringLiteral("phase"), {QStringLiteral("Prepare"), QStringLiteral("Present"), QStringLiteral("A much longer label")}, palette};
}

TEST(Segmented, ClicksPickOnlyEnabledUnselectedSegments)
{
    struct Case {
        const char* name;
        std::optional<std::size_t> selected;
        std::vector<std::size_t> disabled;
        std::size_t clicked;
        std::vector<std::size_t> calls;
    };
    // A selection past the last segment, here 7 of three, acts as no selection, so clicking
    // segment 0 still reports 0. A segment that is selected, disabled or both reports nothing.
    const Case cases[] = {
        {"no selection", std::nullopt, {}, 1, {1}},
        {"the selected one", 1, {}, 1, {}},
        {"another", 1, {}, 2, {2}},
        {"a disabled one", 0, {2}, 2, {}},
        {"selected and disabled", 2, {2}, 2, {}},
        {"selection beyond the last", 7, {}, 0, {0}},
    };
    for (const auto& c : cases) {
        std::vector<std::size_t> calls;
        SegmentedWidget widget;
        auto p = picker(light);
        p.selected = c.selected;
        p.disabled = c.disabled;
        p.on_change = [&](std::size_t index) { calls.push_back(index); };
        widget.sync(p);
        widget.resize(360, 26);
        click(widget, widget.segment_rect(c.clicked).center());
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

TEST(Segmented, SegmentsShareTheWidthWhateverTheirLabels)
{
    SegmentedWidget widget;
    widget.sync(picker(light));
    // Worked through: 362 px less two 2 px outer margins and two 2 px gaps leaves 354, so each
    // segment gets 118. Segment 0 spans 2 to 119, segment 1 starts at 122, and segment 2 ends at
    // 359.
    widget.resize(362, 26);
    const int width = widget.segment_rect(0).width();
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_NEAR(widget.segment_rect(i).width(), width, 1);
    EXPECT_EQ(widget.segment_rect(0).left(), 2);
    EXPECT_EQ(widget.segment_rect(1).left(), widget.segment_rect(0).right() + 1 + 2);
    EXPECT_EQ(widget.segment_rect(2).right(), 362 - 2 - 1);
    EXPECT_EQ(widget.height(), 26);
}

TEST(Segmented, TheSelectedSegmentIsRaisedEvenWhenListedDisabled)
{
    for (const auto* palette : {&light, &dark}) {
        SegmentedWidget widget;
        auto p = picker(*palette);
        p.selected = 1;
        p.disabled = {1};
        widget.sync(p);
        widget.resize(360, 26);
        const auto image = grab(widget, *palette);
        // Offset (6, 4) samples inside a segment, clear of its label. The selected segment must
        // show raised over the track, within tolerance 4, even though it is also listed disabled;
        // segment 0 shows the bare track.
        const QPoint selected = widget.segment_rect(1).topLeft() + QPoint(6, 4);
        const QPoint other = widget.segment_rect(0).topLeft() + QPoint(6, 4);
        const auto track = blended(palette->control, palette->bg);
        EXPECT_TRUE(near(image.pixel(selected), blended(palette->raised, track), 4)) << scheme_name(*palette).toStdString();
        EXPECT_TRUE(near(image.pixel(other), track));
    }
}

TEST(Segmented, OnlyPickableSegmentsShowThePointingHand)
{
    SegmentedWidget widget;
    auto p = picker(light);
    p.selected = 0;
    p.disabled = {2};
    widget.sync(p);
    widget.resize(360, 26);
    const struct {
        std::size_t segment;
        bool hand;
    } cases[] = {{1, true}, {0, false}, {2, false}};
    for (const auto& c : cases) {
        const QPointF at(widget.segment_rect(c.segment).center());
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
        EXPECT_EQ(widget.cursor().shape() == Qt::PointingHandCursor, c.hand) << c.segment;
    }
}

TEST(Segmented, PicturesOfEveryState)
{
    for (const auto* palette : {&light, &dark}) {
        PictureSheet sheet(QStringLiteral("segmented-") + scheme_name(*palette), *palette);
        const struct {
            const char* name;
            std::optional<std::size_t> selected;
            std::vector<std::size_t> disabled;
        } states[] = {{"none", std::nullopt, {}}, {"first", 0, {}}, {"last-disabled-middle", 2, {1}}};
        for (const auto& s : states) {
            SegmentedWidget widget;
            auto p = picker(*palette);
            p.selected = s.selected;
            p.disabled = s.disabled;
            widget.sync(p);
            widget.resize(360, 26);
            sheet.add(QLatin1String(s.name), grab(widget, *palette));
        }
        // Hover is shown by sending a mouse move over segment 0 before the grab.
        SegmentedWidget hovered;
        hovered.sync(picker(*palette));
        hovered.resize(360, 26);
        const QPointF at(hovered.segment_rect(0).center());
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&hovered, &move);
        sheet.add(QStringLiteral("hover-first"), grab(hovered, *palette));
    }
}

} // namespace
} // namespace kelvra::views
