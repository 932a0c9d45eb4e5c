// The console program end to end on an X display: it seeds the demo on a
// known machine, starts the real renderer, takes keys from the X test
// extension to the screen, leaves the audience alone when it is killed, lets
// a new console take the renderer over, and ends cleanly on SIGTERM.

#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/base/testing/temp_folder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// After the test framework, whose names Xlib's macros would hit.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "x_windows.hpp"
#include <X11/keysym.h>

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

// One console process with its diagnostic lines in a file.
class ConsoleProcess {
public:
    explicit ConsoleProcess(fs::path log) : log_(std::move(log))
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        char* argv[] = { const_cast<char*>(KELVRA_CONSOLE_PROGRAM), nullptr };
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        if (posix_spawn(&pid_, KELVRA_CONSOLE_PROGRAM, &actions, &attributes, argv, environ) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ConsoleProcess()
    {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    std::string log() const { return read_text(log_); }

    // Waits (in real time: the programs run on their own) for the log to match.
    std::smatch wait_for(const std::regex& pattern, std::chrono::seconds limit = 60s) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            std::smatch match;
            text_ = log();
            if (std::regex_search(text_, match, pattern))
                return match;
            std::this_thread::sleep_for(20ms);
        }
        ADD_FAILURE() << "no line matching the pattern in:\n" << log();
        return {};
    }

    // The highest revision the renderer reported presented so far.
    std::uint64_t presented() const
    {
        static const std::regex line(R"(\[output\] presented (\d+))");
        const std::string text = log();
        std::uint64_t highest = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
            highest = std::max<std::uint64_t>(highest, std::stoull((*it)[1]));
        return highest;
    }

    bool wait_presented_above(std::uint64_t revision) const
    {
        for (int i = 0; i < 1500; ++i) {
            if (presented() > revision)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    void signal(int number) const { ::kill(pid_, number); }

    std::optional<int> wait_exit(std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::optional(128 + WTERMSIG(status));
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

    pid_t pid() const { return pid_; }

private:
    fs::path log_;
    pid_t pid_ = -1;
    bool exited_ = false;
    mutable std::string text_;
};

// Keys typed and clicks made through the X test extension into the console's window.
class Keyboard {
public:
    Keyboard() : display_(XOpenDisplay(nullptr)) { }
    ~Keyboard()
    {
        if (display_)
            XCloseDisplay(display_);
    }

    bool focus(const std::string& title)
    {
        for (int i = 0; i < 500; ++i) {
            if (const std::optional<Window> window = find(DefaultRootWindow(display_), title)) {
                XRaiseWindow(display_, *window);
                XSetInputFocus(display_, *window, RevertToParent, CurrentTime);
                XSync(display_, False);
                // The toolkit takes keys only once it has seen the focus arrive.
                std::this_thread::sleep_for(500ms);
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    void press(KeySym key, bool control = false)
    {
        const KeyCode control_code = XKeysymToKeycode(display_, XK_Control_L);
        if (control)
            XTestFakeKeyEvent(display_, control_code, True, CurrentTime);
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), False, CurrentTime);
        if (control)
            XTestFakeKeyEvent(display_, control_code, False, CurrentTime);
        XSync(display_, False);
    }

    bool open() const { return display_ != nullptr; }

    // A left click at `x`, `y` inside the shown window of that title.
    bool click(const std::string& title, int x, int y)
    {
        const std::optional<Window> window = find(DefaultRootWindow(display_), title);
        Window child = 0;
        int root_x = 0;
        int root_y = 0;
        if (!window
            || !XTranslateCoordinates(display_, *window, DefaultRootWindow(display_), x, y, &root_x, &root_y, &child))
            return false;
        XTestFakeMotionEvent(display_, DefaultScreen(display_), root_x, root_y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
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

bool alive(pid_t pid)
{
    return ::kill(pid, 0) == 0;
}

class ConsoleEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder_ / "runtime");
        fs::permissions(folder_ / "runtime", fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str(), 1);
        ::setenv("TMPDIR", folder_.path().c_str(), 1);
        ::setenv("KELVRA_PROFILE_DIR", profile_.c_str(), 1);
        ::setenv("KELVRA_LIBRARY_DIR", (folder_ / "library").c_str(), 1);
        ::setenv("KELVRA_AUDIO_OUTPUT", "null", 1);
        appcore::MachineSettings settings;
        settings.language = appcore::i18n::Lang::En;
        ASSERT_TRUE(settings.save(profile_));
    }
    void TearDown() override
    {
        if (renderer_ > 0 && alive(renderer_))
            ::kill(renderer_, SIGKILL);
    }

    base::testing::TempFolder folder_;
    fs::path profile_ = folder_ / "profile";
    pid_t renderer_ = -1;
};

TEST_F(ConsoleEndToEnd, KeysReachTheScreenTheAudienceOutlivesAKilledConsoleAndSigtermEndsCleanly)
{
    auto first = std::make_unique<ConsoleProcess>(folder_ / "first.log");
    ASSERT_GT(first->pid(), 0);
    first->wait_for(std::regex(R"(\[seed\] created 3 demo songs and one service)"));
    renderer_ = std::stoi(first->wait_for(std::regex(R"(\[supervisor\] spawned renderer pid (\d+))"))[1]);
    first->wait_for(std::regex(R"(\[output\] renderer connected)"));
    first->wait_for(std::regex(R"(\[main\] window open)"));
    // Let the outputs settle on what the console restored: presented, then
    // a second without news.
    std::uint64_t settled = first->presented();
    for (int quiet = 0; settled == 0 || quiet < 50;) {
        std::this_thread::sleep_for(20ms);
        const std::uint64_t now = first->presented();
        quiet = now == settled ? quiet + 1 : 0;
        settled = now;
    }

    // The output windows may take the focus when they show something, so
    // the console's window is given it before each key.
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.open());
    ASSERT_TRUE(keyboard.focus("Kelvra")) << "the console's window";
    keyboard.press(XK_5, true); // to the operate screen; the outputs stay as they are
    std::uint64_t revision = first->presented();
    // The window opens at 1320 by 820 with the menu bar on top; on the operate
    // screen the grid of the demo's first song has two columns, and its third
    // tile starts the second row.
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    ASSERT_TRUE(keyboard.click("Kelvra", 450, 490));
    ASSERT_TRUE(first->wait_presented_above(revision)) << "the third tile\n" << first->log();
    revision = first->presented();
    for (const KeySym key : { XK_Return, XK_Right, XK_Right }) {
        ASSERT_TRUE(keyboard.focus("Kelvra"));
        keyboard.press(key);
        ASSERT_TRUE(first->wait_presented_above(revision)) << XKeysymToString(key) << "\n" << first->log();
        revision = first->presented();
    }

    // Black goes to the renderer.
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_b);
    ASSERT_TRUE(first->wait_presented_above(revision)) << "Black\n" << first->log();
    revision = first->presented();

    first->signal(SIGKILL);
    EXPECT_EQ(first->wait_exit(10s), 128 + SIGKILL);
    ASSERT_TRUE(alive(renderer_)) << "the renderer outlives its console";
    EXPECT_TRUE(fs::exists(profile_ / "renderer.json"));

    ConsoleProcess second(folder_ / "second.log");
    const std::smatch adopted = second.wait_for(std::regex(R"(\[output\] renderer connected \(on air: revision (\d+)\))"));
    ASSERT_FALSE(adopted.empty());
    EXPECT_GE(std::stoull(adopted[1]), revision) << "the audience kept the slide the first console sent";
    second.wait_for(std::regex(R"(\[main\] window open)"));
    EXPECT_EQ(second.log().find("[supervisor] spawned"), std::string::npos) << "taken over, not started again";
    EXPECT_EQ(second.log().find("[seed]"), std::string::npos);

    second.signal(SIGTERM);
    EXPECT_EQ(second.wait_exit(30s), 0) << second.log();
    const std::string log = second.log();
    EXPECT_NE(log.find("[output] shutting the renderer down"), std::string::npos);
    EXPECT_NE(log.find("[app] shut down cleanly"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(profile_ / "renderer.json"));
    for (int i = 0; i < 250 && alive(renderer_); ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(alive(renderer_)) << "the renderer is gone";
}

}
}
