/*
 * Sets up OpenGL for the render tests and checks what they draw. use_gl makes one Qt application
 * and one current OpenGL 3.3 core context on its first call, and later calls only assert that it
 * worked. read copies a texture's pixels into a QImage, which at and near then inspect. keep saves
 * that image when KELVRA_TEST_OUT names a folder.
 */
#include "gl_fixture.hpp"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace kelvra::render::testing {

namespace fs = std::filesystem;

void use_gl()
{
    // Built once by the first call. If the context cannot be created or made current, null is
    // kept, so every later call fails the same assertion.
    static QOpenGLContext* context = [] {
        // Qt wants a private runtime folder; tests make their own.
        std::string runtime = (fs::temp_directory_path() / "kelvra-render-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place. If it fails, XDG_RUNTIME_DIR is left as
        // it was.
        if (::mkdtemp(runtime.data()))
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // These are static because QGuiApplication needs argc and argv to stay valid for as long
        // as it lives.
        static int argc = 1;
        static char name[] = "render_tests";
        static char* argv[] = { name, nullptr };
        new QGuiApplication(argc, argv);
        QSurfaceFormat format;
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        auto* surface = new QOffscreenSurface;
        surface->setFormat(format);
        surface->create();
        auto* ctx = new QOpenGLContext;
        ctx->setFormat(format);
        if (!ctx->create() || !ctx->makeCurrent(surface))
            return static_cast<QOpenGLContext*>(nullptr);
        return ctx;
    }();
    ASSERT_NE(context, nullptr) << "no OpenGL 3.3 context";
}

TextLayout& shared_text()
{
    static TextLayout text = new_text();
    return text;
}

TextLayout new_text()
{
    return TextLayout::with_builtin_fonts();
}

QImage read(const Tex& tex)
{
    QImage image(tex.width(), tex.height(), QImage::Format_RGBA8888_Premultiplied);
    auto& f = gl();
    f.glBindFramebuffer(GL_READ_FRAMEBUFFER, tex.framebuffer());
    // An RGBA row is width × 4 bytes, which is always a multiple of 4, so each row fills its scan
    // line exactly.
    f.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Framebuffer row y goes to image row y, one read per row, with no flip.
    for (int y = 0; y < tex.height(); ++y)
        f.glReadPixels(0, y, tex.width(), 1, GL_RGBA, GL_UNSIGNED_BYTE, image.scanLine(y));
    return image;
}

Rgba at(const QImage& image, int x, int y)
{
    // Pixels are four bytes in R, G, B, A order. x and y must lie inside the image; nothing checks
    // them.
    const uchar* p = image.constScanLine(y) + x * 4;
    return { p[0], p[1], p[2], p[3] };
}

bool near(Rgba a, Rgba b, int t)
{
    // Each channel may differ by up to t, inclusive. With t = 3, 10 and 13 match, but 10 and 14 do
    // not.
    return std::abs(a.r - b.r) <= t && std::abs(a.g - b.g) <= t && std::abs(a.b - b.b) <= t
        && std::abs(a.a - b.a) <= t;
}

void keep(const QImage& image, const std::string& name)
{
    const char* out = std::getenv("KELVRA_TEST_OUT");
    if (!out)
        return;
    fs::create_directories(out);
    image.save(QString::fromStdString((fs::path(out) / (name + ".png")).string()));
}

fs::path temp_folder()
{
    std::string path = (fs::temp_directory_path() / "kelvra-render-test-XXXXXX").string();
    // Each call makes a new, uniquely named folder. It throws if the folder cannot be made.
    if (!::mkdtemp(path.data()))
        throw std::runtime_error("mkdtemp");
    return path;
}

}
