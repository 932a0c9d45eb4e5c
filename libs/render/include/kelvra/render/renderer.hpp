#pragma once

// Turns composed scenes into pixels: the background with its picture, the
// cached overlay of the scene's layers (text with its shadow, boxes, shapes,
// pictures), cross-fades between two scenes, and media frames fitted whole.

#include "kelvra/render/gl.hpp"
#include "kelvra/render/images.hpp"
#include "kelvra/render/pipelines.hpp"
#include "kelvra/render/scene.hpp"
#include "kelvra/render/text_layout.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace kelvra::render {

// A scene with its overlay key: equal keys mean the same scene.
struct Scene {
    SceneSpec spec;
    std::uint64_t key { 0 };
};

// The offscreen targets of one output or preview, all of its size.
struct View {
    struct Overlay {
        std::optional<std::uint64_t> key;
        Tex tex;
    };
    std::array<Overlay, 2> overlays;
    Tex incoming; // the incoming scene of a cross-fade
    Tex shadow; // the blur's first pass
    Tex text; // the layer's text, drawn by Cairo and uploaded
    int width { 0 };
    int height { 0 };
};

struct TransitionFrame {
    const Scene* outgoing { nullptr };
    float outgoing_weight { 0 };
    float incoming_weight { 0 };
};

// The current frame of each playing background video, by path.
using VideoFrames = std::map<std::filesystem::path, FitSource>;

// Appends one textured rectangle (x, y, w, h in target pixels, origin top
// left) with the uv rectangle (left, top, right, bottom) and a premultiplied
// tint.
void blit_quad(std::vector<BlitVertex>& out, float target_w, float target_h, Rect rect, std::array<float, 4> uv,
    std::array<float, 4> tint);
// The six vertices of a quad covering the whole target with the whole picture.
std::vector<BlitVertex> full_quad(float target_w, float target_h, std::array<float, 4> tint);

// The uv rectangle that fills a target of aspect `ta` with a picture of
// aspect `pa`, cropping the excess equally on both sides.
std::array<float, 4> cover_uv(float pa, float ta);

// Where the 1920 x 1080 design canvas stands in a target: its scale and the
// offsets that centre it.
struct Canvas {
    float s;
    float ox;
    float oy;

    float x(float v) const { return v * s + ox; }
    float y(float v) const { return v * s + oy; }
};

Canvas canvas_for(int w, int h);

// The text block drawn for a text item.
layout::Block text_block(const TextItem& item);

// The pixels of a width x height target that the laid-out block's ink may
// shade when drawn with its top left corner at x, y; none when it shades
// none. Taken from the layout, without looking at pixels.
std::optional<PixelBox> ink_box(const layout::ShapedBlock& shaped, float x, float y, int width, int height);

class Renderer {
public:
    explicit Renderer(TextLayout text);

    // The view for that size, made anew when the slot is empty or sized
    // otherwise, unless a kept view has that size.
    View& ensure_view(std::optional<View>& slot, int width, int height);
    // How many views of sizes no slot holds now are kept for reuse (none by
    // default). Making a view clears megabytes of new textures, which costs a
    // renderer drawing several sizes in turn most of a frame's time. While
    // any are kept, the buffer texts are drawn into is kept too.
    void keep_views(std::size_t count);
    // Draws one frame of the scene, or of a cross-fade to it, into the target.
    void render(View& view, const Scene& incoming, const std::optional<TransitionFrame>& transition,
        const Target& target, const VideoFrames& frames);
    // A media frame whole and centred on black; black without one.
    void draw_fit(const Target& target, const std::optional<FitSource>& source);
    // Draws the layers into the overlay slot of the view.
    void build_overlay(View& view, int slot, const std::vector<Layer>& layers);

    TextLayout& text() { return m_text; }
    ImageCache& images() { return m_images; }
    const ImageCache& images() const { return m_images; }
    Pipelines& pipelines() { return m_pipelines; }
    // Overlays built so far (for tests and the timing log).
    std::uint64_t overlay_builds() const { return m_overlay_builds; }

private:
    void draw_scene(const Target& target, const Scene& scene, GLuint overlay, const VideoFrames& frames);
    // Scales what the target holds by `keep` (0..1) towards black.
    void darken(const Target& target, float keep);
    int overlay_slot(View& view, const Scene& scene, std::optional<std::uint64_t> other_key);
    // Draws the texts (or their shadows) into the view's text texture; gives
    // a box holding every pixel drawn (from the layout), none when no line
    // was laid out within the target.
    std::optional<PixelBox> draw_texts(View& view, const std::vector<TextItem>& texts, bool shadow);

    TextLayout m_text;
    Pipelines m_pipelines;
    ImageCache m_images;
    std::uint64_t m_overlay_builds { 0 };
    std::vector<View> m_kept; // most recently left first
    std::size_t m_keep { 0 };
    // The Cairo pixels texts are drawn into, kept between draws while views
    // are kept.
    std::vector<std::uint32_t> m_text_pixels;
};

}
