#include "shell/key_filter.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace kelvra::shell {
namespace {

std::optional<std::string> named_key(int key)
{
    switch (key) {
    case Qt::Key_Space:
        return "space";
    case Qt::Key_Left:
        return "left";
    case Qt::Key_Right:
        return "right";
    case Qt::Key_Up:
        return "up";
    case Qt::Key_Down:
        return "down";
    case Qt::Key_PageUp:
        return "pageup";
    case Qt::Key_PageDown:
        return "pagedown";
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return "enter";
    case Qt::Key_Escape:
        return "escape";
    case Qt::Key_Backspace:
        return "backspace";
    case Qt::Key_Delete:
        return "delete";
    default:
        return std::nullopt;
    }
}

// The shortcut the key runs, if any.
const appcore::ShortcutDef* shortcut_for(const KeyPress& press)
{
    const auto action = appcore::decode(press.key,
        press.key_char ? std::optional<std::string_view>(*press.key_char) : std::nullopt, press.modifiers);
    return action ? appcore::for_key(*action) : nullptr;
}

} // namespace

std::optional<KeyPress> key_press(const QKeyEvent& event)
{
    KeyPress press;
    const int key = event.key();
    if (auto named = named_key(key)) {
        press.key = *named;
    } else if (key > 0x20 && key < 0x7f) {
        // Qt names printable keys by their upper-case Latin-1 code.
        press.key = std::string(1, static_cast<char>(QChar(key).toLower().unicode()));
    } else {
        return std::nullopt;
    }
    const QString text = event.text();
    if (text.size() == 1 && text.at(0).isPrint())
        press.key_char = text.toStdString();
    const auto modifiers = event.modifiers();
    press.modifiers.command = modifiers.testFlag(Qt::ControlModifier);
    press.modifiers.control = modifiers.testFlag(Qt::MetaModifier);
    press.modifiers.alt = modifiers.testFlag(Qt::AltModifier);
    press.modifiers.shift = modifiers.testFlag(Qt::ShiftModifier);
    press.held = event.isAutoRepeat();
    return press;
}

KeyFilter::KeyFilter(QWidget& window, views::OperatorCalls& calls)
    : QObject(&window)
    , window_(&window)
    , calls_(calls)
{
    qApp->installEventFilter(this);
    // The held keys go once the field has the keyboard, or the wait for it
    // ended and the keyboard went back to the show.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (!held_.empty())
            release_soon();
    });
    // A field that never shows hands the keyboard back without a focus change.
    held_check_.setInterval(50);
    connect(&held_check_, &QTimer::timeout, this, [this] { release_soon(); });
}

KeyFilter::~KeyFilter()
{
    qApp->removeEventFilter(this);
}

bool KeyFilter::first_receiver(QObject* watched) const
{
    // A key the focused widget ignores travels to its parents; the filter
    // sees each step, and routes only the first.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !window_ || widget->window() != window_)
        return false;
    auto* focused = QApplication::focusWidget();
    return focused ? widget == focused : widget == window_;
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    if (!first_receiver(watched))
        return false;
    const auto press = key_press(*static_cast<QKeyEvent*>(event));
    if (!held_.empty() || calls_.field_coming()) {
        // The layer keys (clear, black, logo) act on the show at once.
        const appcore::ShortcutDef* shortcut = press ? shortcut_for(*press) : nullptr;
        if (!shortcut || !shortcut->panic)
            return hold(*event);
    }
    if (!press)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claim the chords of the table; the key press that follows runs them.
        if (shortcut_for(*press)) {
            event->accept();
            return true;
        }
        return false;
    }
    return on_key_down(calls_, *press);
}

bool KeyFilter::hold(QEvent& event)
{
    // The override is taken too, so no Qt shortcut runs the held key.
    event.accept();
    if (event.type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(event);
        held_.push_back({key.key(), key.modifiers(), key.text(), key.isAutoRepeat()});
        held_check_.start();
    }
    if (!calls_.field_coming())
        release_soon();
    return true;
}

void KeyFilter::release_soon()
{
    if (release_queued_ || calls_.field_coming())
        return;
    release_queued_ = true;
    QTimer::singleShot(0, this, [this] { release(); });
}

void KeyFilter::release()
{
    release_queued_ = false;
    held_check_.stop();
    std::vector<HeldKey> keys = std::move(held_);
    held_.clear();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (calls_.field_coming()) {
            // A released key asked for a field again: the rest wait for it.
            held_.assign(keys.begin() + static_cast<std::ptrdiff_t>(i), keys.end());
            held_check_.start();
            return;
        }
        QWidget* target = QApplication::focusWidget();
        if (!target || !window_ || target->window() != window_)
            target = window_;
        if (!target)
            return;
        QKeyEvent press(QEvent::KeyPress, keys[i].key, keys[i].modifiers, keys[i].text, keys[i].repeat);
        QCoreApplication::sendEvent(target, &press);
    }
}

} // namespace kelvra::shell
