// The view model rebuild and its change detection: a new view_revision when
// anything but the ticking values changed, a new clock_revision when those
// did.

#include "kelvra/appcore/core/app_core.hpp"

#include "core/times.hpp"
#include "kelvra/appcore/text/i18n.hpp"

namespace kelvra::appcore {
namespace {

// A transport's ticking values.
struct TransportTimes {
    std::uint64_t position_ms = 0;
    std::uint64_t elapsed_ms = 0;
    std::optional<std::uint64_t> remaining_ms;

    friend bool operator==(const TransportTimes&, const TransportTimes&) = default;
};

// The ticking part of a view, compared apart from the rest.
struct Clock {
    std::vector<TimerRow> timers;
    std::optional<TransportTimes> video;
    std::optional<TransportTimes> audio;

    friend bool operator==(const Clock&, const Clock&) = default;
};

// Moves a transport's ticking values out and zeroes them in place, so two views compare equal
// whatever their playheads; no transport gives nullopt.
std::optional<TransportTimes> take_times(std::optional<TransportView>& transport)
{
    if (!transport)
        return std::nullopt;
    TransportTimes times { transport->position_ms, transport->elapsed_ms, transport->remaining_ms };
    transport->position_ms = 0;
    transport->elapsed_ms = 0;
    transport->remaining_ms.reset();
    return times;
}

// Writes taken values back only when both the transport and the values exist; otherwise the
// transport keeps what it holds.
void put_times(std::optional<TransportView>& transport, const std::optional<TransportTimes>& times)
{
    if (!transport || !times)
        return;
    transport->position_ms = times->position_ms;
    transport->elapsed_ms = times->elapsed_ms;
    transport->remaining_ms = times->remaining_ms;
}

// Empties the timers and zeroes both transports' ticking values, so ViewState equality afterwards
// covers everything but the clock; put_clock writes them back.
Clock take_clock(ViewState& view)
{
    Clock clock;
    clock.timers = std::exchange(view.timers, {});
    clock.video = take_times(view.media.video);
    clock.audio = take_times(view.media.audio);
    return clock;
}

void put_clock(ViewState& view, Clock clock)
{
    view.timers = std::move(clock.timers);
    put_times(view.media.video, clock.video);
    put_times(view.media.audio, clock.audio);
}

}

// Builds one row per stage timer, in stage order. A timer missing from timer_running counts as
// stopped. at_start holds when there is no total or the remaining time equals it, e.g. 300000 of
// 300000 ms, but not 299000.
std::vector<TimerRow> AppCore::timer_rows() const
{
    std::vector<TimerRow> rows;
    for (const show::TimerView& view : show.state().stage.timers) {
        TimerRow row;
        row.name = view.name;
        row.remaining_ms = view.remaining_ms;
        row.id = view.id;
        const auto running = timer_running.find(view.id);
        row.running = running != timer_running.end() && running->second;
        row.on_stage = view.on_stage;
        row.at_start = !view.total_ms || view.remaining_ms == *view.total_ms;
        rows.push_back(std::move(row));
    }
    return rows;
}

// rows_cache carries the sorted rows between calls, and the English flag is read from the current
// interface language on each call.
LibraryRows AppCore::library_rows() const
{
    // The inbox's provenance records are not kept by the core yet.
    const bool english = i18n::current_language() == i18n::Lang::En;
    return appcore::library_rows({ search, songs, decks, services, presentations, media_items, {}, english },
                                 rows_cache);
}

// Rebuilds the whole ViewState from the core's state, then compares it with the current one to
// decide which revisions move; the new view replaces the old even when nothing changed.
void AppCore::rebuild_view(const show::Now& now)
{
    // The undo-clear offer lapses once the instant passes its deadline, and can_undo_clear below
    // reads that reset within the same rebuild.
    if (undo_clear_until && now.instant > *undo_clear_until)
        undo_clear_until.reset();

    ViewState next;
    view_editor(next);
    view_canvas(next);
    view_focused(next);
    view_passage(next);
    view_pictures(next);
    next.timers = timer_rows();
    next.service = service_view();
    // The program view is built only for an open running order, from the service rows just made.
    if (next.service)
        next.program = program_view(*next.service);
    view_live(next);
    next.live_stale = live_is_stale();
    next.library_rows.rows = library_rows();
    next.search = search;
    next.recent = recent;
    next.editing = editing;
    next.output_revision = show.state().revision;
    next.renderer = renderer_status;
    next.renderer_error = renderer_error;
    next.displays = displays;
    next.can_undo_clear = undo_clear_until.has_value();
    next.stage_layout = show.state().stage.layout;
    if (speaker_auto)
        next.stage_notice = std::string(i18n::t_in(i18n::current_language(), "stage.layout.auto_speaker"));
    for (const model::Theme& theme : themes)
        next.themes.emplace_back(theme.id, theme.name);
    next.settings = settings;
    next.audio_check = audio_check;
    next.library_settings = library_settings;
    next.first_run = first_run;
    next.operator_display = operator_display;
    next.media = media_view();
    view_bible(next);
    next.save_status = save_health.status(!autosave.pending.empty() || !autosave.in_flight.empty());

    view_minute = minute_of(now.instant);

    // Both views lose their ticking values before the comparison, so a timer or playhead moving
    // alone never bumps view_revision; the old view's clock can be taken because that view is
    // discarded at the end.
    Clock new_clock = take_clock(next);
    const Clock old_clock = take_clock(view);
    if (!(next == view))
        ++view_revision;
    // The ticking values are compared on their own and move clock_revision only.
    if (new_clock != old_clock)
        ++clock_revision;
    put_clock(next, std::move(new_clock));
    view = std::move(next);
}

// Refreshes just the ticking values of the current view without a full rebuild and bumps
// clock_revision when they moved; view_revision is left alone.
void AppCore::refresh_clock()
{
    ViewState ticked;
    ticked.timers = timer_rows();
    ticked.media.video = view.media.video;
    ticked.media.audio = view.media.audio;
    // A transport is copied in only when its slot already shows the same item; one for another
    // item or for an empty slot waits for the next rebuild_view.
    for (const TransportView& transport : media_desk.transport_views()) {
        std::optional<TransportView>& slot
            = transport.slot == show::MediaSlot::Video ? ticked.media.video : ticked.media.audio;
        if (slot && slot->item == transport.item)
            slot = transport;
    }
    Clock fresh = take_clock(ticked);
    Clock current = take_clock(view);
    if (fresh != current)
        ++clock_revision;
    put_clock(view, std::move(fresh));
    // output_revision lies outside the clock, so updating it here moves neither revision.
    view.output_revision = show.state().revision;
}

}
