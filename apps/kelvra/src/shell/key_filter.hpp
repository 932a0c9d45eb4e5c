#pragma once

// Sees every key of the console window before the focused widget does and
// hands it to the key routing. A chord of the shortcut table is taken at
// ShortcutOverride, so neither a line edit nor a Qt shortcut claims it.

#include "shell/key_routing.hpp"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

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
    bool first_receiver(QObject* watched) const;

    QPointer<QWidget> window_;
    views::OperatorCalls& calls_;
};

} // namespace kelvra::shell
