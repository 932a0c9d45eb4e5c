// Checks that every 32-bit float the JSON writer writes reads back as the
// very same float: all 2^32 bit patterns but NaN and infinity, which no file
// may hold. Run by hand, not by the tests (it takes minutes):
//   cmake --build build --target float_round_trip && build/tools/float_round_trip
// Prints each float that comes back different, then a summary line; the
// exit status is 0 when none did.

#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

bool round_trips(std::uint32_t bits)
{
    const float value = std::bit_cast<float>(bits);
    kelvra::json::Writer writer(kelvra::json::Layout::Compact);
    writer.float_number(value);
    const auto text = writer.finish();
    if (!text)
        return false;
    const auto parsed = kelvra::json::parse(*text);
    float back = 0;
    return parsed && read(*parsed, back) && std::bit_cast<std::uint32_t>(back) == bits;
}

}

int main()
{
    constexpr std::uint64_t total = std::uint64_t(1) << 32;
    const unsigned workers = std::max(1u, std::min(3u, std::thread::hardware_concurrency()));
    std::atomic<std::uint64_t> checked { 0 };
    std::atomic<std::uint64_t> failed { 0 };
    std::vector<std::thread> threads;
    for (unsigned worker = 0; worker < workers; ++worker) {
        threads.emplace_back([&, worker] {
            std::uint64_t mine = 0;
            for (std::uint64_t bits = worker; bits < total; bits += workers) {
                const auto pattern = static_cast<std::uint32_t>(bits);
                if (!std::isfinite(std::bit_cast<float>(pattern)))
                    continue;
                ++mine;
                if (!round_trips(pattern)) {
                    ++failed;
                    std::printf("0x%08x comes back different\n", pattern);
                }
            }
            checked += mine;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::printf("%llu finite floats checked, %llu come back different\n",
                static_cast<unsigned long long>(checked.load()), static_cast<unsigned long long>(failed.load()));
    return failed == 0 ? 0 : 1;
}
