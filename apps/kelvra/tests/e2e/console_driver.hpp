#pragma once

// Driving the console program from outside: the process with its diagnostic
// lines in a file, and keys and clicks through the X test extension.

#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/base/testing/temp_folder.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// After the test framework, whose names Xlib's macros would hit.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

// Waits (in real time: the programs run on their own) until `done` holds;
// false when it does not within `limit`.
template <typename Done> bool wait_until(Done done, std::chrono::seconds limit = 60s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Points the programs started from here at folders inside `folder`: a
// private runtime folder and temporary files, the given profile and
// library; audio goes nowhere.
inline void use_test_folders(const fs::path& folder, const fs::path& profile, const fs::path& library)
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
        return wait_until([&] { return presented() > revision; });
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
    Keyboard() : display_(XOpenDisplay(nullptr))
    {
        // The renderer replaces a window when its display changes; one that
        // goes while the tree is walked answers with an error, not an exit.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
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

    void press(KeySym key, bool control = false, bool shift = false)
    {
        const KeyCode control_code = XKeysymToKeycode(display_, XK_Control_L);
        const KeyCode shift_code = XKeysymToKeycode(display_, XK_Shift_L);
        if (control)
            XTestFakeKeyEvent(display_, control_code, True, CurrentTime);
        if (shift)
            XTestFakeKeyEvent(display_, shift_code, True, CurrentTime);
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), False, CurrentTime);
        if (shift)
            XTestFakeKeyEvent(display_, shift_code, False, CurrentTime);
        if (control)
            XTestFakeKeyEvent(display_, control_code, False, CurrentTime);
        XSync(display_, False);
    }

    // Types ASCII letters, digits, spaces, commas, colons and hyphens.
    void type(std::string_view text)
    {
        for (const char c : text) {
            switch (c) {
            case ' ': press(XK_space); break;
            case ',': press(XK_comma); break;
            case '-': press(XK_minus); break;
            case ':': press(XK_colon, false, true); break;
            default: {
                const char lower[] = { static_cast<char>(std::tolower(static_cast<unsigned char>(c))), '\0' };
                press(XStringToKeysym(lower), false, std::isupper(static_cast<unsigned char>(c)) != 0);
            }
            }
        }
    }

    // The pixels of the shown window of that title as 0xRRGGBB, row by row;
    // empty when it is not there.
    std::vector<std::uint32_t> grab(const std::string& title, int* width = nullptr)
    {
        const std::optional<Window> window = find(DefaultRootWindow(display_), title);
        XWindowAttributes attributes {};
        if (!window || !XGetWindowAttributes(display_, *window, &attributes))
            return {};
        XImage* image = XGetImage(display_, *window, 0, 0, static_cast<unsigned>(attributes.width),
            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image)
            return {};
        std::vector<std::uint32_t> pixels;
        pixels.reserve(static_cast<std::size_t>(attributes.width) * static_cast<std::size_t>(attributes.height));
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
                pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xffffff));
        XDestroyImage(image);
        if (width)
            *width = attributes.width;
        return pixels;
    }

    // The window's top-left corner on the root window.
    std::optional<std::pair<int, int>> origin(const std::string& title)
    {
        const std::optional<Window> window = find(DefaultRootWindow(display_), title);
        Window child = 0;
        int x = 0;
        int y = 0;
        if (!window || !XTranslateCoordinates(display_, *window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
            return std::nullopt;
        return std::pair(x, y);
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

// Pixels brighter than any theme background: a slide's white text.
inline std::size_t text_pixels(const std::vector<std::uint32_t>& pixels)
{
    std::size_t count = 0;
    for (const std::uint32_t pixel : pixels)
        count += ((pixel >> 16) & 0xff) > 180 && ((pixel >> 8) & 0xff) > 180 && (pixel & 0xff) > 180 ? 1 : 0;
    return count;
}

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The shown elements with an id as the console last wrote them to the file
// named by KELVRA_ELEMENT_MAP.
inline std::map<std::string, Rect> elements(const fs::path& map)
{
    std::map<std::string, Rect> found;
    std::istringstream lines(read_text(map));
    std::string id;
    Rect rect;
    while (lines >> id >> rect.x >> rect.y >> rect.width >> rect.height)
        found[id] = rect;
    return found;
}

// Waits (in real time) until the map shows the element.
inline std::optional<Rect> wait_for_element(const fs::path& map, const std::string& id, std::chrono::seconds limit = 60s)
{
    std::optional<Rect> shown;
    wait_until([&] {
        const std::map<std::string, Rect> found = elements(map);
        if (const auto element = found.find(id); element != found.end())
            shown = element->second;
        return shown.has_value();
    }, limit);
    return shown;
}


// A test of the real console on folders of its own, with the element map
// written and English texts; `machine` may change the machine settings
// before they are saved.
class DrivenConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        use_test_folders(folder_.path(), profile_, library_);
        ::setenv("KELVRA_ELEMENT_MAP", map_.c_str(), 1);
        appcore::MachineSettings settings;
        settings.language = appcore::i18n::Lang::En;
        machine(settings);
        ASSERT_TRUE(settings.save(profile_));
    }

    virtual void machine(appcore::MachineSettings&) { }

    // Starts the console and waits until its window is open and the
    // renderer connected.
    std::unique_ptr<ConsoleProcess> start()
    {
        auto console = std::make_unique<ConsoleProcess>(folder_ / "console.log");
        EXPECT_GT(console->pid(), 0);
        console->wait_for(std::regex(R"(\[output\] renderer connected)"));
        console->wait_for(std::regex(R"(\[main\] window open)"));
        return console;
    }

    base::testing::TempFolder folder_;
    fs::path profile_ = folder_ / "profile";
    fs::path library_ = folder_ / "library";
    fs::path map_ = folder_ / "elements.txt";
};

}
