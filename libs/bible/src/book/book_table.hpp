#pragma once

#include "kelvra/bible/book.hpp"

#include <array>
#include <string_view>

namespace kelvra::bible {

// One book's row: its debug name, its codes, its names and abbreviations
// (English, Bokmål, Nynorsk, a name then an abbreviation each) and up to three
// more names it is known by.
struct BookRow {
    std::string_view variant;
    std::string_view osis;
    std::string_view usfm;
    std::array<std::string_view, 6> names;
    std::array<std::string_view, 3> aliases;
};

extern const std::array<BookRow, book_count> book_table;

inline const BookRow& row_of(BookId book)
{
    return book_table[static_cast<std::size_t>(book)];
}

}
