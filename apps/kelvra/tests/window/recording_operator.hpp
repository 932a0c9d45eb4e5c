#pragma once

#include "window/operator_calls.hpp"

#include <QString>
#include <QStringList>

#include <vector>

namespace kelvra::views::testing {

// Writes down every call a view makes, in order.
class RecordingOperator : public OperatorCalls {
public:
    // One line per call, in arrival order. Only run_toast_action adds arguments: the action's kind
    // as a number, then its detail.
    QStringList calls;

    void run_toast_action(const ToastAction& action) override
    {
        calls << QStringLiteral("run_toast_action %1 %2").arg(int(action.kind)).arg(action.detail);
    }
    void close_sticky_toast() override { calls << QStringLiteral("close_sticky_toast"); }
    void close_keyboard_help() override { calls << QStringLiteral("close_keyboard_help"); }

    // Commands in the order sent, each with its road.
    struct Sent {
        // Records which of the two overrides carried the command, since both take the same command
        // type.
        enum class Road { Act, Dispatch };
        Road road = Road::Act;
        appcore::Command command;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> sent;

    void act(const appcore::Command& command) override
    {
        calls << QStringLiteral("act");
        sent.push_back({Sent::Road::Act, command});
    }
    void dispatch(const appcore::Command& command) override
    {
        calls << QStringLiteral("dispatch");
        sent.push_back({Sent::Road::Dispatch, command});
    }
    void focus_main() override { calls << QStringLiteral("focus_main"); }
    void dismiss_recap_banner() override { calls << QStringLiteral("dismiss_recap_banner"); }
    void toggle_recap() override { calls << QStringLiteral("toggle_recap"); }
    void go_present() override { calls << QStringLiteral("go_present"); }
    void leave_bible_view() override { calls << QStringLiteral("leave_bible_view"); }

    void clear()
    {
        calls.clear();
        sent.clear();
    }
};

} // namespace kelvra::views::testing
