#pragma once

// Above the running order: the service's name, its date with a step a day
// either way, the More menu, and the chips that say how ready the service
// is, how far the day's checklist has come and whether submissions wait,
// beside the Add button.

#include "views/builder/builder_rules.hpp"

#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;

namespace kelvra::views {
class PillWidget;
}

namespace kelvra::views::builder {

struct HeaderActions {
    std::function<void()> show_summary;
    // Opens the add popover at the point, in the header's coordinates.
    std::function<void(QPoint anchor)> open_add;
    // The More menu, shown at the point; tests replace it.
    std::function<void(QMenu& menu, QPoint at)> show_menu;
};

class ListHeader : public QWidget {
public:
    ListHeader(OperatorCalls& calls, QLineEdit& name, HeaderActions actions, QWidget* parent = nullptr);

    void sync(const ProgramView& view, const theme::Palette& palette);

    PillWidget& more() const { return *more_; }

private:
    OperatorCalls& calls_;
    HeaderActions actions_;
    PillWidget* more_;
    PillWidget* earlier_;
    PillWidget* later_;
    QLabel* date_;
    QLabel* duplicated_;
    QWidget* chip_line_;
    PillWidget* readiness_;
    PillWidget* checklist_;
    PillWidget* inbox_;
    PillWidget* add_;
};

// The done count of the day's checklist as the Operator has it.
std::size_t checklist_done(const OperatorCalls& calls);

}
