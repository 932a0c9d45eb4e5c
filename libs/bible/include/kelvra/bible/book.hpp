#pragma once

// The Bible books the program knows, their codes and their names in English,
// Norwegian Bokmål and Nynorsk, and the lookup that turns a typed book name
// ("1. Mos.", "Joh", "first john") into a book.

#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelvra::bible {

// The 66 books from Genesis to Revelation, then the seven deuterocanonical
// books, in canonical order. Books compare and sort by this order.
enum class BookId : std::uint8_t {
    Gen, Exod, Lev, Num, Deut, Josh, Judg, Ruth, Sam1, Sam2, Kgs1, Kgs2, Chr1, Chr2, Ezra, Neh, Esth, Job, Ps,
    Prov, Eccl, Song, Isa, Jer, Lam, Ezek, Dan, Hos, Joel, Amos, Obad, Jonah, Mic, Nah, Hab, Zeph, Hag, Zech, Mal,
    Matt, Mark, Luke, John, Acts, Rom, Cor1, Cor2, Gal, Eph, Phil, Col, Thess1, Thess2, Tim1, Tim2, Titus, Phlm,
    Heb, Jas, Pet1, Pet2, John1, John2, John3, Jude, Rev, Tob, Jdt, Wis, Sir, Bar, Macc1, Macc2,
};

inline constexpr std::size_t book_count = 73;

// The language book names and references are written in.
enum class Lang : std::uint8_t { Nb, Nn, En };

// Every book in canonical order.
std::span<const BookId> all_books();

// The book's OSIS code ("1Sam"), also its text form in messages.
std::string_view osis_code(BookId book);
// The three-character code of the online Bible service ("1SA").
std::string_view usfm_code(BookId book);
std::string_view book_name(BookId book, Lang lang);
std::string_view book_abbreviation(BookId book, Lang lang);
// The debug form: "Sam1", "John".
std::string_view variant_name(BookId book);
// Books in their debug form as a list: "[Phil, Phlm]".
std::string debug_list(std::span<const BookId> books);

// Chapter 1 is the whole book (Obadiah, Philemon, 2 and 3 John, Jude).
bool single_chapter(BookId book);

// The book whose OSIS code is exactly `code`.
std::optional<BookId> book_from_osis(std::string_view code);

// The language a translation's tag ("nb-NO", "nn_NO", "en") asks for;
// English for anything not Norwegian.
Lang lang_from_tag(std::string_view tag);

// The lookup key of a book name: folded, a leading ordinal word turned into
// its digit, then only letters and digits ("Første Mosebok" gives "1mosebok").
std::string book_key(std::string_view name);

// Every key of every book's codes, names and aliases, built once on first use.
const std::unordered_map<std::string, BookId>& book_aliases();

struct BookMatch {
    enum class Kind : std::uint8_t { Found, NotFound, Ambiguous };
    Kind kind = Kind::NotFound;
    BookId book = BookId::Gen;       // Found
    std::string name;                // NotFound and Ambiguous: the typed name, trimmed
    std::vector<BookId> candidates;  // Ambiguous: in canonical order

    static BookMatch found(BookId book)
    {
        BookMatch match;
        match.kind = Kind::Found;
        match.book = book;
        return match;
    }
    static BookMatch not_found(std::string name)
    {
        BookMatch match;
        match.name = std::move(name);
        return match;
    }
    static BookMatch ambiguous(std::string name, std::vector<BookId> candidates)
    {
        BookMatch match = not_found(std::move(name));
        match.kind = Kind::Ambiguous;
        match.candidates = std::move(candidates);
        return match;
    }

    friend bool operator==(const BookMatch&, const BookMatch&) = default;
};

// A key of its own finds its book; otherwise every key that starts with the
// typed key is a candidate.
BookMatch lookup_book(std::string_view name);

// The OSIS code as a string; reading takes exactly the 73 codes.
json::Status read(const json::Value& value, BookId& out);
void write(json::Writer& writer, BookId book);

}
