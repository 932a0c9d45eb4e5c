#pragma once

#include "kelvra/ipc/channel.hpp"
#include "kelvra/ipc/output_link.hpp"
#include "kelvra/ipc/process.hpp"
#include "kelvra/ipc/session_file.hpp"
#include "kelvra/ipc/transport.hpp"

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The console's owner of the renderer process: starts it or takes over one
// that is running, watches it with pings, restarts it with a back-off and
// shuts it down at quit. Used on the console's UI thread only.
namespace kelvra::ipc {

using SupervisorClock = std::chrono::steady_clock;

// Every delay the supervisor keeps, so tests can shorten them.
struct SupervisorTimings {
    std::chrono::nanoseconds ping_interval = std::chrono::seconds(1);
    std::chrono::nanoseconds silence_limit = std::chrono::seconds(3);
    std::chrono::nanoseconds first_silence_limit = std::chrono::seconds(15);
    std::chrono::nanoseconds stall_gap = std::chrono::milliseconds(1500);
    std::chrono::nanoseconds settled = std::chrono::seconds(10);
    std::chrono::nanoseconds first_backoff = std::chrono::milliseconds(250);
    std::chrono::nanoseconds max_backoff = std::chrono::seconds(1);
    std::chrono::nanoseconds connect_deadline = std::chrono::seconds(5);
    std::chrono::nanoseconds connect_poll = std::chrono::milliseconds(5);
    std::chrono::nanoseconds shutdown_start_wait = std::chrono::seconds(9);
    std::chrono::nanoseconds shutdown_grace = std::chrono::seconds(2);
    std::chrono::nanoseconds exit_poll = std::chrono::milliseconds(10);
    std::chrono::milliseconds handshake_timeout = ipc::handshake_timeout;
};

struct WindowTitles {
    std::string audience;
    std::string stage;
};

struct SpawnOptions {
    std::filesystem::path exe;
    std::string socket_name;
    std::filesystem::path log_path;
    std::string audience_title;
    std::string stage_title;
    std::optional<std::filesystem::path> assets;
    SessionToken session {};
};

// The holder of the console's waker, shared with the start and reader
// threads. The waker runs outside the lock.
class WakeSlot {
public:
    void set(std::function<void()> waker);
    void wake();

private:
    std::mutex lock_;
    std::shared_ptr<const std::function<void()>> waker_;
};

// What the reader thread passes on: a message, or the end of the connection
// with the error's text.
struct IncomingClosed {
    std::string reason;
};
using Incoming = std::variant<FromRenderer, IncomingClosed>;

// The successful outcome of a start attempt.
struct Started {
    Connection conn;
    SpawnOptions opts;
    std::optional<std::uint32_t> pid;
    std::optional<Child> child;
};
using StartOutcome = std::expected<Started, std::string>;

// The newest preview picture of one output.
struct Preview {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes bgra;
};

// Connects under the name and runs the handshake with the token.
std::expected<Connection, IpcError> adopt(
    const std::string& name, const SessionToken& token, std::chrono::milliseconds timeout = handshake_timeout);

// The log file of a session: the private temporary folder's "{name}.log".
std::filesystem::path renderer_log_path(const std::string& session_name);

class Supervisor {
public:
    using Now = std::function<SupervisorClock::time_point()>;

    // Returns at once with the first start attempt running: it takes over the
    // renderer recorded in renderer.json if that still answers, else starts one.
    static std::unique_ptr<Supervisor> attach_or_spawn(const std::filesystem::path& profile_dir,
        const std::filesystem::path& exe, std::optional<std::filesystem::path> assets, WindowTitles titles,
        SupervisorTimings timings = {}, Now now = SupervisorClock::now);

    ~Supervisor();

    // The watchdog step, run at every turn of the pump.
    void ensure_alive();
    // Never waits: dropped while no renderer is connected or its queue is full.
    void send(ToRenderer message);
    // Moves what the reader thread delivered into events, previews and pongs.
    void drain();
    void mark_down(const std::string& reason);
    void restart();
    // A renderer that reads its pictures and loops from another folder is
    // restarted on `assets`; the same folder changes nothing.
    void use_assets(const std::filesystem::path& assets);
    void kill_renderer();
    // At quit: waits for a start attempt, asks the renderer to shut down,
    // removes the session files and kills a child that ignores the request.
    void shutdown();
    void set_waker(std::function<void()> waker) { wake_->set(std::move(waker)); }
    // Waits for the start attempt that is running; the error is its text.
    std::expected<void, std::string> wait_started(std::chrono::nanoseconds timeout);

    std::vector<RendererEvent> take_events() { return std::exchange(events_, {}); }
    std::optional<Preview> take_preview(OutputKind kind) { return std::exchange(previews_[index_of(kind)], {}); }

    const SpawnOptions& options() const { return opts_; }
    bool live() const { return live_.has_value(); }
    bool starting() const { return pending_.has_value(); }
    std::optional<pid_t> child_pid() const { return child_ ? std::optional(child_->id()) : std::nullopt; }
    std::optional<std::uint32_t> adopted_pid() const { return adopted_pid_; }
    std::optional<SupervisorClock::time_point> last_pong() const
    {
        return live_ ? live_->last_pong : std::nullopt;
    }
    std::chrono::nanoseconds backoff() const { return backoff_; }
    SupervisorClock::time_point next_attempt() const { return next_attempt_; }

private:
    struct Live {
        Outbox<ToRenderer> tx;
        Channel<Incoming>::Receiver rx;
        SupervisorClock::time_point since;
        SupervisorClock::time_point next_ping;
        std::optional<SupervisorClock::time_point> last_pong;
        std::uint64_t pings = 0;
    };

    Supervisor(SpawnOptions opts, std::filesystem::path profile_dir, SupervisorTimings timings, Now now);

    static std::size_t index_of(OutputKind kind) { return kind == OutputKind::Audience ? 0 : 1; }
    void begin_start();
    std::expected<void, std::string> finish_start(StartOutcome outcome);
    std::expected<void, std::string> attach(Started started);
    std::expected<void, std::string> fail_attempt(std::string text);
    void schedule_next_attempt();
    void watch(SupervisorClock::time_point now, std::chrono::nanoseconds gap);
    void take_pending_outcome();
    void handle(Incoming incoming);
    std::optional<std::uint32_t> known_pid() const;
    void send_owed();

    SpawnOptions opts_;
    std::optional<std::filesystem::path> profile_dir_;
    std::optional<RendererSession> saved_;
    std::optional<Child> child_;
    std::optional<std::uint32_t> adopted_pid_;
    std::optional<Live> live_;
    // The newest state and screen assignment that found the writer's queue
    // full; they go out again once it has room, so the screens end right.
    std::optional<ToRenderer> owed_assign_;
    std::optional<ToRenderer> owed_state_;
    std::optional<Channel<StartOutcome>::Receiver> pending_;
    std::vector<RendererEvent> events_;
    std::optional<Preview> previews_[2];
    SupervisorClock::time_point next_attempt_;
    std::chrono::nanoseconds backoff_;
    SupervisorClock::time_point last_check_;
    std::shared_ptr<WakeSlot> wake_ = std::make_shared<WakeSlot>();
    SupervisorTimings timings_;
    Now now_;
};

// Whether the process runs the renderer program as this user, so that a stale
// process id never ends another program.
bool is_own_renderer(std::uint32_t pid);

}
