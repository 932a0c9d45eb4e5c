/*
 * Tests the setup wizard's room page. room_roles turns a screen assignment into 1-based positions
 * among the connected displays. RoomDiagram paints the screen and the monitor in colours that
 * depend on the room state. Fixed interior pixels are checked under both palettes, and the diagram
 * is saved as PNG pictures in each form.
 */
#include "views/setup_wizard/room.hpp"

#include "widget_test_support.hpp"

#include <gtest/gtest.h>

namespace kelvra::views::setup {
namespace {

using namespace views::testing;

TEST(Room, RolesAreThePositionsOfTheFirstAudienceAndStageDisplays)
{
    // Positions count from 1 in this order, so A is 1, B is 2 and C is 3.
    const std::vector<ipc::DisplayInfo> displays{{"A", "", 1, 1, 0, 0, 1}, {"B", "", 1, 1, 0, 0, 1}, {"C", "", 1, 1, 0, 0, 1}};
    struct Case {
        const char* name;
        ipc::ScreenAssignment assignment;
        std::optional<std::size_t> audience;
        std::optional<std::size_t> stage;
    };
    const Case cases[] = {
        {"nothing chosen", {}, std::nullopt, std::nullopt},
        {"two audiences, first drawn", {{"c", "b"}, {}}, 2, std::nullopt},
        {"stage only", {{}, {"C"}}, std::nullopt, 3},
        {"both", {{"a"}, {"B"}}, 1, 2},
        {"an id not connected", {{"Z"}, {}}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const RoomState state = room_roles(c.assignment, displays);
        // The kind is Roles even when no id matches a display.
        EXPECT_EQ(state.kind, RoomState::Kind::Roles) << c.name;
        EXPECT_EQ(state.audience, c.audience) << c.name;
        EXPECT_EQ(state.stage, c.stage) << c.name;
    }
}

TEST(Room, TheScreenIsLitOnlyWithAnAudienceAndTheColoursStayInDark)
{
    struct Case {
        const char* name;
        RoomState state;
        QRgb screen_corner;
        QRgb monitor_corner;
    };
    // Each case expects the same colours under the light and the dark palette, since the loop
    // below checks both against one value.
    const Case cases[] = {
        {"demo", {RoomState::Kind::Demo, {}, {}}, qRgb(0x0A, 0x0C, 0x16), qRgb(0, 0, 0)},
        {"roles, none", {RoomState::Kind::Roles, {}, {}}, qRgb(0xDC, 0xD6, 0xCB), qRgb(0xDC, 0xD6, 0xCB)},
        {"roles, stage only", {RoomState::Kind::Roles, {}, 2}, qRgb(0xDC, 0xD6, 0xCB), qRgb(0, 0, 0)},
        {"roles, audience", {RoomState::Kind::Roles, 1, {}}, qRgb(0x0A, 0x0C, 0x16), qRgb(0xDC, 0xD6, 0xCB)},
        {"no projector", {RoomState::Kind::NoProjector, {}, {}}, qRgb(0xE3, 0xDD, 0xD2), qRgb(0xD6, 0xCF, 0xC2)},
    };
    const int w = 660;
    for (const auto* palette : {&light, &dark}) {
        for (const auto& c : cases) {
            RoomDiagram room;
            room.sync(c.state, *palette, w);
            const QImage image = grab(room, *palette);
            // Inside the screen and the monitor, clear of borders and text.
            const QPoint screen(static_cast<int>(0.22 * w + 12), static_cast<int>(54 + 12));
            const QPoint monitor(static_cast<int>(0.41 * w + 4), static_cast<int>(342 + 4 + 30));
            EXPECT_TRUE(near(image.pixel(screen), c.screen_corner, 4)) << c.name;
            // Without a projector no monitor colour is checked.
            if (c.state.kind != RoomState::Kind::NoProjector) {
                EXPECT_TRUE(near(image.pixel(monitor.x(), monitor.y() - 28), c.monitor_corner, 4)) << c.name;
            }
        }
    }
}

TEST(Room, Pictures)
{
    const struct {
        const char* name;
        RoomState state;
        int width;
    } forms[] = {
        {"demo", {RoomState::Kind::Demo, {}, {}}, 680},
        {"roles", {RoomState::Kind::Roles, 2, 3}, 660},
        {"roles_none", {RoomState::Kind::Roles, {}, {}}, 660},
        {"roles_stage_only", {RoomState::Kind::Roles, {}, 2}, 660},
        {"no_projector", {RoomState::Kind::NoProjector, {}, {}}, 660},
    };
    for (const auto& form : forms) {
        RoomDiagram room;
        room.sync(form.state, light, form.width);
        // Every form is 600 high at the width given, whatever the state.
        EXPECT_EQ(room.size(), QSize(form.width, 600));
        // The picture is saved as "setup_room_" followed by the form's name.
        save_png(grab(room, light), QStringLiteral("setup_room_") + form.name);
    }
}

} // namespace
} // namespace kelvra::views::setup
