/*
 * Shows toasts as a full-width strip at the bottom of the window. The strip holds up to two pills,
 * the sticky toast before the transient one, and each pill has a message, an optional action
 * button and, when sticky, a close button. sync deletes the old pills, builds new ones from the
 * Toasts model, and sets the bottom inset that toast_bottom_inset picks from the ToastPlacement.
 * The strip watches its parent's resize events so it can place itself again. It masks itself to
 * the pills, so clicks on the rest of the strip reach the widgets underneath. Button clicks go
 * back through OperatorCalls.
 */
#include "window/toasts.hpp"

#include "window/kit/control.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvra::views {
namespace {

// The vertical spacing between the sticky pill and the transient pill.
constexpr int pill_gap = 8;
// The layout's top and bottom margin, which leaves room for the pills' shadows. place adds it
// back, so the lowest pill's bottom edge sits exactly at the inset.
constexpr int shadow_room = 16;
// After this long, a low-pointing recap pointer no longer raises the stack.
constexpr auto pointer_shown_for = std::chrono::seconds(6);

// Recap pointer targets that sit low in the window, where the stack rises.
bool points_low(std::uint8_t kind)
{
    // Any pointer kind not in this list leaves the inset to the other rules in toast_bottom_inset.
    return kind == 3 || kind == 5 || kind == 6 || kind == 8 || kind == 9;
}

// Any action kind other than the three checked here gets the Undo label. RestartRenderer uses the
// outage banner's action text.
QString action_label(const appcore::ToastAction& action)
{
    namespace kind = appcore::toast_action;
    if (std::holds_alternative<kind::Retry>(action))
        return tr_key("toast.retry");
    if (std::holds_alternative<kind::Compare>(action))
        return tr_key("toast.compare");
    if (std::holds_alternative<kind::RestartRenderer>(action))
        return tr_key("banner.down.action");
    return tr_key("toast.undo");
}

class ToastPill : public QWidget {
public:
    ToastPill(bool sticky, const theme::Palette& palette, QWidget* parent)
        : QWidget(parent)
        , sticky_(sticky)
        , palette_(palette)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 10 px rounded fill with a border. Sticky pills use the warning colours.
        fill_bordered(painter, QRectF(rect()), 10, sticky_ ? palette_.warning_bg : palette_.elevated,
            sticky_ ? palette_.warning_border : palette_.border);
    }

private:
    bool sticky_;
    theme::Palette palette_;
};

// A toast's small buttons: hover fills them, a click calls back.
class ToastButton : public Control {
public:
    enum class Kind { Action, Close };

    // The close button is 22×22. An action button is its label's width plus 10 px on each side, so
    // a 60 px label gives an 80×24 button.
    ToastButton(Kind kind, QString label, const theme::Palette& palette, std::function<void()> on_click, QWidget* parent)
        : Control(parent)
        , kind_(kind)
        , label_(std::move(label))
        , palette_(palette)
        , on_click_(std::move(on_click))
    {
        set_interactive(true);
        // WA_Hover makes Qt repaint the button when the mouse enters or leaves, so the hover fill
        // tracks the pointer.
        setAttribute(Qt::WA_Hover);
        if (kind == Kind::Close)
            setFixedSize(22, 22);
        else
            setFixedSize(2 * 10 + text_width(ui_font(13, 500), {label_}), 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool hovered = underMouse();
        QPainterPath shape;
        if (kind_ == Kind::Action) {
            shape.addRoundedRect(QRectF(rect()), 6, 6);
            // At rest the action button shows a faded version of the hover fill.
            const auto fill = hovered ? palette_.control_hover : palette_.control_hover.faded(0.6f);
            painter.fillPath(shape, fill.color());
            painter.setFont(ui_font(13, 500));
            painter.setPen(palette_.text.color());
            draw_text(painter, rect(), Qt::AlignCenter, {label_});
            return;
        }
        shape.addRoundedRect(QRectF(rect()), 5, 5);
        if (hovered)
            painter.fillPath(shape, palette_.hover.color());
        // A 12 px cross on a 24-unit view box.
        const QRectF icon(5, 5, 12, 12);
        // With a scale of 0.5, the view-box stroke from (6,6) to (18,18) lands at (8,8)–(14,14) in
        // the widget, and the pen is 1.2 px wide.
        const double scale = 12.0 / 24;
        painter.setPen(QPen(palette_.text_muted.color(), 2.4 * scale, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(icon.topLeft() + QPointF(6, 6) * scale, icon.topLeft() + QPointF(18, 18) * scale);
        painter.drawLine(icon.topLeft() + QPointF(18, 6) * scale, icon.topLeft() + QPointF(6, 18) * scale);
    }

    void clicked(QPoint) override
    {
        // An empty callback makes a click do nothing.
        if (on_click_)
            on_click_();
    }

private:
    Kind kind_;
    QString label_;
    theme::Palette palette_;
    std::function<void()> on_click_;
};

} // namespace

// The first matching rule decides the inset. Practice or the present layout gives 68 px, and so
// does a low pointer set less than 6 s ago: kind 5 set 2 s ago gives 68, but at 7 s the next rules
// apply. Busy output or an available clear-undo gives 56; anything else gives 48.
int toast_bottom_inset(const ToastPlacement& placement)
{
    if (placement.practising || placement.live_present_layout)
        return 68;
    if (placement.pointer_kind && placement.pointer_age < pointer_shown_for && points_low(*placement.pointer_kind))
        return 68;
    if (placement.output_busy || placement.undo_clear_available)
        return 56;
    return 48;
}

ToastStack::ToastStack(OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
{
    setObjectName(QStringLiteral("toasts"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, shadow_room, 0, shadow_room);
    column->setSpacing(pill_gap);
    column->setAlignment(Qt::AlignHCenter);
    // The parent is dereferenced here, so it must not be null. Its resize events drive place.
    parent->installEventFilter(this);
    // The stack stays hidden until a sync finds a toast.
    hide();
}

void ToastStack::sync(const appcore::Toasts& toasts, const ToastPlacement& placement, const theme::Palette& palette)
{
    bottom_inset_ = toast_bottom_inset(placement);
    // Rebuilt every sync: a pill holds nothing of its own.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    int index = 0;
    // The sticky toast comes first, so it sits above. index counts only the toasts shown: a lone
    // transient toast gets "toast:0".
    for (const auto* toast : {&toasts.sticky, &toasts.transient}) {
        if (!*toast)
            continue;
        auto* shown = pill(**toast, index++, palette);
        static_cast<QVBoxLayout*>(layout())->addWidget(shown, 0, Qt::AlignHCenter);
        // A stack that is already showing does not show new children by itself.
        shown->show();
    }
    setVisible(index > 0);
    // place runs after visibility is set, because it returns early while the stack is hidden.
    place();
    raise();
}

QWidget* ToastStack::pill(const appcore::Toast& toast, int index, const theme::Palette& palette)
{
    auto* pill = new ToastPill(toast.sticky, palette, this);
    pill->setObjectName(QStringLiteral("toast:%1").arg(index));
    pill->setMaximumWidth(640);
    pill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // A pill with a button gets 9 px of right padding instead of 16, so the button sits close to
    // the edge.
    const bool has_button = toast.action || toast.sticky;
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(16, 9, has_button ? 9 : 16, 9);
    row->setSpacing(12);

    auto* message = new QLabel(pill);
    message->setTextFormat(Qt::PlainText);
    message->setText(QString::fromStdString(toast.text));
    message->setFont(ui_font(13));
    // A minimum width of 1 lets the layout squeeze the message when its text is wider than the
    // pill's 640 px cap.
    message->setMinimumWidth(1);
    message->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QPalette colours = message->palette();
    colours.setColor(QPalette::WindowText, palette.text.color());
    message->setPalette(colours);
    row->addWidget(message, 1);

    if (toast.action) {
        // The action is copied into the callback, so the callback does not depend on the Toasts
        // model after this sync.
        const auto action = *toast.action;
        auto* button = new ToastButton(ToastButton::Kind::Action, action_label(action), palette,
            [this, action] { calls_.run_toast_action(action); }, pill);
        button->setObjectName(QStringLiteral("toast-action:%1").arg(index));
        row->addWidget(button);
    }
    if (toast.sticky) {
        auto* close = new ToastButton(ToastButton::Kind::Close, {}, palette, [this] { calls_.close_sticky_toast(); }, pill);
        close->setObjectName(QStringLiteral("toast-close:%1").arg(index));
        // The text is escaped so it shows literally in the tooltip, even though tooltips may be
        // read as rich text.
        close->setToolTip(tr_key("toast.close").toHtmlEscaped());
        row->addWidget(close);
    }
    return pill;
}

bool ToastStack::eventFilter(QObject*, QEvent* event)
{
    // Returning false lets the parent handle its resize as usual.
    if (event->type() == QEvent::Resize)
        place();
    return false;
}

void ToastStack::place()
{
    // isVisibleTo covers a stack that is meant to show while the parent itself is not on screen
    // yet.
    if (!isVisible() && !isVisibleTo(parentWidget()))
        return;
    const QSize window = parentWidget()->size();
    const int height = layout()->sizeHint().height();
    // The strip is as tall as its layout. In an 800 px window with a 48 px inset and a 72 px
    // layout (16 + 40 + 16), it spans y 696–768, and the pill ends at y 752, 48 px above the
    // bottom.
    setGeometry(0, window.height() - bottom_inset_ - height + shadow_room, window.width(), height);
    // The layout is activated first, so the pill geometries are current before the mask is built
    // from them.
    layout()->activate();
    // Only the pills take clicks; the rest of the strip lets them through.
    QRegion pills;
    for (auto* pill : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        pills += pill->geometry();
    // With no pills, the mask shrinks to one pixel at the top-left instead of an empty region.
    setMask(pills.isEmpty() ? QRegion(0, 0, 1, 1) : pills);
}

} // namespace kelvra::views
