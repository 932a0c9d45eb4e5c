#pragma once

// Bible references as typed ("Joh 3,16-18.20", "John 3:16; Rom 8:28"), the
// ranges they stand for, their check against a translation, and their text
// in English or Norwegian style.

#include "kelvra/bible/book.hpp"
#include "kelvra/bible/model.hpp"
#include "kelvra/model/scripture.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra::bible {

// One end of a range: a chapter, and a verse unless the whole chapter is
// meant. Services store the same values.
using Position = model::ScripturePosition;

struct RefRange {
    BookId book = BookId::Gen;
    Position start;
    Position end;

    friend bool operator==(const RefRange&, const RefRange&) = default;
};

// "RefRange { book: John, start: Position { chapter: 3, verse: Some(18) },
// end: Position { chapter: 3, verse: None } }"
std::string debug_string(const RefRange& range);

struct RefError {
    enum class Kind : std::uint8_t {
        Empty,
        BookNotFound,
        AmbiguousBook,
        NoBook,
        ChapterMissing,
        UnexpectedChar,
        Unexpected,
        EndsTooEarly,
        ZeroNumber,
        NumberTooLarge,
        Backwards,
        NotInTranslation,
        NoSuchChapter,
        NoSuchVerse,
    };
    Kind kind = Kind::Empty;
    std::string text;             // the typed name, the character or the token
    std::vector<BookId> books;    // AmbiguousBook
    BookId book = BookId::Gen;    // ChapterMissing, NotInTranslation, NoSuchChapter, NoSuchVerse
    std::uint32_t chapter = 0;    // NoSuchVerse
    std::uint32_t count = 0;      // chapters or verses there are
    std::uint32_t asked = 0;      // the chapter or verse asked for
    RefRange range;               // Backwards

    static RefError of(Kind kind, std::string text = {})
    {
        RefError error;
        error.kind = kind;
        error.text = std::move(text);
        return error;
    }
    static RefError about(Kind kind, BookId book, std::uint32_t count = 0, std::uint32_t asked = 0)
    {
        RefError error = of(kind);
        error.book = book;
        error.count = count;
        error.asked = asked;
        return error;
    }

    friend bool operator==(const RefError&, const RefError&) = default;
};

// The text the operator sees, such as "unknown book `Xyz`".
std::string to_string(const RefError& error);

// The ranges of a typed reference, in the order typed.
std::expected<std::vector<RefRange>, RefError> parse_reference(std::string_view text);

// The first and last verse of the range in the translation.
std::expected<std::pair<VerseRef, VerseRef>, RefError> resolve(const RefRange& range,
                                                                const Translation& translation);

// The range's verses that have text, with their text.
std::expected<std::vector<std::pair<VerseRef, std::string_view>>, RefError> range_verses(
    const Translation& translation, const RefRange& range);

// Chapter and verse: "3:16–18", "3–4", "5" in a book of one chapter.
std::string body(const RefRange& range, Lang lang);
// "John 3:16–18", "Joh 3,16–18" (short), "Psalm 23".
std::string format_reference_with(const RefRange& range, Lang lang, bool short_names);
// "John 3:16,18–20; 4:2; Romans 8:28"
std::string format_references(const std::vector<RefRange>& ranges, Lang lang, bool short_names);

json::Status read(const json::Value& value, RefRange& out);
void write(json::Writer& writer, const RefRange& range);

}
