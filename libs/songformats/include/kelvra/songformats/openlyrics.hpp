#pragma once

// OpenLyrics 0.9 song files.

#include "kelvra/model/song.hpp"
#include "kelvra/songformats/error.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra::songformats::openlyrics {

// Reads a file already decoded to UTF-8. Of a song in several languages only
// the verses of one are kept: the preferred one when the file has it, else
// the first.
std::expected<model::Song, SongFormatError> parse_with(
    std::string_view text, const std::optional<std::string>& preferred_language);

// Never fails.
std::string write(const model::Song& song);

// Language tags compared by their primary subtag: "nb-NO", "NB" and
// "nb_no" are the same language.
std::string primary(std::string_view tag);
bool same_lang(std::string_view a, std::string_view b);

}
