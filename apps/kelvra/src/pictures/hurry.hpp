#pragma once

// The hurry task of a picture store: while the song editor waits for its live
// picture, each finished picture is taken up as soon as the thread reports
// it, not at the next regular pump.

#include "runtime/signal.hpp"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace kelvra::console::pictures {

class Hurry {
public:
    // Unless a task runs already, starts one on the UI thread: after every
    // raise of `done` it runs `step` (a pump and a redraw, true once nothing
    // live is pending), and ends on true or when `window` is gone. It looks
    // only after a wait.
    void start(const Signal& done, QObject* window, std::function<bool()> step);
    bool running() const { return m_running && *m_running; }

private:
    std::shared_ptr<bool> m_running;
    std::shared_ptr<void> m_task;
};

}
