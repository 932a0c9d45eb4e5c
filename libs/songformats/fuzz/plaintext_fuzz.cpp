// Any text goes through the lyrics parser; a song made of what it found is
// written as plain text that the parser reads back into sections again.
#include "kelvra/lyrics/parse.hpp"
#include "kelvra/songformats/plaintext.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kelvra::lyrics::ParsedSong parsed = kelvra::lyrics::parse_with(text, true);
    if (parsed.sections.empty())
        return 0;
    const kelvra::model::Song song = parsed.into_song(parsed.title.value_or("Title"));
    namespace plaintext = kelvra::songformats::plaintext;
    const std::string written = plaintext::write_in(song, plaintext::detect_lang(song));
    if (kelvra::lyrics::parse_with(written, true).sections.empty())
        std::abort();
    return 0;
}
