/*
 * Runs the renderer's side of a console session on the event loop. drain pulls the waiting server
 * inputs, handle sorts each message into a Batch, and apply then commits state, placement,
 * identify and preview requests in that order. Only the connection in conn_ with a live outbox_ is
 * served: Connected replaces it, and Closed drops it and starts the no-operator countdown.
 * about_to_wait runs the timed work on each wake, and each step can bring the returned wake time
 * forward. Preview requests wait briefly for a new state to reach the audience screen, then are
 * served at once or through a GPU readback that is collected later.
 */
#include "app.hpp"
#include "preview_requests.hpp"

#include "kelvra/base/debug_text.hpp"
#include "kelvra/base/overloaded.hpp"
#include "kelvra/model/builtin_themes.hpp"

#include <algorithm>

namespace kelvra::output {

namespace {

using namespace std::chrono_literals;

// How often the displays are looked at; it is also the longest the loop sleeps when nothing else
// is due.
constexpr auto display_poll_interval = 1s;
// How long the outputs stay pinned after the operator's connection closes.
constexpr auto no_operator_limit = 10s;
constexpr auto preview_wait = 100ms;
// The polling step used while a preview readback is still running.
constexpr auto readback_poll = 1ms;
constexpr std::uint32_t max_preview_width = 1920;

std::string describe_logo(const std::optional<std::string>& logo)
{
    // Gives Some(...) around the quoted path, or None when there is no logo.
    return logo ? "Some(" + base::debug_quoted(*logo) + ")" : "None";
}

// The moment --exit-after ends the loop; one beyond the clock's range is
// its last reading, so that no deadline of the loop wraps around.
std::optional<Clock::time_point> exit_deadline(
    Clock::time_point started, std::optional<std::chrono::seconds> exit_after)
{
    if (!exit_after)
        return std::nullopt;
    if (*exit_after >= Clock::time_point::max() - started)
        return Clock::time_point::max();
    return started + *exit_after;
}

}

render::Surface surface_of(ipc::OutputKind kind)
{
    // Any kind other than Audience maps to Stage; kind_of below is the inverse for the two
    // surfaces.
    return kind == ipc::OutputKind::Audience ? render::Surface::Audience : render::Surface::Stage;
}

ipc::OutputKind kind_of(render::Surface surface)
{
    return surface == render::Surface::Audience ? ipc::OutputKind::Audience : ipc::OutputKind::Stage;
}

std::string surface_name(render::Surface surface)
{
    return ipc::describe(kind_of(surface));
}

App::App(Args args, Settings settings, server::Inputs inputs, std::shared_ptr<server::SharedState> shared,
    perf::Perf perf)
    : assets_(std::move(args.assets))
    , audience_title_(std::move(args.audience_title))
    , stage_title_(std::move(args.stage_title))
    , exit_at_(exit_deadline(start_instant(), args.exit_after))
    , socket_(std::move(args.socket))
    , settings_(std::move(settings))
    , inputs_(std::move(inputs))
    , shared_(std::move(shared))
    , on_air_(std::make_shared<const show::OutputState>())
    , themes_(model::bundled_themes())
    , perf_(std::move(perf))
    , started_(start_instant())
    , operator_gone_since_(start_instant())
    , next_display_poll_(start_instant() + display_poll_interval)
{
}

void App::drain(EventLoop& loop)
{
    // What waits now, and no more: inputs that keep coming are left to the
    // next wake, so that the windows are drawn in between.
    std::vector<server::Input> inputs;
    // One call takes at most a full queue's worth of inputs.
    while (inputs.size() < server::input_queue_capacity) {
        auto input = inputs_.try_recv();
        if (!input)
            break;
        inputs.push_back(std::move(*input));
    }
    if (inputs.empty())
        return;
    // The GPU is made current only when there is work, because the handlers below can reach the
    // compositor.
    use_gpu();

    Batch batch;
    for (auto& input : inputs) {
        // Connected and Closed take effect at their place in the sequence, so a message after a
        // Connected in the same drain belongs to the new session.
        if (auto* connected_input = std::get_if<server::Connected>(&input)) {
            connected(std::move(*connected_input));
            continue;
        }
        if (const auto* closed_input = std::get_if<server::Closed>(&input)) {
            closed(*closed_input);
            continue;
        }
        auto& message = std::get<server::Message>(input);
        // Shutdown is honoured from any connection, even a superseded one, and returns at once, so
        // the batch gathered so far is not applied.
        if (std::holds_alternative<ipc::to_renderer::Shutdown>(message.msg)) {
            log("[main] shutdown requested by conn {}", message.conn);
            loop.exit();
            return;
        }
        // Once Closed has dropped the outbox, every message is ignored until the next Connected.
        if (!outbox_ || message.conn != conn_) {
            log("[ipc] conn {}: message from superseded session ignored", message.conn);
            continue;
        }
        handle(std::move(message.msg), batch);
    }
    apply(std::move(batch));
}

void App::connected(server::Connected input)
{
    log("[ipc] conn {}: session started; revision gate reset", input.conn);
    // The old session's outbox is released before the new one is taken.
    outbox_.reset();
    conn_ = input.conn;
    outbox_ = std::move(input.outbox);
    // A new session's revisions may start lower, so the gate starts over; without this, a
    // restarted console's first states would be skipped.
    revision_gate_.reset();
    // Stops the countdown that operator_check keeps.
    operator_gone_since_.reset();
    if (unpinned_) {
        unpinned_ = false;
        log("[window] operator back; pinning outputs again");
        pin_outputs();
    }
    // The new console first gets the display list, then the media state from media_connected.
    reply(ipc::from_renderer::Displays { infos(display_list_) });
    media_connected();
}

void App::closed(const server::Closed& input)
{
    // A close of an older connection leaves the current session alone.
    if (!outbox_ || input.conn != conn_) {
        log("[ipc] conn {}: {} (superseded session)", input.conn, input.reason);
        return;
    }
    outbox_.reset();
    // From now on operator_check counts toward no_operator_limit, while the outputs keep showing
    // the state on air.
    operator_gone_since_ = Clock::now();
    log("[ipc] conn {}: {}; keeping last frame", input.conn, input.reason);
}

void App::handle(ipc::ToRenderer message, Batch& batch)
{
    std::visit(base::overloaded {
                   [&](ipc::to_renderer::State& m) {
                       // Only revisions above the last accepted one pass: with the gate at 7,
                       // revisions 5 and 7 are skipped and 8 is taken. Within one batch the last
                       // accepted state wins.
                       if (revision_gate_ && m.state.revision <= *revision_gate_)
                           return;
                       revision_gate_ = m.state.revision;
                       batch.state = std::move(m.state);
                   },
                   [&](ipc::to_renderer::Assign& m) {
                       log("[displays] assignment {}", ipc::describe(m.assignment));
                       // The placement itself waits for apply, so several Assign messages in one
                       // batch place the outputs once.
                       assignment_ = std::move(m.assignment);
                       batch.placement = true;
                   },
                   [&](ipc::to_renderer::SetThemes& m) { set_themes(std::move(m.themes)); },
                   [&](ipc::to_renderer::SetLogo& m) {
                       log("[state] logo {}", describe_logo(m.path));
                       // Logo and themes take effect right away rather than through the batch.
                       logo_ = std::move(m.path);
                       if (compositor_)
                           compositor_->set_logo(logo_);
                       redraw_outputs();
                   },
                   [&](ipc::to_renderer::Identify& m) { batch.identify = m.on; },
                   [&](ipc::to_renderer::RequestPreview& m) {
                       // The width is capped at max_preview_width, so a request for 3840 becomes
                       // 1920.
                       batch.previews.emplace_back(m.output, std::min(m.width, max_preview_width));
                   },
                   [&](ipc::to_renderer::Ping& m) { reply(ipc::from_renderer::Pong { m.number }); },
                   [&](ipc::to_renderer::Media& m) { media_command(m.seq, m.command); },
                   [&](ipc::to_renderer::Hello&) {},
                   [&](ipc::to_renderer::Shutdown&) {},
               },
        message);
}

void App::set_themes(std::vector<model::Theme> themes)
{
    // The outputs draw every text with a style for the body text at hand.
    const auto kept_end = std::stable_partition(
        themes.begin(), themes.end(), [](const model::Theme& theme) { return theme.styles.contains(model::TextRole::Body); });
    // stable_partition keeps the order of the kept themes: of five themes with two lacking a Body
    // style, three remain in their order and two are reported.
    const auto dropped = static_cast<std::size_t>(themes.end() - kept_end);
    themes.erase(kept_end, themes.end());
    if (dropped > 0)
        log("[state] error: {} invalid themes dropped", dropped);
    log("[state] {} themes", themes.size());
    themes_ = std::move(themes);
    if (compositor_)
        compositor_->set_themes(themes_);
    redraw_outputs();
}

void App::apply(Batch batch)
{
    if (batch.state) {
        perf_.start_state_trace(batch.state->revision);
        // One copy of the state is kept, however long its texts: the
        // connection threads copy it for a new console themselves.
        auto state = std::make_shared<const show::OutputState>(std::move(*batch.state));
        {
            // Connection threads read shared_->state under this lock, and it points to the same
            // copy as on_air_.
            std::lock_guard guard(shared_->lock);
            shared_->state = state;
        }
        // Before a compositor exists, the state is only kept in on_air_ and shared_.
        if (compositor_) {
            const auto begun = Clock::now();
            compositor_->set_state(*state, begun);
            perf_.add_apply(Clock::now() - begun);
        }
        // Marks the revision as waiting to be shown; previews_due holds preview requests back
        // while it is set.
        presented_pending_ = state->revision;
        on_air_ = std::move(state);
        redraw_outputs();
    }
    // Placement, identify and previews follow the state, in this order.
    if (batch.placement)
        apply_placement();
    if (batch.identify)
        set_identify(*batch.identify);
    if (!batch.previews.empty()) {
        preview_requests_.insert(preview_requests_.end(), batch.previews.begin(), batch.previews.end());
        // Only the first request of a waiting group sets the time, so the wait in previews_due
        // counts from the oldest request.
        if (!preview_requested_at_)
            preview_requested_at_ = Clock::now();
    }
}

void App::reply(ipc::FromRenderer message)
{
    // With no session, the reply is dropped silently.
    if (!outbox_)
        return;
    const bool preview = std::holds_alternative<ipc::from_renderer::Preview>(message);
    // Only a full outbox counts as a drop. A dropped preview is just counted and reported at exit,
    // while any other dropped reply is logged each time.
    if (outbox_->try_send(std::move(message)) != ipc::SendResult::Full)
        return;
    if (preview)
        ++previews_dropped_;
    else
        log("[ipc] conn {}: operator not reading; reply dropped", conn_);
}

void App::send_preview(ipc::OutputKind kind, std::uint32_t width)
{
    if (!compositor_)
        return;
    use_gpu();
    const render::Surface surface = surface_of(kind);
    // The preview shows a playing cue video as the screen does.
    if (surface == render::Surface::Audience && gpu_)
        compositor_->set_video_cue(cue_offer(Clock::now()));
    const auto begun = Clock::now();
    auto picture = compositor_->begin_preview(surface, width);
    const auto took = Clock::now() - begun;
    // With no picture yet, the time spent starting is kept for this surface; finished_previews
    // adds it when the readback's picture arrives.
    if (!picture) {
        preview_begin_[slot(surface)] = took;
        return;
    }
    perf_.add_preview(took);
    reply(ipc::from_renderer::Preview { kind, picture->width, picture->height, std::move(picture->pixels) });
}

std::vector<ipc::DisplayInfo> App::infos(const std::vector<ipc::DisplayInfo>& display_list)
{
    // Returns the given list unchanged, as a copy.
    return display_list;
}

void App::serve_previews()
{
    // Clearing the request time first means previews_due does nothing more until a new request
    // arrives.
    preview_requested_at_.reset();
    // The queue is emptied by exchange, so requests that arrive while these are sent start a new
    // group.
    const auto wanted = one_per_output(std::exchange(preview_requests_, {}));
    for (const auto& [kind, width] : wanted)
        send_preview(kind, width);
}

Clock::time_point App::previews_due(Clock::time_point now, Clock::time_point wake_at)
{
    if (!preview_requested_at_)
        return wake_at;
    // A newly taken state is shown in the preview once it is on the screen,
    // but the console waits no longer than a moment for that.
    const auto give_up_at = *preview_requested_at_ + preview_wait;
    // The audience counts as drawing only when it has a window that is not occluded and is not
    // marked as lacking a drawable.
    const bool audience_drawing = audience_window_ && !audience_window_->occluded()
        && !no_drawable_[slot(render::Surface::Audience)];
    // Example: a request comes at 2.000 s with a revision pending and the audience drawing. At
    // 2.040 s the wake is brought to 2.100 s, and at 2.100 s, or once nothing is pending, the
    // previews are served.
    if (presented_pending_ && audience_drawing && now < give_up_at)
        return std::min(wake_at, give_up_at);
    serve_previews();
    return wake_at;
}

Clock::time_point App::finished_previews(Clock::time_point now, Clock::time_point wake_at)
{
    if (!compositor_ || !compositor_->readback_in_flight())
        return wake_at;
    const auto begun = Clock::now();
    auto finished = compositor_->finished_previews();
    const auto took = Clock::now() - begun;
    // While readbacks remain, the loop wakes again within readback_poll to collect them.
    if (compositor_->readback_in_flight())
        wake_at = std::min(wake_at, now + readback_poll);
    for (auto& picture : finished) {
        const auto begin = std::exchange(preview_begin_[slot(picture.surface)], std::nullopt);
        // The time recorded for each picture is its stored begin time, or zero when none was kept,
        // plus the time spent collecting.
        perf_.add_preview(begin.value_or(Clock::duration::zero()) + took);
        reply(ipc::from_renderer::Preview {
            kind_of(picture.surface), picture.width, picture.height, std::move(picture.pixels) });
    }
    return wake_at;
}

Clock::time_point App::operator_check(Clock::time_point now, Clock::time_point wake_at)
{
    // Runs only while the operator is gone and the outputs are still pinned; after dropping them,
    // unpinned_ keeps it quiet until connected pins them again.
    if (!operator_gone_since_ || unpinned_)
        return wake_at;
    const auto drop_at = *operator_gone_since_ + no_operator_limit;
    // Example: if the connection closed at 5 s, the outputs are dropped at the first wake at or
    // after 15 s.
    if (now < drop_at)
        return std::min(wake_at, drop_at);
    log("[window] no operator for {}; outputs drop to the normal window level", ipc::describe(no_operator_limit));
    drop_outputs();
    unpinned_ = true;
    return wake_at;
}

Clock::time_point App::about_to_wait(EventLoop& loop)
{
    const auto now = Clock::now();
    if (loop.exiting())
        return now;
    if (exit_at_ && now >= *exit_at_) {
        log("[main] --exit-after reached");
        loop.exit();
        return now;
    }
    use_gpu();
    // The next poll is scheduled even without a GPU, so that second's display check is simply
    // skipped.
    if (now >= next_display_poll_) {
        next_display_poll_ = now + display_poll_interval;
        if (gpu_)
            display_check(now);
    }
    // The wake starts at the next poll, so the loop wakes at least once a second; each step below
    // can only move it earlier.
    auto wake_at = next_display_poll_;
    wake_at = media_tick(now, wake_at);
    wake_at = output_retries(now, wake_at);
    wake_at = identify_retries(now, wake_at);
    wake_at = operator_check(now, wake_at);
    wake_at = previews_due(now, wake_at);
    wake_at = finished_previews(now, wake_at);
    if (exit_at_)
        wake_at = std::min(wake_at, *exit_at_);
    return wake_at;
}

void App::loop_exiting(EventLoop&)
{
    log("[main] exiting; on air revision {}, previews dropped {}", on_air_->revision, previews_dropped_);
}

}
