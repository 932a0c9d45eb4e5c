#pragma once

// The keyboard help sheet: the shortcut table in titled groups, two columns
// side by side, so the sheet always lists the keys that work.

#include "window/kit/layout_helpers.hpp"
#include "window/operator_calls.hpp"
#include "window/kit/palette.hpp"

#include "kelvra/appcore/keys/keymap.hpp"

#include <QString>

#include <vector>

namespace kelvra::views::keyboard_help {

struct Row {
    QString label;
    QString keys;
    bool operator==(const Row&) const = default;
};

// The rows of `group` in table order, leaving out rows without any chord.
std::vector<Row> group(appcore::Group group);

// The sheet, scrim and frame, as a new child of `root`.
SheetScrim* render(QWidget& root, const theme::Palette& palette, OperatorCalls& calls);

} // namespace kelvra::views::keyboard_help
