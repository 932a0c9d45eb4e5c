#pragma once

// Whether a slide's lines are too long for a theme even at the smallest
// allowed size, with the same fitter that draws the slides; every answer is
// remembered under the theme's id and the text.

#include "kelvra/appcore/slides/shared_layouter.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/theme.hpp"

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <utility>

namespace kelvra::appcore {

class OverflowCheck {
public:
    // The cache is emptied whole before it would hold more than this.
    static constexpr std::size_t cache_limit = 2048;

    explicit OverflowCheck(SharedLayouter layouter);

    // False for lines that are all blank. A theme edited under the same id
    // keeps its old answers until the cache is emptied.
    bool overflows(std::span<const std::string> lines, const model::Theme& theme);

    std::size_t cached() const { return m_cache.size(); }

private:
    SharedLayouter m_layouter;
    std::map<std::pair<model::ItemId, std::string>, bool> m_cache;
};

}
