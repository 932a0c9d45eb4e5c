// The view model rebuild and its change detection: a new view_revision when
// anything but the ticking values changed, a new clock_revision when those
// did.

#include "kelvra/appcore/core/app_core.hpp"

#include "core/times.hpp"
#include "kelvra/appcore/text/i18n.hpp"

namespace kelvra::appcore {

std::vector<TimerRow> AppCore::timer_rows() const
{
    std::vector<TimerRow> rows;
    for (const show::TimerView& view : show.state().stage.timers) {
        TimerRow row;
        row.name = view.name;
        row.remaining_ms = view.remaining_ms;
        row.id = view.id;
        const auto running = timer_running.find(view.id);
        // A timer missing from timer_running counts as stopped.
        row.running = running != timer_running.end() && running->second;
        row.on_stage = view.on_stage;
        // A timer is at its start when it has no total or nothing has elapsed: with a total of
        // 300000 ms, remaining 300000 gives true and remaining 299000 gives false.
        row.at_start = !view.total_ms || view.remaining_ms == *view.total_ms;
        rows.push_back(std::move(row));
    }
    return rows;
}

LibraryRows AppCore::library_rows() const
{
    // The inbox's provenance records are not kept by the core yet.
    const bool english = i18n::current_language() == i18n::Lang::En;
    return appcore::library_rows({ search, songs, decks, services, presentations, media_items, {}, english },
                                 rows_cache);
}

void AppCore::rebuild_view(const show::Now& now)
{
    // The undo offer lapses once now passes its deadline. It is reset before can_undo_clear reads
    // it below.
    if (undo_clear_until && now.instant > *undo_clear_until)
        undo_clear_until.reset();

    ViewState next;
    next.output_revision = show.state().revision;
    next.can_undo_clear = undo_clear_until.has_value();
    next.first_run = first_run;
    next.search = search;
    next.recent = recent;
    next.library_rows.rows = library_rows();
    // focused_id is set only while the focused item still exists in one of the four stores, so a
    // deleted item stops showing as focused.
    if (focus && (songs.contains(focus->item) || decks.contains(focus->item) || presentations.contains(focus->item)
                  || media_items.contains(focus->item)))
        next.focused_id = focus->item;
    // live_slide is set only when the focused item is also the live item and a slide is actually
    // on air.
    if (focus && live && live->item == focus->item && slide_on_air())
        next.live_slide = live->slide;
    next.editing = editing;
    next.timers = timer_rows();
    next.renderer = renderer_status;
    next.renderer_error = renderer_error;
    next.displays = displays;
    next.stage_layout = show.state().stage.layout;
    if (speaker_auto)
        next.stage_notice = std::string(i18n::t_in(i18n::current_language(), "stage.layout.auto_speaker"));
    for (const model::Theme& theme : themes)
        next.themes.emplace_back(theme.id, theme.name);
    next.settings = settings;
    next.audio_check = audio_check;
    next.library_settings = library_settings;
    next.operator_display = operator_display;
    next.save_status = save_health.status(!autosave.in_flight.empty());

    // tick compares the current minute with view_minute and rebuilds when they differ, so
    // minute-based values stay current.
    view_minute = minute_of(now.instant);

    // The timer rows tick; they are compared apart from the rest.
    std::vector<TimerRow> new_timers = std::exchange(next.timers, {});
    // Both timer lists are taken out before the comparison, so the comparison sees everything
    // except the timers. A running countdown then bumps only clock_revision.
    std::vector<TimerRow> old_timers = std::exchange(view.timers, {});
    // A change anywhere else, including output_revision, bumps view_revision.
    if (!(next == view))
        ++view_revision;
    if (new_timers != old_timers)
        ++clock_revision;
    next.timers = std::move(new_timers);
    view = std::move(next);
}

void AppCore::refresh_clock()
{
    std::vector<TimerRow> rows = timer_rows();
    // This is the cheap path for quiet ticks. It replaces the timers and bumps clock_revision only
    // when the rows differ.
    if (rows != view.timers) {
        view.timers = std::move(rows);
        ++clock_revision;
    }
    // output_revision is kept current without touching view_revision.
    view.output_revision = show.state().revision;
}

}
