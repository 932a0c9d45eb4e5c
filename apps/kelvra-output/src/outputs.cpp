/*
 * Drives the output windows' OpenGL drawing for App. start makes the shared context, the audience
 * window, the compositor and the media engine, then places the stage window. window_event routes
 * each window's events, and update requests become redraw. redraw acquires a drawable, renders,
 * presents, records the swap with glass and reports audience presents to the console.
 * output_retries re-requests updates, at most once per retry_interval, for windows that had no
 * drawable but still need drawing.
 */
#include "app.hpp"
#include "displays.hpp"
#include "glass.hpp"

#include "kelvra/render/text_layout.hpp"

namespace kelvra::output {

namespace {

using namespace std::chrono_literals;

constexpr auto retry_interval = 16ms;

void APIENTRY gl_error(GLenum, GLenum, GLuint, GLenum, GLsizei length, const GLchar* message, const void*)
{
    // A negative length is taken as a NUL-terminated message.
    log("[gpu] error: uncaptured: {}", length < 0 ? std::string(message) : std::string(message, static_cast<std::size_t>(length)));
}

// The driver's errors are written and otherwise ignored: drawing goes on.
// Drivers without the debug output leave them unseen.
void report_gl_errors(QOpenGLContext& context)
{
    using Callback = void(APIENTRY*)(GLDEBUGPROC, const void*);
    using Control = void(APIENTRY*)(GLenum, GLenum, GLenum, GLsizei, const GLuint*, GLboolean);
    // Looked up at run time, and both must exist or nothing is set up.
    const auto callback = reinterpret_cast<Callback>(context.getProcAddress("glDebugMessageCallback"));
    const auto control = reinterpret_cast<Control>(context.getProcAddress("glDebugMessageControl"));
    if (!callback || !control)
        return;
    // All messages are switched off first, then error-type ones of every source and severity are
    // switched back on, so only errors reach gl_error.
    control(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    control(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    callback(gl_error, nullptr);
    context.functions()->glEnable(GL_DEBUG_OUTPUT);
}

// The format of the windows' framebuffers, by its channel sizes.
std::string format_name(const QSurfaceFormat& format)
{
    // Example: 8-bit RGB with an unset alpha size of -1 prints R8G8B8A0.
    return fmt::format("R{}G{}B{}A{}", format.redBufferSize(), format.greenBufferSize(), format.blueBufferSize(),
        std::max(0, format.alphaBufferSize()));
}

}

void WindowDeleter::operator()(OutputWindow* window) const
{
    // Cleared first so events still queued for the window no longer reach App. deleteLater leaves
    // the actual delete to the event loop.
    window->on_event = nullptr;
    window->hide();
    window->deleteLater();
}

WindowPtr& App::window(render::Surface surface)
{
    // Any surface other than Audience maps to the stage window.
    return surface == render::Surface::Audience ? audience_window_ : stage_window_;
}

void App::redraw_outputs()
{
    for (auto* w : { &audience_window_, &stage_window_ })
        if (*w)
            (*w)->requestUpdate();
}

void App::use_gpu()
{
    // Before start there is no context, and this does nothing.
    if (gpu_)
        gpu_->make_current();
}

std::unique_ptr<render::Compositor> App::make_compositor() const
{
    render::CompositorOptions options;
    options.readback_timeout = settings_.readback_timeout;
    return std::make_unique<render::Compositor>(assets_, render::TextLayout::with_builtin_fonts(), options);
}

render::CueOffer App::cue_offer(render::Instant when)
{
    // With no engine or no video cue, the offer is empty.
    if (!media_engine_ || !media_engine_->has_video_cue())
        return {};
    const auto frame = media_engine_->video_frame(when);
    if (!frame)
        return { render::CueOffer::Case::NoNewFrame, {} };
    return { render::CueOffer::Case::Frame,
        { frame->texture, static_cast<std::uint32_t>(frame->width), static_cast<std::uint32_t>(frame->height) } };
}

void App::resumed(EventLoop& loop)
{
    // An existing context means start already ran, so a second resume does nothing.
    if (gpu_)
        return;
    // On failure the loop is told to exit, and run still calls loop_exiting.
    if (auto started = start(); !started) {
        log("[main] error: cannot start output: {}", started.error());
        loop.exit();
        return;
    }
    drain(loop);
}

std::expected<void, std::string> App::start()
{
    display_list_ = displays::list();
    const auto [audience, stage] = displays::reconcile(assignment_, infos(display_list_));

    // One OpenGL context serves every window; unlike a window's surface it
    // needs no window to exist first.
    auto gpu = Gpu::create();
    if (!gpu)
        return std::unexpected(gpu.error());
    gpu_ = std::move(*gpu);
    log("[gpu] adapter: {} ({})", gpu_->renderer(), "OpenGL");
    report_gl_errors(gpu_->context());
    log("[gpu] surface format {}", format_name(gpu_->context().format()));
    audience_window_ = open_output(render::Surface::Audience, audience);
    keep_awake_ = std::make_unique<KeepAwake>();

    // The shared context is made current before the compositor creates its GL resources.
    use_gpu();
    compositor_ = make_compositor();
    compositor_->set_themes(themes_);
    compositor_->set_logo(logo_);
    // on_air_ must be set by now, since it is dereferenced unchecked.
    compositor_->set_state(*on_air_, Clock::now());
    audience_window_->requestUpdate();

    // The players draw in the shared context, so the engine starts here, after the compositor, and
    // replays the media commands queued before it.
    start_media();
    log("[main] gpu ready {} after start", ipc::describe(Clock::now() - started_));
    // The stage window is placed only after the audience path is fully ready.
    place(render::Surface::Stage, stage);
    reply(ipc::from_renderer::Displays { infos(display_list_) });
    return {};
}

void App::window_event(Target target, OutputWindow& w, QEvent::Type type)
{
    const bool output = target.kind == Target::Kind::Output;
    const render::Surface surface = surface_of(target.output);
    switch (type) {
    case QEvent::Resize:
        // The frame clock starts again with the new size (the window does
        // that); the picture is drawn anew at once.
        w.requestUpdate();
        break;
    case QEvent::Move:
        if (output) {
            // The position is logged in device pixels, so x 960 at ratio 2 logs 1920.
            const qreal ratio = w.devicePixelRatio();
            log("[window] {} moved to ({}, {})", surface_name(surface), static_cast<int>(w.x() * ratio),
                static_cast<int>(w.y() * ratio));
        }
        break;
    // Only logged: the window stays open.
    case QEvent::Close:
        log("[window] {}: close ignored", to_string(target));
        break;
    case QEvent::Expose:
        if (output)
            log("[window] {} occluded={}", surface_name(surface), w.occluded());
        // An occluded window is not drawn until an expose shows it again.
        if (!w.occluded())
            w.requestUpdate();
        break;
    case QEvent::UpdateRequest:
        // Update requests before start are dropped, since there is nothing to draw with.
        if (!gpu_)
            break;
        if (output)
            redraw(surface);
        else
            redraw_identify(target.index);
        break;
    default:
        break;
    }
}

void App::redraw(render::Surface surface)
{
    OutputWindow* w = window(surface).get();
    if (!compositor_ || !w)
        return;
    const auto redraw_at = Clock::now();
    switch (w->acquire()) {
    case Acquired::NoDrawable:
        // The compositor is still ticked so its state advances while hidden. The log line appears
        // once per hidden spell, and output_retries paces the retries.
        use_gpu();
        compositor_->tick(redraw_at);
        if (!no_drawable_[slot(surface)]) {
            no_drawable_[slot(surface)] = true;
            log("[window] {}: no drawable (hidden); timer-paced retries", surface_name(surface));
        }
        break;
    case Acquired::Retry:
        w->requestUpdate();
        break;
    case Acquired::Frame: {
        const auto present_at = Clock::now();
        // The frame clock predicts when this frame reaches the glass.
        const auto on_screen_at = w->frame_clock().note_present(present_at);
        const render::Target target = w->target();
        // Taken before rendering, so the perf report below matches what this frame was offered.
        const bool cue_asked = surface == render::Surface::Audience && media_engine_ && media_engine_->has_video_cue();
        if (surface == render::Surface::Audience) {
            // Video is aimed at the refresh on which the frame shows.
            compositor_->set_video_cue(cue_offer(on_screen_at));
            compositor_->render_live(surface, target, on_screen_at);
        } else {
            compositor_->render_stage(target, redraw_at);
        }
        w->present();
        // The clock reading after the swap returned is the on-glass moment glass records.
        glass::note_swapped(w->winId(), Clock::now());
        if (no_drawable_[slot(surface)]) {
            no_drawable_[slot(surface)] = false;
            log("[window] {}: drawing again", surface_name(surface));
        }
        const bool again = compositor_->needs_redraw(surface, redraw_at);
        // Another update is requested at once while the compositor still has changes to show.
        if (again)
            w->requestUpdate();
        if (surface == render::Surface::Audience) {
            // Exchanged out so each revision's Presented reply is sent once, and only after an
            // audience present.
            const auto revision = std::exchange(presented_pending_, std::nullopt);
            if (perf_.enabled()) {
                const auto shown = cue_asked ? media_engine_->video_shown() : compositor_->background_video_shown();
                perf_.presented(present_at, compositor_->audience_shows(), cue_asked, again, shown);
            }
            if (revision)
                reply(ipc::from_renderer::Presented { *revision });
        }
        break;
    }
    }
    // Made current again before previews are read back.
    use_gpu();
    for (const auto& [owed, width] : compositor_->owed_previews())
        send_preview(kind_of(owed), width);
}

Clock::time_point App::output_retries(Clock::time_point now, Clock::time_point wake_at)
{
    if (!compositor_)
        return wake_at;
    std::vector<OutputWindow*> due;
    // With no audience window, the stage window is checked first.
    const render::Surface first = audience_window_ ? render::Surface::Audience : render::Surface::Stage;
    if (OutputWindow* w = window(first).get(); w && no_drawable_[slot(first)]) {
        // A console waiting for a Presented reply forces a retry even with nothing to redraw,
        // unless the window is occluded.
        const bool owes_presented = first == render::Surface::Audience && presented_pending_ && !w->occluded();
        if (compositor_->needs_redraw(first, now) || owes_presented)
            due.push_back(w);
    }
    // The stage is checked here only when both windows exist, so it is never added twice.
    if (audience_window_ && stage_window_ && no_drawable_[slot(render::Surface::Stage)]
        && compositor_->needs_redraw(render::Surface::Stage, now))
        due.push_back(stage_window_.get());
    if (due.empty())
        return wake_at;
    // Throttle example: with retry_at_ at 116 ms, a wake at 110 ms requests nothing but still
    // returns a wake time no later than 116 ms.
    if (now >= retry_at_) {
        for (OutputWindow* w : due)
            w->requestUpdate();
        retry_at_ = now + retry_interval;
    }
    return std::min(wake_at, retry_at_);
}

}
