/*
 * Builds the theme and the state that the identify panels render.
 */
#include "identify.hpp"

#include "kelvra/model/builtin_themes.hpp"

namespace kelvra::output::identify {

model::Theme theme()
{
    // Needs at least one bundled theme, since front() is read unchecked.
    model::Theme theme = model::bundled_themes().front();
    theme.transition = { model::Transition::Case::Cut, 0 };
    theme.background = { model::ThemeBackground::Case::Color, { 24, 24, 28, 255 }, {} };
    // A first theme without a lyric style keeps its own text sizes.
    if (auto lyric = theme.styles.find(model::TextRole::Lyric); lyric != theme.styles.end()) {
        lyric->second.size_pt = 420;
        lyric->second.min_size_pt = 24;
        lyric->second.bold = true;
    }
    return theme;
}

show::OutputState state(std::size_t n)
{
    show::OutputState state;
    show::SlideContent slide;
    // n is shown as its decimal digits, so 3 becomes "3".
    slide.lines = { std::to_string(n) };
    state.audience.slide = std::move(slide);
    return state;
}

}
