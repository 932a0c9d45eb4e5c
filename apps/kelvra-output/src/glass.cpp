/*
 * Keeps one process-wide log of buffer swaps behind a mutex. note_swapped numbers each window's
 * presents, remembers the latest and appends a timed report. take_presented hands the reports out
 * and empties the list.
 */
#include "glass.hpp"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

namespace kelvra::output::glass {
namespace {

struct Log {
    std::optional<Drawable> last;
    std::vector<Presented> presented;
    std::map<std::uint64_t, std::uint64_t> presents; // per window
};

// Reports wait here until the timing log takes them at the next audience
// present; while only other windows present, the oldest are let go.
constexpr std::size_t report_limit = 1024;

// Read relaxed in note_swapped, so before install a swap costs no lock.
std::atomic<bool> installed { false };
std::mutex mutex;

Log& log()
{
    static Log record;
    return record;
}

}

void install()
{
    installed.store(true);
}

void note_swapped(std::uint64_t window, std::chrono::steady_clock::time_point when)
{
    if (!installed.load(std::memory_order_relaxed))
        return;
    const std::scoped_lock lock(mutex);
    Log& record = log();
    // The map value starts at zero, so a window's first present is number 1.
    const Drawable drawable { window, ++record.presents[window] };
    record.last = drawable;
    // At the limit the oldest report is dropped, keeping at most 1024.
    if (record.presented.size() >= report_limit)
        record.presented.erase(record.presented.begin());
    record.presented.push_back({ drawable, media_seconds(when) });
}

std::vector<Presented> take_presented()
{
    const std::scoped_lock lock(mutex);
    return std::exchange(log().presented, {});
}

std::optional<Drawable> last_drawable()
{
    const std::scoped_lock lock(mutex);
    return log().last;
}

double media_seconds(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

}
