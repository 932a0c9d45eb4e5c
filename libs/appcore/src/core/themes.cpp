#include "kelvra/appcore/core/app_core.hpp"

#include "kelvra/appcore/slides/styled_theme.hpp"
#include "kelvra/model/builtin_themes.hpp"

#include <algorithm>

namespace kelvra::appcore {

model::Theme AppCore::song_theme(const model::ItemId& theme, const model::Song& song)
{
    const auto found = std::find_if(themes.begin(), themes.end(), [&](const model::Theme& t) { return t.id == theme; });
    const model::Theme base = found != themes.end() ? *found
                            : !themes.empty()       ? themes.front()
                                                    : model::bundled_themes().front();
    model::Theme styled = styled_theme(base, song.style);
    const bool known = std::any_of(styled_themes.begin(), styled_themes.end(),
                                   [&](const model::Theme& t) { return t.id == styled.id; });
    if (styled.id != base.id && !known) {
        styled_themes.push_back(styled);
        themes_dirty = true;
    }
    return styled;
}

}
