#pragma once

// The media transport: one row per playing slot (video first) with play or
// pause, stop, the title, a seek bar, the times and the volume; and the
// bottom strip of the window that holds the rows.

#include "window/operator_calls.hpp"
#include "window/kit/palette.hpp"

#include "kelvra/appcore/media/desk.hpp"

#include <QWidget>

#include <cstdint>
#include <optional>

namespace kelvra::views {

class PillWidget;

// The volume the step buttons send.
std::uint8_t volume_down(std::uint8_t volume);
std::uint8_t volume_up(std::uint8_t volume);
// How much of the seek bar is filled, 0 to 1.
double progress(const appcore::TransportView& view);
// The media position a press at `x` on a bar at `left` and `width` seeks
// to; none when the bar is inert.
std::optional<std::uint64_t> seek_position(const appcore::TransportView& view, double x, double left, double width);
// "{elapsed} · −{remaining}".
QString transport_time(const appcore::TransportView& view);
bool time_is_short(const appcore::TransportView& view);

class SeekBar;

class TransportRow : public QWidget {
public:
    TransportRow(OperatorCalls& calls, QWidget* parent = nullptr);

    void sync(const appcore::TransportView& view, bool editing_text, const theme::Palette& palette);
    SeekBar* seek_bar() const { return seek_; }

private:
    OperatorCalls& calls_;
    PillWidget* toggle_;
    PillWidget* stop_;
    QWidget* title_group_;
    PillWidget* title_;
    PillWidget* loop_;
    SeekBar* seek_;
    PillWidget* time_;
    QWidget* volume_;
    PillWidget* speaker_;
    PillWidget* down_;
    PillWidget* value_;
    PillWidget* up_;
};

class SeekBar : public QWidget {
public:
    SeekBar(OperatorCalls& calls, QWidget* parent = nullptr);

    void sync(const appcore::TransportView& view, bool editing_text, const theme::Palette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    OperatorCalls& calls_;
    appcore::TransportView view_;
    bool editing_text_ = false;
    theme::Palette palette_;
};

// The window's bottom strip: the transport rows; hidden without a row.
class BottomStrip : public QWidget {
public:
    BottomStrip(OperatorCalls& calls, QWidget* parent = nullptr);

    // `allowed`: the main area is no learn page and setup is not showing.
    void sync(const std::optional<appcore::TransportView>& video, const std::optional<appcore::TransportView>& audio, bool allowed,
        bool editing_text, const theme::Palette& palette);
    TransportRow* video_row() const { return video_; }
    TransportRow* audio_row() const { return audio_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    theme::Palette palette_;
    TransportRow* video_;
    TransportRow* audio_;
};

} // namespace kelvra::views
