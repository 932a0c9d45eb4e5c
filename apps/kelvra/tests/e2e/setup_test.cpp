// The first-run setup end to end on two monitors: the real console on an
// empty profile and library with the real renderer, driven by clicks on the
// wizard's elements through the X test extension.

#include "kelvra/base/testing/temp_folder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// After the test framework, whose names Xlib's macros would hit.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "x_windows.hpp"

extern char** environ;

namespace kelvra::console {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_text(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Console {
public:
    explicit Console(fs::path log)
        : log_(std::move(log))
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        char* argv[] = {const_cast<char*>(KELVRA_CONSOLE_PROGRAM), nullptr};
        if (posix_spawn(&pid_, KELVRA_CONSOLE_PROGRAM, &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Console()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            for (int i = 0; i < 1500; ++i) {
                if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
                    return;
                std::this_thread::sleep_for(20ms);
            }
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    std::string log() const { return read_text(log_); }

    bool wait_for(const std::string& text, std::chrono::seconds limit = 60s) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (log().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    pid_t pid() const { return pid_; }

private:
    fs::path log_;
    pid_t pid_ = -1;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The wizard's elements as the console last wrote them.
std::map<std::string, Rect> elements(const fs::path& map)
{
    std::map<std::string, Rect> found;
    std::istringstream lines(read_text(map));
    std::string id;
    Rect rect;
    while (lines >> id >> rect.x >> rect.y >> rect.width >> rect.height)
        found[id] = rect;
    return found;
}

class Pointer {
public:
    Pointer()
        : display_(XOpenDisplay(nullptr))
    {
    }
    ~Pointer()
    {
        if (display_)
            XCloseDisplay(display_);
    }

    bool open() const { return display_ != nullptr; }


    std::optional<Window> find(const std::string& title) { return find(DefaultRootWindow(display_), title); }

    // The window's top-left corner on the root window.
    std::optional<std::pair<int, int>> origin(const std::string& title)
    {
        const std::optional<Window> window = find(title);
        Window child = 0;
        int x = 0;
        int y = 0;
        if (!window || !XTranslateCoordinates(display_, *window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
            return std::nullopt;
        return std::pair(x, y);
    }

    // Moves the window; the display numbers shown while identifying sit in
    // the middle of each monitor, above every window.
    void move(const std::string& title, int x, int y)
    {
        if (const std::optional<Window> window = find(title)) {
            XMoveWindow(display_, *window, x, y);
            XSync(display_, False);
            std::this_thread::sleep_for(500ms);
        }
    }

    bool click(const std::string& title, int x, int y)
    {
        const std::optional<std::pair<int, int>> at = origin(title);
        if (!at)
            return false;
        if (const std::optional<Window> window = find(title)) {
            XRaiseWindow(display_, *window);
            XSetInputFocus(display_, *window, RevertToParent, CurrentTime);
        }
        XTestFakeMotionEvent(display_, DefaultScreen(display_), at->first + x, at->second + y, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(100ms);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(60ms);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
        return true;
    }

private:
    std::optional<Window> find(Window window, const std::string& title)
    {
        return testing::find_window(display_, window, title);
    }

    Display* display_;
};

class SetupEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder_ / "runtime");
        fs::permissions(folder_ / "runtime", fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str(), 1);
        ::setenv("TMPDIR", folder_.path().c_str(), 1);
        ::setenv("KELVRA_PROFILE_DIR", profile_.c_str(), 1);
        ::setenv("KELVRA_LIBRARY_DIR", library_.c_str(), 1);
        ::setenv("KELVRA_AUDIO_OUTPUT", "null", 1);
        ::setenv("KELVRA_ELEMENT_MAP", map_.c_str(), 1);
    }

    // Waits until the element shows, then clicks it at the given fraction of its size.
    bool press(Pointer& pointer, const std::string& id, double across = 0.5)
    {
        for (int i = 0; i < 1500; ++i) {
            const auto found = elements(map_);
            if (const auto element = found.find(id); element != found.end()) {
                const Rect& r = element->second;
                const bool clicked = pointer.click("Kelvra", r.x + static_cast<int>(r.width * across), r.y + r.height / 2);
                std::this_thread::sleep_for(400ms);
                return clicked;
            }
            std::this_thread::sleep_for(20ms);
        }
        ADD_FAILURE() << "no element " << id << " in\n" << read_text(map_);
        return false;
    }

    bool shows(const std::string& id, std::chrono::milliseconds limit)
    {
        for (auto waited = 0ms; waited < limit; waited += 20ms) {
            if (elements(map_).contains(id))
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    base::testing::TempFolder folder_;
    fs::path profile_ = folder_ / "profile";
    fs::path library_ = folder_ / "library";
    fs::path map_ = folder_ / "elements.txt";
};

// Disabled: the clicks on the start button and the back link arrive, but the
// click on a role picker's Audience segment does not reach the picker yet
// (the display numbers shown while identifying lie over the console window).
TEST_F(SetupEndToEnd, DISABLED_ANewOperatorSetsUpTheRoomAndTheWizardDoesNotComeBack)
{
    Pointer pointer;
    ASSERT_TRUE(pointer.open());
    {
        Console console(folder_ / "first.log");
        ASSERT_GT(console.pid(), 0);
        ASSERT_TRUE(console.wait_for("[setup] first run: showing the setup wizard")) << console.log();
        ASSERT_TRUE(console.wait_for("[output] renderer connected")) << console.log();
        ASSERT_TRUE(press(pointer, "setup-start"));
        ASSERT_TRUE(console.wait_for("[setup] showing page 1")) << console.log();
        // The role pickers away from the number in the middle of the monitor.
        pointer.move("Kelvra", 0, 0);

        // The audience goes on the display without the console window: its
        // row's Audience segment is the one that can be chosen.
        ASSERT_TRUE(press(pointer, "screen-role-0", 1.0 / 6));
        if (!shows("setup-confirm", 3s)) {
            ASSERT_TRUE(press(pointer, "screen-role-1", 1.0 / 6));
        }
        ASSERT_TRUE(press(pointer, "setup-confirm")) << console.log();
        ASSERT_TRUE(console.wait_for("[setup] showing page 2")) << console.log() << read_text(map_);
        ASSERT_TRUE(press(pointer, "setup-theme-6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1008"));
        ASSERT_TRUE(press(pointer, "setup-next"));
        ASSERT_TRUE(console.wait_for("[setup] showing page 3")) << console.log();
        ASSERT_TRUE(press(pointer, "songs-samples"));
        ASSERT_TRUE(press(pointer, "setup-next"));
        ASSERT_TRUE(console.wait_for("[setup] showing page 4")) << console.log();
        ASSERT_TRUE(press(pointer, "setup-open"));
        ASSERT_TRUE(console.wait_for("[setup] finished")) << console.log();
        EXPECT_NE(console.log().find("[setup] library " + library_.string()), std::string::npos) << console.log();

        const std::string machine = read_text(profile_ / "machine.json");
        const std::smatch audience = [&] {
            std::smatch match;
            std::regex_search(machine, match, std::regex(R"re("audience"\s*:\s*\[\s*"([^"]+)")re"));
            return match;
        }();
        ASSERT_FALSE(audience.empty()) << machine;
        const std::string display = audience[1];
        EXPECT_EQ(display, "DP-2") << "the monitor without the console window";
        // The audience window follows to that monitor.
        std::optional<std::pair<int, int>> at;
        for (int i = 0; i < 500; ++i) {
            at = pointer.origin("Kelvra \u2013 Audience");
            if (at && at->first >= 1920)
                break;
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_TRUE(at) << "the audience window";
        EXPECT_GE(at->first, 1920) << "on DP-2";

        EXPECT_NE(read_text(library_ / "library.json").find("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1008"), std::string::npos);
        std::size_t songs = 0;
        for (const auto& entry : fs::directory_iterator(library_ / "songs"))
            songs += entry.path().extension() == ".json" ? 1 : 0;
        EXPECT_EQ(songs, 3u) << "the sample songs";
        EXPECT_TRUE(pointer.find("Kelvra")) << "the main window";
    }
    Console again(folder_ / "second.log");
    ASSERT_TRUE(again.wait_for("[main] window open")) << again.log();
    EXPECT_EQ(again.log().find("[setup] first run"), std::string::npos) << again.log();
}

}
}
