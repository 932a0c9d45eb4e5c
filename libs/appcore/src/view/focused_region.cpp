// The focused item and where the audience output stands relative to it: the
// slide grid with its overflow marks and notes, the jump chips, the deck
// panel, the live, next and stale slide, and the slide pictures the focused
// item and the next running-order entry will need.

#include "kelvra/appcore/core/app_core.hpp"

#include "kelvra/appcore/slides/deck.hpp"
#include "kelvra/lyrics/text.hpp"
#include "kelvra/show/build.hpp"

#include <algorithm>

namespace kelvra::appcore {
namespace {

// Trims the note, and treats an empty or all-white-space note as none.
std::optional<std::string> trimmed_note(const std::string& note)
{
    const std::string_view trimmed = lyrics::trim(note);
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

}

// Notes exist only for a focus that came from an entry whose index lies within the open service's
// entries; anything else gives null.
const model::EntryNotes* AppCore::entry_notes(const Focus& at) const
{
    const model::Service* service = open_service_record();
    if (!at.entry || !service || *at.entry >= service->entries.size())
        return nullptr;
    return notes_of(service->entries[*at.entry]);
}

// Builds the focused item's own slides. When its entry has a stage note or section notes, each
// slide's notes are replaced by the entry's stage_text, given the slide's own note and its
// section.
std::vector<show::SlideContent> AppCore::slides_with_notes() const
{
    std::vector<show::SlideContent> slides = focused_own_slides();
    const model::EntryNotes* notes = focus ? entry_notes(*focus) : nullptr;
    if (!notes || slides.empty() || (lyrics::trim(notes->stage).empty() && notes->sections.empty()))
        return slides;
    for (show::SlideContent& slide : slides) {
        const std::optional<std::string_view> own
            = slide.notes ? std::optional<std::string_view>(*slide.notes) : std::nullopt;
        slide.notes = notes->stage_text(own, slide.section);
    }
    return slides;
}

void AppCore::view_focused(ViewState& next)
{
    if (focus) {
        const model::ItemId& item = focus->item;
        // The title is looked up in songs, decks, presentations and media, in that order;
        // focused_id is set only when one of these stores holds the item.
        if (const model::Song* song = songs.get(item))
            next.focused_title = song->meta.title;
        else if (const model::Deck* deck = decks.get(item))
            next.focused_title = deck->title;
        else if (const model::Presentation* presentation = presentations.get(item))
            next.focused_title = presentation->title;
        else if (const model::MediaItem* clip = media_items.get(item))
            next.focused_title = clip->title;
        if (next.focused_title)
            next.focused_id = item;
        if (const model::EntryNotes* notes = entry_notes(*focus)) {
            next.focused_note = trimmed_note(notes->operator_note);
            next.focused_stage_note = trimmed_note(notes->stage);
        }
        if (const model::Deck* deck = decks.get(item)) {
            next.deck = DeckView::of(*deck, library);
            // The second flag is true only when auto-advance is running for this same item.
            next.focused_auto_advance = AutoAdvanceView { deck->auto_advance, auto_advance && auto_advance->item == item };
        } else if (const model::Presentation* presentation = presentations.get(item)) {
            next.focused_auto_advance
                = AutoAdvanceView { presentation->auto_advance, auto_advance && auto_advance->item == item };
        }
    }

    next.focused_slides = slides_with_notes();
    // Overflow marks are made only for a focused song, one per slide in slide order, against the
    // song's styled theme.
    if (const std::optional<FocusedSong> built = focused_build()) {
        const model::Theme theme = song_theme(built->theme, *built->song);
        next.focused_overflow.reserve(next.focused_slides.size());
        for (const show::SlideContent& slide : next.focused_slides)
            next.focused_overflow.push_back(overflow_check.overflows(slide.lines, theme));
    }
    next.jump_chips = focused_jump_chips();
}

void AppCore::view_live(ViewState& next) const
{
    const bool on_air = slide_on_air();
    // The focused item counts as live only when a slide is on air and the live item is the focused
    // one.
    const bool focused_live = live && on_air && focus && live->item == focus->item;
    if (focused_live)
        next.live_slide = live->slide;

    if (next.live_slide && !next.jump_chips.empty()) {
        // Scans the chips from the last one down and picks the last chip whose first slide is at
        // or before the live slide; chips starting at 0, 4 and 9 with live slide 6 pick index 1.
        for (std::size_t at = next.jump_chips.size(); at-- > 0;) {
            if (next.jump_chips[at].first_slide <= *next.live_slide) {
                next.live_chip = at;
                break;
            }
        }
    }

    const std::size_t count = next.focused_slides.size();
    // Media items get no next slide. For the live item, the next slide is the one after the live
    // slide, if it exists; for any other item, slide 0 is next unless a live item is on air.
    if (focus && !media_items.contains(focus->item)) {
        if (live && live->item == focus->item) {
            if (live->slide + 1 < count)
                next.next_slide = live->slide + 1;
        } else if (!(live && on_air) && count > 0) {
            next.next_slide = 0;
        }
    }

    const show::StageState& stage = show.state().stage;
    // The readout needs a current stage slide with both a title and a position; otherwise it stays
    // unset.
    if (stage.current && stage.title && stage.position)
        next.live_readout = LiveReadout { focused_live, *stage.title, *stage.position };
}

// The live slide is stale when the live item's slides, rebuilt now, no longer match what the stage
// shows, or when the live index has run past them.
bool AppCore::live_is_stale()
{
    if (!slide_on_air() || !live || !live_focus || live_focus->item != live->item)
        return false;
    // The live item's slides as they are now, with its entry's notes.
    std::optional<Focus> kept = std::exchange(focus, live_focus);
    const std::vector<show::SlideContent> slides = slides_with_notes();
    focus = std::move(kept);
    // An empty rebuild is not counted as stale.
    if (slides.empty())
        return false;
    return live->slide >= slides.size() || slides[live->slide] != *show.state().stage.current;
}

void AppCore::view_pictures(ViewState& next)
{
    // Decks get no focused pictures here; for other items the pictures follow the cued audience
    // states, themed by the first state, and reuse the current pictures.
    if (focus && !decks.contains(focus->item)) {
        const std::vector<show::AudienceState> states = show.cue_audience();
        const model::Theme theme = picture_theme(states.empty() ? std::nullopt : states.front().theme);
        next.focused_pictures = PictureSpec::for_slides_reusing(states, theme, view.focused_pictures);
    }

    const model::Service* service = open_service_record();
    if (!focus || !focus->entry || !service || *focus->entry >= service->entries.size())
        return;
    // Header entries are skipped, so the following entry is the first non-header entry after the
    // focused one.
    const auto following = std::find_if(service->entries.begin() + static_cast<std::ptrdiff_t>(*focus->entry) + 1,
        service->entries.end(),
        [](const model::ServiceEntry& entry) { return !std::holds_alternative<model::HeaderEntry>(entry.value); });
    if (following == service->entries.end())
        return;

    // Only songs and presentations get next pictures; other entry kinds leave them unset. A song
    // uses its entry's arrangement and theme overrides.
    if (const auto* entry = std::get_if<model::ItemEntry>(&following->value)) {
        const model::Song* song = songs.get(entry->item);
        if (!song)
            return;
        const std::vector<model::SectionId> arrangement = effective_arrangement(*song, entry->arrangement_override);
        const model::ItemId theme_id = theme_or_default(entry->theme_override);
        const model::Theme theme = song_theme(theme_id, *song);
        std::vector<show::AudienceState> states = audience_states(
            show::song_slides(*song, arrangement, song->lines_per_slide), theme_id, song->meta.copyright);
        next.next_pictures = PictureSpec::for_slides_reusing(states, theme, view.next_pictures);
    } else if (const auto* entry = std::get_if<model::PresentationEntry>(&following->value)) {
        const model::Presentation* presentation = presentations.get(entry->item);
        if (!presentation)
            return;
        const model::ItemId theme_id = theme_or_default(presentation->theme);
        std::vector<show::AudienceState> states
            = audience_states(show::presentation_slides(*presentation), theme_id, std::nullopt);
        next.next_pictures = PictureSpec::for_slides_reusing(states, picture_theme(theme_id), view.next_pictures);
    }
}

}
