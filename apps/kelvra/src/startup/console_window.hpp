#pragma once

// The console's one main window: the window shell around the operator, the
// menu bar, the key routing and the layer fallbacks.

#include <QMainWindow>

namespace kelvra::app {
class WindowShell;
}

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
    // Times the shell's frames for the start-up and frame logs.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Operator* operator_ = nullptr;
    app::WindowShell* shell_ = nullptr;
    bool painting_ = false;
};

}
