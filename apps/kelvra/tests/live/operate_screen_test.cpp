/*
 * Draws the operate screen with the demo service in the light and dark palettes, checks how many
 * grid columns fit, and saves a picture of each.
 */
#include "operate_screen.hpp"

#include "live_fixtures.hpp"
#include "recording_operator.hpp"
#include "widget_test_support.hpp"

#include <QApplication>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;

TEST(OperateScreen, PicturesOfADemoService)
{
    for (const auto* palette : {&light, &dark}) {
        // Each palette gets a fresh recorder and screen, so nothing carries over from the previous
        // palette's run.
        RecordingOperator calls;
        NoPicturesYet pictures;
        OperateScreen screen(calls, pictures);
        screen.resize(1320, 820);
        screen.show();
        const auto view = std::make_shared<const LiveView>(demo_service());
        screen.sync(view, demo_context(), *palette);
        // Processing events lets the layouts settle before the grid state is read and the screen
        // is grabbed.
        QApplication::processEvents();
        EXPECT_EQ(screen.grid()->list_state().columns, 4u); // 1000 px beside the 320 px column
        save_png(grab(screen, *palette), QStringLiteral("operate-screen-%1").arg(scheme_name(*palette)));
    }
}

} // namespace
} // namespace kelvra::views
