// Live navigation: stepping, putting a slide live, showing it again, the
// next chorus, acting on the live item while the focus is elsewhere, and
// the show's cue list for the focus.

#include "kelvra/appcore/core/app_core.hpp"

#include "program/entry_parts.hpp"

#include "kelvra/appcore/slides/deck.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/lyrics/text.hpp"
#include "kelvra/show/build.hpp"

#include <variant>

namespace kelvra::appcore {
namespace {

// Moves the live position through the focused item and keeps the show's cue list in step with the
// focus. The core keeps its own record of what is live, in live and live_focus, next to the show's
// live pointer and cues; step, reshow and next_chorus trigger the show and then call mark_live.
// on_live swaps in the focus the live item went live with, runs a navigation, restores the focus,
// and refocuses after each swap. refocus rebuilds the cue list for a passage, deck, presentation
// or song. presented_interval limits how often note_presented stores the present time.
constexpr auto presented_interval = std::chrono::seconds(3600);

}

void AppCore::mark_live(std::size_t slide)
{
    if (!focus)
        return;
    // The focus is kept as live_focus so on_live can navigate the live item after the focus moves;
    // a focused passage is kept with its slides too.
    live = LivePosition { focus->item, slide };
    live_focus = focus;
    if (const ScriptureFocus* passage = focused_scripture())
        live_scripture = *passage;
}

void AppCore::set_live(std::size_t slide)
{
    mark_live(slide);
}

Effects AppCore::step(bool forward, const show::Now& now)
{
    Effects effects;
    const std::size_t count = focused_slide_count();
    // here is true only when the live item is the focused one; stepping forward from elsewhere
    // starts at slide 0.
    const bool here = live && focus && live->item == focus->item;
    const std::optional<show::LivePointer>& current = show.live();
    const bool on_cue_item = show.cues() && current && show.cues()->item == current->item;
    bool moved = false;
    std::size_t index = 0;
    if (forward) {
        // For a live slide 2 of 4, forward marks slide 3; from slide 3 the index 4 is past the
        // end, so nothing is marked and no usage is recorded.
        index = here ? live->slide + 1 : 0;
        moved = index < count;
        // The show is triggered whether or not moved is true, at its own next cue when its live
        // pointer is on the cue list's item, else at 0.
        show.trigger(on_cue_item ? current->index + 1 : 0, now);
    } else {
        // Back from the first slide, or from an item that is not live, does not move.
        moved = here && live->slide != 0;
        if (moved)
            index = live->slide - 1;
        if (on_cue_item && current->index != 0)
            show.trigger(current->index - 1, now);
    }
    if (moved)
        mark_live(index);
    record_usage(moved, now, effects);
    return effects;
}

Effects AppCore::reshow(const show::Now& now)
{
    if (!live || !focus || live->item != focus->item)
        return {};
    const std::size_t count = focused_slide_count();
    if (count == 0)
        return {};
    // The live slide is clamped to the last slide: with 3 slides, a live slide 5 reshows slide 2.
    const std::size_t index = std::min(live->slide, count - 1);
    const std::optional<show::Override> override_ = show.state().audience.override_;
    show.trigger(index, now);
    // A logo or black override that was up before the trigger is written back onto the content
    // afterwards so it stays up.
    if (override_) {
        show::Content content = show.content();
        content.audience.override_ = override_;
        show.commit_content(content, now);
    }
    mark_live(index);
    return {};
}

Effects AppCore::next_chorus(const show::Now& now)
{
    Effects effects;
    const std::vector<JumpChip> chips = focused_jump_chips();
    std::optional<std::size_t> chosen;
    // While the focused item is live on air, the first chorus chip after the live slide wins;
    // otherwise, or if none follows, the first chorus in the song is taken.
    if (focus && live && live->item == focus->item && slide_on_air()) {
        for (std::size_t at = 0; at < chips.size() && !chosen; ++at) {
            if (chips[at].chorus && chips[at].first_slide > live->slide)
                chosen = at;
        }
    }
    for (std::size_t at = 0; at < chips.size() && !chosen; ++at) {
        if (chips[at].chorus)
            chosen = at;
    }
    if (!chosen)
        return effects;
    if (show.cues() && *chosen < show.cues()->strip_starts.size())
        show.trigger(show.cues()->strip_starts[*chosen], now);
    mark_live(chips[*chosen].first_slide);
    record_usage(true, now, effects);
    return effects;
}

std::optional<Effects> AppCore::on_live(const std::function<Effects()>& navigate)
{
    // Acts only when a slide is on air for a live item that is not focused and live_focus still
    // names that item.
    if (!live || !slide_on_air())
        return std::nullopt;
    if (focus && focus->item == live->item)
        return std::nullopt;
    if (!live_focus || live_focus->item != live->item)
        return std::nullopt;
    const std::optional<Focus> saved = focus;
    focus = live_focus;
    // The live passage's slides stand in for a passage focused since.
    std::optional<std::optional<ScriptureFocus>> swapped;
    // The live passage is swapped in only if no passage is focused now.
    if (live_scripture && live_scripture->id == live->item && !focused_scripture())
        swapped = std::exchange(scripture_focus, live_scripture);
    // Refocusing after each swap keeps the show's cues matching the focus that navigate runs on,
    // and then the restored one.
    refocus();
    Effects effects = navigate();
    focus = saved;
    if (swapped)
        scripture_focus = std::move(*swapped);
    refocus();
    return effects;
}

void AppCore::refocus()
{
    if (!focus)
        return;
    // A passage, deck or presentation sets its own cues; a song goes to focus_song with its theme;
    // anything else gets an empty cue list naming the item.
    if (!refocus_scripture() && !cue_slides(focus->item)) {
        if (const std::optional<FocusedSong> built = focused_build()) {
            const model::Theme theme = song_theme(built->theme, *built->song);
            show.focus_song(focus->item, *built->song, built->arrangement, theme.id);
        } else {
            show::CueList empty;
            empty.item = focus->item;
            show.set_cues(std::move(empty));
        }
    }
    // The focused entry's notes are added to the stage whenever it has any.
    if (const model::EntryNotes* notes = entry_notes(*focus))
        show.add_stage_notes(*notes);
}

bool AppCore::cue_slides(const model::ItemId& item)
{
    show::CueList cues;
    cues.item = item;
    if (const model::Deck* deck = decks.get(item)) {
        cues.slides = deck_slides(*deck);
        cues.title = deck->title;
        cues.theme = theme_or_default(std::nullopt);
    } else if (const model::Presentation* presentation = presentations.get(item)) {
        cues.slides = show::presentation_slides(*presentation);
        cues.theme = theme_or_default(presentation->theme ? presentation->theme : library_settings.default_theme);
    } else {
        return false;
    }
    show.set_cues(std::move(cues));
    return true;
}

void AppCore::auto_speaker(const show::Now& now)
{
    if (!live || !slide_on_air())
        return;
    // Each live item is checked once, as speaker_seen holds the last one, so a layout chosen by
    // hand afterwards is not switched back.
    if (speaker_seen == live->item)
        return;
    speaker_seen = live->item;
    // The switch happens only when the live item is focused and the stage is not already on
    // Speaker.
    if (!focus || focus->item != live->item || show.state().stage.layout == show::StageLayout::Speaker)
        return;
    for (const show::SlideContent& slide : focused_own_slides()) {
        // Only a slide whose notes are not blank after trimming switches the stage to Speaker.
        if (slide.notes && !lyrics::trim(*slide.notes).empty()) {
            show.set_stage_layout(show::StageLayout::Speaker, now);
            speaker_auto = true;
            return;
        }
    }
}

void AppCore::schedule_auto(const model::ItemId& item, const show::Now& now)
{
    std::optional<std::uint16_t> seconds;
    if (const model::Deck* deck = decks.get(item))
        seconds = deck->auto_advance;
    else if (const model::Presentation* presentation = presentations.get(item))
        seconds = presentation->auto_advance;
    // Zero or missing seconds cancel any pending auto-advance, as do items other than decks and
    // presentations.
    if (seconds && *seconds > 0)
        auto_advance = AutoAdvance { item, now.instant + std::chrono::seconds(*seconds) };
    else
        auto_advance.reset();
}

void AppCore::note_presented(const show::Now& now, Effects& effects)
{
    const std::optional<show::Instant>& last = settings.practice.last_present_at;
    // The time is stored at most once per presented_interval; a present 20 minutes after the
    // stored one changes nothing.
    if (last && now.instant - *last < presented_interval)
        return;
    settings.practice.last_present_at = now.instant;
    effects.saves.push_back(settings_op());
}

void AppCore::record_usage(bool went_live, const show::Now& now, Effects& effects)
{
    // Usage is recorded only for a focused song that actually went live, and only when a usage
    // recorder exists.
    if (!went_live || !focus || !usage)
        return;
    const model::Song* song = songs.get(focus->item);
    if (!song)
        return;
    std::optional<usage::ServiceRef> context;
    // The open service, if any, is passed along as context.
    if (const model::Service* service = open_service_record())
        context = usage::ServiceRef { service->id, service->name };
    const std::expected<void, std::string> recorded = usage->record_live(*song, context, now);
    if (recorded)
        return;
    base::log("[ccli] could not log {}: {}", song->meta.title, recorded.error());
    Toast toast = Toast::from(i18n::tf("toast.usage_failed", { { "error", recorded.error() } }));
    // A failed record is logged with the song's title and shown as a sticky toast.
    toast.sticky = true;
    effects.toast = std::move(toast);
}

}
