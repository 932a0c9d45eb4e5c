#pragma once

// The bar at the bottom of the window: clear text, clear all, clear audio,
// logo and black, previous and next, with one status element, one notice and
// the save line; outside plain presenting the compact bar with its strip.

#include "views/live/live_view.hpp"
#include "window/operator_calls.hpp"
#include "window/kit/palette.hpp"

#include <QWidget>

#include <cstddef>
#include <optional>

namespace kelvra::views {

class PillWidget;
class PushButtonWidget;

// 0 the full bar; 1 compact with something on air or a clear to undo; 2
// compact and quiet.
int bar_mode(const LiveView& view, const LiveContext& context);

enum class StatusKind { Override, Practice, LiveNow, Screen };
// The full bar's status element, first match wins.
StatusKind status_kind(const LiveView& view, const LiveContext& context);
// The live-now chip exists: something is live and the renderer is connected.
bool live_now_shown(const LiveView& view);

enum class NoticeKind { None, Undo, Refresh, Typing, EditNote, Finished };
NoticeKind notice_kind(const LiveView& view, const LiveContext& context);
// On the last slide of the last presentable row, live and uncovered.
bool program_finished(const LiveView& view);

// The override status text with its key: the row's menu chord while editing
// or preparing, else its first single key.
QString override_status_text(const LiveView& view, const LiveContext& context);

// `Chord::label` of a shortcut row's menu chord, or of its first further
// chord; empty when the row has none.
QString menu_chord_label(std::size_t row);
QString first_key_label(std::size_t row);

class StatusSlot;
class NoticeSlot;

class LayerBar : public QWidget {
public:
    explicit LayerBar(OperatorCalls& calls, QWidget* parent = nullptr);

    void sync(const LiveView& view, const LiveContext& context, const theme::Palette& palette);
    int mode() const { return mode_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layer {
        QWidget* tip = nullptr;
        PushButtonWidget* button = nullptr;
    };
    Layer layer(const QString& id, QWidget* parent);
    void sync_layer(Layer& layer, const QString& id, std::string_view label, const std::optional<QString>& hint,
        const appcore::Command& command, std::size_t row, const std::optional<CoachTarget>& target, bool disabled, bool on_air,
        bool primary = false);
    void sync_full(const LiveView& view, const LiveContext& context);
    void sync_compact(const LiveView& view, const LiveContext& context);
    void sync_save(PillWidget& line, const LiveContext& context);

    OperatorCalls& calls_;
    theme::Palette palette_;
    int mode_ = 0;
    bool editing_text_ = false;
    std::optional<CoachTarget> ring_;

    QWidget* full_;
    Layer clear_slide_, clear_all_, clear_audio_, logo_, black_, prev_, next_;
    QWidget* divider_;
    QWidget* overrides_;
    NoticeSlot* full_notice_;
    PillWidget* full_save_;
    StatusSlot* full_status_;

    QWidget* compact_;
    StatusSlot* compact_status_;
    NoticeSlot* compact_notice_;
    QWidget* compact_space_;
    PillWidget* compact_save_;
    Layer strip_present_, strip_black_;
    PushButtonWidget* strip_next_;
};

} // namespace kelvra::views
