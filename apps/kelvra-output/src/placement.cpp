/*
 * Places the audience and stage output windows on displays, keeps them there, and shows numbered
 * identify panels. `display_check` polls the display list. On a change, `displays_changed` stores
 * the list, resets repin counts, and reports the list to the console. It then calls
 * `apply_placement`, which reconciles the assignment and opens a new window for any output whose
 * display changed, and it re-pins and rebuilds identify panels if needed. Without a change,
 * `drift_check` re-pins windows that moved off their display. The identify panels share one
 * compositor, and `identify_retries` re-requests their updates every 16 ms after a panel had no
 * drawable.
 */
#include "app.hpp"
#include "displays.hpp"
#include "identify.hpp"

#include <QScreen>

namespace kelvra::output {

namespace {

using namespace std::chrono_literals;

constexpr auto identify_retry_interval = 16ms;
constexpr int identify_width = 420;
constexpr int identify_height = 300;

bool listed(const std::vector<ipc::DisplayInfo>& display_list, const std::string& id)
{
    return std::any_of(display_list.begin(), display_list.end(),
        [&](const ipc::DisplayInfo& d) { return displays::same_id(d.id, id); });
}

bool same_display(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    // Two present ids compare through `displays::same_id`. Otherwise the displays match only when
    // both are absent.
    return a && b ? displays::same_id(*a, *b) : a.has_value() == b.has_value();
}

}

WindowPtr App::open_output(render::Surface surface, const std::optional<std::string>& display)
{
    OpenPlacement placement;
    // The window fills a display only when that display is still listed and its screen is found.
    // Otherwise the placement stays default-constructed.
    if (display && listed(display_list_, *display)) {
        if (QScreen* screen = displays::find_screen(*display))
            placement = { OpenPlacement::Case::FillDisplay, screen, 0, 0 };
    }
    const std::string& title = surface == render::Surface::Audience ? audience_title_ : stage_title_;
    WindowPtr opened(new OutputWindow(*gpu_, title, placement, display));
    const Target target = Target::of(kind_of(surface));
    // Routes the window's update, close, expose, move and resize events to `window_event` together
    // with its role.
    opened->on_event = [this, target](OutputWindow& w, QEvent::Type type) { window_event(target, w, type); };
    return opened;
}

// An output whose display changes gets a new window, never a moved one.
void App::place(render::Surface surface, const std::optional<std::string>& display)
{
    WindowPtr& current = window(surface);
    if (current && same_display(current->display(), display))
        return;
    if (!gpu_)
        return;
    log("[displays] {} -> {}", surface_name(surface), displays::to_string({ display }));
    WindowPtr opened = open_output(surface, display);
    // A window for a display is pinned while it is made, so in unpinned mode it is unpinned again
    // right away.
    if (unpinned_ && opened->display())
        opened->set_pinned(false);
    opened->requestUpdate();
    current = std::move(opened);
    // The new window replaces the old one in its slot, and the surface's no-drawable flag is
    // cleared for it.
    no_drawable_[slot(surface)] = false;
}

void App::apply_placement()
{
    const auto [audience, stage] = displays::reconcile(assignment_, infos(display_list_));
    place(render::Surface::Audience, audience);
    place(render::Surface::Stage, stage);
}

void App::pin_outputs()
{
    for (auto* w : { &audience_window_, &stage_window_ }) {
        // Windows with no display, or whose display has left the list, are left where they are.
        if (!*w || !(*w)->display() || !listed(display_list_, *(*w)->display()))
            continue;
        if (QScreen* screen = displays::find_screen(*(*w)->display()))
            (*w)->pin(screen->geometry());
    }
}

void App::drop_outputs()
{
    for (auto* w : { &audience_window_, &stage_window_ })
        if (*w && (*w)->display())
            (*w)->set_pinned(false);
}

void App::display_check(Clock::time_point)
{
    auto now_listed = displays::list();
    if (displays::changed(display_list_, now_listed))
        displays_changed(std::move(now_listed));
    else if (!unpinned_)
        drift_check();
}

void App::displays_changed(std::vector<ipc::DisplayInfo> now_listed)
{
    for (const std::string& line : displays::present_lines(now_listed))
        log("{}", line);
    display_list_ = std::move(now_listed);
    // Repin counts belong to the old list, so they start again from zero.
    repins_ = {};
    reply(ipc::from_renderer::Displays { infos(display_list_) });
    apply_placement();
    if (!unpinned_)
        pin_outputs();
    if (identify_on_)
        set_identify(true);
}

void App::drift_check()
{
    for (const render::Surface surface : { render::Surface::Audience, render::Surface::Stage }) {
        OutputWindow* w = window(surface).get();
        if (!w || !w->display() || !listed(display_list_, *w->display()))
            continue;
        QScreen* screen = displays::find_screen(*w->display());
        if (!screen)
            continue;
        // The count for each surface persists across checks until the display list changes.
        auto& count = repins_[slot(surface)];
        if (const auto line = w->keep_on(screen->geometry(), count, surface_name(surface), *w->display()))
            log("{}", *line);
    }
}

void App::set_identify(bool on)
{
    identify_on_ = on;
    // The old panels are taken out here, and the new ones are stored only at the end.
    std::optional<IdentifyPanels> shown = std::exchange(identify_panels_, std::nullopt);
    // The compositor lets go of its textures with the context current.
    use_gpu();
    if (!on) {
        if (shown)
            log("[identify] off");
        return;
    }
    if (!gpu_)
        return; // made at the next display change

    IdentifyPanels made;
    // The existing compositor is reused when panels were showing, and a new one is made otherwise.
    if (shown) {
        made.compositor = std::move(shown->compositor);
        shown.reset();
    } else {
        made.compositor = make_compositor();
    }
    made.compositor->set_themes({ identify::theme() });

    for (std::size_t i = 0; i < display_list_.size(); ++i) {
        // Panels are numbered from 1 in display-list order.
        const std::size_t n = i + 1;
        QScreen* screen = displays::find_screen(display_list_[i].id);
        if (!screen) {
            log("[identify] error: panel {}: {}", n, "the display is gone");
            continue;
        }
        WindowPtr panel(new OutputWindow(*gpu_, "Kelvra",
            { OpenPlacement::Case::CenterOnDisplay, screen, identify_width, identify_height }, std::nullopt));
        panel->click_through();
        // The index is the panel's position in `made.panels`, not `i`. A display whose screen is
        // gone therefore leaves no gap, and `redraw_identify` indexes the same vector.
        const Target target = Target::identify(made.panels.size());
        panel->on_event = [this, target](OutputWindow& w, QEvent::Type type) { window_event(target, w, type); };
        panel->requestUpdate();
        made.panels.push_back({ std::move(panel), identify::state(n) });
    }
    log("[identify] on: {} panels", made.panels.size());
    identify_panels_ = std::move(made);
    identify_retry_at_ = Clock::now();
    identify_retry_ = false;
}

void App::redraw_identify(std::size_t index)
{
    if (!identify_panels_ || index >= identify_panels_->panels.size())
        return;
    auto& [panel, state] = identify_panels_->panels[index];
    render::Compositor& compositor = *identify_panels_->compositor;
    const auto now = Clock::now();
    switch (panel->acquire()) {
    case Acquired::Retry:
        panel->requestUpdate();
        break;
    // An unexposed panel still ticks the compositor and sets `identify_retry_`, so
    // `identify_retries` asks every panel again later.
    case Acquired::NoDrawable:
        use_gpu();
        compositor.tick(now);
        identify_retry_ = true;
        break;
    case Acquired::Frame:
        compositor.set_state(state, now);
        compositor.render_live(render::Surface::Audience, panel->target(), now);
        panel->present();
        break;
    }
    use_gpu();
}

Clock::time_point App::identify_retries(Clock::time_point now, Clock::time_point wake_at)
{
    if (!identify_panels_ || !identify_retry_)
        return wake_at;
    // Retries happen at most once per interval. For example, at now = 100 ms with a due time of 90
    // ms, every panel is asked again and the next due time becomes 116 ms. The result is the
    // earlier of `wake_at` and that time.
    if (now >= identify_retry_at_) {
        identify_retry_ = false;
        identify_retry_at_ = now + identify_retry_interval;
        for (auto& panel : identify_panels_->panels)
            panel.window->requestUpdate();
    }
    return std::min(wake_at, identify_retry_at_);
}

}
