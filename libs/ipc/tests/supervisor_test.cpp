/*
 * Drives the renderer supervisor against the real output program and against a fake renderer whose
 * behaviour is chosen through the KELVRA_FAKE_RENDERER variable. Each test gets its own temporary
 * folder and profile. The supervisor reads its time from a shared FakeClock that the tests move by
 * hand, while the child processes run in real time. pump_until bridges the two by calling
 * ensure_alive repeatedly with short real sleeps. Tests cover starting, reattaching from the
 * session file, hang detection, back-off, queue overflow, restarts, assets changes and refusing to
 * kill an unrelated process, and TearDown asks each remaining supervisor to kill its renderer.
 */
#include "kelvra/ipc/supervisor.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kelvra::ipc {
namespace {

using namespace std::chrono_literals;

// The supervisor's own clock, moved by the tests; the processes it starts
// run in real time.
struct FakeClock {
    // Starts at the real current time; only advance() moves it afterwards.
    SupervisorClock::time_point now = SupervisorClock::now();
};

// Short limits for the fake renderer, which answers at once, so failure paths finish within a
// pump's real-time budget.
SupervisorTimings quick_timings()
{
    SupervisorTimings timings;
    timings.connect_deadline = 2s;
    timings.handshake_timeout = 200ms;
    timings.shutdown_start_wait = 3s;
    timings.shutdown_grace = 300ms;
    return timings;
}

// The real renderer starts its windows and draws with software OpenGL,
// on a machine busy with other tests: it is given time to answer.
SupervisorTimings real_renderer_timings()
{
    // Keeps the short shutdown start wait, but gives connecting, the handshake and shutdown much
    // longer.
    SupervisorTimings timings = quick_timings();
    timings.connect_deadline = 30s;
    timings.handshake_timeout = 5s;
    timings.shutdown_grace = 20s;
    return timings;
}

// Counts the events holding one alternative of the RendererEvent variant.
template <typename Event>
std::size_t count_of(const std::vector<RendererEvent>& events)
{
    return static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(), [](const auto& e) { return std::holds_alternative<Event>(e); }));
}

// Signal 0 sends nothing. The call succeeds while the process exists and can be signalled, which
// includes an exited child not yet reaped.
bool process_alive(pid_t pid)
{
    return ::kill(pid, 0) == 0;
}

class SupervisorTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kelvra-supervisor-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // The folder also becomes TMPDIR on the next line, so anything placed under TMPDIR during
        // the test lands in the folder TearDown removes.
        folder_ = pattern;
        ::setenv("TMPDIR", folder_.c_str(), 1);
        profile_ = folder_ / "profile";
    }
    void TearDown() override
    {
        // Each supervisor may finish a start still under way before its renderer is killed. The
        // wait's result is ignored, since only the kill matters here.
        for (auto& supervisor : supervisors_) {
            (void)supervisor->wait_started(5s);
            supervisor->kill_renderer();
        }
        ::unsetenv("KELVRA_FAKE_RENDERER");
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    Supervisor& start(const std::string& fake_mode = {}, std::optional<SupervisorTimings> chosen = std::nullopt)
    {
        // Explicit timings win. Otherwise the real renderer gets the long timings and any fake
        // mode the quick ones.
        const SupervisorTimings timings = chosen ? *chosen : fake_mode.empty() ? real_renderer_timings() : quick_timings();
        // The fake renderer's mode travels in this variable, so it is set or cleared before
        // attach_or_spawn. Clearing matters when an earlier start in the same test set it.
        if (fake_mode.empty())
            ::unsetenv("KELVRA_FAKE_RENDERER");
        else
            ::setenv("KELVRA_FAKE_RENDERER", fake_mode.c_str(), 1);
        const std::filesystem::path program = fake_mode.empty() ? KELVRA_OUTPUT_PROGRAM : KELVRA_FAKE_RENDERER_PROGRAM;
        // Copies the shared pointer into the lambda, so the supervisor keeps reading the same
        // FakeClock that advance() moves, for as long as it holds the lambda.
        auto clock = clock_;
        supervisors_.push_back(Supervisor::attach_or_spawn(profile_, program, std::nullopt,
            WindowTitles { "Kelvra \u2013 Audience", "Kelvra \u2013 Stage" }, timings, [clock] { return clock->now; }));
        // The fixture owns every supervisor; the returned reference stays valid until supervisors_
        // is cleared.
        return *supervisors_.back();
    }

    // Runs the watchdog until the condition holds; processes need real time.
    template <typename Condition>
    bool pump_until(Supervisor& supervisor, Condition condition)
    {
        // 2500 rounds of at least 2 ms give each wait about five seconds of real time. The fake
        // clock stays still throughout, so no timeout is triggered by pumping itself.
        for (int i = 0; i < 2500; ++i) {
            supervisor.ensure_alive();
            if (condition())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    // The events of the watchdog runs until the link is live and connected.
    std::vector<RendererEvent> connect(Supervisor& supervisor)
    {
        std::vector<RendererEvent> events;
        // Events from every round are kept, since each take_events call hands over one batch and
        // Connected may arrive in any of them.
        const bool connected = pump_until(supervisor, [&] {
            auto taken = supervisor.take_events();
            events.insert(events.end(), taken.begin(), taken.end());
            return count_of<renderer_event::Connected>(events) > 0;
        });
        EXPECT_TRUE(connected);
        return events;
    }

    // Only the supervisor's view of time moves; the child processes are unaffected.
    void advance(std::chrono::nanoseconds step) { clock_->now += step; }

    // Returns the permission bits as a decimal number. 0600 is 384, so callers compare against
    // std::to_string(0600) as well.
    std::string session_file_mode() const
    {
        struct stat info {};
        if (::stat((profile_ / "renderer.json").c_str(), &info) != 0)
            return "missing";
        return std::to_string(info.st_mode & 0777);
    }

    std::filesystem::path folder_;
    std::filesystem::path profile_;
    // Shared with each supervisor's clock lambda, so advance() affects every supervisor in the
    // test.
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    std::vector<std::unique_ptr<Supervisor>> supervisors_;
};

TEST_F(SupervisorTest, StartsTheRendererRecordsItAndShutsItDownAtQuit)
{
    testing::internal::CaptureStderr();
    Supervisor& supervisor = start();
    const auto events = connect(supervisor);
    const std::string log = testing::internal::GetCapturedStderr();

    // The first event is a Connected equal to a default one, so a freshly spawned renderer reports
    // no state of its own.
    EXPECT_EQ(std::get<renderer_event::Connected>(events.front()), renderer_event::Connected {});
    EXPECT_NE(log.find("[supervisor] spawned renderer pid"), std::string::npos) << log;
    EXPECT_NE(log.find("[supervisor] renderer connected after"), std::string::npos) << log;
    const auto saved = RendererSession::load(profile_);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->socket_name, supervisor.options().socket_name);
    EXPECT_EQ(saved->session, supervisor.options().session);
    EXPECT_EQ(saved->renderer_pid, static_cast<std::uint32_t>(*supervisor.child_pid()));
    EXPECT_EQ(session_file_mode(), std::to_string(0600));
    EXPECT_TRUE(std::filesystem::exists(supervisor.options().log_path));
    // A live-timers file is planted so that shutdown can be seen removing it together with the
    // session file.
    std::ofstream(profile_ / "live-timers.json") << "{}";
    // The renderer serves its console once its windows are up: it then
    // answers a shutdown at once.
    EXPECT_TRUE(pump_until(supervisor, [&] {
        for (const auto& event : supervisor.take_events())
            if (std::holds_alternative<renderer_event::Displays>(event))
                return true;
        return false;
    }));

    const pid_t pid = *supervisor.child_pid();
    testing::internal::CaptureStderr();
    supervisor.shutdown();
    const std::string quit_log = testing::internal::GetCapturedStderr();
    // No "ignored Shutdown" in the log means the renderer ended on request without being killed.
    EXPECT_EQ(quit_log.find("ignored Shutdown"), std::string::npos) << quit_log;
    EXPECT_FALSE(process_alive(pid));
    EXPECT_FALSE(std::filesystem::exists(profile_ / "renderer.json"));
    EXPECT_FALSE(std::filesystem::exists(profile_ / "live-timers.json"));
}

TEST_F(SupervisorTest, ANewConsoleTakesOverTheRunningRendererFromTheSessionFile)
{
    Supervisor& first = start();
    connect(first);
    const std::uint32_t pid = static_cast<std::uint32_t>(*first.child_pid());
    show::OutputState state;
    state.revision = 7;
    // Revision 7 is sent, and the pump below waits until the renderer reports it as presented.
    first.send(to_renderer::State { state });
    // The renderer has taken the state once it has shown it.
    EXPECT_TRUE(pump_until(first, [&] {
        for (const auto& event : first.take_events())
            if (event == RendererEvent(renderer_event::Presented { 7 }))
                return true;
        return false;
    }));
    // The console crashes: its supervisor goes without a shutdown.
    supervisors_.clear();

    testing::internal::CaptureStderr();
    // This start finds the saved session and must reattach: the log names the recorded pid and
    // mentions no spawn.
    Supervisor& second = start();
    const auto events = connect(second);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[supervisor] reattached to renderer pid Some(" + std::to_string(pid) + ")"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("spawned"), std::string::npos) << log;
    // An adopted renderer is known only by its recorded pid, not as a child of this supervisor.
    EXPECT_EQ(second.adopted_pid(), pid);
    EXPECT_FALSE(second.child_pid().has_value());
    EXPECT_EQ(second.options().socket_name, RendererSession::load(profile_)->socket_name);
    // The reattached renderer hands back the state it last showed, so Connected carries revision
    // 7.
    const auto& connected = std::get<renderer_event::Connected>(events.front());
    ASSERT_TRUE(connected.state.has_value());
    EXPECT_EQ(connected.state->revision, 7u);

    // A renderer that is not our child is asked to end, never killed.
    second.shutdown();
    // The first supervisor spawned the renderer inside this test process, so it is still this
    // process's child. waitpid with WNOHANG reaps it once it exits; otherwise kill(pid, 0) would
    // keep reporting it alive.
    for (int i = 0; i < 500 && process_alive(static_cast<pid_t>(pid)); ++i) {
        int status;
        ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_FALSE(process_alive(static_cast<pid_t>(pid)));
    EXPECT_FALSE(std::filesystem::exists(profile_ / "renderer.json"));
}

TEST_F(SupervisorTest, AStaleRecordedRendererIsSpawnedAfresh)
{
    // Records pid 1 under a fresh name that nothing listens on, so the recorded renderer cannot be
    // reached.
    RendererSession stale { new_session_name(), new_session_token(), 1 };
    ASSERT_TRUE(stale.save(profile_).has_value());
    testing::internal::CaptureStderr();
    Supervisor& supervisor = start();
    connect(supervisor);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[supervisor] saved renderer on " + stale.socket_name + " not reachable ("), std::string::npos)
        << log;
    // The stale record is replaced by the newly spawned renderer's session.
    EXPECT_NE(RendererSession::load(profile_)->socket_name, stale.socket_name);
    supervisor.shutdown();
}

TEST_F(SupervisorTest, AHungRendererIsKilledAndRestartedWithTheBackOff)
{
    // The "deaf" fake connects but never answers pings.
    Supervisor& supervisor = start("deaf");
    connect(supervisor);
    const pid_t first_pid = *supervisor.child_pid();

    // Fifteen seconds without a first pong are allowed, in watchdog steps of one second.
    for (int second = 0; second < 15; ++second) {
        advance(1s);
        supervisor.ensure_alive();
    }
    // After fifteen one-second steps the renderer still counts as live. The next step makes 16 s
    // without an answer, and the log reports exactly that.
    EXPECT_TRUE(supervisor.live());
    testing::internal::CaptureStderr();
    advance(1s);
    supervisor.ensure_alive();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[supervisor] renderer pid Some(" + std::to_string(first_pid) + ") not answering for 16s; killing it"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("[supervisor] renderer link down: hung"), std::string::npos) << log;
    EXPECT_FALSE(process_alive(first_pid));
    // Exactly two events in this order, an error and then Disconnected; the back-off now stands at
    // 500 ms.
    const auto events = supervisor.take_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], RendererEvent(renderer_event::Error { "renderer not responding; restarting" }));
    EXPECT_EQ(events[1], RendererEvent(renderer_event::Disconnected {}));
    EXPECT_EQ(supervisor.backoff(), 500ms);

    // On the fake clock, the new start has not begun 200 ms after the kill but has by 250 ms. It
    // begins only when ensure_alive runs past that point.
    advance(200ms);
    supervisor.ensure_alive();
    EXPECT_FALSE(supervisor.starting());
    advance(50ms);
    supervisor.ensure_alive();
    EXPECT_TRUE(supervisor.starting());
    connect(supervisor);
    // A different pid shows a new process was spawned rather than the old one resumed.
    EXPECT_NE(*supervisor.child_pid(), first_pid);
}

TEST_F(SupervisorTest, ARendererThatAnswersEveryPingIsNeverKilled)
{
    Supervisor& supervisor = start();
    connect(supervisor);
    // Each fake second, ensure_alive runs, and the pump then waits in real time until the pong is
    // recorded at the fake clock's current value.
    for (int second = 0; second < 20; ++second) {
        advance(1s);
        supervisor.ensure_alive();
        ASSERT_TRUE(pump_until(supervisor, [&] { return supervisor.last_pong() == clock_->now; }));
    }
    EXPECT_TRUE(supervisor.live());
    EXPECT_EQ(count_of<renderer_event::Disconnected>(supervisor.take_events()), 0u);
    supervisor.shutdown();
}

TEST_F(SupervisorTest, SilenceAfterAPongCountsFromItAndAStallRestartsTheClock)
{
    // The "onepong" fake answers a single ping and then stays silent.
    Supervisor& supervisor = start("onepong");
    connect(supervisor);
    ASSERT_TRUE(pump_until(supervisor, [&] { return supervisor.last_pong().has_value(); }));
    // The pump stalls for four seconds: the silence clock starts again.
    advance(4s);
    // Four seconds at once count as a stalled pump, not as four seconds of silence, so the
    // renderer stays live.
    supervisor.ensure_alive();
    EXPECT_TRUE(supervisor.live());
    // Exactly three seconds of silence are not yet hung; more are.
    for (int second = 0; second < 3; ++second) {
        advance(1s);
        supervisor.ensure_alive();
    }
    // Counted from the stall, the loop reaches exactly three seconds of silence; the extra
    // millisecond makes the renderer hung.
    EXPECT_TRUE(supervisor.live());
    advance(1ms);
    supervisor.ensure_alive();
    EXPECT_FALSE(supervisor.live());
    // Going down for silence ends the batch with Disconnected.
    EXPECT_EQ(supervisor.take_events().back(), RendererEvent(renderer_event::Disconnected {}));
}

TEST_F(SupervisorTest, ARendererThatExitsAtOnceIsRetriedWithADoublingBackOff)
{
    // The "exit" fake ends as soon as it starts, so each attempt fails.
    Supervisor& supervisor = start("exit");
    std::vector<std::string> reasons;
    // The back-off after each failed attempt: 500 ms, then 1 s, and still 1 s after the third.
    const std::chrono::nanoseconds expected_backoff[] = { 500ms, 1s, 1s };
    for (const auto backoff : expected_backoff) {
        // Waits in real time until the current attempt has failed.
        ASSERT_TRUE(pump_until(supervisor, [&] { return !supervisor.starting(); }));
        for (const auto& event : supervisor.take_events())
            if (const auto* down = std::get_if<renderer_event::Down>(&event))
                reasons.push_back(down->reason);
        EXPECT_EQ(supervisor.backoff(), backoff);
        // Moves the fake clock exactly to the scheduled retry, so ensure_alive starts the next
        // attempt.
        advance(supervisor.next_attempt() - clock_->now);
        supervisor.ensure_alive();
    }
    ASSERT_EQ(reasons.size(), 3u);
    // Only the first reason is checked word for word; all three attempts must report one.
    EXPECT_EQ(reasons[0], "exited at start: exit status: 1");
}

TEST_F(SupervisorTest, FailedStartsSayWhy)
{
    // Each fake mode fails in a different phase, and the reason text names that phase.
    const struct {
        const char* mode;
        std::string reason;
    } cases[] = {
        { "refuse", "handshake: session token rejected by the renderer" },
        { "silent", "handshake: Resource temporarily unavailable (os error 11)" },
        { "nolisten", "connect: No such file or directory (os error 2)" },
    };
    for (const auto& c : cases) {
        Supervisor& supervisor = start(c.mode);
        ASSERT_TRUE(pump_until(supervisor, [&] { return !supervisor.starting(); })) << c.mode;
        const auto events = supervisor.take_events();
        ASSERT_EQ(events.size(), 1u) << c.mode;
        // A failed start yields a single Down event carrying the reason, and leaves no child pid
        // behind.
        EXPECT_EQ(events[0], RendererEvent(renderer_event::Down { c.reason })) << c.mode;
        EXPECT_FALSE(supervisor.child_pid().has_value()) << c.mode;
        // Clearing gives the next mode its own supervisor and a fresh spawn.
        supervisors_.clear();
    }
}

TEST_F(SupervisorTest, AStartThatIsWaitedForTooShortlyIsUndone)
{
    Supervisor& supervisor = start("slow");
    // 50 ms is too short for the "slow" fake; the wait returns the timeout text.
    const auto waited = supervisor.wait_started(50ms);
    EXPECT_EQ(waited, std::unexpected(std::string("renderer start timed out")));
    std::optional<RendererSession> recorded;
    // Polls for up to about five seconds, 1000 rounds of 5 ms, until the late start has written
    // the session file.
    for (int i = 0; i < 1000 && !recorded; ++i) {
        std::this_thread::sleep_for(5ms);
        recorded = RendererSession::load(profile_);
    }
    ASSERT_TRUE(recorded.has_value());
    // The late start ends the renderer it spawned.
    const auto pid = static_cast<pid_t>(*recorded->renderer_pid);
    // Waits up to about 2.5 s for the renderer spawned by the abandoned start to end.
    for (int i = 0; i < 500 && process_alive(pid); ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(process_alive(pid));
}

TEST_F(SupervisorTest, ASlowRendererIsWaitedFor)
{
    Supervisor& supervisor = start("slow");
    // Three seconds are enough for the slow fake to finish starting.
    EXPECT_TRUE(supervisor.wait_started(3s).has_value());
    EXPECT_TRUE(supervisor.live());
}

TEST_F(SupervisorTest, DrainingKeepsOrderNewestPreviewsAndEventsAfterTheEnd)
{
    // The "burst" fake sends a fixed run of messages and then disconnects.
    Supervisor& supervisor = start("burst");
    std::vector<RendererEvent> events;
    ASSERT_TRUE(pump_until(supervisor, [&] {
        auto taken = supervisor.take_events();
        events.insert(events.end(), taken.begin(), taken.end());
        return count_of<renderer_event::Disconnected>(events) > 0;
    }));
    // The events keep the order the renderer sent them in, and Disconnected comes only after all
    // of them.
    ASSERT_GE(events.size(), 4u);
    ASSERT_TRUE(std::holds_alternative<renderer_event::Connected>(events[0]));
    EXPECT_EQ(std::get<renderer_event::Connected>(events[0]).state->revision, 42u);
    EXPECT_EQ(events[1], RendererEvent(renderer_event::Presented { 5 }));
    EXPECT_EQ(events[2], RendererEvent(renderer_event::Displays {}));
    EXPECT_EQ(events[3], RendererEvent(renderer_event::Disconnected {}));
    // Previews are held apart from events: the audience has one of width 2, and the stage has
    // none.
    const auto preview = supervisor.take_preview(OutputKind::Audience);
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->width, 2u);
    EXPECT_FALSE(supervisor.take_preview(OutputKind::Stage).has_value());
}

TEST_F(SupervisorTest, AStateDroppedForAFullQueueIsSentAgainOnceThereIsRoom)
{
    // The "stall" fake stops reading its input once connected.
    Supervisor& supervisor = start("stall");
    connect(supervisor);
    testing::internal::CaptureStderr();
    std::uint64_t revision = 0;
    for (int i = 0; i < 60; ++i) {
        show::OutputState state;
        state.revision = ++revision;
        // 60 states of 200 000 clock characters each, 12 000 000 characters in all, so the
        // outgoing queue fills and some states are dropped.
        state.stage.clock = std::string(200000, 'x');
        supervisor.send(to_renderer::State { state });
    }
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(log.find("[supervisor] renderer not reading; message dropped"), std::string::npos) << log;
    // The renderer reads again: the newest state reaches it after all.
    std::vector<RendererEvent> events;
    ASSERT_TRUE(pump_until(supervisor, [&] {
        auto taken = supervisor.take_events();
        events.insert(events.end(), taken.begin(), taken.end());
        // Pumps until the last event is Presented for revision 60, the newest state sent.
        return !events.empty() && events.back() == RendererEvent(renderer_event::Presented { revision });
    }));
    // Kills the renderer directly; a shutdown is not part of this test.
    supervisor.kill_renderer();
}

TEST_F(SupervisorTest, ShutdownKillsAChildThatIgnoresIt)
{
    // The "deaf" fake ignores Shutdown too, so shutdown has to fall back to killing it.
    Supervisor& supervisor = start("deaf");
    connect(supervisor);
    const pid_t pid = *supervisor.child_pid();
    testing::internal::CaptureStderr();
    supervisor.shutdown();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[supervisor] renderer ignored Shutdown; killing it"), std::string::npos) << log;
    EXPECT_FALSE(process_alive(pid));
}

TEST_F(SupervisorTest, RestartKillsTheRendererAndStartsAnotherAtOnce)
{
    Supervisor& supervisor = start();
    connect(supervisor);
    const pid_t pid = *supervisor.child_pid();
    // Restart kills at once and starts the next renderer right away, with a single Disconnected
    // event.
    supervisor.restart();
    EXPECT_FALSE(process_alive(pid));
    EXPECT_TRUE(supervisor.starting());
    EXPECT_EQ(supervisor.take_events(), std::vector<RendererEvent> { renderer_event::Disconnected {} });
    connect(supervisor);
    EXPECT_NE(*supervisor.child_pid(), pid);
    supervisor.shutdown();
}

// Another assets folder restarts the renderer on it; the folder it already
// has keeps the running one.
TEST_F(SupervisorTest, AnotherAssetsFolderRestartsTheRendererOnIt)
{
    // The "normal" fake is used so the renderer's command line can be read back.
    Supervisor& supervisor = start("normal");
    connect(supervisor);
    const pid_t first = *supervisor.child_pid();
    const std::filesystem::path assets = folder_ / "library";
    testing::internal::CaptureStderr();
    // Stderr is captured only to keep the restart's log out of the output.
    supervisor.use_assets(assets);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(process_alive(first));
    connect(supervisor);
    const pid_t second = *supervisor.child_pid();
    EXPECT_NE(second, first);
    // /proc cmdline separates arguments with NUL bytes. The search includes them so "--assets" and
    // the path match as two whole arguments.
    std::ifstream file("/proc/" + std::to_string(second) + "/cmdline");
    const std::string arguments((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(arguments.find(std::string("--assets") + '\0' + assets.string() + '\0'), std::string::npos) << arguments;

    // Passing the folder the renderer already has neither restarts nor kills it.
    supervisor.use_assets(assets);
    EXPECT_FALSE(supervisor.starting());
    EXPECT_EQ(*supervisor.child_pid(), second);
    EXPECT_TRUE(process_alive(second));
    supervisor.shutdown();
}

TEST_F(SupervisorTest, ARecordedProcessIdOfAnotherProgramIsNeverKilled)
{
    // A real renderer answers under the recorded name, but the recorded id
    // has since gone to another program.
    Supervisor& first = start();
    connect(first);
    // An unrelated process whose pid is written into the session file in place of the renderer's.
    auto other = Child::spawn("/bin/sleep", { "30" }, STDERR_FILENO);
    ASSERT_TRUE(other.has_value());
    RendererSession record = *RendererSession::load(profile_);
    record.renderer_pid = static_cast<std::uint32_t>(other->id());
    ASSERT_TRUE(record.save(profile_).has_value());
    const pid_t renderer = *first.child_pid();
    // Clearing without shutdown leaves the real renderer running under the recorded name, to be
    // reattached.
    supervisors_.clear();

    Supervisor& second = start();
    connect(second);
    // The second supervisor adopts the recorded pid, which now belongs to sleep.
    EXPECT_EQ(second.adopted_pid(), record.renderer_pid);
    testing::internal::CaptureStderr();
    second.kill_renderer();
    const std::string log = testing::internal::GetCapturedStderr();
    // kill_renderer refuses the foreign process and logs why. is_own_renderer tells the real
    // renderer from sleep.
    EXPECT_NE(log.find("not a kelvra-output of this user"), std::string::npos) << log;
    EXPECT_TRUE(process_alive(other->id()));
    EXPECT_TRUE(is_own_renderer(static_cast<std::uint32_t>(renderer)));
    EXPECT_FALSE(is_own_renderer(static_cast<std::uint32_t>(other->id())));
    // Neither process is managed by a supervisor any more, so both are ended directly.
    other->kill_and_wait();
    ::kill(renderer, SIGKILL);
}

// The one test in real time: the real renderer answers the real watchdog's
// pings for a few seconds and is never taken for hung.
TEST_F(SupervisorTest, RealTimePingsAndPongs)
{
    // No clock function is passed, and the 200 ms ping interval leaves about seven pings within
    // each 1.5 s silence limit.
    SupervisorTimings timings;
    timings.silence_limit = 1500ms;
    timings.ping_interval = 200ms;
    supervisors_.push_back(Supervisor::attach_or_spawn(profile_, KELVRA_OUTPUT_PROGRAM, std::nullopt,
        WindowTitles { "A", "S" }, timings));
    Supervisor& supervisor = *supervisors_.back();
    std::vector<RendererEvent> events;
    // Runs for three real seconds, calling ensure_alive about every 50 ms and collecting events.
    const auto end = SupervisorClock::now() + 3s;
    while (SupervisorClock::now() < end) {
        supervisor.ensure_alive();
        auto taken = supervisor.take_events();
        events.insert(events.end(), taken.begin(), taken.end());
        std::this_thread::sleep_for(50ms);
    }
    // One connection, with no disconnect and no error, means the renderer was never taken for
    // hung.
    EXPECT_EQ(count_of<renderer_event::Connected>(events), 1u);
    EXPECT_EQ(count_of<renderer_event::Disconnected>(events), 0u);
    EXPECT_EQ(count_of<renderer_event::Error>(events), 0u);
    EXPECT_TRUE(supervisor.live());
    supervisor.shutdown();
}

}
}
