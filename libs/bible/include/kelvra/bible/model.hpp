#pragma once

// One Bible translation in memory, and its file: compact JSON with the keys
// "schema_version", "id", "name", "abbrev", "language", "copyright" and
// "books", in that order.

#include "kelvra/bible/book.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::bible {

// One verse's address; chapter and verse count from 1.
struct VerseRef {
    BookId book = BookId::Gen;
    std::uint16_t chapter = 0;
    std::uint16_t verse = 0;

    friend bool operator==(const VerseRef&, const VerseRef&) = default;
};

// A chapter is a list of verse texts; an empty text is a verse the
// translation lacks.
using Chapter = std::vector<std::string>;

struct Book {
    BookId id = BookId::Gen;
    std::vector<Chapter> chapters;

    friend bool operator==(const Book&, const Book&) = default;
};

// Why a translation file does not load or save.
struct LoadError {
    enum class Kind : std::uint8_t { Io, Json, Schema, DuplicateBook, TooLarge };
    Kind kind = Kind::Io;
    std::string message;             // Io and Json
    std::uint32_t schema_version = 0; // Schema
    BookId book = BookId::Gen;       // DuplicateBook

    static LoadError of(Kind kind, std::string message = {})
    {
        LoadError error;
        error.kind = kind;
        error.message = std::move(message);
        return error;
    }

    friend bool operator==(const LoadError&, const LoadError&) = default;
};

// "io: {}", "json: {}", "unsupported schema version {} (this build reads up
// to 1)", "book {} appears twice", "file is too large to be a translation".
std::string to_string(const LoadError& error);

// The largest translation file read, and the largest text an import makes.
inline constexpr std::uint64_t max_translation_bytes = 64ull * 1024 * 1024;

struct Translation {
    std::uint32_t schema_version = 1;
    std::string id;
    std::string name;
    std::string abbrev;
    std::string language;
    std::string copyright;
    std::vector<Book> books; // in the order they were added

    friend bool operator==(const Translation&, const Translation&) = default;

    // An empty translation with these names.
    static Translation create(std::string_view id, std::string_view name, std::string_view abbrev,
                              std::string_view language);

    // Stores one verse, growing the book and chapter as needed. Numbers
    // outside 1 to 200 are dropped, and so is a store that would leave a gap
    // once the translation holds more than 50,000 verse positions.
    void set_verse(VerseRef at, std::string text);

    // The book with this id, or null.
    const Book* find(BookId book) const;

    // Every verse position of every chapter, gaps included.
    std::size_t position_count() const;

    std::string to_json() const;
    static std::expected<Translation, LoadError> from_json(std::string_view text);
    static std::expected<Translation, LoadError> load(const std::filesystem::path& path);
    // Replaces the file in one step: written, synced, renamed, the folder synced.
    std::expected<void, LoadError> save(const std::filesystem::path& path) const;
};

}
