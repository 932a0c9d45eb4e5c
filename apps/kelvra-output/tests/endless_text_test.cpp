#include "output_program.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kelvra::ipc {
namespace {

using namespace std::chrono_literals;

// About ten megabytes of words on one line.
std::string ten_megabytes_of_words()
{
    std::string text;
    text.reserve(10'500'000);
    for (int i = 0; text.size() < 10'000'000; ++i)
        text += "Hallelujah praise him " + std::to_string(i) + " ";
    return text;
}

std::vector<std::string> hundred_thousand_lines()
{
    std::vector<std::string> lines;
    for (int i = 0; i < 100'000; ++i)
        lines.push_back("Line " + std::to_string(i) + " of a song that goes on and on and never ends, sung by everyone "
            "alike, again");
    return lines;
}

// A slide live on both outputs, as a console sends it: on the audience, and
// on the stage with its label, notes and title, before a plain next slide.
show::OutputState live_everywhere(const model::Theme& theme, std::vector<std::string> lines, const std::string& words)
{
    show::OutputState state = lyric_state(0, theme, std::move(lines));
    state.audience.slide->label = words;
    state.audience.slide->notes = words;
    state.stage.current = state.audience.slide;
    state.stage.next = show::SlideContent {};
    state.stage.next->lines = { "Amazing grace" };
    state.stage.title = words;
    state.stage.position = { 1, 2 };
    return state;
}

// Whatever text a state holds, the renderer goes on answering: each state
// here is presented within a few seconds, then a ping is answered within a
// second and a plain state is presented. Shutdown then ends it within a
// second.
TEST_F(OutputProgram, EndlessTextKeepsTheRendererAnswering)
{
    Connection console = start_served();
    const model::Theme theme = plain_theme({ 20, 20, 60, 255 });
    send(console, ToRenderer(to_renderer::SetThemes { { theme } }));
    std::uint64_t revision = 1;
    send(console, ToRenderer(to_renderer::State { lyric_state(revision, theme, { "Amazing grace" }) }));
    EXPECT_EQ(next<from_renderer::Presented>(console).revision, revision);

    const auto presented = [&](std::uint64_t wanted) {
        std::uint64_t last = 0;
        while (last < wanted)
            last = next<from_renderer::Presented>(console).revision;
        EXPECT_EQ(last, wanted);
    };
    const std::string words = ten_megabytes_of_words();
    show::OutputState message = lyric_state(0, theme, { "Welcome" });
    message.audience.message = words;
    message.stage.stage_message = words;
    const struct {
        const char* name;
        show::OutputState state;
    } cases[] = {
        { "100,000 lyric lines", live_everywhere(theme, hundred_thousand_lines(), "Verse 1") },
        { "one line of 100,000 characters",
            live_everywhere(theme, { std::string(100'000, 'W') }, std::string(100'000, 'M')) },
        { "a 10 MB message", message },
        { "10 MB of words in a slide", live_everywhere(theme, { words }, "Verse 2") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show::OutputState hostile = c.state;
        hostile.revision = ++revision;
        ASSERT_TRUE(console.set_timeouts(10s).has_value());
        send(console, ToRenderer(to_renderer::State { std::move(hostile) }));
        presented(revision);

        ASSERT_TRUE(console.set_timeouts(1s).has_value());
        send(console, ToRenderer(to_renderer::Ping { revision }));
        EXPECT_EQ(next<from_renderer::Pong>(console).number, revision) << log_text();

        ASSERT_TRUE(console.set_timeouts(10s).has_value());
        ++revision;
        send(console, ToRenderer(to_renderer::State { lyric_state(revision, theme, { "Amazing grace" }) }));
        presented(revision);
    }

    const auto asked = std::chrono::steady_clock::now();
    send(console, ToRenderer(to_renderer::Shutdown {}));
    while (log_text().find("[main] exiting") == std::string::npos
        && std::chrono::steady_clock::now() - asked < 10s)
        std::this_thread::sleep_for(5ms);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s) << log_text();
    EXPECT_EQ(exit_code(), 0);
}

}
}

namespace kelvra::ipc {
namespace {

// States sent faster than frames, 1,000 characters each: the audience is
// presented again and again while they keep coming, and the newest is
// presented once they stop.
TEST_F(OutputProgram, AFloodOfStatesKeepsTheAudienceDrawing)
{
    Connection console = start_served();
    const model::Theme theme = plain_theme({ 20, 20, 60, 255 });
    send(console, ToRenderer(to_renderer::SetThemes { { theme } }));
    send(console, ToRenderer(to_renderer::State { lyric_state(1, theme, { "Amazing grace" }) }));
    EXPECT_EQ(next<from_renderer::Presented>(console).revision, 1u);

    constexpr std::uint64_t last = 4'000;
    std::atomic<bool> flooding = true;
    std::thread flood([&] {
        for (std::uint64_t revision = 2; revision <= last; ++revision) {
            const std::string line = std::to_string(revision) + std::string(500, 'a');
            (void)console.send(ToRenderer(to_renderer::State { lyric_state(revision, theme, { line, line }) }));
        }
        flooding = false;
    });
    std::size_t presented_while_flooding = 0;
    std::uint64_t presented = 1;
    while (presented < last && !HasFailure()) {
        presented = next<from_renderer::Presented>(console).revision;
        presented_while_flooding += flooding ? 1 : 0;
    }
    flood.join();
    EXPECT_EQ(presented, last);
    EXPECT_GE(presented_while_flooding, 3u);
    send(console, ToRenderer(to_renderer::Shutdown {}));
    EXPECT_EQ(exit_code(), 0);
}
}

}
