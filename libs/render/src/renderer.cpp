#include "kelvra/render/renderer.hpp"

#include "kelvra/layout/layouter.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ranges>
#include <utility>

namespace kelvra::render {

namespace {

constexpr std::array<float, 4> whole { 0, 0, 1, 1 };
constexpr std::array<float, 4> opaque { 1, 1, 1, 1 };

std::array<float, 4> premultiplied(Color c)
{
    const float a = static_cast<float>(c.a) / 255.0f;
    return { c.r / 255.0f * a, c.g / 255.0f * a, c.b / 255.0f * a, a };
}

// Six corners around the centre, one pixel larger than the box on each side.
template <typename Vertex, typename Fill>
void box_vertices(std::vector<Vertex>& out, float W, float H, float cx, float cy, float hw, float hh, Fill fill)
{
    const float ex = hw + 1;
    const float ey = hh + 1;
    const float corners[6][2] = { { -ex, -ey }, { ex, -ey }, { -ex, ey }, { -ex, ey }, { ex, -ey }, { ex, ey } };
    for (const auto& c : corners) {
        Vertex v {};
        v.pos[0] = (cx + c[0]) / W * 2 - 1;
        v.pos[1] = 1 - (cy + c[1]) / H * 2;
        v.local[0] = c[0];
        v.local[1] = c[1];
        v.half[0] = hw;
        v.half[1] = hh;
        fill(v);
        out.push_back(v);
    }
}

std::optional<PixelBox> united(const std::optional<PixelBox>& a, const std::optional<PixelBox>& b)
{
    if (!a || !b)
        return a ? a : b;
    return PixelBox { std::min(a->x0, b->x0), std::min(a->y0, b->y0), std::max(a->x1, b->x1), std::max(a->y1, b->y1) };
}

}

std::optional<PixelBox> ink_box(const layout::ShapedBlock& shaped, float x, float y, int width, int height)
{
    PangoRectangle ink;
    pango_layout_get_pixel_extents(shaped.buffer(), &ink, nullptr);
    if (ink.width <= 0 || ink.height <= 0)
        return std::nullopt;
    // The engine's ink extents are whole pixels around the glyphs' outlines;
    // smoothing may shade the pixel next to an outline, so one more is taken
    // on every side.
    const auto floor_of = [](float v) { return static_cast<int>(std::floor(v)); };
    const auto ceil_of = [](float v) { return static_cast<int>(std::ceil(v)); };
    const PixelBox box { std::max(floor_of(x) + ink.x - 1, 0), std::max(floor_of(y) + ink.y - 1, 0),
        std::min(ceil_of(x) + ink.x + ink.width + 1, width), std::min(ceil_of(y) + ink.y + ink.height + 1, height) };
    if (box.x0 >= box.x1 || box.y0 >= box.y1)
        return std::nullopt;
    return box;
}

void blit_quad(std::vector<BlitVertex>& out, float W, float H, Rect r, std::array<float, 4> uv,
    std::array<float, 4> tint)
{
    const float x0 = r.x / W * 2 - 1;
    const float x1 = (r.x + r.w) / W * 2 - 1;
    const float y0 = 1 - r.y / H * 2;
    const float y1 = 1 - (r.y + r.h) / H * 2;
    const float corners[6][4] = { { x0, y0, uv[0], uv[1] }, { x1, y0, uv[2], uv[1] }, { x0, y1, uv[0], uv[3] },
        { x0, y1, uv[0], uv[3] }, { x1, y0, uv[2], uv[1] }, { x1, y1, uv[2], uv[3] } };
    for (const auto& c : corners)
        out.push_back({ { c[0], c[1] }, { c[2], c[3] }, { tint[0], tint[1], tint[2], tint[3] } });
}

std::vector<BlitVertex> full_quad(float W, float H, std::array<float, 4> tint)
{
    std::vector<BlitVertex> quad;
    blit_quad(quad, W, H, { 0, 0, W, H }, whole, tint);
    return quad;
}

// The view's texture, made at the view's size the first time it is needed.
Tex& sized(Tex& texture, const View& view)
{
    if (!texture)
        texture = Tex(view.width, view.height);
    return texture;
}

std::array<float, 4> cover_uv(float pa, float ta)
{
    if (pa > ta) {
        const float c = (1 - ta / pa) / 2;
        return { c, 0, 1 - c, 1 };
    }
    const float c = (1 - pa / ta) / 2;
    return { 0, c, 1, 1 - c };
}

Renderer::Renderer(TextLayout text)
    : m_text(std::move(text))
{
}

void Renderer::keep_views(std::size_t count)
{
    m_keep = count;
    if (m_kept.size() > m_keep)
        m_kept.resize(m_keep);
}

View& Renderer::ensure_view(std::optional<View>& slot, int width, int height)
{
    if (slot && slot->width == width && slot->height == height)
        return *slot;
    std::optional<View> kept;
    if (const auto found = std::ranges::find_if(
            m_kept, [&](const View& view) { return view.width == width && view.height == height; });
        found != m_kept.end()) {
        kept = std::move(*found);
        m_kept.erase(found);
        // Pictures may have landed since its overlays were drawn.
        for (View::Overlay& overlay : kept->overlays)
            overlay.key.reset();
    }
    if (slot && m_keep > 0) {
        m_kept.insert(m_kept.begin(), std::move(*slot));
        if (m_kept.size() > m_keep)
            m_kept.pop_back();
    }
    if (kept) {
        slot = std::move(kept);
        return *slot;
    }
    // The second overlay, the cross-fade's incoming scene and the shadow's
    // pass are made when first drawn into (`sized`): a view that never fades
    // (the stage's, a preview's) or draws a shadow holds none of them.
    View view;
    view.text = Tex(width, height);
    view.overlays[0].tex = Tex(width, height);
    view.width = width;
    view.height = height;
    slot = std::move(view);
    return *slot;
}

int Renderer::overlay_slot(View& view, const Scene& scene, std::optional<std::uint64_t> other_key)
{
    for (int i = 0; i < 2; ++i)
        if (view.overlays[i].key == scene.key)
            return i;
    const int slot = other_key && view.overlays[0].key == other_key && view.overlays[1].key != other_key ? 1 : 0;
    build_overlay(view, slot, scene.spec.layers);
    view.overlays[slot].key = scene.key;
    return slot;
}

void Renderer::render(View& view, const Scene& incoming, const std::optional<TransitionFrame>& transition,
    const Target& target, const VideoFrames& frames)
{
    if (!transition || !transition->outgoing) {
        const int slot = overlay_slot(view, incoming, std::nullopt);
        draw_scene(target, incoming, view.overlays[slot].tex.texture(), frames);
        return;
    }
    const Scene& outgoing = *transition->outgoing;
    const int in_slot = overlay_slot(view, incoming, outgoing.key);
    const int out_slot = overlay_slot(view, outgoing, incoming.key);
    const float wo = transition->outgoing_weight;
    const float wi = transition->incoming_weight;
    if (wo <= 0 && wi <= 0) {
        Pipelines::clear(target, 0, 0, 0, 1);
        return;
    }
    // The outgoing scene is drawn straight into the target and the incoming
    // one laid over it, so a fade holds one picture of its own beside the
    // target: wo·out + wi·in is (out scaled by wo / (1 − wi)) with wi·in
    // laid over, and a cross-fade's weights add up to one, so it needs no
    // scaling. A fade through black draws one scene alone and darkens it.
    if (wi <= 0 || wo <= 0) {
        const bool in = wi > 0;
        draw_scene(target, in ? incoming : outgoing, view.overlays[in ? in_slot : out_slot].tex.texture(), frames);
        darken(target, in ? wi : wo);
        return;
    }
    draw_scene(target, outgoing, view.overlays[out_slot].tex.texture(), frames);
    if (wi < 1)
        darken(target, std::min(wo / (1 - wi), 1.0f));
    draw_scene(Target::of(sized(view.incoming, view)), incoming, view.overlays[in_slot].tex.texture(), frames);
    const float W = static_cast<float>(target.width);
    const float H = static_cast<float>(target.height);
    m_pipelines.blit(target, full_quad(W, H, { wi, wi, wi, wi }), view.incoming.texture(), Blend::Over);
}

void Renderer::darken(const Target& target, float keep)
{
    if (keep >= 1)
        return;
    const float W = static_cast<float>(target.width);
    const float H = static_cast<float>(target.height);
    // Black laid over the whole target, its box reaching past the edges so
    // that no edge pixel is softened.
    std::vector<RrectVertex> cover;
    box_vertices(cover, W, H, W / 2, H / 2, W / 2 + 2, H / 2 + 2, [&](RrectVertex& v) {
        v.radius = 0;
        v.color[3] = 1 - std::max(keep, 0.0f);
    });
    m_pipelines.rrect(target, cover);
}

void Renderer::draw_scene(const Target& target, const Scene& scene, GLuint overlay, const VideoFrames& frames)
{
    const Bg& bg = scene.spec.bg;
    const bool coloured = bg.kind == Bg::Case::Color || bg.kind == Bg::Case::Video;
    const Color c = coloured ? bg.color : Color { 0, 0, 0, 255 };
    Pipelines::clear(target, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1);

    std::optional<FitSource> picture;
    if (bg.kind == Bg::Case::Video) {
        if (const auto it = frames.find(bg.path); it != frames.end())
            picture = it->second;
    }
    if (!picture && (bg.kind == Bg::Case::Image || bg.kind == Bg::Case::Video)) {
        if (const auto p = m_images.get(bg.path))
            picture = FitSource { p->texture, p->width, p->height };
    }
    const float W = static_cast<float>(target.width);
    const float H = static_cast<float>(target.height);
    if (picture && picture->width > 0 && picture->height > 0) {
        const float pa = static_cast<float>(picture->width) / static_cast<float>(picture->height);
        std::vector<BlitVertex> quad;
        blit_quad(quad, W, H, { 0, 0, W, H }, cover_uv(pa, W / H), opaque);
        m_pipelines.blit(target, quad, picture->texture, Blend::Over);
    }
    m_pipelines.blit(target, full_quad(W, H, opaque), overlay, Blend::Over);
}

void Renderer::draw_fit(const Target& target, const std::optional<FitSource>& source)
{
    Pipelines::clear(target, 0, 0, 0, 1);
    if (!source)
        return;
    const float W = static_cast<float>(target.width);
    const float H = static_cast<float>(target.height);
    const float sw = static_cast<float>(source->width);
    const float sh = static_cast<float>(source->height);
    const float s = std::min(W / std::max(sw, 1.0f), H / std::max(sh, 1.0f));
    const float dw = sw * s;
    const float dh = sh * s;
    std::vector<BlitVertex> quad;
    blit_quad(quad, W, H, { (W - dw) / 2, (H - dh) / 2, dw, dh }, whole, opaque);
    m_pipelines.blit(target, quad, source->texture, Blend::Over);
}

Canvas canvas_for(int w, int h)
{
    const float s = std::min(static_cast<float>(w) / 1920.0f, static_cast<float>(h) / 1080.0f);
    return { s, (static_cast<float>(w) - 1920.0f * s) / 2, (static_cast<float>(h) - 1080.0f * s) / 2 };
}

layout::Block text_block(const TextItem& item)
{
    const std::uint16_t weight = item.weight ? *item.weight : (item.bold ? 700 : 400);
    return { item.lines, item.family, item.rect.x, item.rect.y, item.rect.w, item.rect.h, item.size,
        item.line_height, item.tracking, weight, item.italic, item.tabular, item.align, item.valign };
}

std::optional<PixelBox> Renderer::draw_texts(View& view, const std::vector<TextItem>& texts, bool shadow)
{
    const int W = view.width;
    const int H = view.height;
    const Canvas cv = canvas_for(W, H);
    // Drawn into memory held from the last draw: a fresh picture-sized
    // buffer costs page faults and clearing on every draw where the
    // allocator hands freed memory back at once (the console's).
    const std::size_t pixels = static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
    if (m_text_pixels.size() < pixels)
        m_text_pixels.resize(pixels);
    std::fill_n(m_text_pixels.begin(), pixels, 0u);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(m_text_pixels.data()), CAIRO_FORMAT_ARGB32, W, H, W * 4);
    cairo_t* cr = cairo_create(surface);
    // Only lines within the target are laid out; the margin keeps the
    // shadows of lines just outside it, which reach in.
    const float margin = 24 * cv.s;
    std::optional<PixelBox> box;
    for (const TextItem& item : texts) {
        if (shadow && !item.shadow)
            continue;
        if (item.lines.empty() || !(item.size > 0) || !(item.line_height > 0) || !(cv.s > 0))
            continue;
        const layout::ShapedBlock shaped
            = layout::shape_block(m_text.layouter(), text_block(item), cv.s, cv.ox, cv.oy, layout::Rows { -margin, H + margin });
        // The shadow lies 4 design units below its text.
        const float y = shadow ? shaped.y + 4 * cv.s : shaped.y;
        if (shadow) {
            const float a = std::clamp(std::round(static_cast<float>(item.color.a) * 0.85f), 0.0f, 255.0f);
            cairo_set_source_rgba(cr, 0, 0, 0, a / 255.0);
        } else {
            cairo_set_source_rgba(cr, item.color.r / 255.0, item.color.g / 255.0, item.color.b / 255.0,
                item.color.a / 255.0);
        }
        cairo_move_to(cr, shaped.x, y);
        pango_cairo_show_layout(cr, shaped.buffer());
        box = united(box, ink_box(shaped, shaped.x, y, W, H));
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // Cairo's ARGB32 is premultiplied, blue first in memory on this machine.
    auto& f = gl();
    f.glBindTexture(GL_TEXTURE_2D, view.text.texture());
    f.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    f.glPixelStorei(GL_UNPACK_ROW_LENGTH, cairo_image_surface_get_stride(surface) / 4);
    f.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_BGRA, GL_UNSIGNED_BYTE, cairo_image_surface_get_data(surface));
    f.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    cairo_surface_destroy(surface);
    // Only a renderer drawing pictures in turn keeps the buffer; a window's
    // draws its text once per slide.
    if (m_keep == 0)
        m_text_pixels = {};
    return box;
}

void Renderer::build_overlay(View& view, int slot, const std::vector<Layer>& layers)
{
    ++m_overlay_builds;
    const Target target = Target::of(sized(view.overlays[slot].tex, view));
    const float W = static_cast<float>(view.width);
    const float H = static_cast<float>(view.height);
    const Canvas cv = canvas_for(view.width, view.height);
    Pipelines::clear(target, 0, 0, 0, 0);
    const std::vector<BlitVertex> full = full_quad(W, H, opaque);

    for (const Layer& layer : layers) {
        std::vector<RrectVertex> rrects;
        for (const RectItem& item : layer.rects) {
            const float hw = item.rect.w * cv.s / 2;
            const float hh = item.rect.h * cv.s / 2;
            const float radius = std::max(std::min({ item.radius * cv.s, hw, hh }), 0.0f);
            const auto color = premultiplied(item.color);
            box_vertices(rrects, W, H, cv.x(item.rect.x) + hw, cv.y(item.rect.y) + hh, hw, hh, [&](RrectVertex& v) {
                v.radius = radius;
                std::copy(color.begin(), color.end(), v.color);
            });
        }
        m_pipelines.rrect(target, rrects);

        std::vector<ShapeVertex> shapes;
        for (const ShapeItem& item : layer.shapes) {
            const float hw = item.rect.w * cv.s / 2;
            const float hh = item.rect.h * cv.s / 2;
            const float radius = std::max(std::min({ item.radius * cv.s, hw, hh }), 0.0f);
            const auto fill = premultiplied(item.fill);
            const auto stroke = premultiplied(item.stroke);
            box_vertices(shapes, W, H, cv.x(item.rect.x) + hw, cv.y(item.rect.y) + hh, hw, hh, [&](ShapeVertex& v) {
                v.params[0] = radius;
                v.params[1] = item.ellipse ? 1.0f : 0.0f;
                v.params[2] = item.stroke_width * cv.s;
                std::copy(fill.begin(), fill.end(), v.fill);
                std::copy(stroke.begin(), stroke.end(), v.stroke);
            });
        }
        m_pipelines.shape(target, shapes);

        for (const ImageItem& item : layer.images) {
            const auto picture = m_images.get(item.path);
            if (!picture)
                continue;
            const Rect r = item.full_screen ? Rect { 0, 0, W, H }
                                            : Rect { cv.x(item.rect.x), cv.y(item.rect.y), item.rect.w * cv.s,
                                                  item.rect.h * cv.s };
            const float iw = static_cast<float>(picture->width);
            const float ih = static_cast<float>(picture->height);
            std::vector<BlitVertex> quad;
            if (item.cover) {
                const float pa = iw / std::max(ih, 1.0f);
                const float ra = r.w / std::max(r.h, 1.0f);
                blit_quad(quad, W, H, r, cover_uv(pa, ra), opaque);
            } else {
                const float f = std::min(r.w / iw, r.h / ih);
                const float dw = iw * f;
                const float dh = ih * f;
                blit_quad(quad, W, H, { r.x + (r.w - dw) / 2, r.y + (r.h - dh) / 2, dw, dh }, whole, opaque);
            }
            m_pipelines.blit(target, quad, picture->texture, Blend::Over);
        }

        if (layer.texts.empty())
            continue;
        const bool shadowed
            = std::any_of(layer.texts.begin(), layer.texts.end(), [](const TextItem& t) { return t.shadow; });
        if (shadowed) {
            // The blur reaches 3 sigma and the texel next to it, so outside
            // the shadow text's box grown by that it leaves all clear: only
            // the box is blurred and laid over.
            const float sigma = std::max(5 * cv.s, 0.5f);
            const int reach = static_cast<int>(std::ceil(3 * sigma)) + 2;
            if (const std::optional<PixelBox> ink = draw_texts(view, layer.texts, true)) {
                const PixelBox across = ink->grown(reach, 0, view.width, view.height);
                const PixelBox blurred = across.grown(0, reach, view.width, view.height);
                // The second pass goes back into the text picture, which the
                // texts are drawn into afresh next: a view holds one picture
                // for its shadows.
                m_pipelines.blur(Target::of(sized(view.shadow, view)), view.text.texture(), 1, 0, sigma, across);
                m_pipelines.blur(Target::of(view.text), view.shadow.texture(), 0, 1, sigma, blurred);
                m_pipelines.blit(target, full, view.text.texture(), Blend::Over, blurred);
            }
        }
        if (const std::optional<PixelBox> ink = draw_texts(view, layer.texts, false))
            m_pipelines.blit(target, full, view.text.texture(), Blend::Over, ink);
    }
}

}
