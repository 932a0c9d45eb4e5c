// The cards of the templates sheet: each template's slide over the preview
// theme, with the fit of its text boxes and the picture to draw.

#include "kelvra/appcore/core/app_core.hpp"

#include "kelvra/appcore/slides/templates.hpp"

#include <algorithm>

namespace kelvra::appcore {

// Returns no cards when there are no themes; otherwise one card per template, in templates::all
// order, each drawn over the preview theme with the coming Sunday from today as its date.
std::vector<TemplatePreview> AppCore::template_previews(const model::Date& today)
{
    if (themes.empty())
        return {};
    const model::ItemId preview_id = theme_or_default(std::nullopt);
    const model::Theme theme
        = *std::find_if(themes.begin(), themes.end(), [&](const model::Theme& t) { return t.id == preview_id; });
    // The look is computed once and copied into every card.
    const SlideLook preview_look = look(theme);
    const model::Date sunday = templates::coming_sunday(today);

    std::vector<model::CanvasSlide> slides;
    std::vector<show::AudienceState> states;
    for (const Template what : templates::all) {
        model::CanvasSlide slide = templates::slide(what, theme, sunday);
        show::SlideContent content;
        content.lines = slide.text_lines();
        content.kind = show::SlideKind::designed(slide);
        show::AudienceState state;
        state.slide = std::move(content);
        state.theme = theme.id;
        states.push_back(std::move(state));
        slides.push_back(std::move(slide));
    }
    // Pictures are worked out for all states in one call, so pictures[at] matches slides[at] by
    // position.
    const std::vector<PictureSpec> pictures = PictureSpec::for_slides_reusing(states, theme, {});

    std::vector<TemplatePreview> previews;
    for (std::size_t at = 0; at < slides.size(); ++at) {
        // Each slide's text box fits are measured alone, over a one-element span, before the slide
        // is moved into its card.
        std::map<model::CanvasId, BoxFit> fits = text_fits(std::span(&slides[at], 1));
        previews.push_back({ templates::all[at], std::move(slides[at]), preview_look, std::move(fits), pictures[at] });
    }
    return previews;
}

}
