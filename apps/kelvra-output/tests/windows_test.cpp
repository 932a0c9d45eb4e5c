/*
 * Drives a real output window with a GPU context. One test checks that a fill-display window
 * covers the primary screen without a frame and that its framebuffer holds the colour the
 * compositor rendered. The other checks that closing is refused and reported once through
 * on_event.
 */
#include "gui_application.hpp"
#include "windows.hpp"

#include "kelvra/model/builtin_themes.hpp"
#include "kelvra/render/compositor.hpp"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace kelvra::output {
namespace {

TEST(OutputWindow, FillsItsDisplayAndShowsTheCompositorsFrame)
{
    gui_application();
    auto gpu = Gpu::create();
    ASSERT_TRUE(gpu.has_value()) << gpu.error();
    EXPECT_FALSE((*gpu)->renderer().empty());
    QScreen* screen = QGuiApplication::primaryScreen();
    OutputWindow window(**gpu, "Kelvra \u2013 Publikum", { OpenPlacement::Case::FillDisplay, screen, 0, 0 }, "X");
    // Runs the event loop for up to 500 turns of 10 ms, about five seconds, so the display has
    // exposed the window before a frame is acquired.
    for (int i = 0; i < 500 && !window.isExposed(); ++i) {
        QGuiApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(window.acquire(), Acquired::Frame);
    EXPECT_EQ(window.geometry(), screen->geometry());
    EXPECT_TRUE(window.flags().testFlag(Qt::FramelessWindowHint));

    render::Compositor compositor(std::filesystem::temp_directory_path(), render::TextLayout::with_builtin_fonts());
    model::Theme theme = model::bundled_themes().front();
    // A flat colour background and an empty transition, so the first live render should already
    // fill the target with 40, 80, 120.
    theme.background = { model::ThemeBackground::Case::Color, { 40, 80, 120, 255 }, {} };
    theme.transition = {};
    compositor.set_themes({ theme });
    show::OutputState state;
    state.revision = 1;
    compositor.set_state(state, render::Clock::now());
    const render::Target target = window.target();
    compositor.render_live(render::Surface::Audience, target, render::Clock::now());
    std::uint8_t pixel[4] {};
    auto& f = render::gl();
    // The centre pixel is read back from the window's framebuffer before present, so the check
    // sees what the compositor drew.
    f.glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    f.glReadPixels(target.width / 2, target.height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 40);
    EXPECT_EQ(pixel[1], 80);
    EXPECT_EQ(pixel[2], 120);
    window.present();
}

TEST(OutputWindow, RefusesToCloseAndTellsItsOwner)
{
    gui_application();
    auto gpu = Gpu::create();
    ASSERT_TRUE(gpu.has_value()) << gpu.error();
    OutputWindow window(**gpu, "Kelvra \u2013 Scene", {}, std::nullopt);
    std::vector<QEvent::Type> told;
    window.on_event = [&](OutputWindow&, QEvent::Type type) { told.push_back(type); };
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(std::count(told.begin(), told.end(), QEvent::Close), 1);
}

}
}
