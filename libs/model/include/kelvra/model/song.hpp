#pragma once

#include "kelvra/model/align.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/schema.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace kelvra::model {

struct SongMeta {
    std::string title;
    std::vector<std::string> authors;
    std::optional<std::string> copyright;
    std::optional<std::string> ccli_number;
    std::optional<std::string> key;
    std::vector<std::string> tags;

    friend bool operator==(const SongMeta&, const SongMeta&) = default;
};

// What kind of part a section is. The numbered kinds carry the part's number
// (the 2 of a second verse); `Other` carries the author's own word for it.
struct SectionKind {
    enum class Case { Verse, PreChorus, Chorus, Bridge, Intro, Outro, Tag, Ending, Other };
    Case kind = Case::Verse;
    std::uint8_t number = 0;
    std::string other;

    friend bool operator==(const SectionKind&, const SectionKind&) = default;
};

// A chord standing just before the character at `offset` of its lyric line,
// counted in Unicode scalar values.
struct ChordAt {
    std::uint64_t offset = 0;
    std::string name;

    friend bool operator==(const ChordAt&, const ChordAt&) = default;
};

struct Section {
    SectionId id;
    SectionKind kind;
    std::string label;
    std::vector<std::string> lines;
    // One list per lyric line, in line order.
    std::vector<std::vector<ChordAt>> chords;

    friend bool operator==(const Section&, const Section&) = default;
};

// A song's own background in place of the theme's.
struct SongBackground {
    enum class Case { Plain, Image, Video };
    Case kind = Case::Plain;
    std::string path; // Image and Video

    friend bool operator==(const SongBackground&, const SongBackground&) = default;
};

// Look overrides over the theme; unset fields keep the theme's value.
struct SongStyle {
    std::optional<Align> align;
    std::optional<bool> shadow;
    std::optional<std::uint16_t> size_pt;
    std::optional<SongBackground> background;

    bool empty() const { return !align && !shadow && !size_pt && !background; }
    friend bool operator==(const SongStyle&, const SongStyle&) = default;
};

struct Song {
    std::uint32_t schema = current_schema;
    ItemId id;
    SongMeta meta;
    std::vector<Section> sections;
    std::vector<SectionId> arrangement;
    std::uint8_t lines_per_slide = 2;
    SongStyle style;
    std::vector<SectionId> stage_only;

    // A new song with a fresh id, no sections and two lines a slide.
    static Song create(SongMeta meta);

    // The order the sections are shown in: the arrangement without the ids
    // that name no section, or the stored order when there is no arrangement.
    std::vector<SectionId> effective_arrangement() const;

    // Takes 1 to 4; anything else is refused and changes nothing.
    std::expected<void, ModelError> set_lines_per_slide(std::uint8_t lines);

    friend bool operator==(const Song&, const Song&) = default;
};

json::Status read(const json::Value& value, SongMeta& out);
json::Status read(const json::Value& value, SectionKind& out);
json::Status read(const json::Value& value, ChordAt& out);
json::Status read(const json::Value& value, Section& out);
json::Status read(const json::Value& value, SongBackground& out);
json::Status read(const json::Value& value, SongStyle& out);
json::Status read(const json::Value& value, Song& out);
// The fields of its file's top level; the store builds no others.
json::RecordShape shape_of(std::type_identity<Song>);

void write(json::Writer& writer, const SongMeta& meta);
void write(json::Writer& writer, const SectionKind& kind);
void write(json::Writer& writer, const ChordAt& chord);
void write(json::Writer& writer, const Section& section);
void write(json::Writer& writer, const SongBackground& background);
void write(json::Writer& writer, const SongStyle& style);
// Always writes "schema" 3, whatever the song was read with.
void write(json::Writer& writer, const Song& song);

}
