#pragma once

// Driving the console program from outside: the process with its diagnostic
// lines in a file, and keys and clicks through the X test extension.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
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

// The programs started from here keep everything in `folder`: a private
// runtime folder, the temporary files, the profile and library given, and
// no sound.
inline void use_private_folders(const fs::path& folder, const fs::path& profile, const fs::path& library)
{
    fs::create_directories(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    ::setenv("TMPDIR", folder.c_str(), 1);
    ::setenv("KELVRA_PROFILE_DIR", profile.c_str(), 1);
    ::setenv("KELVRA_LIBRARY_DIR", library.c_str(), 1);
    ::setenv("KELVRA_AUDIO_OUTPUT", "null", 1);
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

    // Types plain letters, digits and spaces.
    void type(const std::string& text)
    {
        for (const char c : text) {
            const bool upper = c >= 'A' && c <= 'Z';
            const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
            if (upper)
                XTestFakeKeyEvent(display_, shift, True, CurrentTime);
            const KeySym key = c == ' ' ? XK_space : static_cast<KeySym>(upper ? c - 'A' + 'a' : c);
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), False, CurrentTime);
            if (upper)
                XTestFakeKeyEvent(display_, shift, False, CurrentTime);
            XSync(display_, False);
            std::this_thread::sleep_for(30ms);
        }
    }

    // Presses the left button at one point of the window, moves to another
    // in small steps, as a hand would, and lets go there.
    bool drag(const std::string& title, std::pair<int, int> from, std::pair<int, int> to)
    {
        const std::optional<std::pair<int, int>> origin = origin_of(title);
        if (!origin)
            return false;
        const int screen = DefaultScreen(display_);
        auto move = [&](int x, int y) {
            XTestFakeMotionEvent(display_, screen, origin->first + x, origin->second + y, CurrentTime);
            XSync(display_, False);
            std::this_thread::sleep_for(25ms);
        };
        move(from.first, from.second);
        std::this_thread::sleep_for(100ms);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(100ms);
        constexpr int steps = 24;
        for (int i = 1; i <= steps; ++i)
            move(from.first + (to.first - from.first) * i / steps, from.second + (to.second - from.second) * i / steps);
        // The drop target learns of the pointer before the button goes up.
        move(to.first + 1, to.second);
        move(to.first, to.second);
        std::this_thread::sleep_for(200ms);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(300ms);
        return true;
    }

private:
    std::optional<Window> find(Window window, const std::string& title)
    {
        return testing::find_window(display_, window, title);
    }

    std::optional<std::pair<int, int>> origin_of(const std::string& title)
    {
        const std::optional<Window> window = find(DefaultRootWindow(display_), title);
        Window child = 0;
        int x = 0;
        int y = 0;
        if (!window || !XTranslateCoordinates(display_, *window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
            return std::nullopt;
        return std::pair(x, y);
    }

    Display* display_;
};

// Where the console's elements are, as it last wrote them to the file that
// KELVRA_ELEMENT_MAP names: "id x y width height" a line, in window
// coordinates.
struct Element {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::pair<int, int> middle() const { return { x + width / 2, y + height / 2 }; }
};

inline std::map<std::string, Element> elements(const fs::path& map)
{
    std::map<std::string, Element> found;
    std::istringstream lines(read_text(map));
    std::string id;
    Element element;
    while (lines >> id >> element.x >> element.y >> element.width >> element.height)
        found[id] = element;
    return found;
}

// Waits (in real time) until an element whose id starts with `prefix` shows.
inline std::optional<std::pair<std::string, Element>> wait_element(
    const fs::path& map, const std::string& prefix, std::chrono::milliseconds limit = 20s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& [id, element] : elements(map))
            if (id.starts_with(prefix))
                return std::pair(id, element);
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

}
