#pragma once

#include "kelvra/model/song.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelvra::lyrics {

struct Header {
    model::SectionKind kind;
    std::string label;

    friend bool operator==(const Header&, const Header&) = default;
};

// A section heading such as "Verse 2", "[Chorus]" or "vers 2:", in English
// or Norwegian; none for any other line.
std::optional<Header> detect_header(std::string_view line);

}
