/*
 * Fills a buffer from the kernel's getrandom source. It loops over partial reads and retries
 * interrupted calls. Any other failure returns the system error text. An empty span succeeds
 * without calling the kernel.
 */
#include "kelvra/base/random.hpp"

#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace kelvra::base {

std::expected<void, std::string> fill_random(std::span<std::uint8_t> bytes)
{
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // Flags 0 reads the same source as /dev/urandom, and the call blocks only until that
        // source is first initialised.
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::unexpected(std::string(std::strerror(errno)));
        filled += static_cast<std::size_t>(got);
    }
    return {};
}

}
