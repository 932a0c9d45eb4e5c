#pragma once

// The console's one main window. Its content is the operator's view; until
// the window shell with its regions is plugged in here, a plain stand-in
// view draws the open service, the screen and the audience preview.

#include <QMainWindow>

namespace kelvra::console {

class Operator;

class ConsoleWindow final : public QMainWindow {
public:
    ConsoleWindow();

    // Makes the operator the window's content.
    void set_operator(Operator& controller);

protected:
    // Closing the window quits the application once the operator agrees.
    void closeEvent(QCloseEvent* event) override;

private:
    Operator* operator_ = nullptr;
};

}
