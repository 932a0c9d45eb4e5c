/*
 * Checks the toast stack: the bottom inset chosen from a ToastPlacement, and the ToastStack widget
 * that sync builds from a Toasts value with a sticky and a transient slot. ToastWindow owns a
 * shown 900 x 500 window, a RecordingOperator and the stack parented to the window. Tests then
 * find pills and buttons by indexed ids and check positions, margins, operator calls and fills.
 */
#include "window/toasts.hpp"

#include "recording_operator.hpp"
#include "widget_test_support.hpp"

#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;
using namespace std::chrono_literals;

using appcore::Toast;
using appcore::Toasts;
namespace toast_action = appcore::toast_action;

// A freshly generated id, so the retry action can be compared by value later.
const appcore::SaveKey song_four{appcore::SaveKey::Kind::Song, model::ItemId::generate()};
const Toast save_failed{"Could not save", toast_action::Retry{song_four}, true};
const Toast exported{"Song exported", std::nullopt, false};
const Toast removed{"Entry removed", toast_action::UndoRemoveEntry{}, false};

Toasts toast_slots(std::optional<Toast> sticky, std::optional<Toast> transient)
{
    Toasts toasts;
    toasts.sticky = std::move(sticky);
    toasts.transient = std::move(transient);
    return toasts;
}

TEST(Toasts, TheStackRisesAboveWhatIsLiveAtTheBottom)
{
    // Builds a placement with every field set, so a table row reads as one line.
    auto placed = [](bool practising, bool live_present, std::optional<std::uint8_t> kind, std::chrono::milliseconds age,
                      bool busy, bool undo) {
        ToastPlacement placement;
        placement.practising = practising;
        placement.live_present_layout = live_present;
        placement.pointer_kind = kind;
        placement.pointer_age = age;
        placement.output_busy = busy;
        placement.undo_clear_available = undo;
        return placement;
    };
    // The rows trace the rule: 48 px by default, and 56 when an undo after a clear is offered or
    // output is busy. It is 68 when practising, with the live present layout, or with pointer kind
    // 5 younger than 6000 ms. At 6000 ms the pointer no longer counts and busy gives 56; kind 4
    // gives the base 48.
    const struct {
        const char* name;
        ToastPlacement placement;
        int inset;
    } cases[] = {
        {"prepare, nothing live", {}, 48},
        {"undo after a clear", placed(false, false, {}, 0ms, false, true), 56},
        {"output busy", placed(false, false, {}, 0ms, true, false), 56},
        {"practising", placed(true, false, {}, 0ms, false, false), 68},
        {"live present layout", placed(false, true, {}, 0ms, false, false), 68},
        {"pointer at a low target", placed(false, false, 5, 5999ms, false, false), 68},
        {"pointer too old", placed(false, false, 5, 6000ms, true, false), 56},
        {"pointer elsewhere", placed(false, false, 4, 1s, false, false), 48},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toast_bottom_inset(c.placement), c.inset) << c.name;
}

struct ToastWindow {
    QWidget window;
    RecordingOperator calls;
    // Declared after window and calls so both exist when the stack is made; the window, as its Qt
    // parent, deletes it.
    ToastStack* stack = new ToastStack(calls, &window);

    explicit ToastWindow(const Toasts& toasts, const ToastPlacement& placement = {}, const theme::Palette& palette = light)
    {
        window.resize(900, 500);
        window.show();
        stack->sync(toasts, placement, palette);
    }

    QWidget* find(const QString& id) const { return window.findChild<QWidget*>(id); }
};

TEST(Toasts, StickyAboveTransientWithIndexedIds)
{
    ToastWindow w(toast_slots(save_failed, exported));
    auto* first = w.find(QStringLiteral("toast:0"));
    auto* second = w.find(QStringLiteral("toast:1"));
    ASSERT_TRUE(first && second);
    EXPECT_LT(first->mapTo(&w.window, QPoint()).y(), second->mapTo(&w.window, QPoint()).y());
    // Pills stack 8 px apart, and the lowest ends 48 px above the window's 500 px bottom, the
    // default inset.
    EXPECT_EQ(second->mapTo(&w.window, QPoint()).y() - first->mapTo(&w.window, QPoint()).y(), first->height() + 8);
    EXPECT_EQ(second->mapTo(&w.window, QPoint(0, second->height())).y(), 500 - 48);
    EXPECT_TRUE(w.find(QStringLiteral("toast-action:0")));
    EXPECT_TRUE(w.find(QStringLiteral("toast-close:0")));
    // Only the sticky toast gets a close button, and the transient toast here has no action.
    EXPECT_FALSE(w.find(QStringLiteral("toast-action:1")));
    EXPECT_FALSE(w.find(QStringLiteral("toast-close:1")));
}

TEST(Toasts, ATransientToastAloneIsPillZeroWithEvenPadding)
{
    ToastWindow w(toast_slots(std::nullopt, exported));
    auto* pill = w.find(QStringLiteral("toast:0"));
    ASSERT_TRUE(pill);
    // A lone transient takes index 0. A pill with no action has 16 px on both sides, and an action
    // button cuts the right padding to 9.
    EXPECT_EQ(pill->layout()->contentsMargins(), QMargins(16, 9, 16, 9));
    ToastWindow with_action(toast_slots(std::nullopt, removed));
    EXPECT_EQ(with_action.find(QStringLiteral("toast:0"))->layout()->contentsMargins(), QMargins(16, 9, 9, 9));
    EXPECT_FALSE(with_action.find(QStringLiteral("toast-close:0")));
}

TEST(Toasts, ButtonsCallTheOperator)
{
    ToastWindow w(toast_slots(save_failed, removed));
    // Clicks the sticky toast's action, then its close, then the transient toast's action, in that
    // order.
    click(*w.find(QStringLiteral("toast-action:0")));
    click(*w.find(QStringLiteral("toast-close:0")));
    click(*w.find(QStringLiteral("toast-action:1")));
    EXPECT_EQ(w.calls.calls, QStringList({QStringLiteral("run_toast_action 0"), QStringLiteral("close_sticky_toast"),
                           QStringLiteral("run_toast_action 3")}));
    EXPECT_EQ(w.calls.toast_actions,
        (std::vector<appcore::ToastAction>{toast_action::Retry{song_four}, toast_action::UndoRemoveEntry{}}));
}

TEST(Toasts, ANewToastShowsWhileTheStackIsShowing)
{
    ToastWindow w(toast_slots(std::nullopt, exported));
    // The second sync adds a sticky toast while the stack is already shown; both pills must be
    // visible and laid out, not zero high.
    w.stack->sync(toast_slots(save_failed, exported), {}, light);
    for (const auto* id : {"toast:0", "toast:1"}) {
        auto* pill = w.find(QString::fromLatin1(id));
        ASSERT_TRUE(pill);
        EXPECT_TRUE(pill->isVisible()) << id;
        EXPECT_GT(pill->height(), 0) << id;
    }
}

TEST(Toasts, NoToastsHideTheStackAndItNeverTakesClicksBesideThePills)
{
    ToastWindow w(Toasts{});
    EXPECT_FALSE(w.stack->isVisible());
    w.stack->sync(toast_slots(std::nullopt, exported), {}, light);
    EXPECT_TRUE(w.stack->isVisible());
    auto* pill = w.find(QStringLiteral("toast:0"));
    // A point at x 5, level with the pill's centre, lies beside it; the hit must pass the stack to
    // whatever lies beneath.
    const QPoint beside(5, pill->mapTo(&w.window, pill->rect().center()).y());
    EXPECT_NE(w.window.childAt(beside), w.stack);
}

TEST(Toasts, MessagesArePlainTextAndPillsAreFilledByKind)
{
    // Markup in a message must show as written, so every label must use plain text.
    const Toast markup{"<b>bold</b> title", std::nullopt, false};
    for (const auto* palette : {&light, &dark}) {
        ToastWindow w(toast_slots(save_failed, markup), {}, *palette);
        for (auto* label : w.window.findChildren<QLabel*>())
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        const auto image = grab(w.window, *palette);
        const auto sticky = w.find(QStringLiteral("toast:0"));
        const auto transient = w.find(QStringLiteral("toast:1"));
        // Sampling at (6, 4) inside each pill: the sticky pill is filled with warning_bg and the
        // transient with elevated, each over the background.
        EXPECT_TRUE(near(image.pixel(sticky->mapTo(&w.window, QPoint(6, 4))), blended(palette->warning_bg, palette->bg)));
        EXPECT_TRUE(near(image.pixel(transient->mapTo(&w.window, QPoint(6, 4))), blended(palette->elevated, palette->bg)));
        // Only the bottom 200 rows, where the pills sit, are saved.
        save_png(image.copy(0, 300, 900, 200), QStringLiteral("toasts-") + scheme_name(*palette));
    }
}

} // namespace
} // namespace kelvra::views
