#include "windows.hpp"

#include <QExposeEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSurfaceFormat>

#include <cstdlib>

namespace kelvra::output {

namespace {

QSurfaceFormat core_format()
{
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSwapInterval(1);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

std::optional<double> refresh_millihertz(QScreen* screen)
{
    if (!screen || !(screen->refreshRate() > 0))
        return std::nullopt;
    return screen->refreshRate() * 1000.0;
}

}

std::expected<std::unique_ptr<Gpu>, std::string> Gpu::create()
{
    std::unique_ptr<Gpu> gpu(new Gpu);
    gpu->m_surface.setFormat(core_format());
    gpu->m_surface.create();
    gpu->m_context.setFormat(core_format());
    if (!gpu->m_context.create())
        return std::unexpected("device: no OpenGL 3.3 core context");
    if (!gpu->m_context.makeCurrent(&gpu->m_surface))
        return std::unexpected("device: the OpenGL context cannot be made current");
    const auto* text = reinterpret_cast<const char*>(gpu->m_context.functions()->glGetString(GL_RENDERER));
    gpu->m_renderer = text ? text : "unknown";
    return gpu;
}

bool Gpu::make_current(QSurface* surface)
{
    return m_context.makeCurrent(surface ? surface : &m_surface);
}

OutputWindow::OutputWindow(Gpu& gpu, const std::string& title, const OpenPlacement& placement,
    std::optional<std::string> display)
    : m_gpu(gpu)
    , m_display(std::move(display))
    , m_clock(FrameClock::period_of(refresh_millihertz(placement.screen)))
{
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(core_format());
    setTitle(QString::fromStdString(title));
    switch (placement.kind) {
    case OpenPlacement::Case::Unpinned: {
        const bool onscreen = std::getenv("KELVRA_DEBUG_ONSCREEN") != nullptr;
        setFlags(Qt::Window | (onscreen ? Qt::WindowStaysOnTopHint : Qt::WindowStaysOnBottomHint));
        resize(960, 540);
        break;
    }
    case OpenPlacement::Case::FillDisplay:
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setScreen(placement.screen);
        setGeometry(placement.screen->geometry());
        break;
    case OpenPlacement::Case::CenterOnDisplay: {
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setScreen(placement.screen);
        const QRect g = placement.screen->geometry();
        setGeometry(g.x() + (g.width() - placement.width) / 2, g.y() + (g.height() - placement.height) / 2,
            placement.width, placement.height);
        break;
    }
    }
    show();
    requestActivate();
}

Acquired OutputWindow::acquire()
{
    if (!isExposed())
        return Acquired::NoDrawable;
    if (!m_gpu.make_current(this))
        return Acquired::Retry;
    return Acquired::Frame;
}

render::Target OutputWindow::target() const
{
    const qreal ratio = devicePixelRatio();
    return { m_gpu.context().defaultFramebufferObject(), std::max(1, static_cast<int>(width() * ratio)),
        std::max(1, static_cast<int>(height() * ratio)), false };
}

void OutputWindow::present()
{
    m_gpu.context().swapBuffers(this);
}

void OutputWindow::click_through()
{
    setFlag(Qt::WindowTransparentForInput, true);
}

void OutputWindow::set_pinned(bool pinned)
{
    setFlag(Qt::WindowStaysOnTopHint, pinned);
}

bool OutputWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::UpdateRequest:
    case QEvent::Close:
        if (on_event)
            on_event(*this, event->type());
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return true;
    default:
        return QWindow::event(event);
    }
}

void OutputWindow::exposeEvent(QExposeEvent*)
{
    const bool occluded = !isExposed();
    if (occluded == m_occluded) {
        // X11 asks for the picture again whenever part of it was covered.
        if (!occluded)
            requestUpdate();
        return;
    }
    m_occluded = occluded;
    if (on_event)
        on_event(*this, QEvent::Expose);
}

void OutputWindow::moveEvent(QMoveEvent*)
{
    if (on_event)
        on_event(*this, QEvent::Move);
}

void OutputWindow::resizeEvent(QResizeEvent*)
{
    m_clock = FrameClock(FrameClock::period_of(refresh_millihertz(screen())));
    if (on_event)
        on_event(*this, QEvent::Resize);
}

}
