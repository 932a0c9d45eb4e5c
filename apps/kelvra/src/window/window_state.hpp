#pragma once

// What the window shows, as far as the window itself needs it. The view model
// fills these on every sync.

#include <QString>

#include <cstdint>
#include <optional>

namespace kelvra::views {

// What a toast's button does.
struct ToastAction {
    enum class Kind : std::uint8_t { Retry, Compare, RestartDisplays, Undo };
    Kind kind = Kind::Retry;
    QString detail; // the failed save's key for Retry, the file for Compare

    bool operator==(const ToastAction&) const = default;
};

struct Toast {
    QString message;
    std::optional<ToastAction> action;
    bool sticky = false;

    bool operator==(const Toast&) const = default;
};

// The core keeps at most one sticky and one transient toast.
struct ToastSlots {
    std::optional<Toast> sticky;
    std::optional<Toast> transient;

    bool operator==(const ToastSlots&) const = default;
};

} // namespace kelvra::views
