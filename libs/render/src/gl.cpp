/*
 * Gives the render code its OpenGL entry points and an offscreen target. gl() returns the function
 * table of the Qt context current on the calling thread, and Tex owns an RGBA8 texture together
 * with a framebuffer that draws into it. Every call here needs a current context.
 */
#include "kelvra/render/gl.hpp"

#include "kelvra/base/log.hpp"

#include <QOpenGLContext>

namespace kelvra::render {

QOpenGLExtraFunctions& gl()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        base::fatal("[render] no OpenGL context is current");
    return *context->extraFunctions();
}

Tex::Tex(int width, int height)
    : m_width(width)
    , m_height(height)
{
    auto& f = gl();
    f.glGenTextures(1, &m_texture);
    f.glBindTexture(GL_TEXTURE_2D, m_texture);
    f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // With only level 0, the texture is complete without mipmaps.
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    f.glGenFramebuffers(1, &m_framebuffer);
    f.glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
    f.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Tex& Tex::operator=(Tex&& other) noexcept
{
    // Swapping hands this object's old handles to other, whose destructor then deletes them.
    std::swap(m_texture, other.m_texture);
    std::swap(m_framebuffer, other.m_framebuffer);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    return *this;
}

Tex::~Tex()
{
    if (!m_texture)
        return;
    auto& f = gl();
    f.glDeleteFramebuffers(1, &m_framebuffer);
    f.glDeleteTextures(1, &m_texture);
}

}
