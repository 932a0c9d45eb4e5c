#include "event_loop.hpp"

#include "kelvra/base/atomic_write.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kelvra::output {

namespace {

std::atomic<bool> loop_created { false };

int milliseconds_until(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60 * 60 * 1000));
}

}

void EventLoopProxy::send_wake() const
{
    const std::uint64_t one = 1;
    ssize_t written;
    do {
        written = ::write(*wake_fd_, &one, sizeof(one));
    } while (written < 0 && errno == EINTR);
}

std::expected<EventLoop, std::string> EventLoop::create()
{
    if (loop_created.exchange(true))
        return std::unexpected("an event loop was already created in this process");
    const int fd = ::eventfd(0, EFD_CLOEXEC);
    if (fd < 0)
        return std::unexpected(base::system_error_text(errno));
    auto shared = std::shared_ptr<int>(new int(fd), [](int* descriptor) {
        ::close(*descriptor);
        delete descriptor;
    });
    return EventLoop(std::move(shared));
}

std::expected<void, std::string> EventLoop::run(EventHandler& handler)
{
    handler.resumed(*this);
    while (!exiting_) {
        const Clock::time_point deadline = handler.about_to_wait(*this);
        if (exiting_)
            break;
        pollfd wake { *wake_fd_, POLLIN, 0 };
        const int ready = ::poll(&wake, 1, milliseconds_until(deadline));
        if (ready < 0 && errno != EINTR)
            return std::unexpected(base::system_error_text(errno));
        if (ready <= 0)
            continue;
        std::uint64_t wakes = 0;
        if (::read(*wake_fd_, &wakes, sizeof(wakes)) != sizeof(wakes))
            continue;
        for (std::uint64_t i = 0; i < wakes && !exiting_; ++i)
            handler.user_event(*this);
    }
    handler.loop_exiting(*this);
    return {};
}

}
