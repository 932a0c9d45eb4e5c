/*
 * Draws the bottom strip's media transport rows, one for video and one for audio, and turns their
 * clicks into media transport commands. BottomStrip owns both TransportRows and shows a row only
 * while the strip is allowed and that row's view is present. Each TransportRow rebuilds its pills
 * from the view on every sync and owns a SeekBar. Free functions derive the numbers the rows show:
 * volume steps, playback progress, the seek position under a click, the time text and whether
 * little time is left.
 */
#include "views/live/transport.hpp"

#include "views/live/live_format.hpp"
#include "views/live/live_widgets.hpp"
#include "views/live/pill.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvra::views {
namespace {

namespace command = appcore::command;
namespace transport = appcore::transport;
using show::CueState;
using show::MediaSlot;

QString slot_word(MediaSlot slot)
{
    return slot == MediaSlot::Video ? QStringLiteral("video") : QStringLiteral("audio");
}

// Object ids such as "transport-video-toggle"; the slot word is always lower case here.
QString id_of(MediaSlot slot, const char* control)
{
    return QStringLiteral("transport-%1-%2").arg(slot_word(slot), QLatin1String(control));
}

// A fully rounded 28 px icon button. The tooltip doubles as the accessible name, because the
// button has no text.
Pill round_button(const QString& id, Icon icon, const QString& tooltip, const theme::Palette& palette)
{
    Pill pill;
    pill.id = id;
    pill.height = 28;
    pill.pad_left = pill.pad_right = 8;
    pill.radius = fully_rounded;
    pill.fill = palette.control;
    pill.hover_fill = palette.hover;
    pill.pressed_opacity = 0.7;
    pill.icon = icon;
    pill.icon_colour = palette.text;
    pill.icon_size = 12;
    pill.tooltip = tooltip;
    pill.accessible_name = tooltip;
    return pill;
}

// A text-only button with no fill until hovered, used for the volume steps.
Pill step_button(const QString& id, const QString& label, const theme::Palette& palette)
{
    Pill pill;
    pill.id = id;
    pill.text = label;
    pill.text_colour = palette.text;
    pill.font_px = 13;
    pill.height = 24;
    pill.pad_left = pill.pad_right = 0;
    pill.centred = true;
    pill.radius = 5;
    pill.hover_fill = palette.hover;
    return pill;
}

} // namespace

// Steps down by 10 and stops at 0 instead of wrapping: 45 gives 35, and 7 gives 0.
std::uint8_t volume_down(std::uint8_t volume)
{
    return volume < 10 ? 0 : static_cast<std::uint8_t>(volume - 10);
}

// The sum is an int, so the uint8_t cannot wrap, and the result is capped at 100: 95 gives 100,
// and 250 also gives 100.
std::uint8_t volume_up(std::uint8_t volume)
{
    const int up = std::min(255, volume + 10);
    return static_cast<std::uint8_t>(std::min(100, up));
}

// Elapsed time as a share of the span from start to end, capped at 1. It is 0 with no end or with
// an end not after the start. For example, start 1000, end 61000 and elapsed 30000 give 0.5.
double progress(const appcore::TransportView& view)
{
    if (!view.end_ms || view.start_ms >= *view.end_ms)
        return 0;
    return std::min(1.0, static_cast<double>(view.elapsed_ms) / static_cast<double>(*view.end_ms - view.start_ms));
}

// Maps a click's x inside a bar at `left` of `width` to an absolute position in ms; clicks beyond
// either edge clamp to the ends. For example, x 50, left 0, width 200, start 1000 and end 61000
// give fraction 0.25 and offset 15000, so the result is 16000.
std::optional<std::uint64_t> seek_position(const appcore::TransportView& view, double x, double left, double width)
{
    if (width <= 0 || !view.end_ms)
        return std::nullopt;
    const double fraction = std::clamp((x - left) / width, 0.0, 1.0);
    // An end before the start gives a zero span, so every click seeks to the start.
    const std::uint64_t span = *view.end_ms < view.start_ms ? 0 : *view.end_ms - view.start_ms;
    const double offset = std::round(static_cast<double>(span) * fraction);
    // The rounded offset is clamped into uint64_t's range before the cast, so the conversion
    // cannot overflow.
    const std::uint64_t whole = offset <= 0 ? 0
        : offset >= static_cast<double>(std::numeric_limits<std::uint64_t>::max()) ? std::numeric_limits<std::uint64_t>::max()
                                                                                 : static_cast<std::uint64_t>(offset);
    return view.start_ms + whole;
}

// When the remaining time is unknown, a placeholder stands in for it.
QString transport_time(const appcore::TransportView& view)
{
    const QString remaining = view.remaining_ms ? clock_text(*view.remaining_ms) : unknown_time();
    return tr_filled("media.elapsed_remaining", {{"elapsed", clock_text(view.elapsed_ms)}, {"remaining", remaining}});
}

// True only while playing with a known remaining time of 10 s or less; a paused cue never warns.
bool time_is_short(const appcore::TransportView& view)
{
    return view.state == CueState::Playing && view.remaining_ms && *view.remaining_ms <= 10'000;
}

// A fixed 18 px height with a minimum of 80 px, taking whatever width the row gives it.
SeekBar::SeekBar(OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
{
    setMinimumWidth(80);
    setFixedHeight(18);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Keeps copies of the view and the flag for later paints and clicks. The object name uses the
// capitalised slot word, as in "transport-Video-scrub".
void SeekBar::sync(const appcore::TransportView& view, bool editing_text, const theme::Palette& palette)
{
    view_ = view;
    editing_text_ = editing_text;
    palette_ = palette;
    setObjectName(QStringLiteral("transport-%1-scrub").arg(view.slot == MediaSlot::Video ? QStringLiteral("Video") : QStringLiteral("Audio")));
    // The pointing cursor appears only when an end is known, which is also the only case where a
    // click can seek.
    if (view.end_ms)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void SeekBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 4 px track centred vertically. The accent fill covers progress × width, so a 200 px bar at
    // 0.5 fills 100 px.
    const QRectF track(0, (height() - 4) / 2.0, width(), 4);
    fill_rounded(painter, track, 2, palette_.control_hover);
    const double filled = progress(view_) * track.width();
    if (filled > 0)
        fill_rounded(painter, QRectF(track.left(), track.top(), filled, track.height()), 2, palette_.accent);
}

void SeekBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The bar's own bounds, laid out in this frame.
    const auto position = seek_position(view_, event->position().x(), 0, width());
    if (!position)
        return;
    act_then_focus(calls_, command::MediaTransport{transport::Seek{view_.slot, *position}}, editing_text_);
}

// Left to right: toggle, stop, a fixed 200 px title group, the seek bar taking all spare width, a
// fixed 110 px time and the volume controls.
TransportRow::TransportRow(OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
{
    setFixedHeight(40);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    toggle_ = new PillWidget(this);
    stop_ = new PillWidget(this);
    title_group_ = new QWidget(this);
    title_group_->setFixedWidth(200);
    auto* title_row = new QHBoxLayout(title_group_);
    title_row->setContentsMargins(0, 0, 0, 0);
    title_row->setSpacing(6);
    title_ = new PillWidget(title_group_);
    // The Ignored horizontal policy lets a long title be cut to the group's width instead of
    // widening the group.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    loop_ = new PillWidget(title_group_);
    title_row->addWidget(title_, 1);
    title_row->addWidget(loop_);
    seek_ = new SeekBar(calls, this);
    time_ = new PillWidget(this);
    time_->setFixedWidth(110);
    volume_ = new QWidget(this);
    auto* volume_row = new QHBoxLayout(volume_);
    volume_row->setContentsMargins(0, 0, 0, 0);
    volume_row->setSpacing(4);
    speaker_ = new PillWidget(volume_);
    down_ = new PillWidget(volume_);
    down_->setFixedWidth(24);
    value_ = new PillWidget(volume_);
    value_->setFixedWidth(44);
    up_ = new PillWidget(volume_);
    up_->setFixedWidth(24);
    for (auto* part : {speaker_, down_, value_, up_})
        volume_row->addWidget(part);
    row->addWidget(toggle_);
    row->addWidget(stop_);
    row->addWidget(title_group_);
    row->addWidget(seek_, 1);
    row->addWidget(time_);
    row->addWidget(volume_);
}

void TransportRow::sync(const appcore::TransportView& view, bool editing_text, const theme::Palette& palette)
{
    const auto slot = view.slot;
    setObjectName(QStringLiteral("transport-%1").arg(slot_word(slot)));
    // Builds click handlers that capture the command by value and the editing flag from this sync,
    // so a click sends what this sync computed.
    auto on = [this, editing_text](appcore::Command command) {
        return [this, command, editing_text] { act_then_focus(calls_, command, editing_text); };
    };
    const bool playing = view.state == CueState::Playing;
    // While playing the button shows Pause; in every other state it shows Play with the resume
    // tooltip, and either way it sends TogglePause.
    auto toggle = round_button(id_of(slot, "toggle"), playing ? Icon::Pause : Icon::Play, tr_key(playing ? "media.pause" : "media.resume"), palette);
    toggle.on_click = on(command::MediaTransport{transport::TogglePause{slot}});
    toggle_->sync(toggle);
    auto stop = round_button(id_of(slot, "stop"), Icon::Stop, tr_key("media.stop"), palette);
    stop.on_click = on(command::MediaTransport{transport::Stop{slot}});
    stop_->sync(stop);

    Pill title;
    title.id = id_of(slot, "title");
    title.text = qt_text(view.title);
    title.weight = 500;
    title.font_px = 13;
    title.text_colour = palette.text;
    title.icon = view.kind == model::MediaKind::Audio ? Icon::Waveform : Icon::Camera;
    title.icon_colour = palette.text_muted;
    title.gap = 6;
    title.pad_left = title.pad_right = 0;
    title_->sync(title);
    // The loop marker is synced only when visible, so a hidden marker keeps its earlier look.
    const bool loops = view.end_action == model::EndAction::Loop;
    loop_->setVisible(loops);
    if (loops) {
        Pill loop;
        loop.id = id_of(slot, "loop");
        loop.icon = Icon::Loop;
        loop.icon_colour = palette.accent;
        loop.icon_size = 12;
        loop.height = 12;
        loop.pad_left = loop.pad_right = 0;
        loop.tooltip = tr_key("media.end.loop");
        loop_->sync(loop);
    }

    seek_->sync(view, editing_text, palette);

    Pill time;
    time.id = id_of(slot, "time");
    time.text = transport_time(view);
    time.tabular = true;
    // The time turns to the warning colour in the last 10 s of playback.
    time.text_colour = time_is_short(view) ? palette.warning_text : palette.text_muted;
    time.pad_left = time.pad_right = 0;
    time_->sync(time);

    volume_->setObjectName(id_of(slot, "volume"));
    volume_->setToolTip(tr_key("media.volume").toHtmlEscaped());
    Pill speaker;
    speaker.icon = view.muted ? Icon::SpeakerMuted : Icon::Speaker;
    speaker.icon_colour = palette.text_muted;
    speaker.height = 14;
    speaker.pad_left = speaker.pad_right = 0;
    speaker_->sync(speaker);
    auto down = step_button(id_of(slot, "vol-down"), QStringLiteral("\u2212"), palette);
    // The target volumes come from the volume at sync time, so each click steps from that value by
    // 10.
    down.on_click = on(command::MediaTransport{transport::SetVolume{slot, volume_down(view.volume)}});
    down_->sync(down);
    Pill value;
    value.id = id_of(slot, "volume-value");
    // While muted, the word for muted replaces the percentage, but the step buttons still adjust
    // the stored volume.
    value.text = view.muted ? tr_key("media.muted") : QStringLiteral("%1 %").arg(view.volume);
    value.text_colour = palette.text;
    value.pad_left = value.pad_right = 0;
    value.centred = true;
    value_->sync(value);
    auto up = step_button(id_of(slot, "vol-up"), QStringLiteral("+"), palette);
    up.on_click = on(command::MediaTransport{transport::SetVolume{slot, volume_up(view.volume)}});
    up_->sync(up);
}

// The video row sits above the audio row; the fixed vertical policy keeps the strip at the rows'
// height.
BottomStrip::BottomStrip(OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bottom-strip"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 5, 16, 4);
    column->setSpacing(0);
    video_ = new TransportRow(calls, this);
    audio_ = new TransportRow(calls, this);
    column->addWidget(video_);
    column->addWidget(audio_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The strip shows only when allowed and when at least one view is present. On that early return
// the rows are not synced, so they keep their last content until they show again.
void BottomStrip::sync(const std::optional<appcore::TransportView>& video, const std::optional<appcore::TransportView>& audio, bool allowed,
    bool editing_text, const theme::Palette& palette)
{
    palette_ = palette;
    const bool any = allowed && (video || audio);
    setVisible(any);
    video_->setVisible(allowed && video);
    audio_->setVisible(allowed && audio);
    if (!any)
        return;
    if (video)
        video_->sync(*video, editing_text, palette);
    if (audio)
        audio_->sync(*audio, editing_text, palette);
    set_text_colour(*this, palette.text);
    settle_layouts(*this);
    update();
}

// The surface colour fills the strip, and a 1 px border line runs along its top edge.
void BottomStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette_.surface.color());
    painter.fillRect(QRect(0, 0, width(), 1), palette_.border.color());
}

} // namespace kelvra::views
