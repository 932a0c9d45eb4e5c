// The application core driving the real renderer through the supervisor:
// going live reaches the screen, and a console that went away without
// shutting down leaves the renderer showing what a new console adopts.

#include "core_fixture.hpp"
#include "output_program.hpp"

#include "kelvra/base/overloaded.hpp"
#include "kelvra/ipc/supervisor.hpp"

#include <algorithm>
#include <memory>
#include <thread>

namespace kelvra::appcore {
namespace {

using namespace std::chrono_literals;
using testing::at_seconds;

// Hands the core's output to the supervisor and the supervisor's events back,
// noting the revisions the renderer reports presented.
class SupervisorLink : public ipc::OutputLink {
public:
    // Keeps only a reference, so the supervisor must outlive the link.
    explicit SupervisorLink(ipc::Supervisor& supervisor) : supervisor_(supervisor) { }

    void send_state(const show::OutputState& state) override
    {
        supervisor_.send(ipc::ToRenderer(ipc::to_renderer::State { state }));
    }
    void send_command(ipc::RendererCommand command) override
    {
        // A Restart command becomes a supervisor restart; every other command is sent to the
        // renderer as a message.
        std::visit(base::overloaded {
                       [&](ipc::renderer_command::Restart&) { supervisor_.restart(); },
                       [&](auto& message) { supervisor_.send(ipc::ToRenderer(std::move(message))); },
                   },
                   command);
    }
    // Takes the supervisor's queued events, notes each Presented revision and counts Connected
    // events, then hands all events to the core unchanged.
    std::vector<ipc::RendererEvent> poll() override
    {
        supervisor_.ensure_alive();
        std::vector<ipc::RendererEvent> events = supervisor_.take_events();
        for (const ipc::RendererEvent& event : events) {
            if (const auto* presented = std::get_if<ipc::renderer_event::Presented>(&event))
                presented_.push_back(presented->revision);
            // Counts Connected events; the tests wait until exactly one has arrived.
            connected_ += std::holds_alternative<ipc::renderer_event::Connected>(event) ? 1 : 0;
        }
        return events;
    }

    bool presented(std::uint64_t revision) const
    {
        // A linear search over every revision reported so far.
        return std::find(presented_.begin(), presented_.end(), revision) != presented_.end();
    }
    int connections() const { return connected_; }

private:
    ipc::Supervisor& supervisor_;
    std::vector<std::uint64_t> presented_;
    int connected_ = 0;
};

// A console: a core and its renderer supervisor on one profile.
struct Console {
    AppCore core;
    std::unique_ptr<ipc::Supervisor> supervisor;
    // The link refers to the supervisor, and members are destroyed in reverse order, so the link
    // goes before the supervisor it points at.
    std::unique_ptr<SupervisorLink> link;
};

class CoreOnTheRenderer : public ipc::OutputProgram {
protected:
    void SetUp() override
    {
        OutputProgram::SetUp();
        // English so that translated texts compare as written.
        i18n::set_current_language(i18n::Lang::En);
        profile_ = folder_ / "profile";
        library_dir_ = folder_ / "library";
        std::filesystem::create_directories(profile_);
        std::filesystem::create_directories(library_dir_);
        // Saves one hymn and a one-entry service named "Sunday" into a fresh library.
        model::Library library = model::Library::open(library_dir_).value();
        song_ = testing::hymn();
        ASSERT_TRUE(library.save(song_));
        service_.id = model::ItemId::generate();
        service_.name = "Sunday";
        service_.entries = { testing::item_entry(song_.id) };
        ASSERT_TRUE(library.save_service(service_));
    }
    void TearDown() override
    {
        // For each console still open, waits up to five seconds for its start and then kills its
        // renderer, so no renderer process is left behind by the test.
        for (auto* console : { &first_, &second_ }) {
            if (*console && (*console)->supervisor) {
                (void)(*console)->supervisor->wait_started(5s);
                (*console)->supervisor->kill_renderer();
            }
        }
        OutputProgram::TearDown();
    }

    // The clock stands still at clock_ seconds unless a test adds to it, so revisions and timings
    // don't depend on wall time.
    show::Now now() const { return show::Now { at_seconds(clock_), nullptr }; }

    std::unique_ptr<Console> open_console()
    {
        // Every console opens the same profile, which attach_or_spawn also receives; that shared
        // profile is how the second console finds the first one's renderer.
        auto core = AppCore::open_with(profile_, library_dir_, now(), false);
        EXPECT_TRUE(core.has_value());
        if (!core)
            return nullptr;
        ipc::SupervisorTimings timings;
        timings.connect_deadline = 30s;
        timings.handshake_timeout = 5s;
        // The link starts null because it needs the supervisor's address, which exists only once
        // the Console is built.
        auto console = std::make_unique<Console>(Console { std::move(*core),
            ipc::Supervisor::attach_or_spawn(profile_, KELVRA_OUTPUT_PROGRAM, std::nullopt,
                ipc::WindowTitles { "Kelvra \u2013 Audience", "Kelvra \u2013 Stage" }, timings),
            nullptr });
        console->link = std::make_unique<SupervisorLink>(*console->supervisor);
        return console;
    }

    // What the console does with effects: renderer commands, then the state.
    static void apply(Console& console, const Effects& effects)
    {
        for (const ipc::RendererCommand& command : effects.renderer)
            console.link->send_command(command);
        if (effects.output)
            console.link->send_state(*effects.output);
    }

    Effects dispatch(Console& console, Command command)
    {
        // Uses now() at call time, which is why the test adds to clock_ before each step.
        Effects effects = console.core.dispatch(std::move(command), now());
        apply(console, effects);
        return effects;
    }

    // Pumps the console until the condition holds; processes need real time.
    template <typename Condition>
    bool pump_until(Console& console, Condition condition)
    {
        // At most 3000 rounds with a 5 ms sleep each, about fifteen seconds plus the pumping
        // itself.
        for (int i = 0; i < 3000; ++i) {
            // Each round feeds the pump's effects through apply, just as dispatch does.
            apply(console, console.core.pump(*console.link, now()));
            if (condition())
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    std::filesystem::path profile_;
    std::filesystem::path library_dir_;
    model::Song song_;
    model::Service service_;
    double clock_ = 1'800'000'000;
    std::unique_ptr<Console> first_;
    std::unique_ptr<Console> second_;
};

TEST_F(CoreOnTheRenderer, GoesLiveAndASecondConsoleAdoptsWhatTheRendererShows)
{
    first_ = open_console();
    ASSERT_TRUE(first_);
    Console& first = *first_;
    ASSERT_TRUE(pump_until(first, [&] { return first.link->connections() == 1; })) << log_text();
    EXPECT_EQ(first.core.renderer_status.kind, RendererStatus::Case::Live);
    // child_pid is set because this console spawned the renderer; the second console will adopt
    // this pid.
    const std::optional<pid_t> renderer = first.supervisor->child_pid();
    ASSERT_TRUE(renderer);

    dispatch(first, command::OpenService { service_.id });
    dispatch(first, command::FocusEntry { 0 });
    clock_ += 1;
    // Opening the service, focusing entry 0 and then Next puts the first slide live with a nonzero
    // revision.
    const Effects live = dispatch(first, command::Next {});
    ASSERT_TRUE(live.output);
    const std::uint64_t revision = live.output->revision;
    EXPECT_NE(revision, 0u);
    EXPECT_EQ(testing::audience_lines(first.core), (std::vector<std::string> { "v1 a", "v1 b" }));
    EXPECT_TRUE(pump_until(first, [&] { return first.link->presented(revision); })) << log_text();
    clock_ += 1;
    // A second Next moves to the next slide; this state is what the second console must adopt.
    const Effects stepped = dispatch(first, command::Next {});
    ASSERT_TRUE(stepped.output);
    const show::OutputState on_air = *stepped.output;
    EXPECT_TRUE(pump_until(first, [&] { return first.link->presented(on_air.revision); })) << log_text();

    // The first console goes away without shutting the renderer down.
    first_.reset();
    ASSERT_EQ(::kill(*renderer, 0), 0) << "the renderer outlives its console";

    second_ = open_console();
    ASSERT_TRUE(second_);
    Console& second = *second_;
    // Freshly opened, the second core knows nothing of what is on air.
    EXPECT_LT(second.core.show.state().revision, on_air.revision);
    EXPECT_TRUE(testing::audience_lines(second.core).empty());
    ASSERT_TRUE(pump_until(second, [&] { return second.link->connections() == 1; })) << log_text();
    // The second console attached instead of spawning: adopted_pid is the first renderer's pid and
    // child_pid stays empty.
    EXPECT_EQ(second.supervisor->adopted_pid(), std::optional(static_cast<std::uint32_t>(*renderer)));
    EXPECT_FALSE(second.supervisor->child_pid());
    EXPECT_EQ(second.core.renderer_status.kind, RendererStatus::Case::Live);
    EXPECT_EQ(second.core.show.state().revision, on_air.revision);
    EXPECT_TRUE(ipc::same_state(second.core.show.state(), on_air));
    EXPECT_EQ(testing::audience_lines(second.core), (std::vector<std::string> { "c a", "c b" }));

    // The adopted show goes on from where the renderer is.
    clock_ += 1;
    // Clearing from the adopted state yields a revision above on_air's, so the show continues from
    // what the renderer had.
    const Effects cleared = dispatch(second, command::Clear { ClearKind::Slide });
    ASSERT_TRUE(cleared.output);
    EXPECT_GT(cleared.output->revision, on_air.revision);
    EXPECT_TRUE(pump_until(second, [&] { return second.link->presented(cleared.output->revision); })) << log_text();
    // This console shuts the renderer down before it goes, unlike the first.
    second.supervisor->shutdown();
    second_.reset();
}

}
}
