#include "pictures/hurry.hpp"

#include <QCoreApplication>

namespace kelvra::console::pictures {
namespace {

struct Task {
    Signal done;
    QPointer<QObject> window;
    std::function<bool()> step;
    std::shared_ptr<bool> running;
};

void finish(const Task& task)
{
    task.done.set_waiter({});
    *task.running = false;
}

// On the UI thread, after the waiter queued it.
void poll(const std::shared_ptr<Task>& task)
{
    if (!*task->running)
        return;
    if (!task->window) {
        finish(*task);
        return;
    }
    if (!task->done.take())
        return;
    if (!task->window || task->step())
        finish(*task);
}

}

void Hurry::start(const Signal& done, QObject* window, std::function<bool()> step)
{
    if (running())
        return;
    m_running = std::make_shared<bool>(true);
    auto task = std::make_shared<Task>(Task { done, window, std::move(step), m_running });
    // The waiter runs on the raising thread; it only queues onto the
    // application, which outlives every window. Looking happens only after
    // a raise: at once when `done` went up since it was last taken.
    const std::weak_ptr<Task> weak = task;
    done.set_waiter([weak] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak] {
                if (const auto task = weak.lock())
                    poll(task);
            },
            Qt::QueuedConnection);
    });
    m_task = std::move(task);
}

}
