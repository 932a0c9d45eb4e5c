#pragma once

// The sheets drawn from the Operator's state and the view model: the
// templates sheet and the YouVersion picker. Opened, synced and closed on
// every change of the Operator.

#include "views/live/picture_source.hpp"

#include <QObject>

namespace kelvra::app {
class WindowShell;
}

namespace kelvra::console {

class Operator;

class ConsoleSheets : public QObject {
public:
    ConsoleSheets(app::WindowShell& shell, Operator& controller, views::PictureSource& pictures);

    void sync();

private:
    app::WindowShell& shell_;
    Operator& controller_;
    views::PictureSource& pictures_;
};

}
