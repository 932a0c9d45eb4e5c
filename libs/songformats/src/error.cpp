/*
 * Turns a SongFormatError into its message; NoLyrics, and any other value, ends with "no lyrics
 * found".
 */
#include "kelvra/songformats/error.hpp"

#include <fmt/format.h>

namespace kelvra::songformats {

std::string to_string(const SongFormatError& error)
{
    switch (error.kind) {
    case SongFormatError::Kind::UnterminatedDirective:
        return fmt::format("unterminated directive on line {}", error.line);
    case SongFormatError::Kind::InvalidXml:
        return fmt::format("invalid XML: {}", error.message);
    case SongFormatError::Kind::NoLyrics:
        break;
    }
    return "no lyrics found";
}

}
