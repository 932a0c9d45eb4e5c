/*
 * Tests PopupButton, a description with height, swatch, disabled and on_click, together with
 * PopupButtonWidget. The widget takes a button through sync and lays out an optional swatch, the
 * label and a caret. box_of picks the spacing from the height. The tests check the layout
 * rectangles, the press fill and the click callback with and without disabled, and save a picture
 * of each state for each palette.
 */
#include "window/kit/popup_button.hpp"

#include "widget_test_support.hpp"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;

TEST(PopupButton, HeightsUpToThirtyAreSmall)
{
    // Heights up to and including 30 give {10, 6}, and anything taller gives {12, 8}; 30 and 31
    // sit either side of the boundary.
    const struct {
        float height;
        PopupButtonBox box;
    } cases[] = {{26, {10, 6}}, {30, {10, 6}}, {31, {12, 8}}, {40, {12, 8}}};
    for (const auto& c : cases) {
        PopupButton button(QStringLiteral("pick"), QStringLiteral("English"), light);
        button.height = c.height;
        EXPECT_EQ(box_of(button), c.box) << c.height;
    }
}

TEST(PopupButton, TheSwatchComesFirstAndTheCaretLast)
{
    PopupButtonWidget widget;
    PopupButton button(QStringLiteral("pick"), QStringLiteral("Warm"), light);
    widget.sync(button);
    widget.resize(widget.sizeHint());
    // With no swatch, swatch_rect is null and the label starts at x 10.
    EXPECT_TRUE(widget.swatch_rect().isNull());
    EXPECT_EQ(widget.label_rect().left(), 10);
    // right() + 1 is the first pixel after the label, so the caret starts 6 px past it.
    EXPECT_EQ(widget.caret_rect().left(), widget.label_rect().right() + 1 + 6);

    button.swatch = light.accent;
    widget.sync(button);
    widget.resize(widget.sizeHint());
    // A swatch is 14 by 10 at 10,8 and pushes the label to 10 + 14 + 6 = 30.
    EXPECT_EQ(widget.swatch_rect(), QRect(10, 8, 14, 10));
    EXPECT_EQ(widget.label_rect().left(), 10 + 14 + 6);
    EXPECT_GT(widget.caret_rect().left(), widget.label_rect().right());
    EXPECT_TRUE(near(grab(widget, light).pixel(widget.swatch_rect().center()), blended(light.accent, light.bg)));
}

TEST(PopupButton, PressingFillsAndClickingCallsUnlessDisabled)
{
    for (const bool disabled : {false, true}) {
        int clicks = 0;
        PopupButtonWidget widget;
        PopupButton button(QStringLiteral("pick"), QStringLiteral("English"), dark);
        button.disabled = disabled;
        button.on_click = [&] { ++clicks; };
        widget.sync(button);
        widget.resize(widget.sizeHint());
        // The press lands near the left edge, away from the label text, so the pixel shows only
        // the fill.
        const QPointF at(3, 13);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &press);
        // While pressed, an enabled button shows control_hover. A disabled one shows control faded
        // by disabled_opacity.
        const auto fill = disabled ? blended(dark.control, dark.bg, disabled_opacity) : blended(dark.control_hover, dark.bg);
        EXPECT_TRUE(near(grab(widget, dark).pixel(3, 13), fill)) << disabled;
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &release);
        // The release calls on_click once when the button is enabled and not at all when it is
        // disabled.
        EXPECT_EQ(clicks, disabled ? 0 : 1);
    }
}

TEST(PopupButton, PicturesOfEveryState)
{
    for (const auto* palette : {&light, &dark}) {
        PictureSheet sheet(QStringLiteral("popup-button-") + scheme_name(*palette), *palette);
        const struct {
            const char* name;
            float height;
            bool swatch;
            bool disabled;
        } states[] = {{"small", 26, false, false}, {"swatch", 26, true, false}, {"tall", 40, false, false},
            {"disabled", 26, true, true}};
        for (const auto& s : states) {
            PopupButtonWidget widget;
            PopupButton button(QStringLiteral("pick"), QStringLiteral("Evening service"), *palette);
            button.height = s.height;
            button.disabled = s.disabled;
            if (s.swatch)
                button.swatch = palette->warning;
            widget.sync(button);
            // Each state is drawn at the widget's own default size; no resize happens before the
            // grab.
            sheet.add(QLatin1String(s.name), grab(widget, *palette));
        }
    }
}

} // namespace
} // namespace kelvra::views
