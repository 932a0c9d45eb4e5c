// The periodic tick: the stage clock and timers, auto-advance, deck-picture
// cleaning, due saves, the audio test's time-out and the Bible-service
// housekeeping of passage texts. Most ticks change
// nothing visible and only refresh the ticking values of the view.

#include "kelvra/appcore/core/app_core.hpp"

#include "core/times.hpp"
#include "program/entry_parts.hpp"
#include "kelvra/appcore/slides/deck.hpp"
#include "kelvra/appcore/text/i18n.hpp"

namespace kelvra::appcore {

namespace {

constexpr auto cleanup_interval = std::chrono::seconds(60);
constexpr auto audio_check_wait = std::chrono::seconds(3);

}

void AppCore::advance_auto(const show::Now& now)
{
    if (!auto_advance || now.instant < auto_advance->at)
        return;
    const model::ItemId item = auto_advance->item;
    std::size_t count = 0;
    if (const model::Deck* deck = decks.get(item))
        count = deck->slides.size();
    else if (const model::Presentation* presentation = presentations.get(item))
        count = presentation->slides.size();
    if (!live || live->item != item || count <= 1 || !slide_on_air()) {
        auto_advance.reset();
        return;
    }
    const std::size_t next = (live->slide + 1) % count;
    if (focus && focus->item == item) {
        show.trigger(next, now);
        live = LivePosition { item, next };
    } else {
        cue_slides(item);
        if (live_focus && live_focus->item == item) {
            if (const model::EntryNotes* notes = entry_notes(*live_focus))
                show.add_stage_notes(*notes);
        }
        show.trigger(next, now);
        live = LivePosition { item, next };
        refocus();
    }
    schedule_auto(item, now);
}

Effects AppCore::tick(const show::Now& now)
{
    const std::uint64_t revision = show.state().revision;
    const std::optional<AutoAdvance> auto_before = auto_advance;
    const std::optional<AudioCheck> check_before = audio_check;
    Effects effects;

    show.tick(now);
    advance_auto(now);

    if (!next_cleanup || now.instant >= *next_cleanup) {
        next_cleanup = now.instant + cleanup_interval;
        // Deck pictures no deck uses are cleaned here once the store offers it.
    }

    const std::vector<SaveKey> due = autosave.due(now.instant);
    std::vector<SaveOp> jobs = autosave.jobs_for<SaveOp>(due, [&](const SaveKey& key) { return save_op(key); });
    const bool saving = !jobs.empty();
    std::move(jobs.begin(), jobs.end(), std::back_inserter(effects.saves));

    if (usage) {
        const std::vector<std::string> errors = usage->take_errors();
        if (!errors.empty()) {
            Toast toast = Toast::from(i18n::tf("toast.usage_failed", { { "error", errors.back() } }));
            toast.sticky = true;
            effects.toast = std::move(toast);
        }
    }

    if (audio_check && audio_check->state.kind == AudioCheckState::Case::Playing
        && now.instant - audio_check->started > audio_check_wait)
        audio_check->state = AudioCheckState { AudioCheckState::Case::Failed, std::nullopt, "audio_check.not_played" };

    // The Bible-service housekeeping runs every 15 seconds and when another
    // service opened; a tick that ran it rebuilds the view.
    const std::optional<show::Instant> housekeeping_due = youversion_state.next_run;
    effects.merge(youversion_tick(now));
    const bool housekeeping = youversion_state.next_run != housekeeping_due;
    const bool bibles_taken = take_loaded_bibles();

    const bool undo_lapsed = undo_clear_until && *undo_clear_until < now.instant;
    const bool quiet = !housekeeping && !bibles_taken && auto_advance == auto_before && audio_check == check_before && !saving && !undo_lapsed
        && minute_of(now.instant) == view_minute;
    effects = settle(revision, std::move(effects), now);
    if (quiet) {
        refresh_clock();
        return effects;
    }
    rebuild_view(now);
    return effects;
}

}
