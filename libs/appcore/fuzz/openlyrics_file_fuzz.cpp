// Any bytes of a file are decoded as the song import decodes them and read
// as OpenLyrics; a song that was read is written so that it reads back with
// the same sections.
#include "import/text_decoding.hpp"

#include "kelvra/songformats/openlyrics.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = kelvra::appcore::decode_text(std::string_view(reinterpret_cast<const char*>(data), size));
    namespace openlyrics = kelvra::songformats::openlyrics;
    const auto song = openlyrics::parse_with(text, "en");
    if (!song)
        return 0;
    const auto again = openlyrics::parse_with(openlyrics::write(*song), "en");
    if (!again || again->sections.size() != song->sections.size()
        || again->effective_arrangement().size() != song->effective_arrangement().size())
        std::abort();
    return 0;
}
