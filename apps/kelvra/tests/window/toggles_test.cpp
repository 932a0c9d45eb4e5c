/*
 * Tests the checkbox and switch widgets. Each test builds a view model (Checkbox or Switch) with a
 * palette, syncs a widget to it, then checks clicks, cursor, size or pixel colours. A click
 * reaches the model's on_change callback with the negated checked value, and a disabled model gets
 * no callback at all. Colour checks compare a grabbed pixel with the expected palette colour
 * blended over the background, at disabled_opacity when the model is disabled. The last test only
 * saves picture sheets of every checked and disabled combination, in light and in dark.
 */
#include "window/kit/toggles.hpp"

#include "widget_test_support.hpp"

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;

TEST(Checkbox, ClicksSendTheNegationUnlessDisabled)
{
    // Each case holds the starting state, the disabled flag, and the values on_change should have
    // received after one click. The list is empty when the box is disabled.
    struct Case {
        bool checked;
        bool disabled;
        std::vector<bool> calls;
    };
    // These are all four combinations of checked and disabled. Enabled boxes report the opposite
    // of their state, and disabled ones report nothing.
    const Case cases[] = {{false, false, {true}}, {true, false, {false}}, {true, true, {}}, {false, true, {}}};
    for (const auto& c : cases) {
        std::vector<bool> calls;
        CheckboxWidget widget;
        Checkbox box(QStringLiteral("check"), c.checked, light);
        box.disabled = c.disabled;
        box.label = QStringLiteral("Show the clock");
        box.on_change = [&](bool value) { calls.push_back(value); };
        widget.sync(box);
        // The widget takes its size hint before the click so that a point three pixels from its
        // right edge, at half its height, lies inside the widget.
        widget.resize(widget.sizeHint());
        click(widget, QPoint(widget.width() - 3, widget.height() / 2)); // on the label
        EXPECT_EQ(calls, c.calls) << c.checked << c.disabled;
        // The pointer cursor is set only on enabled boxes. A disabled box leaves WA_SetCursor off.
        EXPECT_EQ(widget.testAttribute(Qt::WA_SetCursor), !c.disabled);
    }
}

TEST(Checkbox, TheBoxIsFilledWhenCheckedAndFadedWhenDisabled)
{
    for (const auto* palette : {&light, &dark}) {
        struct Case {
            bool checked;
            bool disabled;
            theme::Hsla fill;
        };
        // A checked box is filled with the icon colour even when disabled, and then it is faded.
        // An unchecked enabled box shows the control colour. The unchecked disabled state is not
        // sampled here.
        const Case cases[] = {{true, false, palette->icon}, {true, true, palette->icon}, {false, false, palette->control}};
        for (const auto& c : cases) {
            CheckboxWidget widget;
            Checkbox box(QStringLiteral("check"), c.checked, *palette);
            box.disabled = c.disabled;
            widget.sync(box);
            widget.resize(widget.sizeHint());
            const auto image = grab(widget, *palette);
            // box_rect depends only on the widget height. Moving three pixels in from its top-left
            // corner samples the fill rather than the box edge.
            const QPoint inside = CheckboxWidget::box_rect(widget.height()).topLeft() + QPoint(3, 3);
            // For example, a checked disabled box expects palette->icon blended over palette->bg
            // at disabled_opacity. Every other case uses opacity 1.
            EXPECT_TRUE(near(image.pixel(inside), blended(c.fill, palette->bg, c.disabled ? disabled_opacity : 1)))
                << c.checked << c.disabled;
        }
    }
}

TEST(Checkbox, WithoutALabelItIsTheBoxAlone)
{
    CheckboxWidget widget;
    widget.sync(Checkbox(QStringLiteral("check"), false, light));
    // With no label set, the size hint is just the 16-pixel box.
    EXPECT_EQ(widget.sizeHint().width(), 16);
}

TEST(Switch, TheThumbSitsRightOnAnAccentTrackWhenOn)
{
    for (const auto* palette : {&light, &dark}) {
        for (const bool on : {true, false}) {
            std::vector<bool> calls;
            SwitchWidget widget;
            Switch control(QStringLiteral("loop"), on, *palette);
            control.on_change = [&](bool value) { calls.push_back(value); };
            widget.sync(control);
            // Syncing alone gives the switch its 32 by 18 size; the test never resizes it.
            EXPECT_EQ(widget.size(), QSize(32, 18));
            // The thumb's left edge moves between x 2 (off) and x 16 (on) inside the 32-pixel
            // track.
            EXPECT_EQ(widget.thumb_rect().left(), on ? 16 : 2);
            const auto image = grab(widget, *palette);
            // The sample is taken on the track half the thumb does not cover. That is x 8 when on
            // (the thumb is at the right) and x 24 when off. y 9 is the middle of the 18-pixel
            // height.
            const QPoint track_point = on ? QPoint(8, 9) : QPoint(24, 9);
            // The track is accent when on and control_hover when off, both blended over bg at full
            // opacity. The thumb is checked as plain white.
            EXPECT_TRUE(near(image.pixel(track_point), blended(on ? palette->accent : palette->control_hover, palette->bg)));
            EXPECT_TRUE(near(image.pixel(widget.thumb_rect().center()), qRgb(255, 255, 255)));
            click(widget);
            EXPECT_EQ(calls, std::vector<bool>{!on});
        }
    }
}

TEST(Switch, ADisabledSwitchIgnoresClicksAndKeepsTheDefaultCursor)
{
    int calls = 0;
    SwitchWidget widget;
    Switch control(QStringLiteral("loop"), true, light);
    control.disabled = true;
    control.on_change = [&](bool) { ++calls; };
    widget.sync(control);
    click(widget);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(widget.testAttribute(Qt::WA_SetCursor));
    // A disabled switch that is on still paints its accent track at x 8, but faded by
    // disabled_opacity.
    EXPECT_TRUE(near(grab(widget, light).pixel(8, 9), blended(light.accent, light.bg, disabled_opacity)));
}

TEST(Toggles, PicturesOfEveryState)
{
    for (const auto* palette : {&light, &dark}) {
        // One sheet is made per palette, named by its scheme.
        PictureSheet sheet(QStringLiteral("toggles-") + scheme_name(*palette), *palette);
        for (const bool checked : {false, true}) {
            for (const bool disabled : {false, true}) {
                // Names such as "on-enabled" or "off-disabled" key each picture within the sheet.
                const auto state = QStringLiteral("%1-%2").arg(checked ? "on" : "off", disabled ? "disabled" : "enabled");
                CheckboxWidget box;
                Checkbox checkbox(QStringLiteral("check"), checked, *palette);
                checkbox.disabled = disabled;
                checkbox.label = QStringLiteral("Loop the slides");
                box.sync(checkbox);
                sheet.add(QStringLiteral("checkbox-") + state, grab(box, *palette));
                SwitchWidget toggle;
                Switch control(QStringLiteral("loop"), checked, *palette);
                control.disabled = disabled;
                toggle.sync(control);
                sheet.add(QStringLiteral("switch-") + state, grab(toggle, *palette));
            }
        }
    }
}

} // namespace
} // namespace kelvra::views
