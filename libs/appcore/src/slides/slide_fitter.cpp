/*
 * Fits lyric slides and canvas text boxes with the shared layouter, caching each result under a
 * hash of every input to the fit. Lyric text is fitted inside the theme's safe area on a 1920 by
 * 1080 canvas and graded as fitting, shrinking or too long. A box is fitted to its own frame. Each
 * cache is emptied whole once it reaches cache_limit entries.
 */
#include "kelvra/appcore/slides/slide_fitting.hpp"

#include "kelvra/base/lines.hpp"
#include "kelvra/base/siphash.hpp"
#include "kelvra/lyrics/text.hpp"

#include <algorithm>

namespace kelvra::appcore {
namespace {

constexpr float canvas_width = 1920;
constexpr float canvas_height = 1080;

template<typename Value>
void remember(std::unordered_map<std::uint64_t, Value>& cache, std::uint64_t key, const Value& value)
{
    // Emptied whole rather than aged entry by entry: no bookkeeping, and a
    // full cache is rare.
    if (cache.size() >= SlideFitter::cache_limit)
        cache.clear();
    cache.insert_or_assign(key, value);
}

std::uint64_t slide_key(const model::Theme& theme, const model::TextStyleSpec& style,
    std::span<const std::string> lines)
{
    base::SipHasher hasher;
    hasher.write(theme.id.bytes);
    hasher.f32(style.size_pt);
    hasher.f32(style.min_size_pt);
    hasher.f32(style.line_height);
    hasher.str(style.family);
    hasher.u8(style.bold);
    // A presence flag goes in before the weight, so an unset weight and a set one feed different
    // bytes.
    hasher.u64(style.weight ? 1 : 0);
    if (style.weight)
        hasher.u16(*style.weight);
    hasher.u8(style.italic);
    hasher.u8(style.uppercase);
    hasher.f32(theme.safe_area_pct);
    hasher.u64(lines.size());
    for (const auto& line : lines)
        hasher.str(line);
    return hasher.finish();
}

std::uint64_t box_key(std::string_view text, const model::CanvasTextStyle& style, bool autofit, float width,
    float height)
{
    base::SipHasher hasher;
    hasher.str(text);
    hasher.str(style.family);
    hasher.f32(style.size_pt);
    // Only whether the weight reaches 600 is hashed, because fit_box uses the weight only as a
    // bold flag.
    hasher.u8(style.weight >= 600);
    hasher.u8(autofit);
    hasher.f32(width);
    hasher.f32(height);
    return hasher.finish();
}

FitState state_of(const layout::Fitted& fitted, const model::TextStyleSpec& style, std::size_t given_lines)
{
    // Too long when the layouter overflows or needs more lines than were given, with one line the
    // least allowed. For example, two lines given and three laid out is too long.
    if (fitted.overflow || fitted.lines.size() > std::max<std::size_t>(1, given_lines))
        return FitState::TooLong;
    // Shrinks only when the fitted size falls more than 0.01 pt below the style size. For example,
    // 48 requested and 44 fitted shrinks, while 47.995 still fits.
    if (style.size_pt > fitted.size_pt + 0.01f)
        return FitState::Shrinks;
    return FitState::Fits;
}

}

const model::TextStyleSpec& lyric_style(const model::Theme& theme)
{
    return model::style_for(theme, model::TextRole::Lyric);
}

layout::Fitted fit_in_safe_area(const SharedLayouter& layouter, const model::Theme& theme, std::string text)
{
    const model::TextStyleSpec& style = lyric_style(theme);
    // The margin is a share of each side, clamped to 0 to 25 percent. For example, 5 gives 0.05,
    // which leaves a 1728 by 972 box.
    const float margin = std::clamp(theme.safe_area_pct, 0.0f, 25.0f) / 100.0f;
    const float width = canvas_width - 2 * margin * canvas_width;
    const float height = canvas_height - 2 * margin * canvas_height;
    if (style.uppercase)
        text = lyrics::to_upper(text);
    // The lock is a temporary, so the mutex is held only for this one fit.
    return layouter.lock()->fit_cased(text, layout::text_style(style), width, height);
}

SlideFitter::SlideFitter(SharedLayouter layouter)
    : m_layouter(std::move(layouter))
{
}

SlideFit SlideFitter::fit(const model::Theme& theme, std::span<const std::string> lines)
{
    const model::TextStyleSpec& style = lyric_style(theme);
    const std::uint64_t key = slide_key(theme, style, lines);
    // A cache hit returns a copy, and the layouter is not locked.
    if (const auto found = m_slide_fits.find(key); found != m_slide_fits.end())
        return found->second;

    const layout::Fitted fitted = fit_in_safe_area(m_layouter, theme, base::join_lines(lines));

    SlideFit result { fitted.lines, state_of(fitted, style, lines.size()), fitted.size_pt };
    remember(m_slide_fits, key, result);
    return result;
}

BoxFit SlideFitter::fit_box(std::string_view text, const model::CanvasTextStyle& style, bool autofit, float width,
    float height)
{
    const std::uint64_t key = box_key(text, style, autofit, width, height);
    if (const auto found = m_box_fits.find(key); found != m_box_fits.end())
        return found->second;

    layout::TextStyle text_style;
    text_style.family = style.family;
    text_style.size_pt = style.size_pt;
    // Without auto-fit a box is only ever set at its own size.
    text_style.min_size_pt = autofit ? style.size_pt / 2 : style.size_pt;
    text_style.line_height = 1.2f;
    text_style.bold = style.weight >= 600;
    const layout::Fitted fitted = m_layouter.lock()->fit_prose_cased(text, text_style, width, height);

    BoxFit result { fitted.lines, fitted.size_pt, fitted.overflow };
    remember(m_box_fits, key, result);
    return result;
}

}
