/*
 * Tests for KeepAwake against servers of the test's own. A private Xvfb shows that the X screen
 * saver stays off while a KeepAwake lives and comes on after it ends. A private dbus-daemon, with
 * a fake owning org.freedesktop.ScreenSaver, shows the Inhibit call on construction and UnInhibit
 * with the handed-out cookie on destruction. Each resource it cannot get yields exactly one error
 * line on stderr. Server spawns each daemon and reads its name from a pipe before a test uses it.
 */
#include "keep_awake.hpp"

#include "kelvra/ipc/process.hpp"

#include <dbus/dbus.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kelvra::output {
namespace {

using namespace std::chrono_literals;

// A server of our own, started with the write end of a pipe (its number in
// place of "{fd}" in the arguments) on which it names itself: Xvfb its display
// number, dbus-daemon its address. Its output goes to the null device.
class Server {
public:
    Server(const std::string& program, std::vector<std::string> arguments)
    {
        // ends[0] is the test's read end. The write end ends[1] stays inheritable so that the
        // child can write to it by number.
        int ends[2];
        if (::pipe(ends) != 0)
            throw std::runtime_error("pipe failed");
        ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
        const int null_device = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Only the first "{fd}" in each argument is replaced.
        for (std::string& argument : arguments)
            if (const auto at = argument.find("{fd}"); at != std::string::npos)
                argument.replace(at, 4, std::to_string(ends[1]));
        auto child = ipc::Child::spawn(program, arguments, null_device);
        ::close(null_device);
        ::close(ends[1]);
        if (!child) {
            ::close(ends[0]);
            throw std::runtime_error(program + ": " + child.error());
        }
        // The child is stored only on success; on failure the constructor throws, the destructor
        // never runs, and so child_ is always set when it does.
        child_.emplace(std::move(*child));
        // Blocks until the child names itself, for at most 20 seconds.
        name_ = first_line(ends[0]);
        ::close(ends[0]);
    }
    // Asked to end, so that Xvfb removes its lock file and socket.
    ~Server()
    {
        ::kill(child_->id(), SIGTERM);
        // Waits for the child to exit, so its files are gone before the next test starts a server.
        child_->wait();
    }

    const std::string& name() const { return name_; }

private:
    // Reads until the first newline, end-of-file or an error, or until 20 seconds pass. Returns
    // the text before the newline: all of it if none came, or empty on timeout.
    static std::string first_line(int fd)
    {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd ready { fd, POLLIN, 0 };
            // A poll timeout or failure only loops back, so the deadline is checked every 100 ms.
            if (::poll(&ready, 1, 100) <= 0)
                continue;
            char buffer[256];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text.substr(0, text.find('\n'));
    }

    std::optional<ipc::Child> child_;
    std::string name_;
};

// An X server of our own: the test sets its screen saver to one second,
// which on the X server shared by the other tests would blank their windows.
struct XServer {
    // A tiny 64x64 screen at depth 24, with no TCP listener. -noreset keeps the server up when its
    // last client leaves, and -displayfd writes its display number to the pipe.
    Server server { "/usr/bin/Xvfb", { "-screen", "0", "64x64x24", "-nolisten", "tcp", "-noreset", "-displayfd", "{fd}" } };
    // Declared after server, so it is initialised after the server has named itself.
    std::string display = ":" + server.name();
};

class XClient {
public:
    explicit XClient(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr))
    {
        // The root window of the connection's first screen, which the screen saver query is asked
        // about.
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~XClient() { xcb_disconnect(connection_); }

    bool connected() const { return xcb_connection_has_error(connection_) == 0; }

    void set_screen_saver_timeout(std::int16_t seconds)
    {
        // Sets the timeout in seconds with no cycle interval, preferring blanking.
        xcb_set_screen_saver(connection_, seconds, 0, XCB_BLANKING_PREFERRED, XCB_EXPOSURES_DEFAULT);
        xcb_flush(connection_);
    }

    // The screen saver's state and the time since the last input.
    std::pair<std::uint8_t, std::uint32_t> screen_saver()
    {
        auto* info = xcb_screensaver_query_info_reply(
            connection_, xcb_screensaver_query_info(connection_, root_), nullptr);
        // With no reply, 0xff is returned as the state, which no check expects, and the idle time
        // is 0.
        if (!info)
            return { 0xff, 0 };
        const std::pair result { info->state, info->ms_since_user_input };
        // xcb replies are malloc'd and freed by the caller.
        std::free(info);
        return result;
    }

    // Waits on the X server's own clock: until it has been idle for
    // `idle_ms`, or also until its screen saver has come on.
    std::uint8_t state_after_idle(std::uint32_t idle_ms, bool until_on = false)
    {
        // Polls every 50 ms for at most 5 seconds, then returns whatever state it last saw, so a
        // check fails rather than hangs.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        auto [state, idle] = screen_saver();
        while ((idle < idle_ms || (until_on && state != XCB_SCREENSAVER_STATE_ON))
            && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
            std::tie(state, idle) = screen_saver();
        }
        return state;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ {};
};

TEST(KeepAwake, SuspendsTheXScreenSaverWhileItLives)
{
    XServer x;
    XClient client(x.display);
    ASSERT_TRUE(client.connected()) << x.display;
    {
        // The empty bus address leaves only the X part; in the last test it draws no line about
        // the bus.
        const KeepAwake awake(x.display, "");
        // Set after the KeepAwake exists, and still in force after it ends, so the final check
        // sees the screen saver turn on.
        client.set_screen_saver_timeout(1);
        EXPECT_EQ(client.state_after_idle(1500), XCB_SCREENSAVER_STATE_OFF) << "the screen saver came on while kept awake";
    }
    // Waits until the screen saver is on as well as idle, since it may start only after the 1.5
    // seconds.
    EXPECT_EQ(client.state_after_idle(1500, true), XCB_SCREENSAVER_STATE_ON);
}

// Owns org.freedesktop.ScreenSaver on a bus and notes the calls it answers.
class FakeScreenSaver {
public:
    explicit FakeScreenSaver(const std::string& address)
    {
        DBusError error;
        dbus_error_init(&error);
        // A private connection, closed and unreffed by this object alone. The name is requested
        // without queueing, and the constructor throws unless it becomes the primary owner.
        bus_ = dbus_connection_open_private(address.c_str(), &error);
        if (!bus_ || !dbus_bus_register(bus_, &error)
            || dbus_bus_request_name(bus_, "org.freedesktop.ScreenSaver", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error)
                != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            throw std::runtime_error(dbus_error_is_set(&error) ? error.message : "name not owned");
        dbus_connection_add_filter(bus_, &FakeScreenSaver::filter, this, nullptr);
        // Dispatches messages to the filter every 20 ms until told to stop or the connection
        // drops.
        thread_ = std::thread([this] {
            while (!stop_ && dbus_connection_read_write_dispatch(bus_, 20)) { }
        });
    }
    ~FakeScreenSaver()
    {
        // The thread is joined before the connection is closed, so it never uses a closed
        // connection.
        stop_ = true;
        thread_.join();
        dbus_connection_close(bus_);
        dbus_connection_unref(bus_);
    }

    bool saw(const std::string& call)
    {
        std::unique_lock lock(mutex_);
        // Waits up to 10 seconds for the call text to appear, woken by the filter after each call
        // it records.
        return changed_.wait_for(lock, 10s, [&] { return calls_.find(call) != std::string::npos; });
    }
    std::string calls()
    {
        const std::scoped_lock lock(mutex_);
        return calls_;
    }

private:
    static DBusHandlerResult filter(DBusConnection* bus, DBusMessage* message, void* self)
    {
        auto& fake = *static_cast<FakeScreenSaver*>(self);
        const char* application = nullptr;
        const char* reason = nullptr;
        dbus_uint32_t cookie = 0;
        std::string call;
        // Messages other than these two calls are left to other handlers. Each call is recorded
        // with a trailing space, so calls_ reads as a run of calls.
        if (dbus_message_is_method_call(message, "org.freedesktop.ScreenSaver", "Inhibit")
            && dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &application, DBUS_TYPE_STRING, &reason,
                DBUS_TYPE_INVALID))
            call = std::string("Inhibit(") + application + ") ";
        else if (dbus_message_is_method_call(message, "org.freedesktop.ScreenSaver", "UnInhibit")
            && dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID))
            call = "UnInhibit(" + std::to_string(cookie) + ") ";
        else
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        DBusMessage* reply = dbus_message_new_method_return(message);
        // Inhibit is answered with cookie_; UnInhibit gets an empty return.
        if (call.starts_with("Inhibit"))
            dbus_message_append_args(reply, DBUS_TYPE_UINT32, &fake.cookie_, DBUS_TYPE_INVALID);
        dbus_connection_send(bus, reply, nullptr);
        dbus_message_unref(reply);
        {
            const std::scoped_lock lock(fake.mutex_);
            fake.calls_ += call;
        }
        // Notified after the lock is released, so woken waiters do not block on it at once.
        fake.changed_.notify_all();
        return DBUS_HANDLER_RESULT_HANDLED;
    }

    DBusConnection* bus_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_ { false };
    // The cookie handed out on Inhibit, which the test then expects back in UnInhibit.
    dbus_uint32_t cookie_ = 41;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string calls_;
};

struct SessionBus {
    // The daemon prints its address on the pipe, so the server's name is the bus address.
    Server server { "/usr/bin/dbus-daemon", { "--session", "--nofork", "--print-address={fd}" } };
    const std::string& address() const { return server.name(); }
};

TEST(KeepAwake, HoldsTheDesktopsScreenSaverInhibitionWhileItLives)
{
    XServer x;
    SessionBus bus;
    FakeScreenSaver screen_saver(bus.address());
    {
        const KeepAwake awake(x.display, bus.address());
        // The call may reach the bus after the constructor returns.
        EXPECT_TRUE(screen_saver.saw("Inhibit(kelvra-output) ")) << screen_saver.calls();
    }
    // UnInhibit must carry the cookie the fake handed out on Inhibit.
    EXPECT_TRUE(screen_saver.saw("UnInhibit(41) ")) << screen_saver.calls();
}

// A bus that takes connections and never says a word.
class SilentBus {
public:
    // A listening Unix socket that never accepts, so a client's connection waits in the backlog
    // and no reply ever comes.
    SilentBus()
    {
        char pattern[] = "/tmp/kelvra-silent-bus-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        const std::string path = folder_ + "/bus";
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The path is cut to fit sun_path.
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 4) != 0)
            throw std::runtime_error("silent bus: cannot listen");
        address_ = "unix:path=" + path;
    }
    ~SilentBus()
    {
        ::close(fd_);
        // Removes the socket file along with its folder.
        std::filesystem::remove_all(folder_);
    }

    const std::string& address() const { return address_; }

private:
    std::string folder_;
    std::string address_;
    int fd_ = -1;
};

TEST(KeepAwake, WhatItCannotHaveIsOneLineEach)
{
    XServer x;
    SessionBus bus;
    SilentBus silent;
    // A display number 1000 above the private server's, so no X server is expected to answer
    // there.
    const std::string no_display = ":" + std::to_string(std::stoi(x.server.name()) + 1000);
    const struct {
        std::string display;
        std::string bus;
        std::vector<std::string> lines;
    } cases[] = {
        { no_display, "", { "screen saver not suspended: cannot connect to the X display " + no_display } },
        { x.display, bus.address(), { "desktop screen saver not inhibited: " } },
        { x.display, "unix:path=/nonexistent/bus", { "desktop screen saver not inhibited: " } },
        { x.display, silent.address(), { "desktop screen saver not inhibited: the session bus did not answer" } },
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        { const KeepAwake awake(c.display, c.bus); }
        std::istringstream captured(testing::internal::GetCapturedStderr());
        std::vector<std::string> lines;
        for (std::string line; std::getline(captured, line);)
            lines.push_back(line);
        // Extra lines fail the count check, which stops the test before the line checks.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.display << " " << c.bus;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find("[window] error: " + c.lines[i]), std::string::npos) << lines[i];
    }
}

}
}
