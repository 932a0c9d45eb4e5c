#pragma once

// The templates sheet: a grid of picture cards, one per built-in slide
// template shown in the default look. A pick makes a new designed
// presentation from the template, or puts one into the running order when
// the sheet was opened for that.

#include "views/live/picture_source.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include "kelvra/appcore/view/editor_view.hpp"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace kelvra::views::templates_sheet {

// What the sheet shows.
struct Contents {
    std::vector<appcore::TemplatePreview> previews;
    // The default look's name; none without a default look.
    std::optional<std::string> theme_name;
    // A pick goes into the running order.
    bool into_service = false;
};

// The size of a card's picture box and of the picture asked for it.
inline constexpr double card_width = 265;
inline constexpr double picture_height = 149.0625;
inline constexpr QSize picture_size { 530, 298 };

// The sheet, scrim and frame, as a new child of `root`.
SheetScrim* render(QWidget& root, const Contents& contents, const theme::Palette& palette, OperatorCalls& calls,
    PictureSource& pictures);

} // namespace kelvra::views::templates_sheet
