/*
 * Checks the push button in two halves: the look_of mapping from a PushButton value to its
 * colours, sizes and weight, and the PushButtonWidget, which is synced from such a value and then
 * clicked, pressed, hovered and grabbed. Each widget test builds a fresh value with the button
 * helper, changes a few flags, calls sync, and only then sizes or drives the widget. The picture
 * test renders every state in both palettes into sheets and asserts nothing.
 */
#include "window/kit/push_button.hpp"

#include "widget_test_support.hpp"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;

// Every test starts from this value: object name "test-button", label "Present", all flags at
// their defaults, so a case names only what it changes.
PushButton button(const theme::Palette& palette)
{
    return {QStringLiteral("test-button"), QStringLiteral("Present"), palette};
}

TEST(PushButton, LookFollowsTheFirstCaseThatApplies)
{
    const auto& p = light;
    struct Case {
        const char* name;
        PushButton button;
        PushButtonLook look;
    };
    // Copies a fresh button and applies one change, so each table row starts from the plain
    // defaults rather than from an earlier row.
    auto with = [&](auto change) {
        auto b = button(p);
        change(b);
        return b;
    };
    // Read top to bottom, the rows give the order of the rules. on_air wins even when disabled.
    // primary gives its fills with fades 0.6 and 0.7 unless disabled, which falls back to the
    // plain colours but keeps weight 600. primary beats danger, and danger alone only recolours
    // the text. Height 26 already counts as compact (sizes 12 and 10, weight 400) while 26.5 does
    // not, and compact primary keeps weight 600.
    const Case cases[] = {
        {"plain", button(p), {p.control, p.text, p.text_muted, p.control_hover, 13, 14, 500}},
        {"on air", with([](auto& b) { b.on_air = true; }),
            {p.primary, p.on_primary, p.on_primary.faded(0.7f), p.primary.faded(0.8f), 13, 14, 600}},
        {"on air disabled", with([](auto& b) { b.on_air = b.disabled = true; }),
            {p.primary, p.on_primary, p.on_primary.faded(0.7f), p.primary.faded(0.8f), 13, 14, 600}},
        {"primary", with([](auto& b) { b.primary = true; }),
            {p.primary, p.on_primary, p.on_primary.faded(0.6f), p.primary.faded(0.7f), 13, 14, 600}},
        {"primary disabled", with([](auto& b) { b.primary = b.disabled = true; }),
            {p.control, p.text, p.text_muted, p.control_hover, 13, 14, 600}},
        {"primary danger", with([](auto& b) { b.primary = b.danger = true; }),
            {p.primary, p.on_primary, p.on_primary.faded(0.6f), p.primary.faded(0.7f), 13, 14, 600}},
        {"danger", with([](auto& b) { b.danger = true; }),
            {p.control, p.danger, p.text_muted, p.control_hover, 13, 14, 500}},
        {"compact at 26", with([](auto& b) { b.height = 26; }),
            {p.control, p.text, p.text_muted, p.control_hover, 12, 10, 400}},
        {"regular at 26.5", with([](auto& b) { b.height = 26.5f; }),
            {p.control, p.text, p.text_muted, p.control_hover, 13, 14, 500}},
        {"compact primary", with([](auto& b) { b.height = 24, b.primary = true; }),
            {p.primary, p.on_primary, p.on_primary.faded(0.6f), p.primary.faded(0.7f), 12, 10, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(look_of(c.button), c.look) << c.name;
}

TEST(PushButton, ClicksReachTheHandlerOnlyWhenEnabled)
{
    for (const bool disabled : {false, true}) {
        int clicks = 0;
        PushButtonWidget widget;
        auto b = button(light);
        b.disabled = disabled;
        b.on_click = [&] { ++clicks; };
        // The size hint is read only after sync, so it comes from the synced label and gives the
        // widget a real area to be clicked in.
        widget.sync(b);
        widget.resize(widget.sizeHint());
        click(widget);
        EXPECT_EQ(clicks, disabled ? 0 : 1);
        // A disabled button sets no cursor at all, not even an arrow; only an enabled one asks for
        // the pointing hand.
        EXPECT_EQ(widget.testAttribute(Qt::WA_SetCursor), !disabled);
        if (!disabled) {
            EXPECT_EQ(widget.cursor().shape(), Qt::PointingHandCursor);
        }
    }
}

TEST(PushButton, ABareButtonStillPressesAndAReleaseOutsideIsNoClick)
{
    int clicks = 0;
    PushButtonWidget widget;
    auto b = button(light);
    widget.sync(b);
    widget.resize(120, 32);
    const QPointF inside(4, 16);
    QMouseEvent press(QEvent::MouseButtonPress, inside, inside, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    // Without an on_click the press still counts: the pixel at (4, 16) turns to control_hover
    // blended over the background.
    EXPECT_TRUE(near(grab(widget, light).pixel(4, 16), blended(light.control_hover, light.bg)));

    // Syncing a handler in the middle of a press must keep the press. The release at x 200 lies
    // outside the 120 px width, so it ends the press without a click.
    b.on_click = [&] { ++clicks; };
    widget.sync(b);
    const QPointF outside(200, 16);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, outside, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(widget.pressed());
}

TEST(PushButton, FillsAreDrawnFromThePaletteAndHoverChangesNothing)
{
    struct Case {
        const char* name;
        bool primary;
        bool on_air;
        bool disabled;
    };
    const Case cases[] = {
        {"plain", false, false, false},
        {"primary", true, false, false},
        {"on-air", false, true, false},
        {"on-air-disabled", false, true, true},
        {"primary-disabled", true, false, true},
    };
    // For both palettes and each flag mix, the pixel at (4, 16) must be the look's fill blended
    // over the background, scaled by disabled_opacity when disabled. It must stay the same after
    // an enter event.
    for (const auto* palette : {&light, &dark}) {
        for (const auto& c : cases) {
            PushButtonWidget widget;
            auto b = button(*palette);
            b.primary = c.primary, b.on_air = c.on_air, b.disabled = c.disabled;
            widget.sync(b);
            widget.resize(120, 32);
            const auto fill = look_of(b).fill;
            const auto expected = blended(fill, palette->bg, c.disabled ? disabled_opacity : 1.0);
            EXPECT_TRUE(near(grab(widget, *palette).pixel(4, 16), expected)) << c.name;
            QEnterEvent enter(QPointF(4, 16), QPointF(4, 16), QPointF(4, 16));
            QCoreApplication::sendEvent(&widget, &enter);
            EXPECT_TRUE(near(grab(widget, *palette).pixel(4, 16), expected)) << c.name << " hovered";
        }
    }
}

TEST(PushButton, AHintWidensTheButtonAndTheOnAirTextIsSpoken)
{
    PushButtonWidget widget;
    auto b = button(light);
    widget.sync(b);
    // The bare width is the baseline. Adding the hint must add more than 8 px, and with on_air set
    // the spoken name starts with the label and the hint, followed by more text.
    const int bare = widget.sizeHint().width();
    EXPECT_EQ(widget.accessibleName(), QStringLiteral("Present"));
    b.hint = QStringLiteral("⌘5");
    b.on_air = true;
    widget.sync(b);
    EXPECT_GT(widget.sizeHint().width(), bare + 8);
    EXPECT_TRUE(widget.accessibleName().startsWith(QStringLiteral("Present ⌘5 ")));
    EXPECT_EQ(widget.objectName(), QStringLiteral("test-button"));
}

TEST(PushButton, PicturesOfEveryState)
{
    struct State {
        const char* name;
        void (*apply)(PushButton&);
    };
    const State states[] = {
        {"plain", [](PushButton&) {}},
        {"compact", [](PushButton& b) { b.height = 24; }},
        {"hint", [](PushButton& b) { b.hint = QStringLiteral("Ctrl+5"); }},
        {"primary", [](PushButton& b) { b.primary = true; }},
        {"primary-hint", [](PushButton& b) { b.primary = true, b.hint = QStringLiteral("3"); }},
        {"on-air", [](PushButton& b) { b.on_air = true; }},
        {"danger", [](PushButton& b) { b.danger = true; }},
        {"disabled", [](PushButton& b) { b.disabled = true; }},
        {"primary-disabled", [](PushButton& b) { b.primary = b.disabled = true; }},
        {"on-air-disabled", [](PushButton& b) { b.on_air = b.disabled = true; }},
        {"tall", [](PushButton& b) { b.height = 40; }},
    };
    // Each state is grabbed into a per-palette sheet so the looks can be inspected by eye.
    for (const auto* palette : {&light, &dark}) {
        PictureSheet sheet(QStringLiteral("push-button-") + scheme_name(*palette), *palette);
        for (const auto& s : states) {
            PushButtonWidget widget;
            auto b = button(*palette);
            s.apply(b);
            widget.sync(b);
            sheet.add(QLatin1String(s.name), grab(widget, *palette));
        }
    }
}

} // namespace
} // namespace kelvra::views
