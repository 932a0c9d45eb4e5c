/*
 * Implements the test renderer that the header declares. Each instance counts itself into a
 * FakeState that it shares with the test. Both public render calls go through draw, which may
 * block while the test holds renders, records the requested size and first line, fails one
 * configured width, and otherwise returns a solid picture. fake_renderers wraps this into a
 * renderer source that records each root it is given and makes renderers only while refuse is
 * clear. Each change to the shared state is made under its mutex and followed by notify_all, so
 * FakeState::wait_for predicates see it.
 */
#include "fake_renderer.hpp"

namespace kelvra::console::pictures::testing {

FakeRenderer::FakeRenderer(std::shared_ptr<FakeState> state)
    : m_state(std::move(state))
{
    // The counts are notified so that a test waiting for made or alive to reach a value wakes up.
    // made only grows, while alive also falls in the destructor.
    std::lock_guard guard(m_state->lock);
    ++m_state->alive;
    ++m_state->made;
    m_state->changed.notify_all();
}

FakeRenderer::~FakeRenderer()
{
    std::lock_guard guard(m_state->lock);
    --m_state->alive;
    m_state->changed.notify_all();
}

std::expected<render::Bitmap, std::string> FakeRenderer::draw(const show::AudienceState& audience,
    std::uint32_t width, std::uint32_t height, bool bgra)
{
    std::unique_lock guard(m_state->lock);
    // holding mirrors hold so the test can wait until a render is actually parked before it acts.
    // When hold is clear this sets false, and the wait below returns at once.
    m_state->holding = m_state->hold;
    m_state->changed.notify_all();
    // The lock is released while parked, which lets release() clear hold. The predicate is checked
    // again on each wakeup, so spurious wakeups keep it waiting.
    m_state->changed.wait(guard, [&] { return !m_state->hold; });
    m_state->holding = false;
    m_state->drawn.emplace_back(width, height);
    // An empty string is recorded when there is no slide or the slide has no lines, so
    // drawn_first_lines stays aligned with drawn, index for index.
    m_state->drawn_first_lines.push_back(
        audience.slide && !audience.slide->lines.empty() ? audience.slide->lines.front() : std::string());
    m_state->changed.notify_all();
    // A failing render is still recorded above before it fails. A failing_width of 0 matches only
    // zero-width requests.
    if (width == m_state->failing_width)
        return std::unexpected("GPU readback failed or timed out");
    // Four bytes per pixel. width is widened to size_t before multiplying, so 1920 x 1080 gives
    // 8294400 bytes without 32-bit overflow.
    render::Bitmap bitmap { width, height, std::vector<std::uint8_t>(std::size_t { width } * height * 4) };
    // With bgra the bytes are blue, green, red, alpha (50, 100, 200, 255). Otherwise red comes
    // first (200, 100, 50, 255). Alpha is always opaque.
    const std::uint8_t first = bgra ? fake_blue : fake_red;
    const std::uint8_t third = bgra ? fake_red : fake_blue;
    for (std::size_t at = 0; at < bitmap.pixels.size(); at += 4) {
        bitmap.pixels[at] = first;
        bitmap.pixels[at + 1] = fake_green;
        bitmap.pixels[at + 2] = third;
        bitmap.pixels[at + 3] = 255;
    }
    return bitmap;
}

std::expected<render::Bitmap, std::string> FakeRenderer::render_transparent(const show::AudienceState& audience,
    const model::Theme&, std::uint32_t width, std::uint32_t height)
{
    return draw(audience, width, height, false);
}

std::expected<render::SlideWithText, std::string> FakeRenderer::render_with_text(
    const show::AudienceState& audience, const model::Theme&, std::uint32_t width, std::uint32_t height)
{
    // Text renders get BGRA byte order, while render_transparent asks draw for RGBA order.
    auto bitmap = draw(audience, width, height, true);
    if (!bitmap)
        return std::unexpected(bitmap.error());
    render::SlideWithText slide { std::move(*bitmap), {} };
    // One default text entry is attached, so callers see a text list of size one for each picture.
    slide.texts.emplace_back(render::TextTag {}, layout::TextGeometry {});
    return slide;
}

render::RenderTimings FakeRenderer::timings() const
{
    using std::chrono::milliseconds;
    // Fixed durations keep any timing output predictable.
    return { milliseconds(1), milliseconds(2), milliseconds(3), milliseconds(4) };
}

RendererSource fake_renderers(std::shared_ptr<FakeState> state)
{
    // The outer lambda runs once per source call and records its root. The maker it returns may
    // run many times, and each run checks refuse at that moment.
    return [state](const std::filesystem::path& root) -> RendererMaker {
        {
            std::lock_guard guard(state->lock);
            state->roots.push_back(root);
        }
        return [state]() -> std::expected<std::unique_ptr<PictureRenderer>, std::string> {
            if (state->refuse)
                return std::unexpected("no GPU adapter: no OpenGL 3.3 core context");
            return std::make_unique<FakeRenderer>(state);
        };
    };
}

}
