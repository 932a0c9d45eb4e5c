#pragma once

// Driving the console program from outside: the process with its diagnostic
// lines in a file, its windows found by title, keys and clicks through the X
// test extension, and the places of the elements the console writes to its
// element map (KELVRA_ELEMENT_MAP). Every wait is for a condition, in real
// time (the programs run on their own), with limits generous enough for a
// loaded machine.

#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/base/testing/temp_folder.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <spawn.h>
#include <sstream>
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

// Whether the condition came true within the limit, looking every 20 ms.
inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 60s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

// The programs' windows are told apart by the resource name of their class:
// the renderer's display numbers are titled "Kelvra" like the console's window.
inline constexpr const char* console_program = "kelvra";
inline constexpr const char* renderer_program = "kelvra-output";

// A window's title: its UTF-8 name (titles such as "Kelvra – Audience" have
// no Latin-1 form), else its plain one.
inline std::string window_title(Display* display, Window window)
{
    const Atom utf8_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long length = 0;
    unsigned long left = 0;
    unsigned char* value = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, utf8_name, 0, 1024, False, utf8, &type, &format, &length, &left, &value)
            == Success
        && value && type == utf8 && format == 8)
        title.assign(reinterpret_cast<const char*>(value), length);
    if (value)
        XFree(value);
    char* name = nullptr;
    if (title.empty() && XFetchName(display, window, &name) && name)
        title = name;
    if (name)
        XFree(name);
    return title;
}

// The first shown window under `window` whose title is `title`, of the
// program `program` (any program when null).
inline std::optional<Window> find_window(
    Display* display, Window window, const std::string& title, const char* program = console_program)
{
    XWindowAttributes attributes {};
    const bool shown = XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    if (shown && window_title(display, window) == title) {
        bool same = true;
        XClassHint hint {};
        if (same && program && XGetClassHint(display, window, &hint)) {
            same = hint.res_name && std::string(hint.res_name) == program;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        if (same)
            return window;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i)
        found = find_window(display, children[i], title, program);
    if (children)
        XFree(children);
    return found;
}

// One element of the console's element map, in its window's coordinates.
struct Element {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::pair<int, int> middle() const { return { x + width / 2, y + height / 2 }; }
};

// Pixels of an area as 0xRRGGBB, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    friend bool operator==(const Picture&, const Picture&) = default;
};

// The elements of a map's text, by id.
inline std::map<std::string, Element> elements_in(const std::string& text)
{
    std::map<std::string, Element> found;
    std::istringstream lines(text);
    std::string id;
    Element element;
    while (lines >> id >> element.x >> element.y >> element.width >> element.height)
        found[id] = element;
    return found;
}

// The elements as the console last wrote them, by id.
inline std::map<std::string, Element> elements(const fs::path& map)
{
    return elements_in(read_text(map));
}

// The element once the map shows it and has not changed for a few looks:
// the console rewrites the map at every change of the window, and a place
// read while it still lays the window out may be gone when the click comes.
inline std::optional<Element> wait_for_element(const fs::path& map, const std::string& id, std::chrono::milliseconds limit = 60s)
{
    std::optional<Element> element;
    std::string last;
    int quiet = 0;
    eventually(
        [&] {
            const std::string text = read_text(map);
            quiet = text == last ? quiet + 1 : 0;
            last = text;
            const auto found = elements_in(text);
            const auto it = found.find(id);
            element = it == found.end() ? std::nullopt : std::optional(it->second);
            return element && quiet >= 10;
        },
        limit);
    return element;
}

// The first group of the pattern once a file (a renderer's log) matches it.
inline std::optional<std::string> wait_for_in(const fs::path& file, const std::regex& pattern, std::chrono::milliseconds limit = 60s)
{
    std::optional<std::string> group;
    eventually(
        [&] {
            const std::string text = read_text(file);
            std::smatch match;
            if (std::regex_search(text, match, pattern))
                group = match.size() > 1 ? match[1].str() : match[0].str();
            return group.has_value();
        },
        limit);
    return group;
}

// Whether a file (a renderer's log) holds the text within the limit.
inline bool holds(const fs::path& file, const std::string& text, std::chrono::milliseconds limit = 60s)
{
    return eventually([&] { return read_text(file).find(text) != std::string::npos; }, limit);
}

// The display the renderer last put the audience on, from its log, once it has.
inline std::optional<std::string> audience_display(const fs::path& renderer_log)
{
    return wait_for_in(renderer_log, std::regex(R"re(\[displays\] Audience -> Fullscreen\("([^"]+)"\))re"));
}

// Whether the machine settings in `profile` give the audience to `display` first.
inline bool audience_chosen(const fs::path& profile, const std::string& display)
{
    const std::regex listed(R"re("audience"\s*:\s*\[\s*")re" + display + "\"", std::regex::icase);
    return std::regex_search(read_text(profile / "machine.json"), listed);
}

// The audience window's title in either language of the console.
inline constexpr const char* audience_titles[] = { "Kelvra \u2013 Audience", "Kelvra \u2013 Publikum" };

// Pixels brighter than any theme background: a slide's white text.
inline std::size_t text_pixels(const std::vector<std::uint32_t>& pixels)
{
    std::size_t count = 0;
    for (const std::uint32_t pixel : pixels)
        count += ((pixel >> 16) & 0xff) > 180 && ((pixel >> 8) & 0xff) > 180 && (pixel & 0xff) > 180 ? 1 : 0;
    return count;
}

// One console process with its diagnostic lines in a file. It is asked to
// quit (SIGTERM) when the test lets it go, so its renderer ends with it.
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
        if (pid_ <= 0 || exited_)
            return;
        ::kill(pid_, SIGTERM);
        if (!wait_exit(30s)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ConsoleProcess(const ConsoleProcess&) = delete;
    ConsoleProcess& operator=(const ConsoleProcess&) = delete;

    std::string log() const { return read_text(log_); }

    // Waits for the log to match.
    std::smatch wait_for(const std::regex& pattern, std::chrono::seconds limit = 60s) const
    {
        std::smatch match;
        if (eventually([&] {
                text_ = log();
                return std::regex_search(text_, match, pattern);
            }, limit))
            return match;
        ADD_FAILURE() << "no line matching the pattern in:\n" << log();
        return {};
    }

    // Whether the log holds the text within the limit.
    bool says(const std::string& text, std::chrono::seconds limit = 60s) const
    {
        return eventually([&] { return log().find(text) != std::string::npos; }, limit);
    }

    // The file the renderer this console started writes its lines to.
    fs::path renderer_log() const
    {
        const std::smatch started = wait_for(std::regex(R"(\[output\] starting renderer on \S+ \(log (\S+)\))"));
        return started.empty() ? fs::path() : fs::path(started[1].str());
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

    bool wait_presented_above(std::uint64_t revision, std::chrono::milliseconds limit = 60s) const
    {
        return eventually([&] { return presented() > revision; }, limit);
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
        std::optional<int> code;
        eventually(
            [&] {
                int status = 0;
                if (::waitpid(pid_, &status, WNOHANG) != pid_)
                    return false;
                exited_ = true;
                code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            },
            limit);
        return code;
    }

    pid_t pid() const { return pid_; }

private:
    fs::path log_;
    pid_t pid_ = -1;
    bool exited_ = false;
    mutable std::string text_;
};

// Keys typed and clicks made through the X test extension into the
// programs' windows, found by title (the console's unless another program
// is named).
class Keyboard {
public:
    Keyboard() : display_(XOpenDisplay(nullptr))
    {
        // A window that goes while the tree is walked is skipped; Xlib's own
        // handler would end the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~Keyboard()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    bool open() const { return display_ != nullptr; }

    std::optional<Window> find(const std::string& title, const char* program = console_program)
    {
        return find_window(display_, DefaultRootWindow(display_), title, program);
    }

    // Waits for the window, raises it and gives it the keyboard. Keys typed
    // after this reach it: the server hands them to the focus in order.
    bool focus(const std::string& title)
    {
        std::optional<Window> window;
        if (!eventually([&] { return (window = find(title)).has_value(); }, 30s))
            return false;
        XRaiseWindow(display_, *window);
        XSetInputFocus(display_, *window, RevertToParent, CurrentTime);
        XSync(display_, False);
        return eventually([&] {
            Window focused = 0;
            int revert = 0;
            XGetInputFocus(display_, &focused, &revert);
            return focused == *window;
        });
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

    // Types ASCII letters, digits, spaces, line breaks and the marks
    // , : - / . _ [ ]
    void type(std::string_view text)
    {
        for (const char c : text) {
            switch (c) {
            case ' ': press(XK_space); break;
            case '\n': press(XK_Return); break;
            case '[': press(XK_bracketleft); break;
            case ']': press(XK_bracketright); break;
            case ',': press(XK_comma); break;
            case '-': press(XK_minus); break;
            case ':': press(XK_colon, false, true); break;
            case '/': press(XK_slash); break;
            case '.': press(XK_period); break;
            case '_': press(XK_underscore, false, true); break;
            default: {
                const char lower[] = { static_cast<char>(std::tolower(static_cast<unsigned char>(c))), '\0' };
                press(XStringToKeysym(lower), false, std::isupper(static_cast<unsigned char>(c)) != 0);
            }
            }
        }
    }

    // The pixels of the shown window of that title and program as 0xRRGGBB,
    // row by row; empty when it is not there.
    std::vector<std::uint32_t> grab(const std::string& title, const char* program = console_program)
    {
        const std::optional<Window> window = find(title, program);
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
        return pixels;
    }

    // The pixels of an area of the shown window of that title, row by row;
    // empty when the window or the area is not there.
    Picture grab(const std::string& title, const Element& area)
    {
        const std::optional<Window> window = find(title);
        if (!window || area.width <= 0 || area.height <= 0)
            return {};
        XImage* image = XGetImage(display_, *window, area.x, area.y, static_cast<unsigned>(area.width),
            static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
        if (!image)
            return {};
        Picture picture { area.width, area.height, {} };
        picture.pixels.reserve(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x)
                picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xffffff));
        XDestroyImage(image);
        return picture;
    }

    // The window's top-left corner on the screen.
    std::optional<std::pair<int, int>> origin(const std::string& title, const char* program = console_program)
    {
        const std::optional<Window> window = find(title, program);
        Window child = 0;
        int x = 0;
        int y = 0;
        if (!window || !XTranslateCoordinates(display_, *window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
            return std::nullopt;
        return std::pair(x, y);
    }

    // The audience window's top-left corner on the screen.
    std::optional<std::pair<int, int>> audience_origin()
    {
        for (const char* title : audience_titles)
            if (auto at = origin(title, renderer_program))
                return at;
        return std::nullopt;
    }

    // The shown top-level windows, one a line: title, program, place; for
    // failure messages.
    std::string shown_windows()
    {
        std::string lines;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
            return lines;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes {};
            if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            lines += window_title(display_, children[i]);
            XClassHint hint {};
            if (XGetClassHint(display_, children[i], &hint)) {
                lines += std::string(" [") + (hint.res_name ? hint.res_name : "") + "]";
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
            lines += " at " + std::to_string(attributes.x) + "," + std::to_string(attributes.y) + "\n";
        }
        if (children)
            XFree(children);
        return lines;
    }

    // Whether the audience window's top-left corner is at x, y.
    bool audience_at(int x, int y)
    {
        const auto at = audience_origin();
        return at && at->first == x && at->second == y;
    }

    // A left click at `x`, `y` inside the shown window of that title.
    bool click(const std::string& title, int x, int y)
    {
        const std::optional<std::pair<int, int>> at = origin(title);
        if (!at)
            return false;
        XTestFakeMotionEvent(display_, DefaultScreen(display_), at->first + x, at->second + y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
        return true;
    }

    // Two left clicks at `x`, `y` inside the window, as quick as a hand's
    // double click.
    bool double_click(const std::string& title, int x, int y)
    {
        const std::optional<std::pair<int, int>> at = origin(title);
        if (!at)
            return false;
        XTestFakeMotionEvent(display_, DefaultScreen(display_), at->first + x, at->second + y, CurrentTime);
        for (int click = 0; click < 2; ++click) {
            XTestFakeButtonEvent(display_, 1, True, CurrentTime);
            XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        }
        XSync(display_, False);
        return true;
    }

    // A drag with the left button from one point of the window to another,
    // moved in steps as a hand does.
    bool drag(const std::string& title, int from_x, int from_y, int to_x, int to_y)
    {
        const std::optional<Window> window = find(title);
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

    bool drag(const std::string& title, std::pair<int, int> from, std::pair<int, int> to)
    {
        return drag(title, from.first, from.second, to.first, to.second);
    }

    // A click on the element of the map once it shows, `across` of its width
    // from its left edge, half its height down.
    bool click_element(const std::string& title, const fs::path& map, const std::string& id, double across = 0.5)
    {
        const std::optional<Element> element = wait_for_element(map, id);
        if (!element) {
            ADD_FAILURE() << "no element " << id << " in\n" << read_text(map);
            return false;
        }
        return click(title, element->x + static_cast<int>(element->width * across), element->y + element->height / 2);
    }

private:
    Display* display_;
};

// The pixels of an area of the console's window once they satisfy `holds`
// and have held still for a while; the last look and whether that happened
// within the limit.
inline std::pair<Picture, bool> still_area(
    Keyboard& keyboard, const Element& area, const std::function<bool(const Picture&)>& holds, std::chrono::milliseconds limit = 60s)
{
    Picture last;
    int still = 0;
    const bool shown = eventually(
        [&] {
            Picture now = keyboard.grab("Kelvra", area);
            still = now == last ? still + 1 : 0;
            last = std::move(now);
            return still >= 10 && holds(last);
        },
        limit);
    return { std::move(last), shown };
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

// A test of the real console on folders of its own, with the element map
// written and English texts; `machine` may change the machine settings
// before they are saved.
class DrivenConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        use_own_folders(folder_.path(), profile_, library_);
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
