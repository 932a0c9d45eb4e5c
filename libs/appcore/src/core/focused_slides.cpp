// The focused item's slides, its jump chips and its theme: read-only
// queries on the focus, the open service and the stores.

#include "kelvra/appcore/core/app_core.hpp"

#include "kelvra/appcore/slides/deck.hpp"
#include "kelvra/show/build.hpp"

#include <algorithm>
#include <variant>

namespace kelvra::appcore {

// Answers read-only questions about the focused item: which song, arrangement and theme it
// resolves to, which slides it shows, and where its sections start. focused_build pairs the
// focused song with the open service's entry at the focus's index, so that entry's arrangement and
// theme overrides apply only while the entry still holds the same item. focused_own_slides tries
// the focused passage, the live passage, decks, presentations and finally songs, in that order.
// focused_jump_chips walks the same arrangement section by section, so each chip's first slide
// counts the slides built before it.
std::optional<FocusedSong> AppCore::focused_build() const
{
    if (!focus)
        return std::nullopt;
    const model::Song* song = songs.get(focus->item);
    if (!song)
        return std::nullopt;
    const model::ServiceEntry::Item* entry = nullptr;
    // The focus's entry index is bounds-checked before use; with no open service, an out-of-range
    // index or a non-item entry, no overrides apply.
    if (const model::Service* service = open_service_record(); service && focus->entry
        && *focus->entry < service->entries.size()) {
        entry = std::get_if<model::ServiceEntry::Item>(&service->entries[*focus->entry].value);
        // An entry that now holds a different item is ignored, so its overrides never reach the
        // focused song.
        if (entry && entry->item != focus->item)
            entry = nullptr;
    }
    FocusedSong built;
    built.song = song;
    built.arrangement = effective_arrangement(*song, entry ? entry->arrangement_override : std::nullopt);
    if (entry && entry->theme_override)
        built.theme = theme_or_default(entry->theme_override);
    else
        built.theme = theme_or_default(std::nullopt);
    return built;
}

std::vector<show::SlideContent> AppCore::focused_own_slides() const
{
    if (!focus)
        return {};
    // A passage counts the slides it was last built with, so that it can
    // go live from the focus as well as be stepped once live.
    if (const ScriptureFocus* passage = focused_scripture())
        return passage->slides;
    // When the focus is the item that went live as a passage but no passage is focused now, the
    // slides it went live with are used.
    if (live_scripture && live_scripture->id == focus->item)
        return live_scripture->slides;
    if (const model::Deck* deck = decks.get(focus->item))
        return deck_slides(*deck);
    if (const model::Presentation* presentation = presentations.get(focus->item))
        return show::presentation_slides(*presentation);
    // Songs come last and are built with the effective arrangement and the song's own lines per
    // slide, the same inputs focused_jump_chips builds from.
    if (const std::optional<FocusedSong> built = focused_build())
        return show::build_song(*built->song, built->arrangement, built->song->lines_per_slide).slides;
    return {};
}

std::size_t AppCore::focused_slide_count() const
{
    return focused_own_slides().size();
}

std::vector<JumpChip> AppCore::focused_jump_chips() const
{
    std::vector<JumpChip> chips;
    const std::optional<FocusedSong> built = focused_build();
    if (!built)
        return chips;
    const model::Song& song = *built->song;
    std::size_t first = 0;
    for (const model::SectionId& id : built->arrangement) {
        // Each section is built alone to count its slides; for an arrangement Verse, Chorus, Verse
        // yielding 2, 1 and 2 slides, the chips start at 0, 2 and 3.
        const model::SectionId one[] = { id };
        const std::size_t count = show::build_song(song, one, song.lines_per_slide).slides.size();
        // A section that builds to no slides gets no chip and adds nothing to the running start.
        if (count == 0)
            continue;
        const auto section = std::find_if(song.sections.begin(), song.sections.end(),
                                          [&](const model::Section& s) { return s.id == id; });
        JumpChip chip;
        chip.first_slide = first;
        // An id not found among the song's sections still gets a chip, with the chip's default
        // label and chorus flag.
        if (section != song.sections.end()) {
            chip.label = section->label;
            chip.chorus = section->kind.kind == model::SectionKind::Case::Chorus;
        }
        chips.push_back(std::move(chip));
        first += count;
    }
    return chips;
}

model::ItemId AppCore::theme_or_default(const std::optional<model::ItemId>& id) const
{
    // An explicit id wins over the library default; either is returned only if a theme with that
    // id exists, and otherwise the first theme is the fallback.
    const std::optional<model::ItemId> candidate = id ? id : library_settings.default_theme;
    // With no themes at all, a freshly generated id is returned, which matches none of them.
    if (themes.empty())
        return model::ItemId::generate();
    if (candidate) {
        const bool exists = std::any_of(themes.begin(), themes.end(),
                                        [&](const model::Theme& theme) { return theme.id == *candidate; });
        if (exists)
            return *candidate;
    }
    return themes.front().id;
}

std::vector<model::Theme> AppCore::renderer_themes() const
{
    // The plain themes come first and the styled ones follow.
    std::vector<model::Theme> all = themes;
    all.insert(all.end(), styled_themes.begin(), styled_themes.end());
    return all;
}

}

namespace kelvra::appcore {

std::vector<model::SectionId> AppCore::editor_arrangement(const model::ItemId& song) const
{
    // While this song is focused, the arrangement comes from focused_build, so a service entry's
    // arrangement override is what the editor gets; otherwise the stored song's own effective
    // arrangement is used.
    if (std::optional<FocusedSong> built = focused_build(); built && built->song->id == song)
        return std::move(built->arrangement);
    if (const model::Song* stored = songs.get(song))
        return stored->effective_arrangement();
    return {};
}

}
