#include "app.hpp"
#include "displays.hpp"

#include "kelvra/base/debug_text.hpp"

#include <QGuiApplication>
#include <QScreen>

namespace kelvra::output {

namespace {

std::string surface_name(render::Surface surface)
{
    return ipc::describe(kind_of(surface));
}

// The screen a display id names, among the screens the toolkit reports now.
QScreen* screen_of(const std::string& id)
{
    const auto records = displays::list();
    const auto screens = QGuiApplication::screens();
    for (std::size_t i = 0; i < records.size() && i < static_cast<std::size_t>(screens.size()); ++i)
        if (displays::same_id(records[i].id, id))
            return screens[static_cast<qsizetype>(i)];
    return nullptr;
}

bool listed(const std::vector<ipc::DisplayInfo>& display_list, const std::string& id)
{
    return std::any_of(display_list.begin(), display_list.end(),
        [&](const ipc::DisplayInfo& d) { return displays::same_id(d.id, id); });
}

}

WindowPtr App::open_output(render::Surface surface, const std::optional<std::string>& display)
{
    OpenPlacement placement;
    if (display && listed(display_list_, *display)) {
        if (QScreen* screen = screen_of(*display))
            placement = { OpenPlacement::Case::FillDisplay, screen, 0, 0 };
    }
    const std::string& title = surface == render::Surface::Audience ? audience_title_ : stage_title_;
    WindowPtr opened(new OutputWindow(*gpu_, title, placement, display));
    const Target target = Target::of(kind_of(surface));
    opened->on_event = [this, target](OutputWindow&, QEvent::Type type) { window_event(target, type); };
    return opened;
}

void App::place(render::Surface surface, const std::optional<std::string>& display)
{
    WindowPtr& current = window(surface);
    if (current && current->display() == display)
        return;
    if (!gpu_)
        return;
    log("[displays] {} -> {}", surface_name(surface),
        display ? "Fullscreen(" + base::debug_quoted(*display) + ")" : std::string("Windowed"));
    WindowPtr opened = open_output(surface, display);
    if (unpinned_ && opened->display())
        opened->set_pinned(false);
    opened->requestUpdate();
    current = std::move(opened);
    no_drawable_[static_cast<std::size_t>(surface)] = false;
}

void App::apply_placement()
{
    const auto [audience, stage] = displays::reconcile(assignment_, infos(display_list_));
    place(render::Surface::Audience, audience);
    place(render::Surface::Stage, stage);
}

void App::pin_outputs()
{
}

void App::drop_outputs()
{
    for (auto* w : { &audience_window_, &stage_window_ })
        if (*w && (*w)->display())
            (*w)->set_pinned(false);
}

void App::set_identify(bool on)
{
    identify_on_ = on;
}

void App::display_check(Clock::time_point)
{
    auto now_listed = displays::list();
    if (!displays::changed(display_list_, now_listed))
        return;
    log("[displays] {} present:", now_listed.size());
    for (const auto& d : now_listed)
        log("[displays]   {} {} {}x{} @({},{}) scale {}", d.id, base::debug_quoted(d.name), d.width, d.height, d.x, d.y,
            d.scale);
    display_list_ = std::move(now_listed);
    reply(ipc::from_renderer::Displays { infos(display_list_) });
    apply_placement();
}

void App::redraw_identify(std::size_t)
{
}

Clock::time_point App::identify_retries(Clock::time_point, Clock::time_point wake_at)
{
    return wake_at;
}

}
