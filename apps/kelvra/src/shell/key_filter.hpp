#pragma once

// Sees every key of the console window before the focused widget does and
// hands it to the key routing. A chord of the shortcut table is taken at
// ShortcutOverride, so neither a line edit nor a Qt shortcut claims it.
// Keys typed while a search field asked for the keyboard has not shown yet
// are held and given, in order, to the focus it gets: "Ctrl+B John 3"
// typed at once searches rather than stepping the show.

#include "shell/key_routing.hpp"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

class QKeyEvent;

namespace kelvra::shell {

// The key in `keymap::decode`'s names: "space", "enter", "t", ",", "?".
std::optional<KeyPress> key_press(const QKeyEvent& event);

class KeyFilter : public QObject {
public:
    // Installs itself on the application; keys of other windows pass by.
    KeyFilter(QWidget& window, views::OperatorCalls& calls);
    ~KeyFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key press kept to be sent again.
    struct HeldKey {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool repeat;
    };

    bool first_receiver(QObject* watched) const;
    bool hold(QEvent& event);
    void release_soon();
    void release();

    QPointer<QWidget> window_;
    views::OperatorCalls& calls_;
    std::vector<HeldKey> held_;
    bool release_queued_ = false;
    QTimer held_check_;
};

} // namespace kelvra::shell
