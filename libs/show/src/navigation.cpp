/*
 * Drives what the audience and stage outputs show as a service steps through a song. focus_song
 * builds a cue list of slides and arrangement strip entries, add_stage_notes rewrites that list's
 * notes, and trigger makes one slide live. Every change is a Content value that starts from
 * content() and is handed to commit_content, which publishes it only if it differs from the
 * current content. clear keeps a one-step undo record that undo_clear honours only within ten
 * seconds and only while no other content edit has happened. preview saves the audience state once
 * so that end_preview can put it back.
 */
#include "kelvra/show/build.hpp"
#include "kelvra/show/show.hpp"

#include "kelvra/lyrics/text.hpp"
#include "kelvra/model/service.hpp"

#include <algorithm>

namespace kelvra::show {
namespace {

// How long after a clear undo_clear will still restore the cleared content.
constexpr auto undo_window = std::chrono::seconds(10);

// The largest strip index whose first slide is at most `index`.
std::optional<std::uint64_t> strip_index_of(const std::vector<std::uint64_t>& starts, std::uint64_t index)
{
    // The loop scans every start instead of stopping early, so the result is the last matching
    // position. With starts {0, 4, 9}, index 6 gives 1 and index 9 gives 2. Empty starts, or an
    // index before the first start, give nullopt.
    std::optional<std::uint64_t> found;
    for (std::uint64_t at = 0; at < starts.size(); ++at) {
        if (starts[at] <= index)
            found = at;
    }
    return found;
}

}

void Show::focus_song(const model::ItemId& item, const model::Song& song,
                      std::span<const model::SectionId> arrangement, const model::ItemId& theme)
{
    // The new cue list replaces any previous one whole. live_ is left alone here, so the old live
    // pointer stays until the next trigger.
    SongSlides built = build_song(song, arrangement, song.lines_per_slide);
    CueList cues;
    cues.slides = std::move(built.slides);
    // Labels and first-slide indexes go into two parallel vectors, kept aligned position by
    // position for strip_index_of.
    for (StripEntry& entry : built.strip) {
        cues.strip.push_back(std::move(entry.label));
        cues.strip_starts.push_back(entry.first_slide);
    }
    cues.copyright = song.meta.copyright;
    // A title that is only whitespace leaves cues.title unset rather than blank.
    if (!lyrics::trim(song.meta.title).empty())
        cues.title = song.meta.title;
    cues.item = item;
    cues.theme = theme;
    cues_ = std::move(cues);
}

void Show::add_stage_notes(const model::EntryNotes& notes)
{
    // Notes apply only to a focused, non-empty cue list; otherwise the call does nothing.
    if (!cues_ || cues_->slides.empty())
        return;
    if (lyrics::trim(notes.stage).empty() && notes.sections.empty())
        return;
    for (SlideContent& slide : cues_->slides) {
        // Each slide's existing notes and its section go to notes.stage_text, and its result
        // replaces slide.notes.
        const std::optional<std::string_view> own = slide.notes ? std::optional<std::string_view>(*slide.notes)
                                                                : std::nullopt;
        slide.notes = notes.stage_text(own, slide.section);
    }
}

std::optional<std::string> Show::copyright_for(std::uint64_t index) const
{
    if (index == 0 || index + 1 == cues_->slides.size())
        return cues_->copyright;
    return std::nullopt;
}

void Show::trigger(std::uint64_t index, const Now& now)
{
    // Without a cue list, or with an index past the last slide, the call is ignored.
    if (!cues_ || index >= cues_->slides.size())
        return;
    const SlideContent& slide = cues_->slides[index];
    std::optional<SlideContent> next;
    if (index + 1 < cues_->slides.size())
        next = cues_->slides[index + 1];

    // Starting from the current content carries over the fields not set below, such as the stage
    // message and the audience background and message.
    Content changed = content();
    // A stage-only slide updates only the stage fields and leaves the audience output as it was.
    if (!slide.stage_only) {
        AudienceState& audience = changed.audience;
        audience.slide = slide;
        audience.override_.reset();
        audience.theme = cues_->theme;
        audience.copyright = copyright_for(index);
        audience.background_suppressed = false;
        audience.countdown.reset();
        // The countdown before the service ends with the first slide the
        // audience sees.
        for (Timer& timer : timers_)
            timer.display.audience_before_start = false;
    }
    changed.current = slide;
    changed.next = std::move(next);
    changed.arrangement_strip = cues_->strip;
    changed.arrangement_live = strip_index_of(cues_->strip_starts, index);
    changed.title = cues_->title;
    // Position is one-based: index 0 of 12 slides shows as (1, 12).
    changed.position = std::pair<std::uint64_t, std::uint64_t> { index + 1, cues_->slides.size() };
    changed.theme = cues_->theme;
    live_ = LivePointer { cues_->item, index };
    // If the result equals the current content, commit_content does nothing, and edits_ is not
    // bumped.
    commit_content(changed, now);
}

std::vector<AudienceState> Show::cue_audience() const
{
    std::vector<AudienceState> audiences;
    if (!cues_)
        return audiences;
    // Builds, for each slide, the audience state it would get if triggered, using the current
    // background. Message, override and countdown are left at their defaults.
    for (std::uint64_t index = 0; index < cues_->slides.size(); ++index) {
        AudienceState audience;
        audience.slide = cues_->slides[index];
        audience.background = state_.audience.background;
        audience.theme = cues_->theme;
        audience.copyright = copyright_for(index);
        audiences.push_back(std::move(audience));
    }
    return audiences;
}

void Show::clear(ClearKind kind, const Now& now)
{
    // The old content is kept for two uses: to detect a clear that changes nothing, and to store
    // for undo.
    const Content old = content();
    Content changed = old;
    AudienceState& audience = changed.audience;
    switch (kind) {
    case ClearKind::Slide:
        audience.slide.reset();
        changed.current.reset();
        changed.arrangement_live.reset();
        changed.position.reset();
        break;
    case ClearKind::Background:
        audience.background.reset();
        // The suppressed flag stays set until trigger shows an audience slide, which resets it to
        // false.
        audience.background_suppressed = true;
        break;
    case ClearKind::Message:
        audience.message.reset();
        break;
    case ClearKind::All:
        audience.slide.reset();
        audience.message.reset();
        audience.copyright.reset();
        audience.countdown.reset();
        audience.background.reset();
        audience.override_.reset();
        changed.current.reset();
        changed.arrangement_live.reset();
        changed.position.reset();
        break;
    }
    // If there was nothing to clear, the call returns here, and an undo record from an earlier
    // clear stays in place.
    if (changed == old)
        return;

    std::vector<TimerId> hidden;
    // Only a full clear hides the pre-start countdowns. Their ids are recorded so that undo_clear
    // can show them again.
    if (kind == ClearKind::All) {
        for (Timer& timer : timers_) {
            if (timer.display.audience_before_start) {
                timer.display.audience_before_start = false;
                hidden.push_back(timer.id);
            }
        }
    }
    const std::optional<LivePointer> live = live_;
    commit_content(changed, now);
    // edits_ is read after commit_content has incremented it, so any later committed change makes
    // it differ and blocks the undo.
    undo_ = ClearUndo { old, live, std::move(hidden), now.instant, edits_ };
}

bool Show::undo_clear(const Now& now)
{
    // The record is taken out first, so it is spent whether or not the restore succeeds; a second
    // call returns false.
    std::optional<ClearUndo> undo = std::exchange(undo_, std::nullopt);
    if (!undo)
        return false;
    const auto elapsed = now.instant - undo->cleared_at;
    // A negative elapsed time, from a clock that moved backwards, is refused like an expired one.
    if (elapsed < Instant::duration::zero() || elapsed > undo_window || edits_ != undo->edits)
        return false;

    live_ = undo->live;
    for (Timer& timer : timers_) {
        if (std::find(undo->hidden_timers.begin(), undo->hidden_timers.end(), timer.id) != undo->hidden_timers.end())
            timer.display.audience_before_start = true;
    }
    commit_content(undo->content, now);
    return true;
}

void Show::preview(const SlideContent& slide, const model::ItemId& theme, const Now& now)
{
    // Only the first preview in a row saves the audience state. Later previews replace the preview
    // but keep the state saved first.
    if (!saved_audience_)
        saved_audience_ = state_.audience;
    Content changed = content();
    changed.audience = AudienceState {};
    changed.audience.slide = slide;
    changed.audience.theme = theme;
    commit_content(changed, now);
}

void Show::end_preview(const Now& now)
{
    // Without an active preview, there is nothing saved and the call does nothing.
    std::optional<AudienceState> saved = std::exchange(saved_audience_, std::nullopt);
    if (!saved)
        return;
    Content changed = content();
    changed.audience = std::move(*saved);
    commit_content(changed, now);
}

}
