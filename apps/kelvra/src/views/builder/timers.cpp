/*
 * Gives builder code Qt-backed waits. after() returns a QtWaiting that owns a parentless
 * single-shot QTimer running the call once. Destroying the QtWaiting stops the timer, so the call
 * never runs afterwards.
 */
#include "views/builder/timers.hpp"

#include <QTimer>

namespace kelvra::views::builder {

namespace {

class QtWaiting final : public Waiting {
public:
    QtWaiting(std::chrono::milliseconds wait, std::function<void()> call)
        : timer_(new QTimer)
    {
        timer_->setSingleShot(true);
        QObject::connect(timer_, &QTimer::timeout, [call = std::move(call)] { call(); });
        timer_->start(wait);
    }
    // The call may drop its own waiting: the timer goes after its signal.
    ~QtWaiting() override
    {
        timer_->stop();
        timer_->deleteLater();
    }
    QtWaiting(const QtWaiting&) = delete;
    QtWaiting& operator=(const QtWaiting&) = delete;

private:
    QTimer* timer_;
};

}

std::unique_ptr<Waiting> QtTimers::after(std::chrono::milliseconds wait, std::function<void()> call)
{
    return std::make_unique<QtWaiting>(wait, std::move(call));
}

}
