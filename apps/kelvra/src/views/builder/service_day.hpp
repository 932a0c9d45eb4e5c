#pragma once

// The service day's views: the service summary with what is not ready and
// the short checklist, the checklist popover, the checklist rows with their
// buttons, and the sound check's button and line.

#include "views/builder/builder_rules.hpp"

#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include <QWidget>

#include <functional>
#include <optional>

namespace kelvra::views {
class PushButtonWidget;
}

namespace kelvra::views::builder {

// The Operator's outputs as the sound check's line reads them.
SoundOutputs sound_outputs(const OperatorCalls& calls);

// "Play Test Sound": sends the test tone through `dispatch`, never the practice room.
PushButtonWidget* test_tone_button(const QString& id, OperatorCalls& calls, bool disabled, float height,
    const theme::Palette& palette, QWidget* parent);
// The line of the last test, when the core holds one.
std::optional<CheckLine> sound_line(const OperatorCalls& calls);
// The button of a checklist item, 24 px; none for the restart item (and for
// the notification settings where the desktop has none).
PushButtonWidget* action_button(appcore::checklist::Item item, OperatorCalls& calls, const theme::Palette& palette,
    QWidget* parent);
// "{n} of 4 ready".
QString progress_text(const OperatorCalls& calls);

// The overview shown when no item is: figures, what is not ready, and on
// the service day the short checklist.
class SummaryInspector : public QWidget {
public:
    // `open_row` shows an entry's inspector (clearing the summary flag first).
    SummaryInspector(OperatorCalls& calls, std::function<void(std::size_t entry)> open_row, QWidget* parent = nullptr);

    void sync(const ProgramView& view, const theme::Palette& palette);

private:
    OperatorCalls& calls_;
    std::function<void(std::size_t)> open_row_;
    QWidget* content_ = nullptr;
};

// The checklist popover of the prepare screen, hung from the point the
// Operator keeps; Escape, a press outside or "Hide for today" close it.
class ChecklistPopover : public QWidget {
public:
    ChecklistPopover(OperatorCalls& calls, QWidget* parent);
    ~ChecklistPopover() override;

    // Shown while the Operator keeps it open and the checklist belongs on
    // today's prepare screen.
    void sync(const theme::Palette& palette);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // As high as the rows need at the popover's width.
    void fit();

    OperatorCalls& calls_;
    theme::Palette palette_;
    QWidget* content_ = nullptr;
};

}
