#include "event_loop.hpp"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdlib>

namespace kelvra::output {

namespace {

std::atomic<bool> loop_created { false };

const QEvent::Type wake_event_type = static_cast<QEvent::Type>(QEvent::registerEventType());

}

// Lives on the main thread and turns each posted wake into one user event.
class EventLoop::Receiver : public QObject {
public:
    explicit Receiver(EventLoop& loop) : loop_(loop) { }

    bool event(QEvent* event) override
    {
        if (event->type() != wake_event_type)
            return QObject::event(event);
        {
            // Cleared before the drain: inputs that come during it wake anew.
            std::lock_guard guard(loop_.wake_target_->lock);
            loop_.wake_target_->pending = false;
        }
        loop_.deliver_wake();
        return true;
    }

private:
    EventLoop& loop_;
};

void EventLoopProxy::send_wake() const
{
    std::lock_guard guard(target_->lock);
    if (!target_->receiver || target_->pending)
        return;
    target_->pending = true;
    QCoreApplication::postEvent(target_->receiver, new QEvent(wake_event_type));
}

std::expected<std::unique_ptr<EventLoop>, std::string> EventLoop::create()
{
    if (loop_created.exchange(true))
        return std::unexpected("an event loop was already created in this process");
    // The output windows draw with OpenGL on X11; the toolkit ends the
    // process when it cannot reach a display, so that is checked first.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    const char* display = std::getenv("DISPLAY");
    if (std::string_view(std::getenv("QT_QPA_PLATFORM")) == "xcb") {
        if (!display || !*display)
            return std::unexpected("no X display (DISPLAY is not set)");
        xcb_connection_t* probe = xcb_connect(display, nullptr);
        const bool reached = !xcb_connection_has_error(probe);
        xcb_disconnect(probe);
        if (!reached)
            return std::unexpected(std::string("cannot connect to the X display ") + display);
    }
    return std::unique_ptr<EventLoop>(new EventLoop);
}

EventLoop::EventLoop()
    : wake_target_(std::make_shared<WakeTarget>())
{
    static int argc = 1;
    static char name[] = "kelvra-output";
    static char* argv[] = { name, nullptr };
    application_ = std::make_unique<QGuiApplication>(argc, argv);
    // Output windows are replaced, never closed for good: the loop ends only
    // when it is told to.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The video players refuse any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    receiver_ = std::make_unique<Receiver>(*this);
    deadline_ = std::make_unique<QTimer>();
    deadline_->setSingleShot(true);
    deadline_->setTimerType(Qt::PreciseTimer);
    std::lock_guard guard(wake_target_->lock);
    wake_target_->receiver = receiver_.get();
}

EventLoop::~EventLoop()
{
    {
        std::lock_guard guard(wake_target_->lock);
        wake_target_->receiver = nullptr;
    }
    deadline_.reset();
    receiver_.reset();
}

void EventLoop::exit()
{
    exiting_ = true;
    if (running_)
        QCoreApplication::exit(0);
}

std::expected<void, std::string> EventLoop::run(EventHandler& handler)
{
    handler_ = &handler;
    handler.resumed(*this);
    if (!exiting_) {
        // Waking at the deadline is all the timer is for: the handler's
        // work runs in the next pass before the loop sleeps again.
        const auto connection = QObject::connect(QAbstractEventDispatcher::instance(),
            &QAbstractEventDispatcher::aboutToBlock, receiver_.get(), [this] { before_sleep(); });
        running_ = true;
        QGuiApplication::exec();
        running_ = false;
        QObject::disconnect(connection);
    }
    handler.loop_exiting(*this);
    handler_ = nullptr;
    return {};
}

void EventLoop::before_sleep()
{
    // A nested loop (none is expected) must not run the handler twice.
    if (exiting_ || in_about_to_wait_ || !handler_)
        return;
    in_about_to_wait_ = true;
    const Clock::time_point wake_at = handler_->about_to_wait(*this);
    in_about_to_wait_ = false;
    if (exiting_)
        return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake_at - Clock::now());
    deadline_->start(std::clamp(left, std::chrono::milliseconds(0), std::chrono::milliseconds(std::chrono::hours(1))));
}

void EventLoop::deliver_wake()
{
    // Wakes handled during the start are covered by the drain that ends it.
    if (exiting_ || !running_ || !handler_)
        return;
    handler_->user_event(*this);
}

}
