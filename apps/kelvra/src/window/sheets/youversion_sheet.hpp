#pragma once

// The YouVersion picker: the translations the service offers, each with an
// Add button or its "Added" mark, the loading note or the error in place of
// the list, and Done. Everything it shows comes from the view model, so one
// sheet is synced again after every change while it is open.

#include "window/kit/layout_helpers.hpp"
#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include "kelvra/appcore/view/scripture_view.hpp"

namespace kelvra::views::youversion_sheet {

class YouVersionSheet : public SheetScrim {
public:
    YouVersionSheet(QWidget& root, const theme::Palette& palette, OperatorCalls& calls);

    void sync(const appcore::PickerView& picker, const theme::Palette& palette);

private:
    void rebuild();

    OperatorCalls& calls_;
    theme::Palette palette_;
    appcore::PickerView picker_;
    bool built_ = false;
};

// The sheet, scrim and frame, as a new child of `root`.
YouVersionSheet* render(QWidget& root, const appcore::PickerView& picker, const theme::Palette& palette,
    OperatorCalls& calls);

// One row of the list, with its index.
QWidget* row(const appcore::VersionRow& version, std::size_t index, const theme::Palette& palette,
    OperatorCalls& calls);

} // namespace kelvra::views::youversion_sheet
