// The program on one X screen split into two monitors side by side (see
// tools/with-two-displays.sh), driven as a console drives it.

#include "output_program.hpp"
#include "x11_probe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

// After the test framework, whose names Xlib's macros would hit.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace kelvra::ipc {
namespace {

using Frame = std::array<int, 4>;
using output::X11Probe;

// Waits for the program's windows, twenty seconds at the most.
bool wait_until(const std::function<bool()>& condition)
{
    for (int i = 0; i < 2000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

std::vector<Frame> frames(X11Probe& probe, const std::string& title)
{
    std::vector<Frame> out;
    for (const auto& [window, frame] : probe.shown_windows(title))
        out.push_back(frame);
    std::sort(out.begin(), out.end());
    return out;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A window of another program standing in for the console: it holds the
// keyboard focus and notes the clicks and keys that reach it.
class ConsoleWindow {
public:
    explicit ConsoleWindow(const Frame& frame) : display_(XOpenDisplay(nullptr))
    {
        if (!display_)
            return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), frame[0], frame[1],
            static_cast<unsigned>(frame[2]), static_cast<unsigned>(frame[3]), 0, 0, 0);
        XSelectInput(display_, window_, ButtonPressMask | KeyPressMask);
        XMapRaised(display_, window_);
        XSync(display_, False);
        take_focus();
    }
    ~ConsoleWindow()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    ConsoleWindow(const ConsoleWindow&) = delete;
    ConsoleWindow& operator=(const ConsoleWindow&) = delete;

    bool open() const { return display_ != nullptr; }

    void take_focus()
    {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    bool has_focus()
    {
        ::Window focused = 0;
        int revert = 0;
        XGetInputFocus(display_, &focused, &revert);
        return focused == window_;
    }

    // A left click at x, y on the screen; whether this window got it.
    bool click_reaches(int x, int y)
    {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
        return received(ButtonPressMask);
    }

    // A key typed wherever the keyboard focus is; whether this window got it.
    bool key_reaches()
    {
        const KeyCode key = XKeysymToKeycode(display_, XK_Right);
        XTestFakeKeyEvent(display_, key, True, CurrentTime);
        XTestFakeKeyEvent(display_, key, False, CurrentTime);
        XSync(display_, False);
        return received(KeyPressMask);
    }

private:
    bool received(long mask)
    {
        XEvent event {};
        return wait_until([&] { return XCheckWindowEvent(display_, window_, mask, &event) == True; });
    }

    ::Display* display_;
    ::Window window_ = 0;
};

class OnTwoDisplays : public OutputProgram {
protected:
    // Starts the program with titled outputs and serves it; the displays it
    // reports, two of them.
    std::vector<DisplayInfo> start_titled(Connection& console)
    {
        console = start_served({ "--audience-title", "Test Audience", "--stage-title", "Test Stage" });
        for (const FromRenderer& message : greeting_)
            if (const auto* listed = std::get_if<from_renderer::Displays>(&message)) {
                EXPECT_EQ(listed->displays.size(), 2u) << log_text();
                return listed->displays;
            }
        ADD_FAILURE() << "no displays reported";
        return {};
    }

    X11Probe probe;
};

const Frame on_left { 0, 0, 1920, 1080 };
const Frame on_right { 1920, 0, 1920, 1080 };

TEST_F(OnTwoDisplays, AssignPutsEachOutputOnItsDisplayAndIdentifyShowsAPanelOnEach)
{
    Connection console(-1);
    const auto displays = start_titled(console);
    ASSERT_EQ(displays.size(), 2u);
    const DisplayInfo left = displays[0];
    const DisplayInfo right = displays[1];
    EXPECT_EQ(right.x, 1920);

    // Without wishes both outputs have ordinary windows.
    EXPECT_TRUE(wait_until([&] {
        return frames(probe, "Test Audience").size() == 1 && frames(probe, "Test Stage").size() == 1;
    })) << log_text();
    EXPECT_EQ(frames(probe, "Test Audience")[0][2], 960);

    // The console writes display ids in lower case.
    send(console, to_renderer::Assign { { { lower(right.id) }, { left.id } } });
    EXPECT_TRUE(wait_until([&] {
        return frames(probe, "Test Audience") == std::vector { on_right } && frames(probe, "Test Stage") == std::vector { on_left };
    })) << log_text();
    EXPECT_NE(log_text().find("[displays] Audience -> Fullscreen(\"" + right.id + "\")"), std::string::npos)
        << log_text();

    send(console, to_renderer::Identify { true });
    const std::vector<Frame> centred { { 750, 390, 420, 300 }, { 2670, 390, 420, 300 } };
    EXPECT_TRUE(wait_until([&] { return frames(probe, "Kelvra") == centred; })) << log_text();
    EXPECT_TRUE(wait_until([&] { return log_text().find("[identify] on: 2 panels") != std::string::npos; }));
    // Each panel shows its number on the dark background.
    for (const auto& [panel, frame] : probe.shown_windows("Kelvra")) {
        EXPECT_TRUE(wait_until([&] { return probe.pixel(panel, 4, 4) == std::array { 24, 24, 28 }; }))
            << "panel at " << frame[0];
        int lit = 0;
        for (int x = 150; x < 270; x += 4)
            for (int y = 60; y < 240; y += 4)
                lit += probe.pixel(panel, x, y)[0] > 128;
        EXPECT_GT(lit, 20) << "a number drawn on the panel at " << frame[0];
    }

    send(console, to_renderer::Identify { false });
    EXPECT_TRUE(wait_until([&] { return frames(probe, "Kelvra").empty(); })) << log_text();
    EXPECT_NE(log_text().find("[identify] off"), std::string::npos) << log_text();
    EXPECT_EQ(frames(probe, "Test Audience"), std::vector { on_right }) << "the outputs stay";

    // Wishes swapped: each output gets a new window on its new display.
    send(console, to_renderer::Assign { { { left.id }, { right.id } } });
    EXPECT_TRUE(wait_until([&] {
        return frames(probe, "Test Audience") == std::vector { on_left } && frames(probe, "Test Stage") == std::vector { on_right };
    })) << log_text();

    send(console, to_renderer::Shutdown {});
    EXPECT_EQ(exit_code(), 0);
}

TEST_F(OnTwoDisplays, TheOutputsAndTheDisplayNumbersLeaveTheKeyboardAndClicksToTheConsole)
{
    // The console fills the left display and has the keyboard.
    ConsoleWindow console_window(on_left);
    ASSERT_TRUE(console_window.open());
    ASSERT_TRUE(console_window.has_focus());

    Connection console(-1);
    const auto displays = start_titled(console);
    ASSERT_EQ(displays.size(), 2u);
    // The stage keeps its ordinary window; the audience fills the right display.
    send(console, to_renderer::Assign { { { displays[1].id }, {} } });
    send(console, to_renderer::Identify { true });
    ASSERT_TRUE(wait_until([&] {
        return frames(probe, "Test Audience") == std::vector { on_right } && frames(probe, "Test Stage").size() == 1
            && frames(probe, "Kelvra").size() == 2;
    })) << log_text();
    // Both panels drawn: every window has been shown.
    for (const auto& [panel, frame] : probe.shown_windows("Kelvra"))
        ASSERT_TRUE(wait_until([&] { return probe.pixel(panel, 4, 4) == std::array { 24, 24, 28 }; })) << log_text();

    EXPECT_TRUE(console_window.has_focus()) << "no window of the renderer took the keyboard";
    EXPECT_TRUE(console_window.key_reaches());
    // The display number in the middle of the left display lets clicks through.
    EXPECT_TRUE(console_window.click_reaches(960, 540)) << "a click on the number";
    // The stage's ordinary window lies below the console's.
    const Frame stage = frames(probe, "Test Stage").at(0);
    const int x = std::clamp(stage[0] + 10, 0, 1900);
    const int y = std::clamp(stage[1] + 10, 0, 370);
    EXPECT_TRUE(console_window.click_reaches(x, y)) << "a click where the stage window lies, " << x << "," << y;

    // Numbers shown again (a display change or another request) take nothing either.
    send(console, to_renderer::Identify { true });
    EXPECT_TRUE(wait_until([&] { return log_text().find("[identify] on: 2 panels") != log_text().rfind("[identify] on: 2 panels"); }))
        << log_text();
    EXPECT_TRUE(wait_until([&] { return frames(probe, "Kelvra").size() == 2; }));
    EXPECT_TRUE(console_window.has_focus());
    EXPECT_TRUE(console_window.click_reaches(960, 540));
    send(console, to_renderer::Shutdown {});
    EXPECT_EQ(exit_code(), 0);
}

TEST_F(OnTwoDisplays, FollowsDisplaysThatComeAndGoAndPutsMovedWindowsBack)
{
    Connection console(-1);
    const auto displays = start_titled(console);
    ASSERT_EQ(displays.size(), 2u);
    const std::string right = displays[1].id;
    send(console, to_renderer::Assign { { { right }, {} } });
    send(console, to_renderer::Identify { true });
    ASSERT_TRUE(wait_until([&] {
        return frames(probe, "Test Audience") == std::vector { on_right } && frames(probe, "Kelvra").size() == 2;
    })) << log_text();

    // Moved off its display, the audience window is put back at the next
    // once-a-second check.
    const xcb_window_t audience = probe.shown_windows("Test Audience").at(0).first;
    probe.move(audience, 300, 200);
    EXPECT_TRUE(wait_until([&] {
        return log_text().find("[displays] Audience drifted off " + right + " (frame [300, 200, 1920, 1080], display "
                                   "[1920, 0, 1920, 1080]); pinning again")
            != std::string::npos;
    })) << log_text();
    EXPECT_TRUE(wait_until([&] { return frames(probe, "Test Audience") == std::vector { on_right }; }));

    // The right display goes: the console is told, the audience falls back to
    // an ordinary window and one panel is left.
    ASSERT_EQ(std::system("xrandr --delmonitor DP-2"), 0);
    const auto one = next<from_renderer::Displays>(console);
    EXPECT_EQ(one.displays.size(), 1u);
    EXPECT_TRUE(wait_until([&] {
        const auto windowed = frames(probe, "Test Audience");
        return windowed.size() == 1 && windowed[0][2] == 960 && frames(probe, "Kelvra").size() == 1;
    })) << log_text();
    EXPECT_NE(log_text().find("[displays] 1 present:"), std::string::npos);
    EXPECT_NE(log_text().find("[displays] Audience -> Windowed"), std::string::npos);

    // It comes back: the wish still names it.
    ASSERT_EQ(std::system("xrandr --setmonitor DP-2 1920/508x1080/286+1920+0 none > /dev/null"), 0);
    EXPECT_EQ(next<from_renderer::Displays>(console).displays.size(), 2u);
    EXPECT_TRUE(wait_until([&] {
        return frames(probe, "Test Audience") == std::vector { on_right } && frames(probe, "Kelvra").size() == 2;
    })) << log_text();
}

TEST_F(OnTwoDisplays, PinnedOutputsDropWithoutAConsoleAndArePinnedAgainWhenOneReturns)
{
    xcb_window_t audience = 0;
    {
        Connection console(-1);
        const auto displays = start_titled(console);
        ASSERT_EQ(displays.size(), 2u);
        send(console, to_renderer::Assign { { { displays[1].id }, {} } });
        ASSERT_TRUE(wait_until([&] { return frames(probe, "Test Audience") == std::vector { on_right }; }))
            << log_text();
        audience = probe.shown_windows("Test Audience").at(0).first;
        probe.watch_root();
    } // the console goes

    // Ten seconds after the console went, the window manager is asked to let
    // the window go below others.
    std::vector<X11Probe::Request> asked;
    const auto collect = [&](const char* type, std::uint32_t first, const char* second) {
        return wait_until([&] {
            const auto more = probe.requests(audience);
            asked.insert(asked.end(), more.begin(), more.end());
            return probe.asked(asked, type, first, second);
        });
    };
    constexpr std::uint32_t remove = 0, add = 1;
    EXPECT_TRUE(collect("_NET_WM_STATE", remove, "_NET_WM_STATE_ABOVE")) << log_text();
    EXPECT_NE(log_text().find("[window] no operator for 10s; outputs drop to the normal window level"), std::string::npos);
    EXPECT_TRUE(collect("_NET_WM_STATE", remove, "_NET_WM_STATE_STICKY"));

    asked.clear();
    Connection back = connect(name_);
    ASSERT_TRUE(back.handshake_as_operator(token_).has_value()) << log_text();
    EXPECT_TRUE(collect("_NET_WM_STATE", add, "_NET_WM_STATE_ABOVE")) << log_text();
    EXPECT_TRUE(collect("_NET_WM_DESKTOP", 0xFFFFFFFFu, nullptr));
    EXPECT_NE(log_text().find("[window] operator back; pinning outputs again"), std::string::npos);
    EXPECT_EQ(frames(probe, "Test Audience"), std::vector { on_right }) << "the same window, in place";
}

TEST_F(OutputProgram, WithoutX11WindowsOutputsArePlacedButNotPinned)
{
    // The toolkit's offscreen platform: windows with no X11 window behind.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Connection console = start_served();
    ::unsetenv("QT_QPA_PLATFORM");
    std::vector<DisplayInfo> displays;
    for (const FromRenderer& message : greeting_)
        if (const auto* listed = std::get_if<from_renderer::Displays>(&message))
            displays = listed->displays;
    ASSERT_FALSE(displays.empty()) << log_text();
    send(console, to_renderer::Assign { { { displays[0].id }, {} } });
    const std::string refused = "[window] error: no X11 window stands behind the toolkit window; left as it is";
    EXPECT_TRUE(wait_until([&] { return log_text().find(refused) != std::string::npos; })) << log_text();
    EXPECT_NE(log_text().find("[displays] Audience -> Fullscreen"), std::string::npos) << log_text();
    send(console, to_renderer::Ping { 1 });
    EXPECT_EQ(next<from_renderer::Pong>(console).number, 1u) << "still serving";
}

}
}
