// Any text goes through the lyrics parser, and a song made of what it found
// is written as plain text and parsed again, without a crash or a sanitizer
// finding. The sections are not compared: plain text cannot carry a lyric
// line that reads as a header ("V", "Verse two") or a footer, and the
// parser's title guess depends on the lines around it.
#include "kelvra/lyrics/parse.hpp"
#include "kelvra/songformats/plaintext.hpp"

#include <cstddef>
#include <cstdint>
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
    static_cast<void>(kelvra::lyrics::parse_with(written, true));
    return 0;
}
