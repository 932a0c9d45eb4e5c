#pragma once

// The stage panel: the audience message, the stage preview with the layout
// options, the stage message with its quick cues, and the timers with the
// sheet that adds one. Messages and cues change the real show; layouts and
// timer buttons act on the practice session while one is open.

#include "views/live/live_view.hpp"
#include "window/operator_calls.hpp"
#include "window/kit/palette.hpp"

#include <QWidget>

#include <array>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace kelvra::views {

class Card;
class LineInput;
class PillWidget;
class PreviewFrame;
class TimerSheet;

// The cues in grid order, as catalogue keys.
inline constexpr std::array<const char*, 4> cue_keys{"stage.cue.verse", "stage.cue.chorus", "stage.cue.wrap", "stage.cue.slower"};

// The send button looks dimmed: nothing to send, or exactly what is on air.
bool message_unchanged(const QString& input, const std::optional<std::string>& on_air);

// One message block: title, input with its send button, and the on-air strip.
class MessageBlock : public QWidget {
public:
    MessageBlock(bool audience, OperatorCalls& calls, QWidget* parent = nullptr);

    void sync(const std::optional<std::string>& on_air, bool editing_text, const theme::Palette& palette);
    LineInput* input() const { return input_; }
    // Puts the trimmed text on air; nothing for a blank input.
    void send();
    void clear();

private:
    void sync_send();

    bool audience_;
    OperatorCalls& calls_;
    bool editing_text_ = false;
    std::optional<std::string> on_air_;
    theme::Palette palette_;
    QLabel* title_;
    LineInput* input_;
    PillWidget* send_;
    Card* strip_;
    PillWidget* showing_;
    PillWidget* message_;
    PillWidget* clear_;
};

class TimerRowWidget : public QWidget {
public:
    TimerRowWidget(OperatorCalls& calls, QWidget* parent = nullptr);

    void sync(const appcore::TimerRow& timer, bool editing_text, const theme::Palette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OperatorCalls& calls_;
    theme::Palette palette_;
    PillWidget* name_;
    PillWidget* overrun_;
    PillWidget* time_;
    PillWidget* reset_;
    PillWidget* toggle_;
};

class StagePanel : public QWidget {
public:
    StagePanel(OperatorCalls& calls, TimerSheet& sheet, QWidget* parent = nullptr);

    void sync(const LiveView& view, const LiveContext& context, const theme::Palette& palette);

    MessageBlock* audience_block() const { return audience_; }
    MessageBlock* stage_block() const { return stage_; }
    QWidget* ring_wrapper() const { return stage_wrapper_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync_cues(const LiveView& view);
    void sync_layouts(const LiveView& view);
    void sync_timers(const LiveView& view);

    OperatorCalls& calls_;
    TimerSheet& sheet_;
    theme::Palette palette_;
    bool editing_text_ = false;
    MessageBlock* audience_;
    std::vector<Card*> dividers_;
    QLabel* stage_heading_;
    PreviewFrame* stage_preview_;
    std::vector<PillWidget*> layouts_;
    QLabel* notice_;
    QWidget* stage_wrapper_;
    MessageBlock* stage_;
    std::vector<PillWidget*> cues_;
    QLabel* timers_heading_;
    PillWidget* add_timer_;
    QWidget* timer_list_;
    std::vector<TimerRowWidget*> timer_rows_;
    QLabel* no_timers_;
};

} // namespace kelvra::views
