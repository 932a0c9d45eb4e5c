#pragma once

// A small key router for the console window until the window shell routes
// keys itself: it sees every key of the main window first, decodes it by the
// shortcut table's names and sends the show keys and the two phase keys
// (Ctrl+4 prepare, Ctrl+5 present) to the operator.

#include "kelvra/appcore/keys/keymap.hpp"

#include <QObject>
#include <QWidget>

#include <optional>
#include <string>

class QKeyEvent;


namespace kelvra::console {

class Operator;

// The decoder's key name of a Qt key, and the text it would type.
struct KeyName {
    std::string key;
    std::optional<std::string> typed;
};
std::optional<KeyName> key_name(const QKeyEvent& event);
appcore::Modifiers key_modifiers(const QKeyEvent& event);

class ShowKeys final : public QObject {
public:
    // Watches the keys of `window` and its children (installed on the
    // application, so it sees them before any widget does).
    ShowKeys(Operator& controller, QWidget* window) : QObject(window), operator_(controller), window_(window) { }

    // True when the key was used.
    bool route(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Operator& operator_;
    QWidget* window_;
};

}
