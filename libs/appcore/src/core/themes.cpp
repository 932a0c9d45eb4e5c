/*
 * Resolves the themes used by songs, pictures and canvas presentations. A lookup falls back to the
 * first user theme, and with no user themes to the first bundled theme. song_theme derives a
 * styled variant from the song's style and records each new variant once in styled_themes, setting
 * themes_dirty; picture_theme searches those variants too. canvas_look pairs a presentation's
 * theme look with per-element text fits, and audience_states wraps slide contents into audience
 * states that keep the current background.
 */
#include "kelvra/appcore/core/app_core.hpp"

#include "kelvra/appcore/slides/styled_theme.hpp"
#include "kelvra/model/builtin_themes.hpp"

#include <algorithm>

namespace kelvra::appcore {

namespace {

const model::Theme* find_theme(const std::vector<model::Theme>& list, const model::ItemId& id)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const model::Theme& t) { return t.id == id; });
    // Returns the first theme with a matching id, or null when there is none, which includes an
    // empty list.
    return found != list.end() ? &*found : nullptr;
}

}

model::Theme AppCore::song_theme(const model::ItemId& theme, const model::Song& song)
{
    const model::Theme* found = find_theme(themes, theme);
    // The fallback chain runs: the requested id, then the first user theme, then the first bundled
    // theme. base is a copy, so the push_back below cannot invalidate it.
    const model::Theme base = found ? *found : !themes.empty() ? themes.front() : model::bundled_themes().front();
    model::Theme styled = styled_theme(base, song.style);
    const bool known = std::any_of(styled_themes.begin(), styled_themes.end(),
                                   [&](const model::Theme& t) { return t.id == styled.id; });
    // A style that keeps the base id makes no variant. A new id is stored once, checked by id
    // against earlier variants, and themes_dirty marks the lists as changed.
    if (styled.id != base.id && !known) {
        styled_themes.push_back(styled);
        themes_dirty = true;
    }
    return styled;
}

model::Theme AppCore::picture_theme(const std::optional<model::ItemId>& id) const
{
    // User themes are searched before styled variants, so a user theme wins when the two share an
    // id.
    if (id) {
        if (const model::Theme* theme = find_theme(themes, *id))
            return *theme;
        if (const model::Theme* theme = find_theme(styled_themes, *id))
            return *theme;
    }
    return themes.empty() ? model::bundled_themes().front() : themes.front();
}

std::optional<std::string> AppCore::default_theme_name() const
{
    if (themes.empty())
        return std::nullopt;
    // The configured default is used only while it still exists among themes; otherwise the name
    // of the first theme is returned.
    const model::Theme* theme
        = library_settings.default_theme ? find_theme(themes, *library_settings.default_theme) : nullptr;
    return theme ? theme->name : themes.front().name;
}

std::optional<CanvasLook> AppCore::canvas_look(const model::ItemId& presentation)
{
    const model::Presentation* shown = presentations.get(presentation);
    // An unknown presentation or an empty theme list gives no look at all.
    if (!shown || themes.empty())
        return std::nullopt;
    return CanvasLook { look(*find_theme(themes, theme_or_default(shown->theme))), text_fits(shown->slides) };
}

std::map<model::CanvasId, BoxFit> AppCore::text_fits(std::span<const model::CanvasSlide> slides)
{
    std::map<model::CanvasId, BoxFit> fits;
    for (const model::CanvasSlide& slide : slides) {
        for (const model::Element& element : slide.elements) {
            // Only text elements get a fit; every other element kind is skipped.
            const auto* text = std::get_if<model::CanvasText>(&element.kind.value);
            if (!text)
                continue;
            // A later element with the same id wins.
            fits.insert_or_assign(element.id,
                fitter.fit_box(text->text, text->style, text->autofit, element.frame.w, element.frame.h));
        }
    }
    return fits;
}

std::vector<show::AudienceState> AppCore::audience_states(std::vector<show::SlideContent> slides,
    const model::ItemId& theme, std::optional<std::string> copyright) const
{
    std::vector<show::AudienceState> states;
    states.reserve(slides.size());
    // The slides are taken by value, so each content can be moved into its state rather than
    // copied.
    for (show::SlideContent& slide : slides) {
        show::AudienceState state;
        state.slide = std::move(slide);
        state.theme = theme;
        state.copyright = copyright;
        // Each state copies the background that is currently on air, so the states built here
        // leave that background as it is.
        state.background = show.state().audience.background;
        states.push_back(std::move(state));
    }
    return states;
}

}
