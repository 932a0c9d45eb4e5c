/*
 * Answers whether lines of text overflow a theme's safe area, memoising each answer by theme id
 * and joined text; lines that are all blank never overflow and skip layout.
 */
#include "kelvra/appcore/view/overflow_check.hpp"

#include "kelvra/appcore/slides/slide_fitting.hpp"
#include "kelvra/base/lines.hpp"
#include "kelvra/lyrics/text.hpp"

#include <algorithm>

namespace kelvra::appcore {

OverflowCheck::OverflowCheck(SharedLayouter layouter)
    : m_layouter(std::move(layouter))
{
}

bool OverflowCheck::overflows(std::span<const std::string> lines, const model::Theme& theme)
{
    const bool blank = std::all_of(lines.begin(), lines.end(),
        [](const std::string& line) { return lyrics::trim(line).empty(); });
    if (blank)
        return false;
    std::pair<model::ItemId, std::string> key { theme.id, base::join_lines(lines) };
    if (const auto found = m_cache.find(key); found != m_cache.end())
        return found->second;

    const bool overflow = fit_in_safe_area(m_layouter, theme, key.second).overflow;
    // The memo is emptied whole once it reaches cache_limit entries, so it never grows past that
    // bound.
    if (m_cache.size() >= cache_limit)
        m_cache.clear();
    m_cache.emplace(std::move(key), overflow);
    return overflow;
}

}
