// The renderer's events: status, displays, errors, media playback, and the
// restoring of every output when the renderer (re)connects.

#include "kelvra/appcore/core/app_core.hpp"

#include "kelvra/appcore/settings/screens.hpp"
#include "kelvra/appcore/slides/styled_theme.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/base/overloaded.hpp"

#include <algorithm>

namespace kelvra::appcore {
namespace {

// Commands that only report presentation or media progress; a batch made only of these may skip
// the full view rebuild in pump.
bool quiet_event(const ipc::RendererEvent& event)
{
    return std::holds_alternative<ipc::renderer_event::Presented>(event)
        || std::holds_alternative<ipc::renderer_event::Media>(event);
}

// Linear search by id.
bool has_theme(const std::vector<model::Theme>& list, const model::ItemId& id)
{
    return std::any_of(list.begin(), list.end(), [&](const model::Theme& theme) { return theme.id == id; });
}

}

void AppCore::adopt_renderer_state(show::OutputState state)
{
    // Theme ids named by the two outputs are collected before the state is moved into show.
    std::vector<model::ItemId> named;
    if (state.audience.theme)
        named.push_back(*state.audience.theme);
    if (state.stage.theme)
        named.push_back(*state.stage.theme);
    show.adopt(std::move(state));
    live.reset();
    undo_clear_until.reset();
    // A song's own look was sent as a styled theme: rebuild the variant the
    // room shows so the renderer keeps drawing it after the themes are re-sent.
    for (const model::ItemId& id : named) {
        // Ids already in themes or styled_themes need nothing. For the rest, every styled song is
        // tried against every base theme until derived_id matches. The styled_themes check stops
        // duplicates when several songs share a style.
        if (has_theme(themes, id) || has_theme(styled_themes, id))
            continue;
        for (const SongEntry& song : songs.list()) {
            if (song.style.empty())
                continue;
            for (const model::Theme& theme : themes) {
                if (derived_id(theme.id, song.style) == id && !has_theme(styled_themes, id)) {
                    styled_themes.push_back(styled_theme(theme, song.style));
                    themes_dirty = true;
                }
            }
        }
    }
}

void AppCore::restore_outputs(const ipc::renderer_event::Connected& event, ipc::OutputLink& link, Effects& effects)
{
    if (event.state) {
        // The renderer's state is adopted only when show has no local edits; otherwise the local
        // state wins and is sent back below.
        if (show.edits() == 0)
            adopt_renderer_state(*event.state);
    }
    const RendererStatus::Case was = renderer_status.kind;
    // The restart toast appears only when recovering from Reconnecting or Down, not on a first
    // connect.
    if (was == RendererStatus::Case::Reconnecting || was == RendererStatus::Case::Down)
        effects.toast = Toast::from(std::string(i18n::t_in(i18n::current_language(), "toast.renderer_restarted")));
    renderer_status = RendererStatus { RendererStatus::Case::Live, {} };
    renderer_error.reset();

    std::vector<ipc::RendererCommand> commands;
    commands.reserve(3);
    // Themes, logo and screen assignment are sent before the state. themes_dirty is cleared
    // because the full theme list has just gone out.
    commands.emplace_back(std::in_place_type<ipc::renderer_command::SetThemes>, renderer_themes());
    commands.emplace_back(std::in_place_type<ipc::renderer_command::SetLogo>, library_settings.logo_path);
    commands.emplace_back(std::in_place_type<ipc::renderer_command::Assign>, settings.screens);
    themes_dirty = false;
    for (ipc::RendererCommand& command : commands)
        link.send_command(std::move(command));
    link.send_state(show.state());

    // Media commands are gathered into a separate Effects and sent straight to this link, rather
    // than returned to the caller.
    Effects media;
    media_desk.connected(settings.audio_device, media.renderer);
    prepare_focused_video(media);
    for (ipc::RendererCommand& command : media.renderer)
        link.send_command(std::move(command));
}

Effects AppCore::pump(ipc::OutputLink& link, const show::Now& now)
{
    // The revision is read before any event is handled, so settle can see what the events changed.
    const std::uint64_t revision = show.state().revision;
    std::vector<ipc::RendererEvent> events = link.poll();
    const bool bibles_arrived = take_loaded_bibles();
    // Nothing arrived and nothing is pending, so no work and no effects.
    if (events.empty() && !themes_dirty && !bibles_arrived)
        return {};
    // A batch is quiet only when it holds just Presented or Media events and no theme, bible or
    // audio-check work is pending.
    const bool may_be_quiet = !themes_dirty && !bibles_arrived && !audio_check && std::all_of(events.begin(), events.end(), quiet_event);

    const show::MediaStatus media_before = without_positions(media_desk.status());
    Effects effects;
    for (ipc::RendererEvent& event : events) {
        std::visit(base::overloaded {
                       [&](ipc::renderer_event::Connected& connected) { restore_outputs(connected, link, effects); },
                       [&](ipc::renderer_event::Disconnected&) {
                           renderer_status = RendererStatus { RendererStatus::Case::Reconnecting, {} };
                       },
                       [&](ipc::renderer_event::Down& down) {
                           renderer_status = RendererStatus { RendererStatus::Case::Down, down.reason };
                           renderer_error = std::move(down.reason);
                       },
                       [&](ipc::renderer_event::BinaryNotFound&) {
                           renderer_status = RendererStatus { RendererStatus::Case::NotFound, {} };
                       },
                       [&](ipc::renderer_event::Displays& reported) { displays = std::move(reported.displays); },
                       [&](ipc::renderer_event::Presented&) { },
                       [&](ipc::renderer_event::Error& error) { renderer_error = std::move(error.text); },
                       [&](ipc::renderer_event::Media& media) { media_status(media.status); },
                       [&](ipc::renderer_event::MediaEnded& ended) { effects.merge(media_ended(ended.ended, now)); },
                   },
                   event);
    }
    effects = settle(revision, std::move(effects), now);
    // If the media status, ignoring playback positions, is unchanged, only the clock is refreshed.
    // A position tick alone therefore skips the view rebuild.
    if (may_be_quiet && without_positions(media_desk.status()) == media_before) {
        refresh_clock();
        return effects;
    }
    rebuild_view(now);
    return effects;
}

void AppCore::set_operator_display(std::optional<std::string> display, const show::Now& now)
{
    if (display) {
        const ipc::ScreenAssignment before = settings.screens;
        // Outputs assigned to the operator's display are removed from the screen settings, and the
        // removal is logged.
        settings.screens = without_display(settings.screens, *display);
        if (settings.screens != before)
            base::log("[core] not restoring an output on the operator's display {}", *display);
    }
    operator_display = std::move(display);
    rebuild_view(now);
}

}
