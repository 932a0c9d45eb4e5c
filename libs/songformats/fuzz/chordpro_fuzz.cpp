// Any text read as ChordPro gives a song or a clean error, and a song that
// was read is written so that it reads back with the same sections.
#include "kelvra/songformats/chordpro.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto song = kelvra::songformats::chordpro::parse(text);
    if (!song)
        return 0;
    const auto again = kelvra::songformats::chordpro::parse(kelvra::songformats::chordpro::write(*song));
    if (!again || again->sections.size() != song->sections.size()
        || again->effective_arrangement().size() != song->effective_arrangement().size()
        || again->stage_only.size() != song->stage_only.size())
        std::abort();
    return 0;
}
