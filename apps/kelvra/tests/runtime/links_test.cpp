/*
 * Checks the StandInLink used in place of a running renderer, the log line for each renderer
 * event, and the order sort_displays gives displays. StandInLink writes its log to stderr, which
 * the tests capture.
 */
#include "output/renderer_link.hpp"

#include <gtest/gtest.h>

namespace kelvra::console {
namespace {

// Only id and position are set; the rest keeps its defaults.
ipc::DisplayInfo at(std::string id, std::int32_t x, std::int32_t y)
{
    ipc::DisplayInfo display;
    display.id = std::move(id);
    display.x = x;
    display.y = y;
    return display;
}

TEST(StandInLink, FirstPollGivesNotFoundThenTheConsolesDisplays)
{
    // Events given to the constructor come out of the first poll.
    StandInLink link({ ipc::renderer_event::BinaryNotFound {} });
    testing::internal::CaptureStderr();
    link.local_displays({ at("b", 1920, 0), at("a", 0, 0) });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[output] 2 display(s) from the operator side\n");
    // One poll gives the constructor's event, then the displays set just before.
    const std::vector<ipc::RendererEvent> events = link.poll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<ipc::renderer_event::BinaryNotFound>(events[0]));
    const auto& displays = std::get<ipc::renderer_event::Displays>(events[1]).displays;
    ASSERT_EQ(displays.size(), 2u);
    // Reported sorted: a, at the origin, comes ahead of b.
    EXPECT_EQ(displays[0].id, "a");
    // Each was handed out once; the next poll is empty.
    EXPECT_TRUE(link.poll().empty());
}

TEST(StandInLink, LogsStatesAndCommandsAndKeepsOnlyTheNewestState)
{
    StandInLink link;
    show::OutputState blank;
    blank.revision = 3;
    // A copy of blank, then given two lines and a black override.
    show::OutputState slide = blank;
    slide.revision = 4;
    slide.audience.slide = show::SlideContent {};
    slide.audience.slide->lines = { "one", "two" };
    slide.audience.override_ = show::Override::Black;
    testing::internal::CaptureStderr();
    link.send_state(blank);
    link.send_state(slide);
    link.send_command(ipc::renderer_command::Restart {});
    link.send_command(ipc::renderer_command::SetThemes { { model::Theme {}, model::Theme {} } });
    link.identify(true);
    link.shutdown();
    // slide= counts the slide's lines, 0 without a slide; SetThemes shows how many themes it
    // carries.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "[output] revision 3 slide=0 override=None\n"
        "[output] revision 4 slide=2 override=Some(Black)\n"
        "[output] command Restart\n"
        "[output] command SetThemes(2)\n"
        "[output] command Identify(true)\n"
        "[output] shutdown\n");
    // Every state was logged, but only the newest is kept.
    ASSERT_EQ(link.states().size(), 1u);
    EXPECT_EQ(link.states()[0].revision, 4u);
    EXPECT_TRUE(link.take_previews().empty());
}

TEST(RendererEvents, EachEventHasItsLine)
{
    show::OutputState on_air;
    on_air.revision = 9;
    // Connected without a state reports revision 0; a Media event has no line.
    const std::pair<ipc::RendererEvent, std::optional<std::string>> cases[] = {
        { ipc::renderer_event::Connected { on_air }, "[output] renderer connected (on air: revision 9)" },
        { ipc::renderer_event::Connected {}, "[output] renderer connected (on air: revision 0)" },
        { ipc::renderer_event::Disconnected {}, "[output] renderer disconnected" },
        { ipc::renderer_event::Down { "hung" }, "[output] renderer down: hung" },
        { ipc::renderer_event::BinaryNotFound {}, "[output] renderer binary not found" },
        { ipc::renderer_event::Presented { 12 }, "[output] presented 12" },
        { ipc::renderer_event::Error { "no GL" }, "[output] renderer error: no GL" },
        { ipc::renderer_event::MediaEnded { show::CueEnded { 4, model::EndAction::HoldLastFrame } },
            "[output] cue 4 ended (HoldLastFrame)" },
        { ipc::renderer_event::Media {}, std::nullopt },
    };
    for (const auto& [event, line] : cases)
        EXPECT_EQ(event_line(event), line);
}

TEST(SortDisplays, TheOriginComesFirstThenByXAndY)
{
    std::vector<ipc::DisplayInfo> displays { at("right", 1920, 0), at("left", -1920, 0), at("main", 0, 0),
        at("below", 0, 1080), at("right-too", 1920, 0) };
    // Expected: main at the origin first, then by x, with left at -1920, below at 0 and right at
    // 1920, then by y; right and right-too share a position and keep the order shown.
    sort_displays(displays);
    std::vector<std::string> order;
    for (const auto& display : displays)
        order.push_back(display.id);
    EXPECT_EQ(order, (std::vector<std::string> { "main", "left", "below", "right", "right-too" }));
}

}
}
