/*
 * Turns the main window's key presses into the operator's actions. The event filter passes each
 * key press of a widget in that window to route, which names the key and its modifiers, decodes
 * them through the shortcut table, and sends the prepare and present keys to navigate_phase. Every
 * other decoded key is routed for the current screen and dispatched as a command. A key that
 * names, decodes and routes to nothing is left for the widgets.
 */
#include "operator/show_keys.hpp"

#include "kelvra/appcore/keys/focus.hpp"
#include "operator/operator.hpp"

#include <QKeyEvent>
#include <QWidget>

namespace kelvra::console {

std::optional<KeyName> key_name(const QKeyEvent& event)
{
    switch (event.key()) {
    // Space is the one named key that also carries the text it types.
    case Qt::Key_Space: return KeyName { "space", " " };
    case Qt::Key_Left: return KeyName { "left", std::nullopt };
    case Qt::Key_Right: return KeyName { "right", std::nullopt };
    case Qt::Key_Up: return KeyName { "up", std::nullopt };
    case Qt::Key_Down: return KeyName { "down", std::nullopt };
    case Qt::Key_PageUp: return KeyName { "pageup", std::nullopt };
    case Qt::Key_PageDown: return KeyName { "pagedown", std::nullopt };
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyName { "enter", std::nullopt };
    case Qt::Key_Escape: return KeyName { "escape", std::nullopt };
    case Qt::Key_Delete: return KeyName { "delete", std::nullopt };
    case Qt::Key_Backspace: return KeyName { "backspace", std::nullopt };
    default: break;
    }
    const int key = event.key();
    std::optional<std::string> typed;
    // Text is kept only when its first character is printable, so control characters never count
    // as typed.
    if (!event.text().isEmpty() && event.text().front().isPrint())
        typed = event.text().toStdString();
    // Digits and letters are named by their lowercase character whatever Shift does: Shift+A gives
    // key "a" with typed "A".
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return KeyName { std::string(1, static_cast<char>(QChar(key).toLower().toLatin1())), typed };
    if (typed)
        return KeyName { *typed, typed };
    return std::nullopt;
}

appcore::Modifiers key_modifiers(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers held = event.modifiers();
    appcore::Modifiers modifiers;
    // Qt reports the macOS Command key as ControlModifier and Control as MetaModifier, so this
    // mapping follows that.
    modifiers.command = held.testFlag(Qt::ControlModifier);
    modifiers.control = held.testFlag(Qt::MetaModifier);
    modifiers.alt = held.testFlag(Qt::AltModifier);
    modifiers.shift = held.testFlag(Qt::ShiftModifier);
    return modifiers;
}

bool ShowKeys::route(const QKeyEvent& event)
{
    const std::optional<KeyName> name = key_name(event);
    if (!name)
        return false;
    const std::optional<appcore::KeyAction> action = appcore::decode(name->key,
        name->typed ? std::optional<std::string_view>(*name->typed) : std::nullopt, key_modifiers(event));
    if (!action)
        return false;
    if (const appcore::ShortcutDef* row = appcore::for_key(*action)) {
        // The phase keys are handled before the screen routing, so they work on either screen.
        if (row->id == appcore::ShortcutId::Present || row->id == appcore::ShortcutId::Prepare) {
            operator_.navigate_phase(row->id == appcore::ShortcutId::Present);
            return true;
        }
    }
    const bool presenting = operator_.navigation().presenting;
    const std::uint8_t screen = presenting ? appcore::present_screen : appcore::prepare_screen;
    std::optional<appcore::Command> command
        = appcore::route_key_on(screen, presenting, operator_.core().view.editing, *action);
    if (!command)
        return false;
    // A held key's repeats are taken as used but send no further commands.
    if (event.isAutoRepeat())
        return true;
    operator_.dispatch(std::move(*command));
    return true;
}

bool ShowKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses aimed at a widget inside the watched window are routed; all other events go
    // on to the base filter.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == window_ && route(static_cast<const QKeyEvent&>(*event)))
        return true;
    return QObject::eventFilter(watched, event);
}

}
