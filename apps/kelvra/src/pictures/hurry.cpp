#include "pictures/hurry.hpp"

#include <QCoreApplication>

namespace kelvra::app::pictures {
namespace {

struct Task {
    Signal done;
    QPointer<QObject> window;
    std::function<bool()> step;
    std::shared_ptr<bool> running;
};

void poll(std::shared_ptr<Task> task)
{
    while (task->window) {
        // The waker runs on the raising thread; it only posts to the
        // application, which outlives every window.
        const bool raised = task->done.wait([task] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [task] { poll(task); }, Qt::QueuedConnection);
        });
        if (!raised)
            return;
        if (!task->window || task->step())
            break;
    }
    *task->running = false;
}

}

void Hurry::start(const Signal& done, QObject* window, std::function<bool()> step)
{
    if (running())
        return;
    m_running = std::make_shared<bool>(true);
    poll(std::make_shared<Task>(Task { done, window, std::move(step), m_running }));
}

}
