#pragma once

// Driving the console program from outside: the process with its diagnostic
// lines in a file, and keys and clicks through the X test extension.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// After the test framework, whose names Xlib's macros would hit.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "x_windows.hpp"
#include <X11/keysym.h>

extern char** environ;

namespace kelvra::console::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string read_text(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Points the programs at a profile, a library and runtime folders of the
// test's own under `folder`, with no sound device.
inline void use_own_folders(const fs::path& folder, const fs::path& profile, const fs::path& library)
{
    fs::create_directories(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    ::setenv("TMPDIR", folder.c_str(), 1);
    ::setenv("KELVRA_PROFILE_DIR", profile.c_str(), 1);
    ::setenv("KELVRA_LIBRARY_DIR", library.c_str(), 1);
    ::setenv("KELVRA_AUDIO_OUTPUT", "null", 1);
}

// Whether `holds` comes true within `limit` (the programs run on their own);
// asked at least once.
template <typename Holds> bool eventually(std::chrono::milliseconds limit, Holds holds)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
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

    // Lets the outputs settle: presented, then a second without news.
    void settle() const
    {
        std::uint64_t settled = presented();
        for (int quiet = 0; settled == 0 || quiet < 50;) {
            std::this_thread::sleep_for(20ms);
            const std::uint64_t now = presented();
            quiet = now == settled ? quiet + 1 : 0;
            settled = now;
        }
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

    // A drag with the left button from one point of the window to another,
    // moved in steps as a hand does.
    bool drag(const std::string& title, int from_x, int from_y, int to_x, int to_y)
    {
        const std::optional<Window> window = find(DefaultRootWindow(display_), title);
        Window child = 0;
        int root_x = 0;
        int root_y = 0;
        if (!window
            || !XTranslateCoordinates(display_, *window, DefaultRootWindow(display_), 0, 0, &root_x, &root_y, &child))
            return false;
        const int screen = DefaultScreen(display_);
        XTestFakeMotionEvent(display_, screen, root_x + from_x, root_y + from_y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XSync(display_, False);
        constexpr int steps = 20;
        for (int step = 1; step <= steps; ++step) {
            std::this_thread::sleep_for(30ms);
            XTestFakeMotionEvent(display_, screen, root_x + from_x + (to_x - from_x) * step / steps,
                root_y + from_y + (to_y - from_y) * step / steps, CurrentTime);
            XSync(display_, False);
        }
        std::this_thread::sleep_for(200ms);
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

}
