#pragma once

// Bible passages as lists of ranges, and the verse text kept with a passage
// fetched from the online Bible service. Book codes and verse numbers are
// stored as given; they are checked where a passage meets a Bible.

#include "kelvra/model/date.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::model {

// One end of a range: a chapter, and a verse unless the whole chapter is meant
// (its first verse at the start of a range, its last at the end).
struct ScripturePosition {
    std::uint16_t chapter = 0;
    std::optional<std::uint16_t> verse;

    friend bool operator==(const ScripturePosition&, const ScripturePosition&) = default;
};

// A stretch of one book, both ends included. `book` is the OSIS code ("Gen",
// "Ps", "John").
struct ScriptureRange {
    std::string book;
    ScripturePosition start;
    ScripturePosition end;

    friend bool operator==(const ScriptureRange&, const ScriptureRange&) = default;
};

struct StoredVerse {
    std::string book;
    std::uint16_t chapter = 0;
    std::uint16_t verse = 0;
    std::string text;

    friend bool operator==(const StoredVerse&, const StoredVerse&) = default;
};

// A passage's text as fetched, with the translation's particulars.
struct StoredScripture {
    std::string name;
    std::string abbrev;
    std::string language;
    std::string copyright;
    std::vector<StoredVerse> verses; // in reading order
    Date fetched;

    friend bool operator==(const StoredScripture&, const StoredScripture&) = default;
};

// "ScripturePosition { chapter: 3, verse: Some(16) }"
std::string debug_string(const ScripturePosition& position);

json::Status read(const json::Value& value, ScripturePosition& out);
json::Status read(const json::Value& value, ScriptureRange& out);
json::Status read(const json::Value& value, StoredVerse& out);
json::Status read(const json::Value& value, StoredScripture& out);

void write(json::Writer& writer, const ScripturePosition& position);
void write(json::Writer& writer, const ScriptureRange& range);
void write(json::Writer& writer, const StoredVerse& verse);
void write(json::Writer& writer, const StoredScripture& scripture);

}
