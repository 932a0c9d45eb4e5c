#include "kelvra/show/media.hpp"

#include <fmt/format.h>

namespace kelvra::show {

std::string format_media_time(std::uint64_t ms)
{
    const std::uint64_t hours = ms / 3'600'000;
    const std::uint64_t minutes = (ms / 60'000) % 60;
    const std::uint64_t seconds = (ms / 1'000) % 60;
    if (ms < 3'600'000)
        return fmt::format("{}:{:02}", minutes, seconds);
    return fmt::format("{}:{:02}:{:02}", hours, minutes, seconds);
}

}
