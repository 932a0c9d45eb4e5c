// One output state drawn by kelvra-output (its preview readback at 1920
// wide) and by the console's off-screen renderer: the console's pictures
// look exactly like the audience screen.

#include "output_program.hpp"

#include "kelvra/render/offscreen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace kelvra::ipc {
namespace {

TEST_F(OutputProgram, TheOffscreenPictureMatchesTheRenderersPreview)
{
    Connection console = start_served();
    const model::Theme theme = plain_theme({ 30, 90, 160, 255 });
    show::OutputState state = lyric_state(3, theme, { "AMAZING GRACE", "HOW SWEET THE SOUND" });
    state.audience.copyright = "Public domain";
    send(console, ToRenderer(to_renderer::SetThemes { { theme } }));
    send(console, ToRenderer(to_renderer::State { state }));
    // Waiting for Presented with revision 3 makes sure the renderer has drawn this state before
    // the preview is requested.
    EXPECT_EQ(next<from_renderer::Presented>(console).revision, 3u);
    send(console, ToRenderer(to_renderer::RequestPreview { OutputKind::Audience, 1920 }));
    const auto preview = next<from_renderer::Preview>(console);
    ASSERT_GT(preview.width, 0u);
    // The preview carries four bytes per pixel, so its buffer must hold width times height times
    // four bytes.
    ASSERT_EQ(preview.bgra.size(), std::size_t { preview.width } * preview.height * 4);

    auto renderer = render::OffscreenRenderer::with_fonts({ theme }, assets_, layout::system_fonts());
    ASSERT_TRUE(renderer) << render::to_string(renderer.error());
    // Drawing at the preview's own width and height makes the two buffers line up byte for byte.
    const auto drawn = renderer->render_bgra(state, render::OutputKind::Audience, preview.width, preview.height);
    ASSERT_TRUE(drawn) << render::to_string(drawn.error());

    int worst = 0;
    std::size_t off = 0;
    // Each channel byte is compared: worst keeps the largest difference, which may be at most 2,
    // and off counts the bytes beyond that for the failure message.
    for (std::size_t at = 0; at < preview.bgra.size(); ++at) {
        const int difference = std::abs(int { preview.bgra[at] } - int { drawn->pixels[at] });
        worst = std::max(worst, difference);
        off += difference > 2;
    }
    EXPECT_LE(worst, 2) << off << " of " << preview.bgra.size() << " channels differ by more than 2 at "
                        << preview.width << "x" << preview.height;
    // Shutdown lets kelvra-output end on its own, which must give exit code 0.
    send(console, ToRenderer(to_renderer::Shutdown {}));
    EXPECT_EQ(exit_code(), 0);
}

}
}
