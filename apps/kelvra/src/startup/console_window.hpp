#pragma once

// The console's one main window: the window shell around the operator, the
// menu bar, the key routing and the layer fallbacks.

#include <QMainWindow>

#include <functional>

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
    // Runs once, on the next turn of the event loop after the first frame
    // is painted: work start-up leaves until the operator sees the window.
    void after_first_frame(std::function<void()> run) { after_first_frame_ = std::move(run); }

protected:
    // Closing the window quits the application once the operator agrees.
    void closeEvent(QCloseEvent* event) override;
    // Times the shell's frames for the start-up and frame logs.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Operator* operator_ = nullptr;
    app::WindowShell* shell_ = nullptr;
    bool painting_ = false;
    std::function<void()> after_first_frame_;
};

}
