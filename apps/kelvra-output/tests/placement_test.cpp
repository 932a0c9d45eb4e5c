// Runs on one X screen split into two monitors side by side (see
// tools/with-two-displays.sh): DP-1 at (0,0) and DP-2 at (1920,0).

#include "displays.hpp"
#include "gui_application.hpp"
#include "windows.hpp"
#include "x11_probe.hpp"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace kelvra::output {
namespace {

using namespace std::chrono_literals;

// Processes the toolkit's events until the condition holds, five seconds at
// the most (the X server answers in its own time).
bool wait_until(const std::function<bool()>& condition)
{
    // 500 rounds of 10 ms make the five seconds, and the condition is checked once more after the
    // last sleep so that a late answer still counts.
    for (int i = 0; i < 500; ++i) {
        QGuiApplication::processEvents();
        if (condition())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

struct Fixture {
    Fixture()
    {
        // Makes sure the application exists before any window or screen is touched.
        gui_application();
        auto made = Gpu::create();
        // When no Gpu can be made, gpu stays null and each test stops at its ASSERT_TRUE(f.gpu).
        if (made)
            gpu = std::move(*made);
    }

    std::unique_ptr<OutputWindow> open(const OpenPlacement& placement, std::optional<std::string> display)
    {
        auto window = std::make_unique<OutputWindow>(*gpu, "Kelvra", placement, std::move(display));
        // The result is not checked here: a window that is never exposed is still returned after
        // five seconds, and the tests check isExposed themselves.
        wait_until([&] { return window->isExposed(); });
        return window;
    }

    std::unique_ptr<Gpu> gpu;
};

QScreen* screen(int index)
{
    const auto screens = QGuiApplication::screens();
    // An index past the end gives nullptr instead of failing, so a case table can name screens
    // before their count is checked.
    return index < screens.size() ? screens[index] : nullptr;
}

TEST(TwoDisplays, TheToolkitReportsBothMonitorsSideBySide)
{
    gui_application();
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    EXPECT_EQ(screen(0)->geometry(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(screen(1)->geometry(), QRect(1920, 0, 1920, 1080));

    const auto list = displays::list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(list[0].id, list[1].id);
    EXPECT_EQ(list[1].x, 1920);
    EXPECT_EQ(list[1].width, 1920u);
    std::string lower = list[1].id;
    // find_screen is expected to match an id regardless of its case.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(displays::find_screen(lower), screen(1)) << "the console writes ids in lower case";
    // An id that matches no monitor finds no screen.
    EXPECT_EQ(displays::find_screen("00000000-0000-5000-8000-000000000000"), nullptr);
}

TEST(Pinning, APinnedWindowCoversItsFrameAboveOthersOnEveryDesktop)
{
    Fixture f;
    ASSERT_TRUE(f.gpu);
    X11Probe probe;
    // The centred case works out to 1920 + (1920 - 420) / 2 = 2670 across and (1080 - 300) / 2 =
    // 390 down.
    const struct {
        OpenPlacement placement;
        displays::Frame frame;
    } cases[] = {
        { { OpenPlacement::Case::FillDisplay, screen(1), 0, 0 }, { 1920, 0, 1920, 1080 } },
        { { OpenPlacement::Case::FillDisplay, screen(0), 0, 0 }, { 0, 0, 1920, 1080 } },
        // An identify panel: 420 x 300, centred on the second display.
        { { OpenPlacement::Case::CenterOnDisplay, screen(1), 420, 300 }, { 2670, 390, 420, 300 } },
    };
    for (const auto& c : cases) {
        auto window = f.open(c.placement, "X");
        EXPECT_TRUE(window->isExposed());
        EXPECT_EQ(window->current_frame(), c.frame);
        EXPECT_TRUE(window->flags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(window->flags().testFlag(Qt::WindowStaysOnTopHint));
        const auto id = static_cast<xcb_window_t>(window->winId());
        for (const char* state :
            { "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" })
            EXPECT_TRUE(probe.has_state(id, state)) << state;
        EXPECT_FALSE(probe.has_state(id, "_NET_WM_STATE_BELOW"));
        // EWMH uses 0xFFFFFFFF as the desktop of a window shown on all desktops.
        EXPECT_EQ(probe.property(id, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL), std::vector<std::uint32_t> { 0xFFFFFFFFu });
    }
}

TEST(Pinning, AWindowWithoutADisplayIsDecoratedAndKeptBelowUnlessDebugging)
{
    Fixture f;
    ASSERT_TRUE(f.gpu);
    X11Probe probe;
    for (const bool onscreen : { false, true }) {
        // The variable counts as set even with an empty value.
        if (onscreen)
            ::setenv("KELVRA_DEBUG_ONSCREEN", "", 1);
        else
            ::unsetenv("KELVRA_DEBUG_ONSCREEN");
        auto window = f.open({}, std::nullopt);
        ::unsetenv("KELVRA_DEBUG_ONSCREEN");
        EXPECT_FALSE(window->flags().testFlag(Qt::FramelessWindowHint));
        const auto frame = window->current_frame();
        ASSERT_TRUE(frame.has_value());
        // Without a display, the window opens at a 960 x 540 default size.
        EXPECT_EQ(frame->width, 960);
        EXPECT_EQ(frame->height, 540);
        const auto id = static_cast<xcb_window_t>(window->winId());
        EXPECT_EQ(probe.has_state(id, "_NET_WM_STATE_BELOW"), !onscreen);
        EXPECT_EQ(probe.has_state(id, "_NET_WM_STATE_ABOVE"), onscreen);
        EXPECT_FALSE(probe.has_state(id, "_NET_WM_STATE_STICKY"));
    }
}

TEST(Pinning, DroppingAndPinningAgainAskTheWindowManager)
{
    Fixture f;
    ASSERT_TRUE(f.gpu);
    X11Probe probe;
    auto window = f.open({ OpenPlacement::Case::FillDisplay, screen(1), 0, 0 }, "X");
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Watching starts before any change, so the client messages that set_pinned sends to the root
    // window are captured.
    probe.watch_root();
    // The EWMH action values in a _NET_WM_STATE client message.
    constexpr std::uint32_t remove = 0, add = 1;

    window->set_pinned(false);
    EXPECT_FALSE(window->flags().testFlag(Qt::WindowStaysOnTopHint));
    std::vector<X11Probe::Request> asked;
    // Requests are gathered across polls, and the wait ends once the desktop message arrives,
    // which the test treats as the last one sent.
    wait_until([&] {
        auto more = probe.requests(id);
        asked.insert(asked.end(), more.begin(), more.end());
        return probe.asked(asked, "_NET_WM_DESKTOP", 0, nullptr);
    });
    EXPECT_TRUE(probe.asked(asked, "_NET_WM_STATE", remove, "_NET_WM_STATE_ABOVE"));
    EXPECT_TRUE(probe.asked(asked, "_NET_WM_STATE", remove, "_NET_WM_STATE_STICKY"));
    EXPECT_TRUE(probe.asked(asked, "_NET_WM_STATE", remove, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(probe.asked(asked, "_NET_WM_STATE", remove, "_NET_WM_STATE_SKIP_PAGER"));
    EXPECT_TRUE(probe.asked(asked, "_NET_WM_DESKTOP", 0, nullptr)) << "back on the current desktop";

    window->set_pinned(true);
    EXPECT_TRUE(window->flags().testFlag(Qt::WindowStaysOnTopHint));
    asked.clear();
    wait_until([&] {
        auto more = probe.requests(id);
        asked.insert(asked.end(), more.begin(), more.end());
        return probe.asked(asked, "_NET_WM_DESKTOP", 0xFFFFFFFFu, nullptr);
    });
    EXPECT_TRUE(probe.asked(asked, "_NET_WM_STATE", add, "_NET_WM_STATE_ABOVE"));
    EXPECT_TRUE(probe.asked(asked, "_NET_WM_STATE", add, "_NET_WM_STATE_STICKY"));
    EXPECT_TRUE(probe.asked(asked, "_NET_WM_STATE", add, "_NET_WM_STATE_SKIP_PAGER"));
    EXPECT_TRUE(probe.asked(asked, "_NET_WM_DESKTOP", 0xFFFFFFFFu, nullptr)) << "on every desktop";
    // Pinning again changes only the window manager state, not the window's geometry.
    EXPECT_EQ(window->current_frame(), (displays::Frame { 1920, 0, 1920, 1080 })) << "the frame stays";
}

TEST(Drift, AMovedWindowIsPutBackThreeTimesThenLeftUntilFoundInPlace)
{
    Fixture f;
    ASSERT_TRUE(f.gpu);
    X11Probe probe;
    const QRect display = screen(1)->geometry();
    const displays::Frame in_place { 1920, 0, 1920, 1080 };
    auto window = f.open({ OpenPlacement::Case::FillDisplay, screen(1), 0, 0 }, "X");
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Carries the re-pin count from one keep_on call to the next; keep_on both reads and updates
    // it.
    displays::RepinCount count;
    // A window that is in place yields no message and no re-pin.
    EXPECT_EQ(window->keep_on(display, count, "Stage", "X"), std::nullopt);

    for (std::uint32_t check = 1; check <= 3; ++check) {
        probe.move(id, 100, 100);
        // Waits until the toolkit sees the move, so keep_on reads the drifted frame.
        ASSERT_TRUE(wait_until([&] { return window->current_frame()->x == 100; }));
        const auto line = window->keep_on(display, count, "Stage", "X");
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(*line,
            "[displays] Stage drifted off X (frame [100, 100, 1920, 1080], display [1920, 0, 1920, 1080]); pinning "
            "again");
        EXPECT_TRUE(wait_until([&] { return window->current_frame() == in_place; })) << "put back at check " << check;
    }
    probe.move(id, 100, 100);
    ASSERT_TRUE(wait_until([&] { return window->current_frame()->x == 100; }));
    // The fourth drift comes after three re-pins, so keep_on gives one last message and does not
    // re-pin.
    EXPECT_EQ(window->keep_on(display, count, "Stage", "X"),
        "[displays] Stage still off X after 3 re-pins; leaving it until the displays change");
    // Once it has given up, later checks stay silent.
    EXPECT_EQ(window->keep_on(display, count, "Stage", "X"), std::nullopt);
    // The frame is read over the toolkit's own connection, after any re-pin
    // it could have sent.
    EXPECT_EQ(window->current_frame()->x, 100) << "left where it was moved";

    probe.move(id, 1920, 0);
    ASSERT_TRUE(wait_until([&] { return window->current_frame() == in_place; }));
    EXPECT_EQ(window->keep_on(display, count, "Stage", "X"), std::nullopt);
    // Being found in place resets the count, so a later drift gets three fresh re-pins.
    EXPECT_EQ(count, displays::RepinCount {}) << "found in place again";
}

}
}
