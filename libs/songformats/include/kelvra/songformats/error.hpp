#pragma once

#include <cstddef>
#include <string>

namespace kelvra::songformats {

// Why a song file could not be read.
struct SongFormatError {
    enum class Kind {
        UnterminatedDirective, // a ChordPro directive without its closing brace
        NoLyrics,              // nothing in the file made a section
        InvalidXml,            // an OpenLyrics file that is not one
    };
    Kind kind = Kind::NoLyrics;
    std::size_t line = 0; // UnterminatedDirective: counted from 1
    std::string message;  // InvalidXml

    friend bool operator==(const SongFormatError&, const SongFormatError&) = default;
};

// "unterminated directive on line {}", "no lyrics found" or "invalid XML: {}".
std::string to_string(const SongFormatError& error);

}
