#pragma once

#include "displays.hpp"
#include "frame_clock.hpp"

#include "kelvra/render/gl.hpp"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QWindow>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QScreen;

namespace kelvra::output {

// The one OpenGL 3.3 core context every output window and the compositor
// share, with an offscreen surface to make it current on when no window is.
class Gpu {
public:
    static std::expected<std::unique_ptr<Gpu>, std::string> create();

    // Makes the context current on the surface (the offscreen one by default).
    bool make_current(QSurface* surface = nullptr);
    QOpenGLContext& context() { return m_context; }
    // The driver's renderer text (llvmpipe is accepted: it is only logged).
    const std::string& renderer() const { return m_renderer; }

private:
    Gpu() = default;

    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    std::string m_renderer;
};

// How a new window is placed.
struct OpenPlacement {
    enum class Case { Unpinned, FillDisplay, CenterOnDisplay };
    Case kind { Case::Unpinned };
    QScreen* screen { nullptr };
    int width { 0 }; // CenterOnDisplay, in points
    int height { 0 };
};

enum class Acquired { Frame, NoDrawable, Retry };

// One output's window: frameless and full screen on its display, kept above
// other windows, or an ordinary window kept below them when it has none.
// Pinning speaks to the X11 window manager (EWMH hints); a window with no X11
// window behind it is left as it is and that is logged.
class OutputWindow : public QWindow {
public:
    OutputWindow(Gpu& gpu, const std::string& title, const OpenPlacement& placement,
        std::optional<std::string> display);

    // Makes the window's surface current; no drawable while it is not exposed.
    Acquired acquire();
    // The window's framebuffer, rows bottom first as a window's are.
    render::Target target() const;
    void present();
    // Ignores mouse input (identify panels).
    void click_through();
    // Pins the window over the frame: frameless, above other windows, on
    // every desktop, out of the task bar and pager.
    void pin(const QRect& frame);
    // Drops the window to the normal level on the current desktop, or lifts
    // it above other windows on every desktop again; the frame stays.
    void set_pinned(bool pinned);
    // The window's frame as the X server has it now (what a window manager
    // or a user may have changed); none without an X11 window.
    std::optional<displays::Frame> current_frame();
    // The once-a-second look at a pinned window: pins it over the display's
    // frame again when something moved it (displays::check_drift decides).
    // Returns the line to log, from its tag on.
    std::optional<std::string> keep_on(const QRect& display, displays::RepinCount& count, std::string_view surface,
        std::string_view display_id);

    const std::optional<std::string>& display() const { return m_display; }
    bool occluded() const { return m_occluded; }
    FrameClock& frame_clock() { return m_clock; }

    // Called for redraw requests (UpdateRequest), resizes, moves, changes of
    // exposure (Expose: see occluded()) and close requests. A window that is
    // exposed again without a change asks for a redraw itself.
    std::function<void(OutputWindow&, QEvent::Type)> on_event;

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    Gpu& m_gpu;
    std::optional<std::string> m_display;
    bool m_occluded { false };
    FrameClock m_clock;
};

}
