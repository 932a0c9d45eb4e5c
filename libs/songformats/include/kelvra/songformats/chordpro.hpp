#pragma once

// ChordPro song files: the common directives, chords in brackets inside the
// lyric lines, and four directives of our own ("x_tag", "x_lines_per_slide",
// "x_arrangement", "x_stage_only") for what ChordPro cannot say.

#include "kelvra/model/song.hpp"
#include "kelvra/songformats/error.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace kelvra::songformats::chordpro {

std::expected<model::Song, SongFormatError> parse(std::string_view text);

// Never fails. Sections without a line the reader would keep are left out.
std::string write(const model::Song& song);

// Builds one lyric line so that the reader takes it back as written: "[",
// "]" and "\" are escaped, and so are "#" and "{" where they would start the
// line once the reader has trimmed it.
class LyricLine {
public:
    void text(std::string_view text);
    void chord(std::string_view name);
    const std::string& line() const { return line_; }

private:
    std::string line_;
    bool blank_ = true;
};

}
