#include "kelvra/base/thread_name.hpp"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>


namespace kelvra::base {

namespace {

constexpr std::size_t linux_name_limit = 15;

bool is_continuation_byte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}

std::string linux_thread_name(std::string_view name)
{
    if (name.size() <= linux_name_limit)
        return std::string(name);
    std::size_t end = linux_name_limit;
    while (end > 0 && is_continuation_byte(name[end]))
        --end;
    return std::string(name.substr(0, end));
}

void set_thread_name(std::string_view name)
{
    pthread_setname_np(pthread_self(), linux_thread_name(name).c_str());
}

void lower_thread_priority()
{
    // On Linux a thread id names the one thread. A thread already lower is
    // left as it is; a refusal only leaves the thread as it was.
    constexpr int background_nice = 10;
    const auto thread = static_cast<id_t>(::gettid());
    if (::getpriority(PRIO_PROCESS, thread) < background_nice)
        (void)::setpriority(PRIO_PROCESS, thread, background_nice);
}

}
