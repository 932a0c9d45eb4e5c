/*
 * Lower-cases the trimmed search and the title, then reports each place the search occurs as a
 * byte range of the original title.
 */
#include "views/sidebar/highlight.hpp"

#include "kelvra/lyrics/text.hpp"

#include <string>

namespace kelvra::views::sidebar {

std::vector<ByteRange> highlighted(std::string_view title, std::string_view search)
{
    const std::string needle = lyrics::to_lower(lyrics::trim(search));
    if (needle.empty())
        return {};
    const std::string lower = lyrics::to_lower(title);
    if (lower.size() != title.size())
        return {};
    std::vector<ByteRange> ranges;
    // Each search resumes at the end of the last match, so "aa" in "aaaa" yields [0,2) and [2,4),
    // never [1,3).
    for (std::size_t at = lower.find(needle); at != std::string::npos; at = lower.find(needle, at + needle.size()))
        ranges.push_back({ at, at + needle.size() });
    return ranges;
}

}
