#pragma once

// The OpenGL 3.3 core objects the compositor draws with. Everything here
// needs the compositor's context current on the calling thread.

#include <QOpenGLExtraFunctions>

#include <cstdint>
#include <utility>

namespace kelvra::render {

// The functions of the current context.
QOpenGLExtraFunctions& gl();

// An offscreen RGBA8 texture with its framebuffer. Rows are kept top first:
// drawing into it flips y, so its pixels read and sample like a picture.
class Tex {
public:
    Tex() = default;
    Tex(int width, int height);
    Tex(Tex&& other) noexcept { *this = std::move(other); }
    Tex& operator=(Tex&& other) noexcept;
    Tex(const Tex&) = delete;
    Tex& operator=(const Tex&) = delete;
    ~Tex();

    GLuint texture() const { return m_texture; }
    GLuint framebuffer() const { return m_framebuffer; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    explicit operator bool() const { return m_texture != 0; }

private:
    GLuint m_texture { 0 };
    GLuint m_framebuffer { 0 };
    int m_width { 0 };
    int m_height { 0 };
};

// Where a pass draws: a framebuffer and its size. `top_first` is set for the
// offscreen textures and clear for a window's framebuffer, whose rows run
// bottom first.
struct Target {
    GLuint framebuffer { 0 };
    int width { 0 };
    int height { 0 };
    bool top_first { true };

    static Target of(const Tex& tex) { return { tex.framebuffer(), tex.width(), tex.height(), true }; }
};

// A texture to sample with its size in pixels.
struct FitSource {
    GLuint texture { 0 };
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };
};

}
