/*
 * Registers application-wide shortcuts, parented to the window, for the six layer rows and Quit,
 * each built from its row's menu chord with auto-repeat off. A layer shortcut dispatches its row's
 * command unless setup is open. On the next event-loop turn it returns the keyboard to the main
 * area unless editing. The QPointer guards make the lambdas do nothing once the Operator or window
 * is gone.
 */
#include "shell/panic_fallbacks.hpp"

#include "kelvra/appcore/keys/keymap.hpp"

#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

namespace kelvra::app {
namespace {

using appcore::ShortcutId;

constexpr ShortcutId layer_rows[] = {
    ShortcutId::ClearText,
    ShortcutId::ClearBackground,
    ShortcutId::ClearAll,
    ShortcutId::Logo,
    ShortcutId::Black,
    ShortcutId::ClearAudio,
};

QShortcut* application_shortcut(QWidget& window, ShortcutId row)
{
    // Every row given here must have a menu chord, since it is dereferenced directly.
    const auto& chord = *appcore::shortcut(row).menu_chord;
    auto* shortcut = new QShortcut(QKeySequence(QString::fromStdString(chord.binding())), &window);
    shortcut->setContext(Qt::ApplicationShortcut);
    shortcut->setAutoRepeat(false);
    return shortcut;
}

} // namespace

void install_panic_fallbacks(QWidget& window, QObject& operator_object, views::OperatorCalls& calls)
{
    QPointer<QObject> alive(&operator_object);
    QPointer<QWidget> main_window(&window);
    for (const auto row : layer_rows) {
        // The command is copied into the lambda at install time.
        const appcore::Command command = *appcore::shortcut(row).command;
        QObject::connect(application_shortcut(window, row), &QShortcut::activated, &window,
            [alive, main_window, &calls, command] {
                if (alive && !calls.setup_open())
                    calls.dispatch(command);
                // After the current event: the main window's focus handle takes
                // the keyboard back, unless an edit is under way there.
                QTimer::singleShot(0, main_window, [alive, main_window, &calls] {
                    if (alive && main_window && !calls.view().editing)
                        calls.focus_main();
                });
            });
    }
    QObject::connect(application_shortcut(window, ShortcutId::Quit), &QShortcut::activated, &window,
        [alive, &calls] {
            // Quit happens only when request_quit agrees.
            if (alive && calls.request_quit())
                calls.quit();
        });
}

} // namespace kelvra::app
