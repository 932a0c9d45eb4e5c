#pragma once

// The sheet that adds a countdown: of a length (25 minutes) or until a time
// of day (12:15), with a name and where it shows. It checks what was typed
// when Add is pressed and sends the new timer to the console's own core.

#include "window/operator_calls.hpp"
#include "views/live/line_input.hpp"
#include "window/kit/palette.hpp"

#include "kelvra/appcore/live/countdown.hpp"

#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QWidget;

namespace kelvra::views {

class CheckboxWidget;
class SegmentedWidget;
class SheetScrim;

class TimerSheet {
public:
    // `changed` asks the window to show or remove the sheet.
    TimerSheet(OperatorCalls& calls, std::function<void()> changed);

    bool is_open() const { return open_; }
    const appcore::TimerDraft& draft() const { return draft_; }
    std::optional<appcore::TimerDraft::Wrong> error() const { return error_; }

    // The defaults again, the sheet marked open, the name input focused once built.
    void open();
    // The scrim and frame as a new child of `root`, while open.
    SheetScrim* render(QWidget& root, const theme::Palette& palette);
    // Validates and sends; an invalid value stays in the sheet with its error.
    void add();
    void close();

    LineInput* name_input() const { return name_.data(); }
    LineInput* value_input() const { return value_.data(); }

private:
    void set_kind(bool to_time);
    void refresh();
    void clear_error();

    OperatorCalls& calls_;
    std::function<void()> changed_;
    appcore::TimerDraft draft_;
    bool open_ = false;
    std::optional<appcore::TimerDraft::Wrong> error_;
    theme::Palette palette_;

    QPointer<SheetScrim> scrim_;
    QPointer<LineInput> name_;
    QPointer<LineInput> value_;
    QLabel* value_label_ = nullptr;
    QWidget* value_box_ = nullptr;
    QLabel* error_line_ = nullptr;
    SegmentedWidget* kind_ = nullptr;
    CheckboxWidget* stage_ = nullptr;
    CheckboxWidget* audience_ = nullptr;
};

} // namespace kelvra::views
