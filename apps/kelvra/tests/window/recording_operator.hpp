#pragma once

#include "window/operator_calls.hpp"

#include <QString>
#include <QStringList>

namespace kelvra::views::testing {

// Writes down every call a view makes, in order.
class RecordingOperator : public OperatorCalls {
public:
    QStringList calls;

    void run_toast_action(const ToastAction& action) override
    {
        calls << QStringLiteral("run_toast_action %1 %2").arg(int(action.kind)).arg(action.detail);
    }
    void close_sticky_toast() override { calls << QStringLiteral("close_sticky_toast"); }
    void close_keyboard_help() override { calls << QStringLiteral("close_keyboard_help"); }
};

} // namespace kelvra::views::testing
