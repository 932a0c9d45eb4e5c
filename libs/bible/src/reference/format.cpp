/*
 * Turns parsed reference ranges and reference errors into text, and moves ranges to and from JSON.
 * English output uses a colon between chapter and verse and a comma between listed verses; every
 * other language uses a comma and a dot instead. body writes a range without its book, and
 * format_reference_with adds the book name. format_references builds on both, so that runs of
 * ranges in one book and chapter share a single prefix.
 */
#include "kelvra/bible/reference.hpp"


namespace kelvra::bible {

namespace {

constexpr std::string_view en_dash = "\u2013";

std::string_view chapter_separator(Lang lang)
{
    return lang == Lang::En ? ":" : ",";
}

std::string_view list_separator(Lang lang)
{
    return lang == Lang::En ? "," : ".";
}

// Gives the chapter alone when the position has no verse; chapter 3 verse 16 is 3:16 in English
// and 3,16 otherwise.
std::string position_text(const Position& position, Lang lang)
{
    std::string text = std::to_string(position.chapter);
    if (position.verse)
        text += std::string(chapter_separator(lang)) + std::to_string(*position.verse);
    return text;
}

// Writes a fixed debug layout with Some(n) or None for the verse, as in Position { chapter: 3,
// verse: Some(16) }. Backwards error messages use it through debug_string.
std::string position_debug(const Position& position)
{
    const std::string verse = position.verse ? "Some(" + std::to_string(*position.verse) + ")" : "None";
    return "Position { chapter: " + std::to_string(position.chapter) + ", verse: " + verse + " }";
}

bool both_verses(const RefRange& range)
{
    return range.start.verse.has_value() && range.end.verse.has_value();
}

// The field order here is the index that read's callback switches on: 0 for book, 1 for start, 2
// for end.
constexpr json::Field range_fields[] = { { "book" }, { "start" }, { "end" } };
constexpr json::RecordShape range_shape { "struct RefRange", range_fields, 3 };

}

std::string debug_string(const RefRange& range)
{
    return "RefRange { book: " + std::string(variant_name(range.book)) + ", start: " + position_debug(range.start)
        + ", end: " + position_debug(range.end) + " }";
}

// Each kind reads only the error fields it needs, such as text, books, book, count, chapter or
// asked.
std::string to_string(const RefError& error)
{
    using Kind = RefError::Kind;
    switch (error.kind) {
    case Kind::Empty: return "empty reference";
    case Kind::BookNotFound: return "unknown book `" + error.text + "`";
    case Kind::AmbiguousBook: return "`" + error.text + "` matches several books: " + debug_list(error.books);
    case Kind::NoBook: return "reference starts with a number but no book was given";
    case Kind::ChapterMissing: return std::string(osis_code(error.book)) + ": chapter missing";
    case Kind::UnexpectedChar: return "unexpected character `" + error.text + "`";
    case Kind::Unexpected: return "unexpected `" + error.text + "`";
    case Kind::EndsTooEarly: return "reference ends too early";
    case Kind::ZeroNumber: return "chapter and verse numbers start at 1";
    case Kind::NumberTooLarge: return "number too large";
    case Kind::Backwards: return "range ends before it starts: " + debug_string(error.range);
    case Kind::NotInTranslation: return std::string(osis_code(error.book)) + " is not in this translation";
    case Kind::NoSuchChapter:
        return std::string(osis_code(error.book)) + " has " + std::to_string(error.count) + " chapters, not "
            + std::to_string(error.asked);
    case Kind::NoSuchVerse:
        return std::string(osis_code(error.book)) + " " + std::to_string(error.chapter) + " has "
            + std::to_string(error.count) + " verses, not " + std::to_string(error.asked);
    }
    return {};
}

// Writes a range without its book, in the shortest form its shape allows. Chapter 3 alone is 3,
// verses 16 to 18 of chapter 3 are 3:16–18, and a single verse has no dash.
std::string body(const RefRange& range, Lang lang)
{
    const bool one_chapter = range.start.chapter == range.end.chapter;
    if (!range.start.verse && !range.end.verse && one_chapter)
        return std::to_string(range.start.chapter);
    if (both_verses(range)) {
        const std::uint16_t first = *range.start.verse;
        const std::uint16_t last = *range.end.verse;
        const std::string end = first == last ? "" : std::string(en_dash) + std::to_string(last);
        // Books with one chapter drop the chapter number, so verses 5 to 7 of chapter 1 come out
        // as 5–7.
        if (single_chapter(range.book) && range.start.chapter == 1 && range.end.chapter == 1)
            return std::to_string(first) + end;
        if (one_chapter)
            return position_text(range.start, lang) + end;
    }
    // Spans across chapters, and spans where either end lacks a verse, write both ends in full,
    // e.g. 3–4 or 3:16–4:2.
    return position_text(range.start, lang) + std::string(en_dash) + position_text(range.end, lang);
}

std::string format_reference_with(const RefRange& range, Lang lang, bool short_names)
{
    std::string name(short_names ? book_abbreviation(range.book, lang) : book_name(range.book, lang));
    // With full names, a Psalms range inside one chapter uses the singular name: Psalm in English
    // and Salme otherwise.
    if (!short_names && range.book == BookId::Ps && range.start.chapter == range.end.chapter)
        name = lang == Lang::En ? "Psalm" : "Salme";
    return name + " " + body(range, lang);
}

// Ranges are joined in the given order. A new book starts after a semicolon with its name. A
// different chapter of the same book follows a semicolon without the name. A range in the chapter
// where the previous one ended follows the list separator with its chapter prefix removed, so John
// 3:16 and John 3:18 give John 3:16,18.
std::string format_references(const std::vector<RefRange>& ranges, Lang lang, bool short_names)
{
    std::string out;
    for (std::size_t index = 0; index < ranges.size(); ++index) {
        const RefRange& range = ranges[index];
        if (index == 0) {
            out = format_reference_with(range, lang, short_names);
            continue;
        }
        const RefRange& previous = ranges[index - 1];
        if (range.book != previous.book) {
            out += "; " + format_reference_with(range, lang, short_names);
            continue;
        }
        std::string text = body(range, lang);
        // Both ranges must have verses, and the new one must start and end in the chapter where
        // the previous one ended; otherwise its full body follows a semicolon.
        const bool same_chapter = both_verses(range) && both_verses(previous)
            && previous.end.chapter == range.start.chapter && previous.end.chapter == range.end.chapter;
        if (!same_chapter) {
            out += "; " + text;
            continue;
        }
        const std::string lead = std::to_string(range.start.chapter) + std::string(chapter_separator(lang));
        // The prefix is only present when body wrote the chapter. Single-chapter books, which body
        // writes without it, are appended unchanged.
        if (text.starts_with(lead))
            text.erase(0, lead.size());
        out += std::string(list_separator(lang)) + text;
    }
    return out;
}

json::Status read(const json::Value& value, RefRange& out)
{
    RefRange range;
    // The callback reads whichever field read_record hands over by index; index 2 and any higher
    // index fill end.
    json::Status status = json::read_record(value, range_shape, [&range](std::size_t field, const json::Value& item) {
        switch (field) {
        case 0: return read(item, range.book);
        case 1: return model::read(item, range.start);
        default: return model::read(item, range.end);
        }
    });
    // out is changed only when the whole record read succeeds.
    if (status)
        out = range;
    return status;
}

// Writes the same keys in the same order as range_shape.
void write(json::Writer& writer, const RefRange& range)
{
    writer.begin_object();
    writer.key("book");
    write(writer, range.book);
    writer.key("start");
    model::write(writer, range.start);
    writer.key("end");
    model::write(writer, range.end);
    writer.end_object();
}

}
