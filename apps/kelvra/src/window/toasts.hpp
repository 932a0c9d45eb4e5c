#pragma once

// The toast stack: one pill per toast near the bottom of the window, the
// sticky one above, each with its action button and a sticky toast's close
// button.

#include "window/operator_calls.hpp"
#include "window/kit/palette.hpp"
#include "kelvra/appcore/core/status.hpp"

#include <QWidget>

#include <chrono>
#include <optional>

namespace kelvra::views {

// What decides how high above the window's bottom edge the stack sits.
struct ToastPlacement {
    bool practising = false;
    bool live_present_layout = false; // present phase with no editor open
    // The recap pointer's target kind and how long ago it was set.
    std::optional<std::uint8_t> pointer_kind;
    std::chrono::milliseconds pointer_age{0};
    bool output_busy = false;
    bool undo_clear_available = false;
};

int toast_bottom_inset(const ToastPlacement& placement);

class ToastStack : public QWidget {
public:
    ToastStack(OperatorCalls& calls, QWidget* parent);

    // Hides the stack when no slot holds a toast.
    void sync(const appcore::Toasts& toasts, const ToastPlacement& placement, const theme::Palette& palette);
    int bottom_inset() const { return bottom_inset_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QWidget* pill(const appcore::Toast& toast, int index, const theme::Palette& palette);

    OperatorCalls& calls_;
    int bottom_inset_ = 48;
};

} // namespace kelvra::views
