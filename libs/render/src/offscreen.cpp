/*
 * Renders show output states into CPU bitmaps through an offscreen OpenGL 3.3 core context.
 * OffscreenSurface holds a Qt offscreen surface; OffscreenRenderer::with_fonts creates a context
 * on it and a Compositor, and into_surface tears them down and hands the surface back for reuse.
 * Each render makes the context current, takes a cached target texture of the asked size, lets the
 * compositor draw the state as it looks once transitions are over, waits on a fence and reads the
 * pixels back as BGRA. render turns them into RGBA, render_transparent recovers alpha from a
 * render over black and one over white, and render_slide_with_text_bgra also measures the slide's
 * tagged texts. The time each phase takes is kept for the last call.
 */
#include "kelvra/render/offscreen.hpp"

#include "kelvra/render/compositor.hpp"
#include "kelvra/render/gl.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/media/media.hpp"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QThread>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <list>

#include <sys/mman.h>
#include <unistd.h>

namespace kelvra::render {
namespace {

// At most this many sizes keep their textures; beyond it the least recently used is dropped.
constexpr std::size_t kept_targets = 6;
// How long a readback waits for the GPU before it counts as failed.
constexpr std::chrono::seconds readback_limit { 20 };
// How long a render waits for its images to load.
constexpr std::chrono::seconds picture_limit { 10 };

// A kept target: drawing into a new texture first clears megabytes. Its
// pixels are read straight into the picture's memory, through no buffer of
// the target's own.
struct OffscreenTarget {
    // Made on construction, so the context must be current when a target is created or dropped.
    Tex tex;
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };

    OffscreenTarget(std::uint32_t w, std::uint32_t h)
        : tex(static_cast<int>(w), static_cast<int>(h))
        , width(w)
        , height(h)
    {
    }
};

// 0.5 gives round(127.5) = 128; values outside 0..1 clamp to 0 or 255.
std::uint8_t to_byte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(std::round(value * 255.0f), 0.0f, 255.0f));
}

// Backs the vector's reserved memory with pages in one call: a picture's
// memory is fresh from the system each time (the console's allocator hands
// freed memory back at once), and a fault per page costs more than the copy.
void populate(const std::vector<std::uint8_t>& pixels)
{
    // Skipped when the page size is unknown or the reserved space is under four pages.
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0 || pixels.capacity() < static_cast<std::size_t>(page) * 4)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(pixels.data());
    // Only whole pages inside the reserved capacity are advised, start rounded up and end rounded
    // down: with 4096-byte pages, data at 0x1010 and capacity 0x5000 give 0x2000 to 0x6000.
    const std::uintptr_t first = (start + static_cast<std::uintptr_t>(page) - 1) & ~(static_cast<std::uintptr_t>(page) - 1);
    const std::uintptr_t end = (start + pixels.capacity()) & ~(static_cast<std::uintptr_t>(page) - 1);
    // Advice only: where the system does not know it, pages come by faults.
    (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

// Geometry comes in design units; the console's editors place their carets
// over the picture, in its pixels.
layout::TextGeometry in_target(layout::TextGeometry geometry, const Canvas& cv)
{
    // Caret x and line tops are positions and map through the canvas; heights are lengths and only
    // scale.
    for (layout::GeomLine& line : geometry.lines) {
        for (layout::Caret& caret : line.carets)
            caret.x = cv.x(caret.x);
        line.top = cv.y(line.top);
        line.height *= cv.s;
    }
    return geometry;
}

}

std::string to_string(const OffscreenError& error)
{
    switch (error.kind) {
    case OffscreenError::Case::NoAdapter:
        return fmt::format("no GPU adapter: {}", error.message);
    case OffscreenError::Case::NoDevice:
        return fmt::format("cannot open the GPU device: {}", error.message);
    case OffscreenError::Case::BadSize:
        return fmt::format("size {}x{} is outside 1..={}", error.width, error.height, max_offscreen_side);
    case OffscreenError::Case::Readback:
        return "GPU readback failed or timed out";
    }
    // Reached only by a kind value outside the enumeration.
    return {};
}

std::uint32_t bytes_per_row(std::uint32_t width)
{
    // Width is rounded up to a multiple of 64 pixels at 4 bytes each: width 100 gives 512 bytes,
    // width 64 gives 256.
    return (width + 63) / 64 * 256;
}

namespace {

QSurfaceFormat core_format()
{
    // Both the surface and the context ask for this format, so they match.
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    return format;
}

using Nanos = std::chrono::nanoseconds;

Nanos since(std::chrono::steady_clock::time_point start)
{
    // Clamped so the result is never negative.
    return std::max(Nanos { 0 }, std::chrono::steady_clock::now() - start);
}

}

struct OffscreenSurface::Parts {
    std::unique_ptr<QOffscreenSurface> surface;

    ~Parts()
    {
        // A surface belongs to the GUI thread, which deletes it there.
        if (surface && surface->thread() != QThread::currentThread())
            surface.release()->deleteLater();
    }
};

OffscreenSurface::OffscreenSurface(std::unique_ptr<Parts> parts)
    : m_parts(std::move(parts))
{
}

OffscreenSurface::OffscreenSurface(OffscreenSurface&&) noexcept = default;
OffscreenSurface& OffscreenSurface::operator=(OffscreenSurface&&) noexcept = default;
OffscreenSurface::~OffscreenSurface() = default;

// Without a Qt GUI application the surface stays null and with_fonts then fails; Qt needs the
// surface to be created on the GUI thread.
OffscreenSurface OffscreenSurface::make()
{
    auto parts = std::make_unique<Parts>();
    if (QGuiApplication::instance()) {
        parts->surface = std::make_unique<QOffscreenSurface>();
        parts->surface->setFormat(core_format());
        parts->surface->create();
    }
    return OffscreenSurface(std::move(parts));
}

struct OffscreenRenderer::Parts {
    OffscreenSurface surface;
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<Compositor> compositor;
    std::vector<model::Theme> themes;
    std::list<OffscreenTarget> targets; // most recently used first
    // Reset at the start of each render_bgra and filled in by the calls that follow.
    RenderTimings timings;

    explicit Parts(OffscreenSurface made)
        : surface(std::move(made))
    {
    }

    // Null when the surface was made without a Qt application.
    QOffscreenSurface* qt_surface() const { return surface.m_parts->surface.get(); }
    void make_current() { context->makeCurrent(qt_surface()); }

    // Destruction ends the context first, so GL objects are deleted while it is current.
    ~Parts() { end_context(); }

    // The context is made current so the targets' textures and the compositor's GL objects are
    // deleted in it, then released; once context is null a second call does nothing.
    void end_context()
    {
        if (!context)
            return;
        make_current();
        targets.clear();
        compositor.reset();
        context->doneCurrent();
        context.reset();
    }

    // A video background is drawn from a still of the clip, made once.
    void ensure_video_still()
    {
        // A clip already cached or already failed is skipped, so a failing file is tried once; the
        // still is taken at 1920x1080.
        const Bg& bg = compositor->track(Surface::Audience).scene.spec.bg;
        ImageCache& images = compositor->renderer().images();
        if (bg.kind != Bg::Case::Video || images.get(bg.path) || images.is_failed(bg.path))
            return;
        if (auto still = media::still(bg.path, 1920, 1080)) {
            images.put_still(bg.path, *still);
        } else {
            base::log("[render] video still {}: {}", bg.path.string(), media::to_string(still.error()));
            images.mark_failed(bg.path);
        }
    }

    OffscreenTarget& target(std::uint32_t width, std::uint32_t height)
    {
        // A found size moves to the front, a new one is built there; trimming from the back never
        // drops the front, and std::list keeps the returned reference valid until a later call
        // removes it.
        const auto found = std::ranges::find_if(targets,
            [&](const OffscreenTarget& t) { return t.width == width && t.height == height; });
        if (found != targets.end())
            targets.splice(targets.begin(), targets, found);
        else
            targets.emplace_front(width, height);
        while (targets.size() > kept_targets)
            targets.pop_back();
        return targets.front();
    }
};

OffscreenRenderer::OffscreenRenderer(std::unique_ptr<Parts> parts)
    : m_parts(std::move(parts))
{
}

OffscreenRenderer::OffscreenRenderer(OffscreenRenderer&&) noexcept = default;
OffscreenRenderer& OffscreenRenderer::operator=(OffscreenRenderer&&) noexcept = default;
OffscreenRenderer::~OffscreenRenderer() = default;

std::expected<OffscreenRenderer, OffscreenError> OffscreenRenderer::with_fonts(std::vector<model::Theme> themes,
    std::filesystem::path library, layout::FontDatabase fonts)
{
    return with_fonts(std::move(themes), std::move(library), std::move(fonts), OffscreenSurface::make());
}

std::expected<OffscreenRenderer, OffscreenError> OffscreenRenderer::with_fonts(std::vector<model::Theme> themes,
    std::filesystem::path library, layout::FontDatabase fonts, OffscreenSurface surface)
{
    // No surface or context can exist without a Qt application.
    if (!QGuiApplication::instance())
        return std::unexpected(OffscreenError { OffscreenError::Case::NoAdapter, "no Qt application", 0, 0 });
    auto parts = std::make_unique<Parts>(std::move(surface));
    QOffscreenSurface* qt_surface = parts->qt_surface();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(core_format());
    // Any failure to get a valid surface or a current context is reported as no adapter.
    if (!qt_surface || !qt_surface->isValid() || !context->create() || !context->makeCurrent(qt_surface)) {
        return std::unexpected(
            OffscreenError { OffscreenError::Case::NoAdapter, "no OpenGL 3.3 core context", 0, 0 });
    }
    const QSurfaceFormat got = context->format();
    // The version is compared as major·10 + minor: 4.1 gives 41 and passes, 3.2 gives 32 and
    // fails.
    if (got.majorVersion() * 10 + got.minorVersion() < 33) {
        return std::unexpected(OffscreenError { OffscreenError::Case::NoDevice,
            fmt::format("OpenGL {}.{} is below 3.3", got.majorVersion(), got.minorVersion()), 0, 0 });
    }
    // The context stays current while the compositor is built, so its GL set-up happens in it.
    parts->context = std::move(context);
    CompositorOptions options;
    // Offscreen pictures play no video; a video background is drawn from a still made by
    // ensure_video_still.
    options.play_videos = false;
    // The live picture, the grid's and the filmstrip's.
    options.kept_views = 2;
    parts->compositor
        = std::make_unique<Compositor>(std::move(library), TextLayout::from_db(std::move(fonts)), std::move(options));
    parts->themes = std::move(themes);
    parts->compositor->set_themes(parts->themes);
    return OffscreenRenderer(std::move(parts));
}

OffscreenSurface OffscreenRenderer::into_surface() &&
{
    // m_parts is moved out, so this renderer holds nothing afterwards.
    const std::unique_ptr<Parts> parts = std::move(m_parts);
    parts->end_context();
    return std::move(parts->surface);
}

void OffscreenRenderer::use_theme(const model::Theme& theme)
{
    // An equal theme already held changes nothing; one with the same id but other content replaces
    // the old, and the compositor gets the whole list with the context current.
    if (std::ranges::find(m_parts->themes, theme) != m_parts->themes.end())
        return;
    std::erase_if(m_parts->themes, [&](const model::Theme& held) { return held.id == theme.id; });
    m_parts->themes.push_back(theme);
    m_parts->make_current();
    m_parts->compositor->set_themes(m_parts->themes);
}

const RenderTimings& OffscreenRenderer::timings() const
{
    return m_parts->timings;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> OffscreenRenderer::target_sizes() const
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
    // Listed most recently used first.
    for (const auto& target : m_parts->targets)
        sizes.emplace_back(target.width, target.height);
    return sizes;
}

std::expected<Bitmap, OffscreenError> OffscreenRenderer::render_bgra(const show::OutputState& state,
    OutputKind output, std::uint32_t width, std::uint32_t height)
{
    // A zero side or one above max_offscreen_side is BadSize, reported with the asked size.
    if (width == 0 || height == 0 || width > max_offscreen_side || height > max_offscreen_side)
        return std::unexpected(OffscreenError { OffscreenError::Case::BadSize, {}, width, height });
    m_parts->timings = {};
    const auto started = std::chrono::steady_clock::now();
    m_parts->make_current();
    // The context must be current before a target is created or dropped.
    OffscreenTarget& target = m_parts->target(width, height);
    Compositor& compositor = *m_parts->compositor;
    const Instant now = Clock::now();
    compositor.set_state(state, now);
    // Order matters: the state is set and its images awaited, held frames are cleared, the video
    // still is made and overlays forgotten before drawing.
    compositor.wait_for_images(picture_limit);
    compositor.clear_hold();
    m_parts->ensure_video_still();
    compositor.forget_overlays();
    // Far enough ahead that every transition and fade is over.
    const Instant settled = now + std::chrono::seconds(3600);
    if (output == OutputKind::Stage)
        compositor.render_stage(Target::of(target.tex), settled);
    else
        compositor.render_live(Surface::Audience, Target::of(target.tex), settled);
    m_parts->timings.draw = since(started);

    const auto reading = std::chrono::steady_clock::now();
    auto& f = gl();
    // The draw is waited for within the limit before its pixels are read.
    GLsync fence = f.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    const GLenum waited = f.glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT,
        static_cast<GLuint64>(std::chrono::nanoseconds(readback_limit).count()));
    f.glDeleteSync(fence);
    std::expected<Bitmap, OffscreenError> result
        = std::unexpected(OffscreenError { OffscreenError::Case::Readback, {}, 0, 0 });
    if (waited == GL_ALREADY_SIGNALED || waited == GL_CONDITION_SATISFIED) {
        // 4 bytes per pixel in packed rows: 1920x1080 gives 8294400 bytes.
        const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
        Bitmap bitmap { width, height, {} };
        // Reserve, populate, then resize: the pages are committed before resize writes zeros over
        // them.
        bitmap.pixels.reserve(bytes);
        populate(bitmap.pixels);
        bitmap.pixels.resize(bytes);
        // The texture's rows are kept top first, as a picture's are.
        f.glBindFramebuffer(GL_READ_FRAMEBUFFER, target.tex.framebuffer());
        // With no pixel pack buffer bound, glReadPixels writes into bitmap.pixels; row length 0
        // means rows are width long, and alignment 4 adds no padding for 4-byte pixels.
        f.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        f.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        f.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        f.glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA, GL_UNSIGNED_BYTE,
            bitmap.pixels.data());
        result = std::move(bitmap);
    }
    m_parts->timings.readback = since(reading);
    return result;
}

std::expected<Bitmap, OffscreenError> OffscreenRenderer::render(const show::OutputState& state, OutputKind output,
    std::uint32_t width, std::uint32_t height)
{
    auto bitmap = render_bgra(state, output, width, height);
    if (!bitmap)
        return bitmap;
    const auto converting = std::chrono::steady_clock::now();
    // Swapping bytes 0 and 2 of each pixel turns BGRA into RGBA; the convert time covers only this
    // loop.
    for (std::size_t at = 0; at + 3 < bitmap->pixels.size(); at += 4)
        std::swap(bitmap->pixels[at], bitmap->pixels[at + 2]);
    m_parts->timings.convert = since(converting);
    return bitmap;
}

std::expected<Bitmap, OffscreenError> OffscreenRenderer::render_transparent(const show::OutputState& state,
    std::uint32_t width, std::uint32_t height)
{
    // Renders twice with the background forced on, opaque black then opaque white, and recovers
    // each pixel's alpha and colour from the pair; the timings of both renders are summed.
    show::OutputState on = state;
    on.audience.background_suppressed = false;
    on.audience.background = show::BackgroundRef::solid({ 0, 0, 0, 255 });
    auto black = render(on, OutputKind::Audience, width, height);
    if (!black)
        return black;
    on.audience.background = show::BackgroundRef::solid({ 255, 255, 255, 255 });
    // Saved because the second render resets the timings.
    const RenderTimings first = m_parts->timings;
    auto white = render(on, OutputKind::Audience, width, height);
    if (!white)
        return white;
    RenderTimings& timings = m_parts->timings;
    timings.draw += first.draw;
    timings.readback += first.readback;
    timings.convert += first.convert;
    const auto unmixing = std::chrono::steady_clock::now();

    // The targets blend the encoded values, as kelvra-output's windows do, so
    // the two renders are un-mixed in those values: a band of alpha a over
    // black gives a·c, over white a·c + (1 − a).
    Bitmap& out = *black;
    for (std::size_t at = 0; at + 3 < out.pixels.size(); at += 4) {
        float alpha = 0;
        // Each channel gives a = (black − white)/255 + 1, and the three are averaged: 100 over
        // black and 200 over white give a = 155/255.
        for (std::size_t c = 0; c < 3; ++c)
            alpha += (static_cast<float>(out.pixels[at + c]) - static_cast<float>(white->pixels[at + c])) / 255.0f + 1;
        alpha = std::clamp(alpha / 3, 0.0f, 1.0f);
        // Near-transparent pixels, a at most 1/512, become all zero, so colour is never divided by
        // a tiny alpha.
        if (alpha <= 1.0f / 512) {
            std::fill_n(out.pixels.begin() + static_cast<std::ptrdiff_t>(at), 4, std::uint8_t { 0 });
            continue;
        }
        for (std::size_t c = 0; c < 3; ++c)
            out.pixels[at + c] = to_byte(static_cast<float>(out.pixels[at + c]) / 255.0f / alpha);
        out.pixels[at + 3] = to_byte(alpha);
    }
    timings.convert += since(unmixing);
    return black;
}

show::OutputState OffscreenRenderer::slide_state(const show::AudienceState& audience, const model::Theme& theme)
{
    // Registers the theme, then builds a state with only its audience part set, pointing at that
    // theme.
    use_theme(theme);
    show::OutputState state;
    state.audience = audience;
    state.audience.theme = theme.id;
    return state;
}

std::expected<Bitmap, OffscreenError> OffscreenRenderer::render_slide_transparent(const show::AudienceState& audience,
    const model::Theme& theme, std::uint32_t width, std::uint32_t height)
{
    return render_transparent(slide_state(audience, theme), width, height);
}

std::expected<SlideWithText, OffscreenError> OffscreenRenderer::render_slide_with_text_bgra(
    const show::AudienceState& audience, const model::Theme& theme, std::uint32_t width, std::uint32_t height)
{
    // Draws the slide, then measures each tagged text item with lines and positive size and line
    // height, in the bitmap's pixels.
    auto bitmap = render_bgra(slide_state(audience, theme), OutputKind::Audience, width, height);
    if (!bitmap)
        return std::unexpected(bitmap.error());
    const auto measuring = std::chrono::steady_clock::now();
    SlideWithText slide { std::move(*bitmap), {} };
    Compositor& compositor = *m_parts->compositor;
    // Maps design units to the target's pixels through the scale s and offsets ox and oy.
    const Canvas cv = canvas_for(static_cast<int>(width), static_cast<int>(height));
    // Reads the scene the compositor has just drawn, so the measured texts match the picture.
    for (const Layer& layer : compositor.track(Surface::Audience).scene.spec.layers) {
        for (const TextItem& item : layer.texts) {
            if (!item.tag || item.lines.empty() || !(item.size > 0) || !(item.line_height > 0))
                continue;
            const layout::Block block = text_block(item);
            const layout::ShapedBlock shaped
                = layout::shape_block(compositor.renderer().text().layouter(), block, cv.s, cv.ox, cv.oy);
            layout::TextGeometry geometry = in_target(
                layout::TextGeometry::from_shaped(shaped, block, cv.s, cv.ox, cv.oy), cv);
            geometry.uppercase = item.uppercase;
            slide.texts.emplace_back(*item.tag, std::move(geometry));
        }
    }
    m_parts->timings.text = since(measuring);
    return slide;
}

}
