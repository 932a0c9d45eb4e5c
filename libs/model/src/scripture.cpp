/*
 * Reads and writes stored scripture: a chapter position with an optional verse, a range that pairs
 * a book with a start and an end position, single stored verses, and a stored translation that
 * holds a list of verses. The Shape constants chain the record shapes into one another, so a range
 * describes its two positions and a stored scripture describes its list of verse records. Two of
 * them, the range list and the stored scripture record, are exported through record_shapes.hpp for
 * the scripture entries in service.cpp. Each reader routes a field's index in its table to a
 * member through read_fresh, and each writer emits keys in table order.
 */
#include "kelvra/model/scripture.hpp"

#include "record_read.hpp"
#include "record_shapes.hpp"

namespace kelvra::model {

namespace {

using json::Field;
using json::RecordShape;
using json::Shape;
using json::Status;
using json::Value;

// Index 0 is chapter and index 1 is verse, matching the ternary in read(ScripturePosition).
constexpr Field position_fields[] = { { "chapter" }, { "verse", false } };
constexpr RecordShape position_shape { "struct ScripturePosition", position_fields, 2 };
constexpr Shape position_record { Shape::Form::Record, &position_shape };

// Both start and end point at position_record, so a range's shape also describes its nested
// positions.
constexpr Field range_fields[] = { { "book" }, { "start", true, &position_record }, { "end", true, &position_record } };
constexpr RecordShape range_shape { "struct ScriptureRange", range_fields, 3 };
constexpr Shape range_record { Shape::Form::Record, &range_shape };

constexpr Field verse_fields[] = { { "book" }, { "chapter" }, { "verse" }, { "text" } };
constexpr RecordShape verse_shape { "struct StoredVerse", verse_fields, 4 };
constexpr Shape verse_record { Shape::Form::Record, &verse_shape };
// A list whose elements are verse records; it is the shape of the stored scripture's "verses"
// field.
constexpr Shape verse_list { Shape::Form::List, nullptr, &verse_record };

constexpr Field scripture_fields[] = { { "name" },      { "abbrev" }, { "language" },
                                       { "copyright" }, { "verses", true, &verse_list }, { "fetched" } };
constexpr RecordShape scripture_shape { "struct StoredScripture", scripture_fields, 6 };

}

// These two lie outside the unnamed namespace because record_shapes.hpp declares them extern for
// other files.
const json::Shape scripture_range_list { Shape::Form::List, nullptr, &range_record };
const json::Shape stored_scripture_record { Shape::Form::Record, &scripture_shape };

std::string debug_string(const ScripturePosition& position)
{
    // A missing verse prints as None, so chapter 3 with verse 16 gives "ScripturePosition {
    // chapter: 3, verse: Some(16) }".
    const std::string verse = position.verse ? "Some(" + std::to_string(*position.verse) + ")" : "None";
    return "ScripturePosition { chapter: " + std::to_string(position.chapter) + ", verse: " + verse + " }";
}

Status read(const Value& value, ScripturePosition& out)
{
    return read_fresh(value, position_shape, out, [](ScripturePosition& position, std::size_t field, const Value& v) {
        // Index 0 reads chapter, and any other index reads verse.
        return field == 0 ? json::read(v, position.chapter) : json::read(v, position.verse);
    });
}

Status read(const Value& value, ScriptureRange& out)
{
    return read_fresh(value, range_shape, out, [](ScriptureRange& range, std::size_t field, const Value& v) {
        switch (field) {
        case 0: return json::read(v, range.book);
        case 1: return read(v, range.start);
        // Index 2, the last field, reads end through the default case.
        default: return read(v, range.end);
        }
    });
}

Status read(const Value& value, StoredVerse& out)
{
    return read_fresh(value, verse_shape, out, [](StoredVerse& verse, std::size_t field, const Value& v) {
        switch (field) {
        case 0: return json::read(v, verse.book);
        case 1: return json::read(v, verse.chapter);
        case 2: return json::read(v, verse.verse);
        default: return json::read(v, verse.text);
        }
    });
}

Status read(const Value& value, StoredScripture& out)
{
    return read_fresh(value, scripture_shape, out, [](StoredScripture& scripture, std::size_t field, const Value& v) {
        switch (field) {
        case 0: return json::read(v, scripture.name);
        case 1: return json::read(v, scripture.abbrev);
        case 2: return json::read(v, scripture.language);
        case 3: return json::read(v, scripture.copyright);
        case 4: return json::read(v, scripture.verses);
        // Index 5, fetched, is reached through the default case.
        default: return read(v, scripture.fetched);
        }
    });
}

void write(json::Writer& writer, const ScripturePosition& position)
{
    writer.begin_object();
    writer.key("chapter");
    writer.unsigned_number(position.chapter);
    writer.key("verse");
    // The optional verse goes through the generic optional writer, so the "verse" key is always
    // present.
    json::write(writer, position.verse);
    writer.end_object();
}

void write(json::Writer& writer, const ScriptureRange& range)
{
    writer.begin_object();
    writer.key("book");
    writer.string(range.book);
    writer.key("start");
    write(writer, range.start);
    writer.key("end");
    write(writer, range.end);
    writer.end_object();
}

void write(json::Writer& writer, const StoredVerse& verse)
{
    writer.begin_object();
    writer.key("book");
    writer.string(verse.book);
    writer.key("chapter");
    writer.unsigned_number(verse.chapter);
    writer.key("verse");
    writer.unsigned_number(verse.verse);
    writer.key("text");
    writer.string(verse.text);
    writer.end_object();
}

void write(json::Writer& writer, const StoredScripture& scripture)
{
    writer.begin_object();
    writer.key("name");
    writer.string(scripture.name);
    writer.key("abbrev");
    writer.string(scripture.abbrev);
    writer.key("language");
    writer.string(scripture.language);
    writer.key("copyright");
    writer.string(scripture.copyright);
    writer.key("verses");
    // The verses are written through the generic list writer, one element at a time, in the order
    // they are stored.
    json::write(writer, scripture.verses);
    writer.key("fetched");
    write(writer, scripture.fetched);
    writer.end_object();
}

}
