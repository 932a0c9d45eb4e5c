#include "windows.hpp"

#include "kelvra/base/log.hpp"

#include <QExposeEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSurfaceFormat>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>
#include <xcb/xcb.h>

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

// The renderer never activates itself over the console (its windows only
// show pictures): no window of it takes the keyboard focus. On X11 without
// this, showing a window hands it the focus and the operator's keys go to
// the audience screen.
constexpr Qt::WindowFlags never_focused = Qt::WindowDoesNotAcceptFocus;
constexpr Qt::WindowFlags pinned_flags
    = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | never_focused;

// The X11 window behind a toolkit window, with the root of its screen.
struct X11Window {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_window_t root = 0;
};

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// None off the main thread (the toolkit's connection is the main thread's)
// or when the toolkit does not run on X11.
std::optional<X11Window> x11_window(QWindow& window)
{
    auto* app = qGuiApp;
    if (!app || QThread::currentThread() != app->thread())
        return std::nullopt;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return std::nullopt;
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    if (!geometry)
        return std::nullopt;
    return X11Window { c, id, geometry->root };
}

std::optional<X11Window> x11_window_or_log(QWindow& window)
{
    auto x11 = x11_window(window);
    if (!x11)
        base::log("[window] error: no X11 window stands behind the toolkit window; left as it is");
    return x11;
}

std::vector<xcb_atom_t> atoms(xcb_connection_t* c, std::initializer_list<const char*> names)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const char* name : names)
        cookies.push_back(xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
    std::vector<xcb_atom_t> out;
    for (const auto cookie : cookies) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
        out.push_back(reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE));
    }
    return out;
}

// A request to the window manager about a mapped window (EWMH).
void send_to_window_manager(const X11Window& x, xcb_atom_t type, std::initializer_list<std::uint32_t> data)
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = x.window;
    event.type = type;
    std::size_t i = 0;
    for (const std::uint32_t value : data)
        event.data.data32[i++] = value;
    xcb_send_event(x.connection, 0, x.root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, reinterpret_cast<const char*>(&event));
}

std::uint32_t current_desktop(const X11Window& x, xcb_atom_t current_desktop_atom)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(x.connection,
        xcb_get_property(x.connection, 0, x.root, current_desktop_atom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

// The window on every desktop (sticky), out of the task bar and the pager,
// or back to an ordinary window on the current desktop. A window not yet
// mapped carries the hints as properties, which the toolkit keeps when it
// maps it; a mapped one asks the window manager.
void set_everywhere(const X11Window& x, bool mapped, bool on)
{
    const auto a = atoms(x.connection,
        { "_NET_WM_STATE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
            "_NET_WM_DESKTOP", "_NET_CURRENT_DESKTOP" });
    const xcb_atom_t state = a[0], desktop = a[4];
    const std::vector<xcb_atom_t> hints = { a[1], a[2], a[3] };
    const std::uint32_t on_desktop = on ? 0xFFFFFFFFu : current_desktop(x, a[5]);
    constexpr std::uint32_t from_application = 1;
    if (mapped) {
        send_to_window_manager(x, state, { on ? 1u : 0u, hints[0], hints[1], from_application });
        send_to_window_manager(x, state, { on ? 1u : 0u, hints[2], 0, from_application });
        send_to_window_manager(x, desktop, { on_desktop, from_application });
        return;
    }
    std::vector<xcb_atom_t> states;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x.connection, xcb_get_property(x.connection, 0, x.window, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        states.assign(held, held + xcb_get_property_value_length(reply.get()) / 4);
    }
    for (const xcb_atom_t hint : hints) {
        std::erase(states, hint);
        if (on)
            states.push_back(hint);
    }
    xcb_change_property(x.connection, XCB_PROP_MODE_REPLACE, x.window, state, XCB_ATOM_ATOM, 32,
        static_cast<std::uint32_t>(states.size()), states.data());
    xcb_change_property(x.connection, XCB_PROP_MODE_REPLACE, x.window, desktop, XCB_ATOM_CARDINAL, 32, 1, &on_desktop);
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
        setFlags(Qt::Window | never_focused | (onscreen ? Qt::WindowStaysOnTopHint : Qt::WindowStaysOnBottomHint));
        resize(960, 540);
        break;
    }
    case OpenPlacement::Case::FillDisplay:
        // The toolkit makes the X11 window again at the next show when the
        // stays-on-top hint changes in between, losing the pinning hints:
        // the hint is set before the window is made.
        setFlags(pinned_flags);
        setScreen(placement.screen);
        create();
        pin(placement.screen->geometry());
        break;
    case OpenPlacement::Case::CenterOnDisplay: {
        setFlags(pinned_flags);
        setScreen(placement.screen);
        create();
        const QRect g = placement.screen->geometry();
        pin({ g.x() + (g.width() - placement.width) / 2, g.y() + (g.height() - placement.height) / 2, placement.width,
            placement.height });
        break;
    }
    }
    show();
    // Without a window manager the stays-below hint is not honoured and a
    // window shown last lies over the others: it is put below them itself.
    if (placement.kind == OpenPlacement::Case::Unpinned && !(flags() & Qt::WindowStaysOnTopHint))
        lower();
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

void OutputWindow::pin(const QRect& frame)
{
    const auto x11 = x11_window_or_log(*this);
    if (!x11)
        return;
    setFlags((flags() | pinned_flags) & ~Qt::WindowStaysOnBottomHint);
    set_everywhere(*x11, isVisible(), true);
    setGeometry(frame);
    // The toolkit skips a frame it believes the window has already; the
    // server's may differ when something moved the window meanwhile.
    const double ratio = devicePixelRatio() > 0 ? devicePixelRatio() : 1.0;
    const std::uint32_t values[] = { static_cast<std::uint32_t>(std::lround(frame.x() * ratio)),
        static_cast<std::uint32_t>(std::lround(frame.y() * ratio)),
        static_cast<std::uint32_t>(std::lround(frame.width() * ratio)),
        static_cast<std::uint32_t>(std::lround(frame.height() * ratio)) };
    xcb_configure_window(x11->connection, x11->window,
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    raise();
    xcb_flush(x11->connection);
}

void OutputWindow::set_pinned(bool pinned)
{
    const auto x11 = x11_window_or_log(*this);
    if (!x11)
        return;
    setFlag(Qt::WindowStaysOnTopHint, pinned);
    set_everywhere(*x11, isVisible(), pinned);
    if (pinned)
        raise();
    xcb_flush(x11->connection);
}

std::optional<displays::Frame> OutputWindow::current_frame()
{
    const auto x11 = x11_window(*this);
    if (!x11)
        return std::nullopt;
    xcb_connection_t* c = x11->connection;
    const auto geometry_cookie = xcb_get_geometry(c, x11->window);
    const auto origin_cookie = xcb_translate_coordinates(c, x11->window, x11->root, 0, 0);
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometry_cookie, nullptr));
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, origin_cookie, nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    // The server counts device pixels; frames are in the toolkit's logical ones.
    const double ratio = devicePixelRatio() > 0 ? devicePixelRatio() : 1.0;
    return displays::Frame { origin->dst_x / ratio, origin->dst_y / ratio, geometry->width / ratio,
        geometry->height / ratio };
}

std::optional<std::string> OutputWindow::keep_on(const QRect& display, displays::RepinCount& count,
    std::string_view surface, std::string_view display_id)
{
    const auto frame = current_frame();
    if (!frame) {
        count = {};
        return std::nullopt;
    }
    const displays::Frame wanted { static_cast<double>(display.x()), static_cast<double>(display.y()),
        static_cast<double>(display.width()), static_cast<double>(display.height()) };
    displays::Drift drift = displays::check_drift(count, surface, display_id, *frame, wanted);
    if (drift.repin)
        pin(display);
    return std::move(drift.line);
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
    // An empty window draws nothing, so its clock is left as it was.
    if (width() > 0 && height() > 0)
        m_clock = FrameClock(FrameClock::period_of(refresh_millihertz(screen())));
    if (on_event)
        on_event(*this, QEvent::Resize);
}

}
