/*
 * Loads, checks, edits and saves Translations. load reads the file with a size cap and rejects
 * bytes that are not UTF-8. It then parses the JSON through record shapes, whose field indexes map
 * to the read switch cases. After parsing it rejects a schema other than 1 and any repeated book.
 * set_verse grows books, chapters and verses on demand, within limits. save writes compact JSON
 * atomically.
 */
#include "kelvra/bible/model.hpp"

#include "kelvra/base/atomic_write.hpp"
#include "kelvra/base/file_io.hpp"
#include "text/unicode_text.hpp"
#include "translation_bytes.hpp"

#include <algorithm>
#include <unordered_set>

namespace kelvra::bible {

namespace {

// Chapter and verse numbers above this are ignored by set_verse.
constexpr std::uint16_t max_number = 200;
// Caps the total number of verse slots, but only for stores that would open gaps.
constexpr std::size_t max_positions_with_gaps = 50'000;

constexpr json::Field translation_fields[] = { { "schema_version" }, { "id" },        { "name" },  { "abbrev" },
                                               { "language" },       { "copyright" }, { "books" } };
constexpr json::RecordShape translation_shape { "struct Translation", translation_fields, 7 };

constexpr json::Field book_fields[] = { { "id" }, { "chapters" } };
constexpr json::RecordShape book_shape { "struct Book", book_fields, 2 };

// The positions storing at `at` would add to the translation.
std::size_t positions_added(const Translation& translation, VerseRef at)
{
    const Book* book = translation.find(at.book);
    if (book == nullptr || book->chapters.size() < at.chapter)
        return at.verse;
    const Chapter& chapter = book->chapters[at.chapter - 1];
    return at.verse > chapter.size() ? at.verse - chapter.size() : 0;
}

bool is_valid_utf8(std::string_view text)
{
    while (!text.empty()) {
        const Decoded first = decode_first(text);
        if (first.c == U'\uFFFD' && first.length == 1 && static_cast<unsigned char>(text[0]) >= 0x80)
            return false;
        text.remove_prefix(first.length);
    }
    return true;
}

LoadError io_error(std::string message)
{
    return LoadError::of(LoadError::Kind::Io, std::move(message));
}

}

std::expected<Translation, LoadError> translation_from_bytes(std::string_view bytes)
{
    if (!is_valid_utf8(bytes))
        return std::unexpected(io_error("invalid data: stream did not contain valid UTF-8"));
    return Translation::from_json(bytes);
}

std::string to_string(const LoadError& error)
{
    switch (error.kind) {
    case LoadError::Kind::Io: return "io: " + error.message;
    case LoadError::Kind::Json: return "json: " + error.message;
    case LoadError::Kind::Schema:
        return "unsupported schema version " + std::to_string(error.schema_version) + " (this build reads up to 1)";
    case LoadError::Kind::DuplicateBook: return "book " + std::string(osis_code(error.book)) + " appears twice";
    case LoadError::Kind::TooLarge: return "file is too large to be a translation";
    }
    // Reached only for a kind value outside the listed ones.
    return {};
}

json::Status read(const json::Value& value, Book& out)
{
    return json::read_record(value, book_shape, [&out](std::size_t field, const json::Value& item) {
        // Field 0 is the id; the only other field is chapters.
        return field == 0 ? read(item, out.id) : json::read(item, out.chapters);
    });
}

void write(json::Writer& writer, const Book& book)
{
    writer.begin_object();
    writer.key("id");
    write(writer, book.id);
    writer.key("chapters");
    json::write(writer, book.chapters);
    writer.end_object();
}

json::Status read(const json::Value& value, Translation& out)
{
    return json::read_record(value, translation_shape, [&out](std::size_t field, const json::Value& item) {
        switch (field) {
        case 0: return json::read(item, out.schema_version);
        case 1: return json::read(item, out.id);
        case 2: return json::read(item, out.name);
        case 3: return json::read(item, out.abbrev);
        case 4: return json::read(item, out.language);
        case 5: return json::read(item, out.copyright);
        default: return json::read(item, out.books);
        }
    });
}

Translation Translation::create(std::string_view id, std::string_view name, std::string_view abbrev,
                                std::string_view language)
{
    Translation translation;
    translation.id = id;
    translation.name = name;
    translation.abbrev = abbrev;
    translation.language = language;
    return translation;
}

const Book* Translation::find(BookId book) const
{
    for (const Book& candidate : books) {
        if (candidate.id == book)
            return &candidate;
    }
    return nullptr;
}

std::size_t Translation::position_count() const
{
    std::size_t count = 0;
    for (const Book& book : books) {
        for (const Chapter& chapter : book.chapters)
            count += chapter.size();
    }
    return count;
}

void Translation::set_verse(VerseRef at, std::string text)
{
    // Chapter and verse are 1-based; zero or out-of-range numbers are dropped silently.
    if (at.chapter == 0 || at.chapter > max_number || at.verse == 0 || at.verse > max_number)
        return;
    const std::size_t added = positions_added(*this, at);
    // A store adding at most one slot is always allowed. Example: with 49,990 slots, storing verse
    // 20 into an empty chapter adds 20, giving 50,010, so it is dropped. Storing verse 1 adds one
    // and is kept.
    if (added > 1 && added + position_count() > max_positions_with_gaps)
        return;

    auto found = std::ranges::find(books, at.book, &Book::id);
    // New books go at the end, in the order they are first stored.
    Book& book_entry = found != books.end() ? *found : books.emplace_back(Book { .id = at.book, .chapters = {} });
    Book* book = &book_entry;
    // Resizing fills skipped chapters and verses with empty entries, which are the gaps counted
    // above.
    if (book->chapters.size() < at.chapter)
        book->chapters.resize(at.chapter);
    Chapter& chapter = book->chapters[at.chapter - 1];
    if (chapter.size() < at.verse)
        chapter.resize(at.verse);
    // Overwrites any text already at that verse.
    chapter[at.verse - 1] = std::move(text);
}

std::string Translation::to_json() const
{
    json::Writer writer(json::Layout::Compact);
    writer.begin_object();
    writer.key("schema_version");
    writer.unsigned_number(schema_version);
    writer.key("id");
    writer.string(id);
    writer.key("name");
    writer.string(name);
    writer.key("abbrev");
    writer.string(abbrev);
    writer.key("language");
    writer.string(language);
    writer.key("copyright");
    writer.string(copyright);
    writer.key("books");
    json::write(writer, books);
    writer.end_object();
    // Text that is not UTF-8 cannot come from a file or an import, which
    // both check it, so the writer never fails here.
    return writer.finish().value_or(std::string());
}

std::expected<Translation, LoadError> Translation::from_json(std::string_view text)
{
    std::expected<Translation, json::Error> read_result = json::read_text<Translation>(text);
    if (!read_result)
        return std::unexpected(LoadError::of(LoadError::Kind::Json, read_result.error().text()));
    Translation translation = std::move(*read_result);
    // Checked only after a full parse, so a malformed file reports a JSON error even when its
    // schema is also wrong.
    if (translation.schema_version != 1)
    {
        LoadError error = LoadError::of(LoadError::Kind::Schema);
        error.schema_version = translation.schema_version;
        return std::unexpected(error);
    }
    std::unordered_set<BookId> seen;
    for (const Book& book : translation.books) {
        // The first book, in list order, whose id was already seen is the one reported.
        if (!seen.insert(book.id).second)
        {
            LoadError error = LoadError::of(LoadError::Kind::DuplicateBook);
            error.book = book.id;
            return std::unexpected(error);
        }
    }
    return translation;
}

std::expected<Translation, LoadError> Translation::load(const std::filesystem::path& path)
{
    std::expected<std::string, base::ReadError> bytes = base::read_regular_file(path, max_translation_bytes);
    if (!bytes) {
        // An oversized file gets its own kind; every other read failure becomes an io error with
        // the base message.
        if (bytes.error().kind == base::ReadError::Kind::TooLarge)
            return std::unexpected(LoadError::of(LoadError::Kind::TooLarge));
        return std::unexpected(io_error(base::to_string(bytes.error())));
    }
    return translation_from_bytes(*bytes);
}

std::expected<void, LoadError> Translation::save(const std::filesystem::path& path) const
{
    std::expected<void, base::WriteError> written = base::write_atomic(path, to_json());
    if (!written) {
        if (written.error().kind == base::WriteError::Kind::NoParent)
            return std::unexpected(io_error(written.error().message + " names no file"));
        return std::unexpected(io_error(written.error().message));
    }
    return {};
}

}
