#pragma once

// The lyrics parser: free lyrics text into sections with kinds and labels,
// the order they are sung in, and what the licensing footer says.

#include "kelvra/model/song.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::lyrics {

// One classified line of the input.
struct Line {
    enum class Case { Blank, Header, Text };
    Case kind = Case::Blank;
    std::string text;            // Header: the line itself; Text: the line
    std::string label;           // Header: the label to show
    model::SectionKind section;  // Header

    static Line blank() { return {}; }
    static Line header(std::string text, std::string label, model::SectionKind section)
    {
        return { Case::Header, std::move(text), std::move(label), std::move(section) };
    }
    static Line lyric(std::string text) { return { Case::Text, std::move(text), {}, {} }; }
};

// Whether the lines are cut into sections by their headers: two or more
// headers, or a single one that opens a stanza.
bool is_headed(std::span<const Line> lines);

struct ParsedSection {
    std::string label; // may be empty
    std::vector<std::string> lines;
    model::SectionKind kind;

    friend bool operator==(const ParsedSection&, const ParsedSection&) = default;
};

struct ParsedSong {
    std::vector<ParsedSection> sections;  // each distinct section once
    std::vector<std::size_t> arrangement; // indexes into sections, sung order
    std::vector<std::string> authors;
    std::optional<std::string> title;
    std::optional<std::string> copyright;
    std::optional<std::string> ccli_number;

    // Reuses an earlier section of the same kind and lines, else appends;
    // either way the arrangement grows by the section's index.
    void add(ParsedSection section);

    // A library song with the given title, fresh ids and the parsed sections,
    // arrangement and footer data. The parsed title is not used.
    model::Song into_song(std::string song_title) const;
};

// Never fails: a text without lyrics gives no sections. With `detect_title`
// a short first line set apart from the lyrics becomes the title.
ParsedSong parse_with(std::string_view text, bool detect_title);

}
