#pragma once

#include "kelvra/appcore/settings/library_settings.hpp"
#include "kelvra/model/theme.hpp"

#include <algorithm>
#include <vector>

namespace kelvra::appcore {

// The look passages are shown in: the scripture theme, else the default
// theme, else the first theme; null without themes.
inline const model::Theme* scripture_look(const std::vector<model::Theme>& themes, const LibrarySettings& settings)
{
    for (const std::optional<model::ItemId>& wanted : { settings.scripture_theme, settings.default_theme }) {
        const auto found = wanted ? std::ranges::find(themes, *wanted, &model::Theme::id) : themes.end();
        if (found != themes.end())
            return &*found;
    }
    return themes.empty() ? nullptr : &themes.front();
}

}
