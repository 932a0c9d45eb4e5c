/*
 * Builds the live view's bottom layer bar in two forms that sit in one horizontal layout with only
 * one shown: a full bar of clear buttons, logo and black overrides, a notice, save state, status
 * and previous/next, and a compact strip of status, notice or spacer, save state and present,
 * black and next. LayerBar::sync picks the form with bar_mode, keeps palette, ring and
 * editing_text for the helpers, then fills the chosen form through sync_layer, StatusSlot and
 * NoticeSlot. All widgets are made once in the constructor; later syncs only change visibility and
 * content.
 */
#include "views/live/layer_bar.hpp"

#include "views/live/live_format.hpp"
#include "views/live/live_widgets.hpp"
#include "views/live/pill.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/keys/keymap.hpp"

#include <QHBoxLayout>
#include <QPainter>

namespace kelvra::views {
namespace {

namespace command = appcore::command;
using appcore::ScreenStatus;

// At this window width or more, the full bar shows letter hints and wider spacing.
constexpr int wide_width = 1280;
// Positions in appcore::SHORTCUTS, used for key labels and shortcut tooltips.
enum Row : std::size_t {
    NextRow = 0,
    PrevRow = 1,
    ClearTextRow = 7,
    ClearAllRow = 9,
    LogoRow = 10,
    BlackRow = 11,
    ClearAudioRow = 12,
    UndoClearRow = 13,
    PresentRow = 24,
};

bool wide(const LiveContext& context)
{
    return context.window_width >= wide_width;
}

bool override_on(const LiveView& view)
{
    return view.override_layer.has_value();
}

// A ring on one of these bar buttons forces the full bar so the ringed button is on screen.
bool points_at_bar(const std::optional<CoachTarget>& ring)
{
    if (!ring)
        return false;
    switch (ring->kind) {
    case CoachTarget::Next:
    case CoachTarget::Clear:
    case CoachTarget::UndoClear:
    case CoachTarget::Logo:
    case CoachTarget::Black:
        return true;
    default:
        return false;
    }
}

bool rung(const std::optional<CoachTarget>& ring, const std::optional<CoachTarget>& target)
{
    // False unless both are set and equal, so a button with no target is never ringed.
    return ring && target && *ring == *target;
}

CoachTarget target_of(std::uint8_t kind, std::uint8_t number = 0)
{
    CoachTarget target;
    target.kind = kind;
    target.number = number;
    return target;
}

// The widget owns a horizontal layout; row_of relies on this to cast its layout back.
QWidget* row_widget(QWidget* parent, int gap, QMargins margins = {})
{
    auto* widget = new QWidget(parent);
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(margins);
    row->setSpacing(gap);
    return widget;
}

QHBoxLayout* row_of(QWidget* widget)
{
    // Only valid for widgets built by row_widget or otherwise given a QHBoxLayout.
    return static_cast<QHBoxLayout*>(widget->layout());
}

// Warning, Error and any other tone fall through to the warning colour.
theme::Hsla dot_colour(ScreenStatus::Tone tone, const theme::Palette& palette)
{
    switch (tone) {
    case ScreenStatus::Tone::Neutral:
        return palette.text_faint;
    case ScreenStatus::Tone::Good:
        return palette.success;
    default:
        return palette.warning;
    }
}

} // namespace

// Empty when the shortcut has no menu chord.
QString menu_chord_label(std::size_t row)
{
    const auto& shortcut = appcore::SHORTCUTS.at(row);
    return shortcut.menu_chord ? qt_text(shortcut.menu_chord->label(false)) : QString();
}

// Empty when the shortcut has no chords.
QString first_key_label(std::size_t row)
{
    const auto& shortcut = appcore::SHORTCUTS.at(row);
    return shortcut.chords.empty() ? QString() : qt_text(shortcut.chords.front().label(false));
}

// Returns 0 for the full bar, 1 for the compact strip with notice, black and next, and 2 for the
// bare strip. Practising or a ring on a bar button always gives 0; while editing or outside the
// present phase the strip is chosen, 1 if anything is on air, media is active or a clear can be
// undone.
int bar_mode(const LiveView& view, const LiveContext& context)
{
    if (context.practising)
        return 0;
    if (points_at_bar(context.ring))
        return 0;
    if (view.editing() || !context.present_phase) {
        const bool busy = view.anything_on_air || view.media_active || view.can_undo_clear;
        return busy ? 1 : 2;
    }
    return 0;
}

bool live_now_shown(const LiveView& view)
{
    return view.live_item && view.renderer_connected;
}

// Checked in order: an override beats practice, which beats the live-now chip, and the screen
// status is the fallback.
StatusKind status_kind(const LiveView& view, const LiveContext& context)
{
    if (override_on(view))
        return StatusKind::Override;
    if (context.practising)
        return StatusKind::Practice;
    if (view.editing() && live_now_shown(view))
        return StatusKind::LiveNow;
    return StatusKind::Screen;
}

// True only outside editing, with no override, when the live item is on its last slide (n equal to
// a total of at least 1) and the last non-heading row is presentable and live; e.g. slide 5 of 5
// on a live song row counts, a live video row does not.
bool program_finished(const LiveView& view)
{
    if (view.editing() || !view.program_rows || !view.live_item)
        return false;
    const auto& rows = *view.program_rows;
    // Walks back past headings and decides on the first other row; an empty list or one of only
    // headings gives false.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (row->kind == RowKind::Heading)
            continue;
        const auto& live = *view.live_item;
        const bool presentable = row->kind != RowKind::Video && row->kind != RowKind::Audio && row->kind != RowKind::Missing;
        return !override_on(view) && live.total >= 1 && live.n == live.total && presentable && row->live;
    }
    return false;
}

// The first match wins, so an undoable clear hides every other notice.
NoticeKind notice_kind(const LiveView& view, const LiveContext& context)
{
    if (view.can_undo_clear)
        return NoticeKind::Undo;
    if (view.live_stale && !context.practising)
        return NoticeKind::Refresh;
    if (context.typing)
        return NoticeKind::Typing;
    if (view.song_editor)
        return NoticeKind::EditNote;
    if (program_finished(view))
        return NoticeKind::Finished;
    return NoticeKind::None;
}

QString override_status_text(const LiveView& view, const LiveContext& context)
{
    const bool black = view.override_layer == show::Override::Black;
    const std::size_t row = black ? BlackRow : LogoRow;
    // While editing or outside the present phase the menu chord is named, otherwise the first key.
    const QString key = view.editing() || !context.present_phase ? menu_chord_label(row) : first_key_label(row);
    if (black)
        return tr_filled("layer.status.black", {{"key", key}});
    if (view.logo_chosen)
        return tr_filled("layer.status.logo", {{"key", key}});
    return tr_filled("layer.status.logo_missing", {{"key", key}});
}

// The status element: one item in the full bar, the override, the live-now
// chip and the screen status side by side in the compact bar.
class StatusSlot : public QWidget {
public:
    // Lays out the override, practice, live-now and screen parts once; sync shows the ones the
    // current state needs.
    explicit StatusSlot(QWidget* parent)
        : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        override_ = new PillWidget(this);
        practice_ = new PillWidget(this);
        live_now_ = row_widget(this, 8);
        live_label_ = new PillWidget(live_now_);
        live_detail_ = new PillWidget(live_now_);
        row_of(live_now_)->addWidget(live_label_);
        // Ignored horizontally with stretch 1, the live detail takes spare room and shrinks first.
        live_detail_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row_of(live_now_)->addWidget(live_detail_, 1);
        screen_ = new PillWidget(this);
        // The override and practice texts keep their size; the live-now
        // detail and the screen status give way when the bar is short of room.
        for (auto* part : {override_, practice_})
            part->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(override_);
        row->addWidget(practice_);
        row->addWidget(live_now_);
        row->addWidget(screen_);
    }

    void sync(const LiveView& view, const LiveContext& context, const theme::Palette& palette, bool compact)
    {
        const auto kind = status_kind(view, context);
        const bool live_now = live_now_shown(view);
        // The compact bar shows the override, live-now and screen parts together and never the
        // practice text; the full bar shows only the part status_kind picks.
        override_->setVisible(compact ? override_on(view) : kind == StatusKind::Override);
        practice_->setVisible(!compact && kind == StatusKind::Practice);
        live_now_->setVisible(compact ? live_now : kind == StatusKind::LiveNow);
        screen_->setVisible(compact || kind == StatusKind::Screen);

        // Content is refreshed only for parts that apply; hidden parts keep their last content.
        if (override_on(view)) {
            Pill pill;
            pill.id = QStringLiteral("override-status");
            pill.text = override_status_text(view, context);
            pill.radius = fully_rounded;
            pill.fill = palette.warning_bg;
            pill.border = palette.warning_border;
            pill.text_colour = palette.warning_text;
            pill.weight = 600;
            pill.dot = palette.warning;
            override_->sync(pill);
        }
        if (context.practising) {
            auto pill = text_line(tr_key("practice.status"), 11, 600, palette.accent_text);
            pill.id = QStringLiteral("practice-status");
            practice_->sync(pill);
        }
        if (live_now) {
            auto label = text_line(tr_key("editor.live_now"), 11, 600, palette.text);
            label.id = QStringLiteral("live-now");
            label.dot = palette.live;
            live_label_->sync(label);
            const auto& live = *view.live_item;
            const QString text = tr_filled("editor.live_detail",
                {{"title", qt_text(live.title)}, {"n", QString::number(live.n)}, {"total", QString::number(live.total)}});
            auto detail = text_line(text, 11, 400, palette.text_muted);
            detail.id = QStringLiteral("live-now-detail");
            live_detail_->sync(detail);
        }
        const auto tone = view.screen.tone;
        // Warning and Error tones are set in bold and the main text colour; other tones stay
        // muted.
        const bool strong = tone == ScreenStatus::Tone::Warning || tone == ScreenStatus::Tone::Error;
        auto screen = text_line(tr_key(view.screen.key), 11, strong ? 600 : 400, strong ? palette.text : palette.text_muted);
        screen.id = QStringLiteral("screen-status");
        screen.dot = dot_colour(tone, palette);
        // The warning icon also appears for a screen problem while the tone is not Error.
        if (tone == ScreenStatus::Tone::Error || view.screen_problem) {
            screen.icon = Icon::Warning;
            screen.icon_colour = palette.warning;
        }
        // The tooltip repeats the text, which stays readable when the screen status gives way for
        // room.
        screen.tooltip = screen.text;
        screen_->sync(screen);
    }

private:
    PillWidget* override_;
    PillWidget* practice_;
    QWidget* live_now_;
    PillWidget* live_label_;
    PillWidget* live_detail_;
    PillWidget* screen_;
};

// The one notice that asks for the operator's attention.
class NoticeSlot : public QWidget {
public:
    // calls_ is held by reference, so the OperatorCalls passed in must outlive the slot.
    NoticeSlot(OperatorCalls& calls, QWidget* parent)
        : QWidget(parent)
        , calls_(calls)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->setAlignment(Qt::AlignHCenter);
        text_ = new PillWidget(this);
        undo_ = new PushButtonWidget(this);
        undo_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        refresh_tip_ = row_widget(this, 0);
        refresh_tip_->setObjectName(QStringLiteral("refresh-live-tip"));
        refresh_ = new PushButtonWidget(refresh_tip_);
        row_of(refresh_tip_)->addWidget(refresh_);
        typing_ = new PillWidget(this);
        typing_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        finish_ = new PushButtonWidget(this);
        finish_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // The text is Ignored horizontally with stretch 1 so it yields room while the buttons keep
        // their size.
        text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(text_, 1);
        for (auto* part : {static_cast<QWidget*>(undo_), refresh_tip_, static_cast<QWidget*>(typing_), static_cast<QWidget*>(finish_)})
            row->addWidget(part);
    }

    void sync(const LiveView& view, const LiveContext& context, const theme::Palette& palette)
    {
        // Visibility is set for every kind first, so a None notice still hides whatever the last
        // one showed.
        const auto kind = notice_kind(view, context);
        const bool editing_text = view.editing_text;
        text_->setVisible(kind == NoticeKind::Undo || kind == NoticeKind::EditNote || kind == NoticeKind::Finished);
        undo_->setVisible(kind == NoticeKind::Undo);
        refresh_tip_->setVisible(kind == NoticeKind::Refresh);
        typing_->setVisible(kind == NoticeKind::Typing);
        finish_->setVisible(kind == NoticeKind::Finished);
        // The undo ring is cleared on each sync and set again only in the Undo case, so it never
        // lingers.
        ringed(*undo_, false, palette);
        switch (kind) {
        case NoticeKind::None:
            return;
        case NoticeKind::Undo: {
            text_->sync(text_line(tr_key("toast.cleared"), 11, 400, palette.text_muted));
            PushButton button(QStringLiteral("undo-clear"), tr_key("layer.undo_clear"), palette);
            // While practising the first key is named, otherwise the menu chord.
            button.hint = context.practising ? first_key_label(UndoClearRow) : menu_chord_label(UndoClearRow);
            // editing_text is captured by value at sync time and passed to act_then_focus when the
            // button is clicked.
            button.on_click = [this, editing_text] { act_then_focus(calls_, command::UndoClear{}, editing_text); };
            undo_->sync(button);
            ringed(*undo_, context.ring && context.ring->kind == CoachTarget::UndoClear, palette);
            return;
        }
        case NoticeKind::Refresh: {
            PushButton button(QStringLiteral("refresh-live"), tr_key("layer.refresh_live"), palette);
            button.on_click = [this, editing_text] { act_then_focus(calls_, command::RefreshLive{}, editing_text); };
            refresh_->sync(button);
            refresh_tip_->setToolTip(tr_key("layer.refresh_live_help").toHtmlEscaped());
            return;
        }
        case NoticeKind::Typing: {
            Pill pill;
            pill.id = QStringLiteral("typing-chip");
            pill.text = tr_key("layer.typing");
            pill.radius = fully_rounded;
            pill.fill = palette.control;
            pill.border = palette.border;
            pill.text_colour = palette.text;
            pill.weight = 500;
            pill.icon = Icon::LetterT;
            pill.icon_colour = palette.text_muted;
            typing_->sync(pill);
            return;
        }
        case NoticeKind::EditNote:
            text_->sync(text_line(tr_key("editor.edit_not_live"), 11, 400, palette.text_muted));
            return;
        case NoticeKind::Finished: {
            text_->sync(text_line(tr_key("layer.finished"), 11, 400, palette.text_muted));
            PushButton button(QStringLiteral("finish-logo"), tr_key("layer.finish_logo"), palette);
            // The hint is the fixed letter L rather than a label looked up from the shortcut
            // table.
            button.hint = QStringLiteral("L");
            button.on_click = [this, editing_text] { act_then_focus(calls_, command::Logo{}, editing_text); };
            finish_->sync(button);
            return;
        }
        }
    }

private:
    OperatorCalls& calls_;
    PillWidget* text_;
    PushButtonWidget* undo_;
    QWidget* refresh_tip_;
    PushButtonWidget* refresh_;
    PillWidget* typing_;
    PushButtonWidget* finish_;
};

// Builds both bar forms once; the outer layout holds them side by side and sync shows one.
LayerBar::LayerBar(OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
{
    setObjectName(QStringLiteral("layer-bar"));
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);

    full_ = row_widget(this, 20, QMargins(16, 1, 16, 0));
    auto* clear_group = row_widget(full_, 8);
    clear_slide_ = layer(QStringLiteral("clear-slide"), clear_group);
    clear_all_ = layer(QStringLiteral("clear-all"), clear_group);
    clear_audio_ = layer(QStringLiteral("clear-audio"), clear_group);
    // A 1 by 20 card separates the clear group from the overrides.
    divider_ = new Card(full_);
    divider_->setFixedSize(1, 20);
    overrides_ = row_widget(full_, 8);
    overrides_->setObjectName(QStringLiteral("overrides"));
    logo_ = layer(QStringLiteral("logo"), overrides_);
    black_ = layer(QStringLiteral("black"), overrides_);
    full_notice_ = new NoticeSlot(calls, full_);
    full_save_ = new PillWidget(full_);
    full_status_ = new StatusSlot(full_);
    auto* nav = row_widget(full_, 8);
    prev_ = layer(QStringLiteral("show-prev"), nav);
    next_ = layer(QStringLiteral("show-next"), nav);
    auto* full_row = row_of(full_);
    full_row->addWidget(clear_group);
    full_row->addWidget(divider_);
    full_row->addWidget(overrides_);
    // The notice takes the full bar's spare width.
    full_row->addWidget(full_notice_, 1);
    full_row->addWidget(full_save_);
    full_row->addWidget(full_status_);
    full_row->addWidget(nav);
    stack->addWidget(full_);

    compact_ = row_widget(this, 12, QMargins(16, 1, 16, 0));
    compact_status_ = new StatusSlot(compact_);
    compact_notice_ = new NoticeSlot(calls, compact_);
    compact_save_ = new PillWidget(compact_);
    strip_present_ = layer(QStringLiteral("strip-present"), compact_);
    strip_black_ = layer(QStringLiteral("strip-black"), compact_);
    strip_next_ = new PushButtonWidget(compact_);
    strip_next_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* compact_row = row_of(compact_);
    compact_row->addWidget(compact_status_);
    compact_row->addWidget(compact_notice_, 1);
    // Shown in place of the notice in the bare strip, keeping the save state and buttons at the
    // right.
    compact_space_ = new QWidget(compact_);
    compact_space_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    compact_row->addWidget(compact_space_, 1);
    compact_row->addWidget(compact_save_);
    compact_row->addWidget(strip_present_.tip);
    compact_row->addWidget(strip_black_.tip);
    compact_row->addWidget(strip_next_);
    stack->addWidget(compact_);
}

// Wraps the button in a tip widget that carries the tooltip and coaching ring, and adds the
// wrapper to the parent's layout when that layout is horizontal.
LayerBar::Layer LayerBar::layer(const QString& id, QWidget* parent)
{
    Layer layer;
    layer.tip = row_widget(parent, 0);
    layer.tip->setObjectName(id + QStringLiteral("-tip"));
    // Buttons keep their size; texts give way when the bar is short of room.
    layer.tip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layer.button = new PushButtonWidget(layer.tip);
    row_of(layer.tip)->addWidget(layer.button);
    if (auto* row = qobject_cast<QHBoxLayout*>(parent->layout()))
        row->addWidget(layer.tip);
    return layer;
}

// Builds the button from the given state; the tooltip comes from the shortcut row and the ring
// shows when target equals the stored ring.
void LayerBar::sync_layer(Layer& layer, const QString& id, std::string_view label, const std::optional<QString>& hint,
    const appcore::Command& command, std::size_t row, const std::optional<CoachTarget>& target, bool disabled, bool on_air, bool primary)
{
    PushButton button(id, tr_key(label), palette_);
    button.hint = hint;
    button.disabled = disabled;
    button.on_air = on_air;
    button.primary = primary;
    // A disabled button gets no click handler.
    if (!disabled) {
        const bool editing_text = editing_text_;
        button.on_click = [this, command, editing_text] { act_then_focus(calls_, command, editing_text); };
    }
    layer.button->sync(button);
    layer.tip->setToolTip(shortcut_tip(row).toHtmlEscaped());
    ringed(*layer.tip, rung(ring_, target), palette_);
}

// Mode, palette, editing_text and ring are stored before sync_full or sync_compact run, because
// those read them.
void LayerBar::sync(const LiveView& view, const LiveContext& context, const theme::Palette& palette)
{
    palette_ = palette;
    mode_ = bar_mode(view, context);
    editing_text_ = view.editing_text;
    ring_ = context.ring;
    full_->setVisible(mode_ == 0);
    compact_->setVisible(mode_ != 0);
    if (mode_ == 0) {
        // The full bar is 56 px, the strip with notice 44 px and the bare strip 36 px.
        setFixedHeight(56);
        sync_full(view, context);
    } else {
        setFixedHeight(mode_ == 1 ? 44 : 36);
        sync_compact(view, context);
    }
    settle_layouts(*this);
    update();
}

void LayerBar::sync_full(const LiveView& view, const LiveContext& context)
{
    const bool is_wide = wide(context);
    row_of(full_)->setSpacing(is_wide ? 20 : 12);
    // Letter hints appear only in a wide window; elsewhere the hint is empty.
    auto letter = [is_wide](const char* key) { return is_wide ? std::optional<QString>(QString::fromLatin1(key)) : std::nullopt; };
    // Clear-all is disabled when nothing is on air and no media is active.
    const bool clear_all_idle = !view.anything_on_air && !view.media_active;
    // Clear-slide is disabled without text on air; coach numbers 0 and 3 tell the clear-slide and
    // clear-all rings apart.
    sync_layer(clear_slide_, QStringLiteral("clear-slide"), "layer.clear_slide", letter("T"), command::Clear{show::ClearKind::Slide}, ClearTextRow,
        target_of(CoachTarget::Clear, 0), !view.text_on_air, false);
    sync_layer(clear_all_, QStringLiteral("clear-all"), "layer.clear_all", letter("A"), command::Clear{show::ClearKind::All}, ClearAllRow,
        target_of(CoachTarget::Clear, 3), clear_all_idle, false);
    // No coach target, so clear-audio is never ringed.
    sync_layer(clear_audio_, QStringLiteral("clear-audio"), "layer.clear_audio", letter("M"), command::ClearAudio{}, ClearAudioRow, std::nullopt,
        view.audio_idle, false);
    sync_layer(logo_, QStringLiteral("logo"), "layer.logo", letter("L"), command::Logo{}, LogoRow, target_of(CoachTarget::Logo), false,
        view.override_layer == show::Override::Logo);
    sync_layer(black_, QStringLiteral("black"), "layer.black", letter("B"), command::Black{}, BlackRow, target_of(CoachTarget::Black), false,
        view.override_layer == show::Override::Black);
    const auto prev_hint = is_wide ? std::optional<QString>(first_key_label(PrevRow)) : std::nullopt;
    sync_layer(prev_, QStringLiteral("show-prev"), "menu.show.previous", prev_hint, command::Prev{}, PrevRow, std::nullopt, false, false);
    // Next always names its first key and is the primary button, while previous names its key only
    // when wide.
    sync_layer(next_, QStringLiteral("show-next"), "menu.show.next", first_key_label(NextRow), command::Next{}, NextRow,
        target_of(CoachTarget::Next), false, false, true);
    static_cast<Card*>(divider_)->sync(palette_.border, std::nullopt, 0);
    overrides_->setToolTip(tr_key("layer.override_help").toHtmlEscaped());

    full_notice_->sync(view, context, palette_);
    // The full bar hides the save state while practising or without a save subject; the compact
    // strip always shows it.
    const bool save = !context.practising && view.save_subject;
    full_save_->setVisible(save);
    if (save)
        sync_save(*full_save_, context);
    full_status_->sync(view, context, palette_, false);
}

void LayerBar::sync_compact(const LiveView& view, const LiveContext& context)
{
    compact_status_->sync(view, context, palette_, true);
    // The notice shows in mode 1 and the spacer in mode 2.
    compact_notice_->setVisible(mode_ == 1);
    compact_space_->setVisible(mode_ != 1);
    if (mode_ == 1)
        compact_notice_->sync(view, context, palette_);
    sync_save(*compact_save_, context);

    // The strip buttons appear only outside editing: present in both compact modes, black and next
    // only in mode 1.
    const bool strip = !view.editing();
    strip_present_.tip->setVisible(strip);
    strip_black_.tip->setVisible(strip && mode_ == 1);
    strip_next_->setVisible(strip && mode_ == 1);
    if (!strip)
        return;
    PushButton present(QStringLiteral("strip-present"), tr_key("layer.go_present"), palette_);
    present.height = 26;
    // Navigating does nothing while setting up or practising.
    present.on_click = [this] { calls_.navigate(Navigation::phase(true)); };
    strip_present_.button->sync(present);
    strip_present_.tip->setToolTip(shortcut_tip(PresentRow).toHtmlEscaped());
    if (mode_ != 1)
        return;
    const bool editing_text = view.editing_text;
    PushButton black(QStringLiteral("strip-black"), tr_key("layer.black"), palette_);
    black.height = 26;
    black.hint = menu_chord_label(BlackRow);
    black.on_air = view.override_layer == show::Override::Black;
    black.on_click = [this, editing_text] { act_then_focus(calls_, command::Black{}, editing_text); };
    strip_black_.button->sync(black);
    strip_black_.tip->setToolTip(shortcut_tip(BlackRow).toHtmlEscaped());
    PushButton next(QStringLiteral("strip-next"), tr_key("menu.show.next"), palette_);
    next.height = 26;
    next.on_click = [this, editing_text] { act_then_focus(calls_, command::Next{}, editing_text); };
    strip_next_->sync(next);
}

// Saved and saving states show as muted text; a failure shows a warning pill whose tooltip gives
// the reason, and a retryable failure also runs the retry action on click.
void LayerBar::sync_save(PillWidget& line, const LiveContext& context)
{
    const auto& save = context.save;
    Pill pill;
    pill.id = QStringLiteral("save-status");
    if (save.kind != appcore::SaveStatus::Kind::Failed) {
        // text_line builds a new pill, so the id is set again afterwards.
        pill = text_line(tr_key(save.kind == appcore::SaveStatus::Kind::Saved ? "save.saved" : "save.saving"), 11, 400, palette_.text_muted);
        pill.id = QStringLiteral("save-status");
        line.sync(pill);
        return;
    }
    pill.text = tr_key("save.failed");
    pill.height = 24;
    pill.pad_left = pill.pad_right = 10;
    pill.radius = fully_rounded;
    pill.fill = palette_.warning_bg;
    pill.border = palette_.warning_border;
    pill.text_colour = palette_.warning_text;
    pill.weight = 600;
    pill.icon = Icon::Warning;
    pill.icon_colour = palette_.warning;
    const QString reason = qt_text(save.reason);
    if (save.retry) {
        pill.tooltip = tr_filled("save.failed_help_retry", {{"reason", reason}});
        pill.hover_opacity = 0.85;
        pill.on_click = [this] { calls_.run_toast_action(appcore::toast_action::Retry{}); };
    } else {
        pill.tooltip = tr_filled("save.failed_help", {{"reason", reason}});
    }
    line.sync(pill);
}

// Fills the bar with the surface colour and draws a 1 px border line along its top edge.
void LayerBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette_.surface.color());
    painter.fillRect(QRect(0, 0, width(), 1), palette_.border.color());
}

} // namespace kelvra::views
