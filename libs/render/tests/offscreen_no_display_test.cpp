#include "kelvra/render/offscreen.hpp"

#include "kelvra/layout/builtin_fonts.hpp"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kelvra::render {
namespace {

// Without X, Qt's offscreen platform has no OpenGL: the console then works
// without slide pictures, so the renderer must say so and nothing may crash.
TEST(OffscreenWithoutDisplay, MakingARendererFailsWithNoAdapter)
{
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "render_offscreen_no_display_tests";
    char* argv[] = { name, nullptr };
    QGuiApplication app(argc, argv);

    const auto made = OffscreenRenderer::with_fonts({}, std::filesystem::temp_directory_path(), layout::system_fonts());
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().kind, OffscreenError::Case::NoAdapter);
    EXPECT_TRUE(to_string(made.error()).starts_with("no GPU adapter: ")) << to_string(made.error());
}

}
}
