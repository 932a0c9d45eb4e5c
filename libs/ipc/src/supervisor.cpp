/*
 * Runs a renderer as a separate process and keeps a link to it alive: it starts the renderer,
 * watches it and restarts it with growing backoff. Each start runs on a detached thread. That
 * thread tries, in order, the session saved in the profile folder, a renderer already listening on
 * the current socket name, and a freshly spawned child, then hands its outcome back over a
 * channel. Once attached, a second detached thread reads renderer messages into another channel,
 * and drain turns them into events and previews on the owner's thread. Each ensure_alive call
 * processes those messages, detects exit or silence, and begins a new start once next_attempt_ has
 * passed. Both threads call the shared WakeSlot so the owner learns there is work.
 */
#include "kelvra/ipc/supervisor.hpp"

#include "kelvra/base/atomic_write.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/base/overloaded.hpp"
#include "kelvra/base/thread_name.hpp"

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kelvra::ipc {

namespace {

using Clock = SupervisorClock;

// Removed from the profile folder at shutdown, next to the saved renderer session.
constexpr std::string_view live_timers_file = "live-timers.json";

// Formats an optional pid for log lines, e.g. 4242 gives "Some(4242)" and no pid gives "None".
std::string describe_pid(std::optional<std::uint32_t> pid)
{
    return pid ? "Some(" + std::to_string(*pid) + ")" : "None";
}

// What one start thread owns.
struct StartJob {
    SpawnOptions opts;
    // When set, spawn_renderer records the new renderer's session here.
    std::optional<std::filesystem::path> profile_dir;
    // Taken out of the supervisor by begin_start, so a saved session is tried by at most one
    // start.
    std::optional<RendererSession> saved;
    // The previous child: readopt keeps it only while it still runs, and spawn_renderer kills it
    // before spawning.
    std::optional<Child> old_child;
    SupervisorTimings timings;
};

// Builds the renderer command line, e.g. --session <hex> --socket <name> --assets <path>
// --audience-title <a> --stage-title <b>; without assets both assets entries are left out.
std::vector<std::string> renderer_arguments(const SpawnOptions& opts)
{
    std::vector<std::string> arguments { "--session", session_to_hex(opts.session), "--socket", opts.socket_name };
    if (opts.assets) {
        arguments.push_back("--assets");
        arguments.push_back(opts.assets->string());
    }
    arguments.insert(arguments.end(),
        { "--audience-title", opts.audience_title, "--stage-title", opts.stage_title });
    return arguments;
}

// On success the options switch to the saved socket name and token, and the log path follows that
// name, so later restarts reuse it. The pid is reported as adopted with no child, so kill_renderer
// checks it before signalling. nullopt means falling through to readopt.
std::optional<StartOutcome> reattach(StartJob& job)
{
    const RendererSession& saved = *job.saved;
    auto conn = adopt(saved.socket_name, saved.session, job.timings.handshake_timeout);
    if (!conn) {
        base::log("[supervisor] saved renderer on {} not reachable ({}); spawning fresh", saved.socket_name,
            to_string(conn.error()));
        return std::nullopt;
    }
    base::log("[supervisor] reattached to renderer pid {} on {}", describe_pid(saved.renderer_pid), saved.socket_name);
    SpawnOptions opts = job.opts;
    opts.socket_name = saved.socket_name;
    opts.session = saved.session;
    opts.log_path = renderer_log_path(saved.socket_name);
    return Started { std::move(*conn), std::move(opts), saved.renderer_pid, std::nullopt };
}

// A previous child is kept only if try_wait says it is still running. Only a rejected token is
// logged; any other failure falls through to spawning.
std::optional<StartOutcome> readopt(StartJob& job)
{
    auto conn = adopt(job.opts.socket_name, job.opts.session, job.timings.handshake_timeout);
    if (!conn) {
        if (conn.error().kind == IpcError::Kind::TokenRejected)
            base::log("[supervisor] running renderer refused us; spawning");
        return std::nullopt;
    }
    base::log("[supervisor] adopted running renderer on {}", job.opts.socket_name);
    std::optional<Child> child;
    if (job.old_child && !job.old_child->try_wait())
        child = std::move(job.old_child);
    return Started { std::move(*conn), job.opts, std::nullopt, std::move(child) };
}

// Waits for the new renderer to listen, then shakes hands; a renderer that
// did not come up is never left running.
StartOutcome connect_to_spawned(StartJob& job, Child child, Clock::time_point started_at)
{
    // Counted from before the log file was opened and the spawn, so that time comes out of
    // connect_deadline.
    const auto deadline = started_at + job.timings.connect_deadline;
    // Every failure after the spawn kills and reaps the child, so no half-started renderer stays
    // behind.
    auto fail = [&child](std::string text) -> StartOutcome {
        child.kill_and_wait();
        return std::unexpected(std::move(text));
    };
    while (true) {
        auto conn = Connection::connect(job.opts.socket_name);
        if (conn) {
            if (auto shaken = conn->handshake_as_operator(job.opts.session, job.timings.handshake_timeout); !shaken)
                return fail("handshake: " + to_string(shaken.error()));
            base::log("[supervisor] renderer connected after {}", describe(Clock::now() - started_at));
            return Started { std::move(*conn), job.opts, std::nullopt, std::move(child) };
        }
        // Checked after a connect attempt, so at least one attempt is made even if the deadline
        // has already passed.
        if (Clock::now() >= deadline)
            return fail("connect: " + to_string(conn.error()));
        // A child that already exited needs no kill, so this path skips fail.
        if (auto status = child.try_wait())
            return std::unexpected("exited at start: " + describe_exit(*status));
        std::this_thread::sleep_for(job.timings.connect_poll);
    }
}

StartOutcome spawn_renderer(StartJob& job)
{
    if (job.old_child) {
        job.old_child->kill_and_wait();
        job.old_child.reset();
    }
    const auto started_at = Clock::now();
    // Appends to the log file with owner-only permissions; the descriptor is closed right after
    // the spawn, whether or not the spawn worked.
    const int log = ::open(job.opts.log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0)
        return std::unexpected("i/o error: " + base::system_error_text(errno));
    auto child = Child::spawn(job.opts.exe, renderer_arguments(job.opts), log);
    ::close(log);
    if (!child)
        return std::unexpected("renderer: spawn " + job.opts.exe.string() + ": " + child.error());
    base::log("[supervisor] spawned renderer pid {}", child->id());
    if (job.profile_dir) {
        const RendererSession session { job.opts.socket_name, job.opts.session, static_cast<std::uint32_t>(child->id()) };
        // A failed save is only logged; the start goes on without a saved session.
        if (auto saved = session.save(*job.profile_dir); !saved)
            base::log("[supervisor] cannot save the renderer session: {}", saved.error());
    }
    return connect_to_spawned(job, std::move(*child), started_at);
}

// The order of tries matters: saved session, then a renderer on the current socket, then a fresh
// spawn.
StartOutcome run_attempt(StartJob& job)
{
    if (job.saved) {
        if (auto outcome = reattach(job))
            return std::move(*outcome);
    }
    if (auto outcome = readopt(job))
        return std::move(*outcome);
    return spawn_renderer(job);
}

// Only a spawned or kept child is killed; a reattached or adopted renderer without a child is left
// running.
void undo(StartOutcome& outcome)
{
    if (outcome && outcome->child)
        outcome->child->kill_and_wait();
}

void start_thread(StartJob job, Channel<StartOutcome>::Sender result, std::shared_ptr<WakeSlot> wake)
{
    base::set_thread_name("renderer-start");
    StartOutcome outcome = run_attempt(job);
    // Nobody listens any more: a renderer started for nobody is ended again.
    if (result.try_send(std::move(outcome)) != SendResult::Queued)
        undo(outcome);
    // Woken even on failure, so the owner collects the outcome promptly.
    wake->wake();
}

// Pongs are queued without waking the owner, who picks them up on the next drain. The loop ends
// once the channel stops accepting messages.
void reader_thread(ConnectionReader reader, Channel<Incoming>::Sender incoming, std::shared_ptr<WakeSlot> wake)
{
    base::set_thread_name("renderer-reader");
    while (true) {
        auto message = reader.recv<FromRenderer>();
        if (message) {
            const bool pong = std::holds_alternative<from_renderer::Pong>(*message);
            if (incoming.try_send(Incoming(std::move(*message))) != SendResult::Queued)
                return;
            if (!pong)
                wake->wake();
            continue;
        }
        // A malformed message is skipped and reading goes on; any other error closes the link.
        if (message.error().kind == IpcError::Kind::Malformed) {
            base::log("[supervisor] malformed message from renderer dropped: {}", message.error().text);
            continue;
        }
        (void)incoming.try_send(Incoming(IncomingClosed { to_string(message.error()) }));
        wake->wake();
        return;
    }
}

// E.g. a backoff of 250ms with a 1s limit goes 500ms, 1s, 1s.
std::chrono::nanoseconds doubled(std::chrono::nanoseconds backoff, std::chrono::nanoseconds limit)
{
    return std::min(backoff * 2, limit);
}

}

void WakeSlot::set(std::function<void()> waker)
{
    // Built before taking the lock, so the lock is held only for the pointer swap.
    auto shared = std::make_shared<const std::function<void()>>(std::move(waker));
    std::lock_guard guard(lock_);
    waker_ = std::move(shared);
}

// The pointer is copied under the lock and called outside it, so a slow waker or a concurrent set
// does not block; a set during a call leaves that call running the old function.
void WakeSlot::wake()
{
    std::shared_ptr<const std::function<void()>> waker;
    {
        std::lock_guard guard(lock_);
        waker = waker_;
    }
    if (waker && *waker)
        (*waker)();
}

// Connects, then shakes hands as operator; either error is passed on unchanged.
std::expected<Connection, IpcError> adopt(
    const std::string& name, const SessionToken& token, std::chrono::milliseconds timeout)
{
    auto conn = Connection::connect(name);
    if (!conn)
        return std::unexpected(conn.error());
    if (auto shaken = conn->handshake_as_operator(token, timeout); !shaken)
        return std::unexpected(shaken.error());
    return conn;
}

std::filesystem::path renderer_log_path(const std::string& session_name)
{
    // Without a private temp folder this yields a relative "<name>.log" in the working directory.
    return private_temp_folder().value_or(std::filesystem::path()) / (session_name + ".log");
}

// True only if /proc/<pid> belongs to the current user and its executable file name is
// kelvra-output, e.g. pid 4242 checks /proc/4242 and the link /proc/4242/exe.
bool is_own_renderer(std::uint32_t pid)
{
    const std::filesystem::path process = "/proc/" + std::to_string(pid);
    struct stat info {};
    if (::stat(process.c_str(), &info) != 0 || info.st_uid != ::getuid())
        return false;
    std::error_code error;
    std::string exe = std::filesystem::read_symlink(process / "exe", error).filename().string();
    if (error)
        return false;
    // A program replaced on disk while it runs reads as "name (deleted)".
    if (exe.ends_with(" (deleted)"))
        exe.resize(exe.size() - std::string_view(" (deleted)").size());
    return exe == "kelvra-output";
}

Supervisor::Supervisor(SpawnOptions opts, std::filesystem::path profile_dir, SupervisorTimings timings, Now now)
    : opts_(std::move(opts))
    , profile_dir_(std::move(profile_dir))
    , backoff_(timings.first_backoff)
    , timings_(timings)
    , now_(std::move(now))
{
    // Starting both at now gives a zero gap on the first check and allows an immediate start.
    next_attempt_ = last_check_ = now_();
}

Supervisor::~Supervisor() = default;

// Each call makes a fresh token and socket name; the saved session is loaded before begin_start so
// the first attempt can reattach to it.
std::unique_ptr<Supervisor> Supervisor::attach_or_spawn(const std::filesystem::path& profile_dir,
    const std::filesystem::path& exe, std::optional<std::filesystem::path> assets, WindowTitles titles,
    SupervisorTimings timings, Now now)
{
    SpawnOptions opts;
    opts.session = new_session_token();
    opts.socket_name = new_session_name();
    opts.exe = exe;
    opts.assets = std::move(assets);
    opts.log_path = renderer_log_path(opts.socket_name);
    opts.audience_title = std::move(titles.audience);
    opts.stage_title = std::move(titles.stage);
    std::unique_ptr<Supervisor> supervisor(new Supervisor(std::move(opts), profile_dir, timings, std::move(now)));
    supervisor->saved_ = RendererSession::load(profile_dir);
    supervisor->begin_start();
    return supervisor;
}

void Supervisor::begin_start()
{
    // Moving saved_ and child_ into the job leaves the supervisor holding neither while the start
    // runs.
    StartJob job { opts_, profile_dir_, std::exchange(saved_, std::nullopt), std::exchange(child_, std::nullopt),
        timings_ };
    adopted_pid_.reset();
    auto [sender, receiver] = Channel<StartOutcome>::make();
    try {
        std::thread(start_thread, std::move(job), std::move(sender), wake_).detach();
    } catch (const std::system_error& error) {
        (void)finish_start(std::unexpected(std::string("start thread: ") + error.what()));
        return;
    }
    pending_ = std::move(receiver);
}

std::expected<void, std::string> Supervisor::fail_attempt(std::string text)
{
    // Records the failure and schedules a retry, handing the text back to the caller.
    events_.push_back(renderer_event::Down { text });
    schedule_next_attempt();
    return std::unexpected(std::move(text));
}

void Supervisor::schedule_next_attempt()
{
    // E.g. with first_backoff 500ms, repeated failures retry after 500ms, 1s, 2s and so on, up to
    // max_backoff.
    next_attempt_ = now_() + backoff_;
    backoff_ = doubled(backoff_, timings_.max_backoff);
}

std::expected<void, std::string> Supervisor::finish_start(StartOutcome outcome)
{
    if (!outcome)
        return fail_attempt(std::move(outcome.error()));
    return attach(std::move(*outcome));
}

std::expected<void, std::string> Supervisor::attach(Started started)
{
    opts_ = std::move(started.opts);
    child_ = std::move(started.child);
    adopted_pid_ = started.pid;
    auto [tx, reader] = std::move(started.conn).spawn_writer<ToRenderer>(WriteFailure::EndWriter);
    auto [incoming, rx] = Channel<Incoming>::make();
    try {
        std::thread(reader_thread, std::move(reader), std::move(incoming), wake_).detach();
    } catch (const std::system_error& error) {
        return fail_attempt(std::string("reader thread: ") + error.what());
    }
    const auto now = now_();
    // Reset so the time spent starting is not read as a stall by the next watch.
    last_check_ = now;
    // Both time points start at now with no pong and a ping count of zero, so the first watch
    // sends a ping.
    live_ = Live { std::move(tx), std::move(rx), now, now, std::nullopt, 0 };
    return {};
}

std::expected<void, std::string> Supervisor::wait_started(std::chrono::nanoseconds timeout)
{
    if (!pending_)
        return {};
    // The receiver is dropped on return even on timeout, and no Down event or backoff is recorded
    // then.
    auto receiver = std::move(*pending_);
    pending_.reset();
    auto outcome = receiver.recv_until(Clock::now() + timeout);
    if (!outcome)
        return std::unexpected("renderer start timed out");
    return finish_start(std::move(*outcome));
}

void Supervisor::ensure_alive()
{
    const auto now = now_();
    // Messages are drained first, so a queued close marks the link down before the exit and
    // silence checks run.
    drain();
    if (child_) {
        if (auto status = child_->try_wait()) {
            child_.reset();
            mark_down("renderer exited: " + describe_exit(*status));
        }
    }
    const auto gap = now - last_check_;
    last_check_ = now;
    if (live_)
        watch(now, gap);
    take_pending_outcome();
    // A new start begins only with no link, no start under way, and the backoff time reached.
    if (!live_ && !pending_ && now >= next_attempt_)
        begin_start();
}

void Supervisor::watch(Clock::time_point now, std::chrono::nanoseconds gap)
{
    Live& link = *live_;
    // After the machine slept or the pump stalled, silence says nothing about
    // the renderer.
    if (gap > timings_.stall_gap) {
        if (link.last_pong)
            link.last_pong = now;
        else
            link.since = now;
    }
    const bool settled = now - link.since >= timings_.settled;
    const auto reference = link.last_pong.value_or(link.since);
    // Before the first pong, the first_silence_limit applies, measured from the link's start.
    const auto limit = link.last_pong ? timings_.silence_limit : timings_.first_silence_limit;
    const auto silence = std::max(now - reference, Clock::duration::zero());
    // A link up for at least settled resets the backoff, so a later failure retries quickly again.
    if (settled)
        backoff_ = timings_.first_backoff;
    if (silence > limit) {
        base::log("[supervisor] renderer pid {} not answering for {}; killing it", describe_pid(known_pid()),
            describe(silence));
        // The kill comes before mark_down, so the Error event precedes the Disconnected event.
        kill_renderer();
        events_.push_back(renderer_event::Error { "renderer not responding; restarting" });
        mark_down("hung");
        return;
    }
    send_owed();
    // send_owed can mark the link down.
    if (!live_)
        return;
    if (now >= link.next_ping) {
        // Pings are numbered 1, 2, 3 and so on, one per ping_interval.
        link.pings += 1;
        link.next_ping = now + timings_.ping_interval;
        send(to_renderer::Ping { link.pings });
    }
}

void Supervisor::take_pending_outcome()
{
    if (!pending_)
        return;
    Channel<StartOutcome>::Empty why {};
    auto outcome = pending_->try_recv(&why);
    // Waiting means the start thread is still running; any other empty result means it ended
    // without sending, which counts as a failed attempt.
    if (!outcome && why == Channel<StartOutcome>::Empty::Waiting)
        return;
    pending_.reset();
    if (!outcome) {
        (void)finish_start(std::unexpected("start thread ended"));
        return;
    }
    if (auto applied = finish_start(std::move(*outcome)); !applied)
        base::log("[supervisor] renderer start failed: {}", applied.error());
}

std::optional<std::uint32_t> Supervisor::known_pid() const
{
    // A spawned child's pid takes precedence over an adopted one.
    if (child_)
        return static_cast<std::uint32_t>(child_->id());
    return adopted_pid_;
}

void Supervisor::mark_down(const std::string& reason)
{
    // A link already down is left alone, so several reasons give one Disconnected event and one
    // backoff step.
    if (!live_)
        return;
    live_.reset();
    // A renderer that connects again is sent the whole picture anew.
    owed_state_.reset();
    owed_assign_.reset();
    base::log("[supervisor] renderer link down: {}", reason);
    events_.push_back(renderer_event::Disconnected {});
    schedule_next_attempt();
}

void Supervisor::send(ToRenderer message)
{
    if (!live_)
        return;
    const bool state = std::holds_alternative<to_renderer::State>(message);
    const bool assign = std::holds_alternative<to_renderer::Assign>(message);
    // A newer state or assignment makes an owed one needless.
    if (state)
        owed_state_.reset();
    if (assign)
        owed_assign_.reset();
    // Owed messages go first, so older content never arrives after newer.
    send_owed();
    if (!live_)
        return;
    switch (live_->tx.try_send(std::move(message))) {
    case SendResult::Queued:
        return;
    // A State or Assign is stored in its owed slot for send_owed to retry; other kinds are only
    // logged as dropped.
    case SendResult::Full:
        base::log("[supervisor] renderer not reading; message dropped");
        if (state)
            owed_state_ = std::move(message);
        if (assign)
            owed_assign_ = std::move(message);
        return;
    case SendResult::Closed:
        mark_down("writer closed");
        return;
    }
}

void Supervisor::send_owed()
{
    // Assign goes before state; stopping at the first Full keeps that order for the next try.
    for (auto* owed : { &owed_assign_, &owed_state_ }) {
        if (!*owed || !live_)
            continue;
        switch (live_->tx.try_send(std::move(**owed))) {
        case SendResult::Queued:
            owed->reset();
            break;
        case SendResult::Full:
            return;
        case SendResult::Closed:
            mark_down("writer closed");
            return;
        }
    }
}

void Supervisor::drain()
{
    if (!live_)
        return;
    // Collected first because handle can mark the link down and reset live_, whose receiver this
    // loop reads.
    std::vector<Incoming> arrived;
    while (auto incoming = live_->rx.try_recv())
        arrived.push_back(std::move(*incoming));
    for (auto& incoming : arrived)
        handle(std::move(incoming));
}

void Supervisor::handle(Incoming incoming)
{
    if (auto* closed = std::get_if<IncomingClosed>(&incoming)) {
        mark_down(closed->reason);
        return;
    }
    std::visit(base::overloaded {
                   [&](from_renderer::State& m) {
                       std::optional<show::OutputState> state;
                       // A revision of 0 gives Connected with no state.
                       if (m.state.revision != 0)
                           state = std::move(m.state);
                       events_.push_back(renderer_event::Connected { std::move(state) });
                   },
                   [&](from_renderer::Displays& m) { events_.push_back(std::move(m)); },
                   [&](from_renderer::Preview& m) {
                       // Stored by output index, replacing the previous frame, with no event.
                       previews_[index_of(m.output)] = Preview { m.width, m.height, std::move(m.bgra) };
                   },
                   [&](from_renderer::Presented& m) { events_.push_back(m); },
                   [&](from_renderer::Error& m) { events_.push_back(std::move(m)); },
                   [&](from_renderer::Pong&) {
                       if (live_)
                           live_->last_pong = now_();
                   },
                   [&](from_renderer::Media& m) { events_.push_back(std::move(m)); },
                   [&](from_renderer::MediaEnded& m) { events_.push_back(std::move(m)); },
                   [&](from_renderer::Hello&) {},
               },
        std::get<FromRenderer>(incoming));
}

void Supervisor::kill_renderer()
{
    if (child_) {
        child_->kill_and_wait();
        child_.reset();
        return;
    }
    if (!adopted_pid_)
        return;
    // Cleared before signalling, so a repeated call never signals the same pid twice.
    const std::uint32_t pid = *std::exchange(adopted_pid_, std::nullopt);
    // An adopted pid is killed only after is_own_renderer confirms it is this user's
    // kelvra-output.
    if (!is_own_renderer(pid)) {
        base::log("[supervisor] cannot kill renderer pid {}: not a kelvra-output of this user", pid);
        return;
    }
    if (::kill(static_cast<pid_t>(pid), SIGKILL) != 0)
        base::log("[supervisor] cannot kill renderer pid {}: {}", pid, base::system_error_text(errno));
}

void Supervisor::restart()
{
    base::log("[supervisor] restart requested (renderer pid {})", describe_pid(known_pid()));
    kill_renderer();
    owed_state_.reset();
    owed_assign_.reset();
    if (live_) {
        live_.reset();
        events_.push_back(renderer_event::Disconnected {});
    }
    // A requested restart skips backoff and may start at once.
    backoff_ = timings_.first_backoff;
    next_attempt_ = now_();
    // With a start already under way, no second one begins; take_pending_outcome attaches that
    // start's result.
    if (!pending_)
        begin_start();
}

void Supervisor::use_assets(const std::filesystem::path& assets)
{
    // The same folder again changes nothing and causes no restart.
    if (opts_.assets == assets)
        return;
    opts_.assets = assets;
    base::log("[supervisor] assets folder {}", assets.string());
    // A start under way would bring up a renderer on the old folder.
    if (pending_)
        (void)wait_started(timings_.shutdown_start_wait);
    restart();
}

void Supervisor::shutdown()
{
    // A start under way is collected first, so its renderer also receives Shutdown.
    if (pending_)
        (void)wait_started(timings_.shutdown_start_wait);
    send(to_renderer::Shutdown {});
    if (profile_dir_) {
        RendererSession::remove(*profile_dir_);
        std::error_code error;
        const auto timers = *profile_dir_ / live_timers_file;
        // A timers file that is already missing is not an error.
        if (!std::filesystem::remove(timers, error) && error && error != std::errc::no_such_file_or_directory)
            base::log("[supervisor] cannot remove {}: {}", timers.string(), base::system_error_text(error.value()));
    }
    const auto deadline = Clock::now() + timings_.shutdown_grace;
    if (!child_) {
        if (!live_)
            return;
        // A renderer that is not our child is never killed: wait for its end.
        live_->tx = {};
        while (auto incoming = live_->rx.recv_until(deadline)) {
            if (std::holds_alternative<IncomingClosed>(*incoming))
                break;
        }
        live_.reset();
        return;
    }
    live_.reset();
    // A child is polled every exit_poll until shutdown_grace runs out, then killed.
    while (true) {
        if (Clock::now() >= deadline) {
            base::log("[supervisor] renderer ignored Shutdown; killing it");
            child_->kill_and_wait();
            break;
        }
        if (child_->try_wait())
            break;
        std::this_thread::sleep_for(timings_.exit_poll);
    }
    child_.reset();
}

}
