/*
 * Compiles four GL programs (blit, rounded rectangle, shape, blur) and shares one vertex array,
 * one streaming vertex buffer and one clamped linear sampler among them. All of these are made in
 * the constructor and deleted in the destructor. Every draw call goes through the same steps:
 * begin binds the target, scissor, program, flip and blend; upload refills the shared buffer;
 * attributes points the shared vertex array at it; then the draw runs. Over blending adds the
 * source to the target scaled by one minus the source alpha, which expects premultiplied colour.
 * blur runs one direction of a Gaussian with a triangle that covers the whole target.
 */
#include "kelvra/render/pipelines.hpp"

#include "kelvra/base/log.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

namespace kelvra::render {

namespace {

// Every vertex stage passes clip positions through; `flip` turns y over for
// targets kept top first.
constexpr const char* blit_vs = R"(#version 330 core
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 tint;
uniform float flip;
out vec2 v_uv;
out vec4 v_tint;
void main() {
    v_uv = uv;
    v_tint = tint;
    gl_Position = vec4(pos.x, pos.y * flip, 0.0, 1.0);
})";

// The sampled texel is scaled by the vertex tint, so a tint of w in every channel fades a
// premultiplied picture by w.
constexpr const char* blit_fs = R"(#version 330 core
in vec2 v_uv;
in vec4 v_tint;
uniform sampler2D t;
out vec4 color;
void main() {
    color = texture(t, v_uv) * v_tint;
})";

// The box's half size, radius and colour are flat, so each fragment gets the provoking vertex's
// values unchanged, while local is interpolated across the quad.
constexpr const char* rrect_vs = R"(#version 330 core
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 local;
layout(location = 2) in vec2 half_size;
layout(location = 3) in float radius;
layout(location = 4) in vec4 color;
uniform float flip;
out vec2 v_local;
flat out vec2 v_half;
flat out float v_radius;
flat out vec4 v_color;
void main() {
    v_local = local;
    v_half = half_size;
    v_radius = radius;
    v_color = color;
    gl_Position = vec4(pos.x, pos.y * flip, 0.0, 1.0);
})";

// d is the signed distance from the rounded box's edge, negative inside. Coverage clamp(0.5 - d)
// gives a one-unit soft edge: d = -0.5 gives 1, d = 0 gives 0.5, d = 0.5 gives 0.
constexpr const char* rrect_fs = R"(#version 330 core
in vec2 v_local;
flat in vec2 v_half;
flat in float v_radius;
flat in vec4 v_color;
out vec4 color;
void main() {
    vec2 q = abs(v_local) - v_half + vec2(v_radius);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_radius;
    color = v_color * clamp(0.5 - d, 0.0, 1.0);
})";

constexpr const char* shape_vs = R"(#version 330 core
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 local;
layout(location = 2) in vec2 half_size;
layout(location = 3) in vec3 params;
layout(location = 4) in vec4 fill;
layout(location = 5) in vec4 stroke;
uniform float flip;
out vec2 v_local;
flat out vec2 v_half;
flat out vec3 v_params;
flat out vec4 v_fill;
flat out vec4 v_stroke;
void main() {
    v_local = local;
    v_half = half_size;
    v_params = params;
    v_fill = fill;
    v_stroke = stroke;
    gl_Position = vec4(pos.x, pos.y * flip, 0.0, 1.0);
})";

// params.y above 0.5 picks an approximate ellipse distance, with half sizes floored at 0.5 and k1
// floored so the centre doesn't divide by zero. Otherwise it uses the rounded-box distance with
// radius params.x. params.z is the stroke width: fill covers the shrunk inside and stroke covers
// the ring between. Example: with stroke 2, d = -1 gives outer 1 and inner 0, so pure stroke.
constexpr const char* shape_fs = R"(#version 330 core
in vec2 v_local;
flat in vec2 v_half;
flat in vec3 v_params;
flat in vec4 v_fill;
flat in vec4 v_stroke;
out vec4 color;
void main() {
    float d;
    if (v_params.y > 0.5) {
        vec2 r = max(v_half, vec2(0.5));
        float k0 = length(v_local / r);
        float k1 = max(length(v_local / (r * r)), 0.0001);
        d = k0 * (k0 - 1.0) / k1;
    } else {
        vec2 q = abs(v_local) - v_half + vec2(v_params.x);
        d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_params.x;
    }
    float outer = clamp(0.5 - d, 0.0, 1.0);
    float inner = clamp(0.5 - (d + v_params.z), 0.0, 1.0);
    color = v_fill * inner + v_stroke * (outer - inner);
})";

// Vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle covering the whole clip
// square. It reads no vertex attributes.
constexpr const char* blur_vs = R"(#version 330 core
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
})";

// 25 taps over +-3 sigma; the bilinear sampler fills in between taps. The
// weights are the same for every pixel, so they come worked out.
constexpr int blur_taps = 12; // each side of the centre
// Samples at the fragment's own texel position in the source, stepping step texels along dir per
// tap. weights[abs(i)] serves both sides, and the literal 12 and 13 must match blur_taps.
constexpr const char* blur_fs = R"(#version 330 core
uniform sampler2D t;
uniform vec2 dir;
uniform float step;
uniform float weights[13];
out vec4 color;
void main() {
    vec2 size = vec2(textureSize(t, 0));
    vec2 uv = gl_FragCoord.xy / size;
    vec4 sum = vec4(0.0);
    for (int i = -12; i <= 12; ++i)
        sum += weights[abs(i)] * textureLod(t, uv + dir * (float(i) * step) / size, 0.0);
    color = sum;
})";

// A failed compile passes up to 2047 characters of the driver's log to base::fatal, under the
// given name.
GLuint compile(GLenum stage, const char* source, const char* name)
{
    auto& f = gl();
    const GLuint shader = f.glCreateShader(stage);
    f.glShaderSource(shader, 1, &source, nullptr);
    f.glCompileShader(shader);
    GLint ok = 0;
    f.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[2048] {};
        f.glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        base::fatal(fmt::format("[render] shader {} does not compile: {}", name, text));
    }
    return shader;
}

// The shaders are deleted right after linking; GL keeps them alive while the program holds them.
// The program is made current before glUniform1i, because that call sets the current program.
// Sampler t is tied to unit 0, the unit that blit and blur bind. rrect and shape have no t, so
// their location is -1 and they skip this.
GLuint program(const char* vs, const char* fs, const char* name)
{
    auto& f = gl();
    const GLuint v = compile(GL_VERTEX_SHADER, vs, name);
    const GLuint s = compile(GL_FRAGMENT_SHADER, fs, name);
    const GLuint p = f.glCreateProgram();
    f.glAttachShader(p, v);
    f.glAttachShader(p, s);
    f.glLinkProgram(p);
    f.glDeleteShader(v);
    f.glDeleteShader(s);
    GLint ok = 0;
    f.glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok)
        base::fatal(fmt::format("[render] shader {} does not link", name));
    f.glUseProgram(p);
    if (const GLint t = f.glGetUniformLocation(p, "t"); t >= 0)
        f.glUniform1i(t, 0);
    return p;
}

// One float vertex attribute: its slot, how many floats it has, and its byte offset within the
// vertex.
struct Attribute {
    GLuint location;
    GLint components;
    std::size_t offset;
};

// Slots 0 to 5 are disabled first because the vertex array is shared: a slot left on from a wider
// vertex type would keep reading the buffer with a stale layout. 6 is the most any vertex here
// uses (ShapeVertex). The offset is passed as a pointer, which GL reads as a byte offset into the
// array buffer that upload bound.
void attributes(std::initializer_list<Attribute> list, GLsizei stride)
{
    auto& f = gl();
    for (GLuint i = 0; i < 6; ++i)
        f.glDisableVertexAttribArray(i);
    for (const Attribute& a : list) {
        f.glEnableVertexAttribArray(a.location);
        f.glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(a.offset));
    }
}

}

// Widens by dx and dy on each side and clamps to the target. Example: x0 = 5 with dx = 10 becomes
// 0.
PixelBox PixelBox::grown(int dx, int dy, int width, int height) const
{
    return { std::clamp(x0 - dx, 0, width), std::clamp(y0 - dy, 0, height), std::clamp(x1 + dx, 0, width),
        std::clamp(y1 + dy, 0, height) };
}

Pipelines::Pipelines()
{
    auto& f = gl();
    m_blit = program(blit_vs, blit_fs, "blit");
    m_rrect = program(rrect_vs, rrect_fs, "rrect");
    m_shape = program(shape_vs, shape_fs, "shape");
    m_blur = program(blur_vs, blur_fs, "blur");
    f.glGenVertexArrays(1, &m_vao);
    f.glGenBuffers(1, &m_vbo);
    f.glGenSamplers(1, &m_sampler);
    // Clamping keeps blur taps and edge texels from wrapping to the opposite side. Linear
    // filtering lets one blur tap blend neighbouring texels.
    f.glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f.glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f.glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    f.glSamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f.glSamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

Pipelines::~Pipelines()
{
    auto& f = gl();
    f.glDeleteProgram(m_blit);
    f.glDeleteProgram(m_rrect);
    f.glDeleteProgram(m_shape);
    f.glDeleteProgram(m_blur);
    f.glDeleteVertexArrays(1, &m_vao);
    f.glDeleteBuffers(1, &m_vbo);
    f.glDeleteSamplers(1, &m_sampler);
}

// Scissor off and all channels writable, so the whole target is cleared whatever the last draw
// left.
void Pipelines::clear(const Target& target, float r, float g, float b, float a)
{
    auto& f = gl();
    f.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    f.glViewport(0, 0, target.width, target.height);
    f.glDisable(GL_SCISSOR_TEST);
    f.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    f.glClearColor(r, g, b, a);
    f.glClear(GL_COLOR_BUFFER_BIT);
}

void Pipelines::begin(const Target& target, GLuint program_id, Blend blend, const std::optional<PixelBox>& within)
{
    auto& f = gl();
    f.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    f.glViewport(0, 0, target.width, target.height);
    if (within) {
        // Window rows count from the framebuffer's first row, which is the
        // first row kept in the texture.
        f.glEnable(GL_SCISSOR_TEST);
        // An inverted box gives a zero-sized scissor, which draws nothing.
        f.glScissor(within->x0, within->y0, std::max(within->x1 - within->x0, 0),
            std::max(within->y1 - within->y0, 0));
    } else {
        f.glDisable(GL_SCISSOR_TEST);
    }
    f.glUseProgram(program_id);
    if (const GLint flip = f.glGetUniformLocation(program_id, "flip"); flip >= 0)
        f.glUniform1f(flip, target.top_first ? -1.0f : 1.0f);
    f.glBindVertexArray(m_vao);
    f.glDisable(GL_DEPTH_TEST);
    f.glDisable(GL_CULL_FACE);
    switch (blend) {
    case Blend::Over:
        f.glEnable(GL_BLEND);
        f.glBlendEquation(GL_FUNC_ADD);
        // Premultiplied source over: the target keeps (1 - source alpha) of its colour.
        f.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case Blend::Add:
        f.glEnable(GL_BLEND);
        f.glBlendEquation(GL_FUNC_ADD);
        f.glBlendFunc(GL_ONE, GL_ONE);
        break;
    case Blend::Replace:
        f.glDisable(GL_BLEND);
        break;
    }
}

void Pipelines::upload(const void* data, std::size_t bytes)
{
    auto& f = gl();
    f.glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // Each upload reallocates the buffer with the new data, so only the latest draw's vertices are
    // in it.
    f.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

void Pipelines::blit(const Target& target, std::span<const BlitVertex> vertices, GLuint texture, Blend blend,
    const std::optional<PixelBox>& within)
{
    if (vertices.empty())
        return;
    auto& f = gl();
    begin(target, m_blit, blend, within);
    upload(vertices.data(), vertices.size_bytes());
    attributes({ { 0, 2, offsetof(BlitVertex, pos) }, { 1, 2, offsetof(BlitVertex, uv) },
                   { 2, 4, offsetof(BlitVertex, tint) } },
        sizeof(BlitVertex));
    f.glActiveTexture(GL_TEXTURE0);
    f.glBindTexture(GL_TEXTURE_2D, texture);
    // The sampler bound to unit 0 overrides the texture's own wrap and filter settings.
    f.glBindSampler(0, m_sampler);
    f.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

void Pipelines::rrect(const Target& target, std::span<const RrectVertex> vertices)
{
    if (vertices.empty())
        return;
    // Rounded rectangles and shapes always blend over, with no scissor.
    begin(target, m_rrect, Blend::Over);
    upload(vertices.data(), vertices.size_bytes());
    attributes({ { 0, 2, offsetof(RrectVertex, pos) }, { 1, 2, offsetof(RrectVertex, local) },
                   { 2, 2, offsetof(RrectVertex, half) }, { 3, 1, offsetof(RrectVertex, radius) },
                   { 4, 4, offsetof(RrectVertex, color) } },
        sizeof(RrectVertex));
    gl().glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

void Pipelines::shape(const Target& target, std::span<const ShapeVertex> vertices)
{
    if (vertices.empty())
        return;
    begin(target, m_shape, Blend::Over);
    upload(vertices.data(), vertices.size_bytes());
    attributes({ { 0, 2, offsetof(ShapeVertex, pos) }, { 1, 2, offsetof(ShapeVertex, local) },
                   { 2, 2, offsetof(ShapeVertex, half) }, { 3, 3, offsetof(ShapeVertex, params) },
                   { 4, 4, offsetof(ShapeVertex, fill) }, { 5, 4, offsetof(ShapeVertex, stroke) } },
        sizeof(ShapeVertex));
    gl().glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

void Pipelines::blur(const Target& target, GLuint source, float dir_x, float dir_y, float sigma,
    const PixelBox& within)
{
    auto& f = gl();
    // The target is cleared first because Replace with a scissor writes only inside the box, and
    // the area outside must read as transparent.
    clear(target, 0, 0, 0, 0);
    begin(target, m_blur, Blend::Replace, within);
    attributes({}, 0);
    // Example: sigma 4 gives a step of 1 texel, so the 12 taps on each side reach 12 texels, which
    // is 3 sigma.
    const float step = 3 * sigma / blur_taps;
    std::array<float, blur_taps + 1> weights {};
    float total = 0;
    for (int i = 0; i <= blur_taps; ++i) {
        const float x = static_cast<float>(i) * step;
        weights[static_cast<std::size_t>(i)] = std::exp(-0.5f * x * x / (sigma * sigma));
        // Every weight except the centre's is used on both sides, so it counts twice. Dividing by
        // the total makes all 25 weights add up to one, which keeps brightness.
        total += i == 0 ? weights[0] : 2 * weights[static_cast<std::size_t>(i)];
    }
    for (float& weight : weights)
        weight /= total;
    // begin made m_blur current, so these uniforms go to it.
    f.glUniform2f(f.glGetUniformLocation(m_blur, "dir"), dir_x, dir_y);
    f.glUniform1f(f.glGetUniformLocation(m_blur, "step"), step);
    f.glUniform1fv(f.glGetUniformLocation(m_blur, "weights"), blur_taps + 1, weights.data());
    f.glActiveTexture(GL_TEXTURE0);
    f.glBindTexture(GL_TEXTURE_2D, source);
    f.glBindSampler(0, m_sampler);
    f.glDrawArrays(GL_TRIANGLES, 0, 3);
}

}
