#include "kelvra/appcore/slides/slide_images.hpp"
#include "kelvra/appcore/slides/templates.hpp"

namespace kelvra::appcore {
namespace {

// The index as a big-endian 128-bit number: ids that stay the same between
// calls, so the sample's picture key does too.
model::CanvasId fixed_id(std::uint64_t number)
{
    // Only the low 8 bytes are written; the high 8 keep CanvasId's default. Example: number 2 sets
    // bytes[15] to 0x02.
    model::CanvasId id;
    for (std::size_t at = 0; at < 8; ++at)
        id.bytes[15 - at] = static_cast<std::uint8_t>(number >> (8 * at));
    return id;
}

show::AudienceState sample_state(const model::Theme& theme)
{
    show::AudienceState state;
    state.theme = theme.id;
    state.slide = show::SlideContent {};
    return state;
}

}

std::vector<PictureSpec> theme_samples(const model::Theme& theme, std::vector<std::string> lines,
    std::string copyright, std::string scripture, std::string reference, const model::Date& date)
{
    show::AudienceState lyric = sample_state(theme);
    lyric.slide->lines = std::move(lines);
    lyric.copyright = std::move(copyright);

    show::AudienceState verse = sample_state(theme);
    verse.slide->lines = { std::move(scripture) };
    verse.slide->label = std::move(reference);
    verse.slide->kind = show::SlideKind::scripture();

    model::CanvasSlide designed = templates::slide(Template::Welcome, theme, date);
    // The slide takes 1 and its elements take 2 upward, so no element shares the slide's id. Three
    // elements get 2, 3 and 4.
    designed.id = fixed_id(1);
    for (std::size_t index = 0; index < designed.elements.size(); ++index)
        designed.elements[index].id = fixed_id(index + 2);
    show::AudienceState template_slide = sample_state(theme);
    // The text is read here because the move into the kind below leaves designed's contents
    // unreliable.
    template_slide.slide->lines = designed.text_lines();
    template_slide.slide->kind = show::SlideKind::designed(std::move(designed));

    const show::AudienceState states[] = { std::move(lyric), std::move(verse), std::move(template_slide) };
    return PictureSpec::for_slides_reusing(states, theme, {});
}

}
