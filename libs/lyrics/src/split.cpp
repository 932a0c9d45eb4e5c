/*
 * Cuts a list of lines into consecutive slides of a fixed size, keeping every line, blank or
 * padded, unchanged and in its original order.
 */
#include "kelvra/lyrics/split.hpp"

#include <algorithm>

namespace kelvra::lyrics {

std::vector<std::vector<std::string>> split_slides(std::span<const std::string> lines,
                                                   std::uint8_t lines_per_slide)
{
    // Sizes outside 1 to 4 are pulled in, so 0 gives one line per slide and 9 gives four. Five
    // lines at size 2 give slides of 2, 2 and 1.
    const std::size_t size = std::clamp<std::size_t>(lines_per_slide, 1, 4);
    std::vector<std::vector<std::string>> slides;
    for (std::size_t start = 0; start < lines.size(); start += size) {
        const std::size_t end = std::min(start + size, lines.size());
        slides.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(start),
                            lines.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return slides;
}

}
