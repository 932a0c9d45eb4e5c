#pragma once

#include "kelvra/render/gl.hpp"

#include <optional>
#include <span>
#include <vector>

namespace kelvra::render {

// Vertex layouts, all 32-bit floats: positions already in clip space, colours
// premultiplied.
struct BlitVertex {
    float pos[2];
    float uv[2];
    float tint[4];
};
struct RrectVertex {
    float pos[2];
    float local[2];
    float half[2];
    float radius;
    float color[4];
};
struct ShapeVertex {
    float pos[2];
    float local[2];
    float half[2];
    float params[3]; // corner radius, ellipse flag, stroke width
    float fill[4];
    float stroke[4];
};

enum class Blend { Over, Add, Replace };

// A box of whole pixels of a target, in its rows as kept (top first for the
// offscreen textures): columns x0 up to x1, rows y0 up to y1, ends excluded.
struct PixelBox {
    int x0 { 0 };
    int y0 { 0 };
    int x1 { 0 };
    int y1 { 0 };

    // Grown by `dx` and `dy` on each side, within 0..width and 0..height.
    PixelBox grown(int dx, int dy, int width, int height) const;
    bool operator==(const PixelBox&) const = default;
};

// The four shader programs, the sampler state and the vertex array the
// compositor draws with; built once per context.
class Pipelines {
public:
    Pipelines();
    Pipelines(const Pipelines&) = delete;
    Pipelines& operator=(const Pipelines&) = delete;
    ~Pipelines();

    // Textured quads, each six vertices, sampling `texture` (bilinear,
    // clamped); only pixels within the box are drawn when one is given.
    void blit(const Target& target, std::span<const BlitVertex> vertices, GLuint texture, Blend blend,
        const std::optional<PixelBox>& within = std::nullopt);
    void rrect(const Target& target, std::span<const RrectVertex> vertices);
    void shape(const Target& target, std::span<const ShapeVertex> vertices);
    // One direction of a separable Gaussian blur of `source` into the target
    // (same size), replacing what is there. Only pixels within the box are
    // blurred; the rest of the target is cleared, so the box must hold every
    // pixel the blur of `source` does not leave clear.
    void blur(const Target& target, GLuint source, float dir_x, float dir_y, float sigma, const PixelBox& within);

    // Binds the target and clears it to the colour (premultiplied).
    static void clear(const Target& target, float r, float g, float b, float a);

private:
    void begin(const Target& target, GLuint program, Blend blend,
        const std::optional<PixelBox>& within = std::nullopt);
    void upload(const void* data, std::size_t bytes);

    GLuint m_blit { 0 };
    GLuint m_rrect { 0 };
    GLuint m_shape { 0 };
    GLuint m_blur { 0 };
    GLuint m_vao { 0 };
    GLuint m_vbo { 0 };
    GLuint m_sampler { 0 };
};

}
