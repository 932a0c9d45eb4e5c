#pragma once

// Reading the verses out of one passage page of the YouVersion Bible
// service: a small forgiving scanner, not an HTML parser. It walks the page
// from tag to tag, starts a verse at each verse marker, drops notes,
// headings and labels, decodes a fixed set of character entities and
// collapses white space.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra::bible::youversion::html {

using Verse = std::pair<std::uint16_t, std::string>;

// The verses of the page in the order their numbers first appear, or none.
// A page without verse markers read for a single verse (`single`) is that
// verse's text.
std::optional<std::vector<Verse>> passage_verses(std::string_view html, bool single, std::uint16_t verse);

// The element name of a tag's text (between '<' and '>'), lower-cased.
std::string tag_name(std::string_view tag);

// The decoded value of the attribute `name` in a tag's text.
std::optional<std::string> attr(std::string_view tag, std::string_view name);

// The text with its character entities replaced (one pass).
std::string decode(std::string_view text);

// The text's runs between white space joined by one space, with no space
// before closing punctuation.
std::string collapse(std::string_view text);

}
