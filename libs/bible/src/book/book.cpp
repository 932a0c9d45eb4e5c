/*
 * Maps between book ids, their OSIS and USFM codes, their names in three languages and the names
 * people type. Every accessor reads the table row at the id's index. Typed names go through a map
 * from normalized keys (`book_key`) to ids, built once from each book's OSIS code, its six names
 * and its non-empty aliases. `lookup_book` tries an exact key first, then every alias the key is a
 * prefix of, and reports found, ambiguous or not found. JSON reads and writes a book as its OSIS
 * code.
 */
#include "kelvra/bible/book.hpp"

#include "../text/unicode_text.hpp"
#include "book_table.hpp"
#include "kelvra/bible/fold.hpp"

#include <algorithm>
#include <array>

namespace kelvra::bible {

namespace {

// Each id's value is its index, so `every_book` lists ids in table order; that order also decides
// which book keeps a key shared by two books in `build_aliases`.
constexpr std::array<BookId, book_count> make_all_books()
{
    std::array<BookId, book_count> books {};
    for (std::size_t index = 0; index < book_count; ++index)
        books[index] = static_cast<BookId>(index);
    return books;
}

constexpr std::array<BookId, book_count> every_book = make_all_books();

// `names` holds a name then an abbreviation per language, so this is the name's index and +1 is
// the abbreviation; Nn gives names[4] and names[5]. The final return covers values outside the
// listed cases.
std::size_t column(Lang lang)
{
    switch (lang) {
    case Lang::En: return 0;
    case Lang::Nb: return 2;
    case Lang::Nn: return 4;
    }
    return 0;
}

struct Ordinal {
    std::string_view word;
    char digit;
};

// Folded ordinal words and numerals that may open a numbered book's name.
constexpr Ordinal ordinals[] = {
    { "1", '1' },     { "i", '1' },      { "1.", '1' },     { "first", '1' },  { "forste", '1' },
    { "fyrste", '1' }, { "2", '2' },     { "2.", '2' },     { "ii", '2' },     { "andre", '2' },
    { "annen", '2' },  { "second", '2' }, { "3", '3' },     { "3.", '3' },     { "iii", '3' },
    { "third", '3' },  { "tredje", '3' }, { "fjerde", '4' }, { "femte", '5' },
};

// Exact match against the folded table only, so "ii" gives '2' and any other word gives nothing.
std::optional<char> ordinal_digit(std::string_view word)
{
    for (const Ordinal& ordinal : ordinals) {
        if (ordinal.word == word)
            return ordinal.digit;
    }
    return std::nullopt;
}


// Copies whole UTF-8 sequences of alphanumeric code points and drops the rest, so "2kings."
// becomes "2kings".
std::string alphanumeric_only(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Decoded first = decode_first(text);
        if (is_alphanumeric(first.c))
            out.append(text.substr(0, first.length));
        text.remove_prefix(first.length);
    }
    return out;
}

// `try_emplace` keeps the first book to claim a key. The OSIS code goes in before the names, and
// earlier books win over later ones.
std::unordered_map<std::string, BookId> build_aliases()
{
    std::unordered_map<std::string, BookId> aliases;
    for (const BookId book : every_book) {
        const BookRow& row = row_of(book);
        aliases.try_emplace(book_key(row.osis), book);
        for (const std::string_view name : row.names)
            aliases.try_emplace(book_key(name), book);
        for (const std::string_view alias : row.aliases) {
            if (!alias.empty())
                aliases.try_emplace(book_key(alias), book);
        }
    }
    return aliases;
}

}

std::span<const BookId> all_books()
{
    return every_book;
}

std::string_view osis_code(BookId book)
{
    return row_of(book).osis;
}

std::string_view usfm_code(BookId book)
{
    return row_of(book).usfm;
}

std::string_view book_name(BookId book, Lang lang)
{
    return row_of(book).names[column(lang)];
}

std::string_view book_abbreviation(BookId book, Lang lang)
{
    return row_of(book).names[column(lang) + 1];
}

std::string_view variant_name(BookId book)
{
    return row_of(book).variant;
}

// Writes "[A, B]" from the variant names; an empty span gives "[]".
std::string debug_list(std::span<const BookId> books)
{
    std::string out = "[";
    for (std::size_t index = 0; index < books.size(); ++index) {
        if (index > 0)
            out += ", ";
        out += variant_name(books[index]);
    }
    return out + "]";
}

bool single_chapter(BookId book)
{
    return book == BookId::Obad || book == BookId::Phlm || book == BookId::John2 || book == BookId::John3
        || book == BookId::Jude;
}

// Exact, case-sensitive match against each row's code, scanned in table order.
std::optional<BookId> book_from_osis(std::string_view code)
{
    for (const BookId book : every_book) {
        if (row_of(book).osis == code)
            return book;
    }
    return std::nullopt;
}

// Only the primary subtag counts, lower-cased in ASCII: "NB_no" gives "nb" and Bokmål. Anything
// not listed, including an empty tag, falls back to English.
Lang lang_from_tag(std::string_view tag)
{
    std::string primary(tag.substr(0, tag.find_first_of("-_")));
    for (char& c : primary) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    if (primary == "nb" || primary == "no" || primary == "nob" || primary == "nor")
        return Lang::Nb;
    if (primary == "nn" || primary == "nno")
        return Lang::Nn;
    return Lang::En;
}

// With two or more words, an ordinal first word becomes its digit, so folded words "ii" and
// "kings" give "2kings". A single word is never read as an ordinal, so "ii" alone stays "ii". All
// words are joined without spaces, then non-alphanumerics are dropped.
std::string book_key(std::string_view name)
{
    const std::string folded = fold(name);
    const std::vector<std::string_view> pieces = white_space_words(folded);
    if (pieces.empty())
        return {};
    std::string key;
    const std::optional<char> digit = pieces.size() >= 2 ? ordinal_digit(pieces[0]) : std::nullopt;
    if (digit)
        key.push_back(*digit);
    else
        key += pieces[0];
    for (std::size_t index = 1; index < pieces.size(); ++index)
        key += pieces[index];
    return alphanumeric_only(key);
}

// A function-local static, built on the first call; C++ makes that first initialization
// thread-safe.
const std::unordered_map<std::string, BookId>& book_aliases()
{
    static const std::unordered_map<std::string, BookId> aliases = build_aliases();
    return aliases;
}

// The key comes from the untrimmed name, while reports carry the trimmed text. An exact key wins
// outright. Otherwise every book owning an alias that starts with the key is collected. Sorting
// and removing duplicates make several matching aliases of one book count once, so one book left
// is found. Several books are ambiguous and listed in id order.
BookMatch lookup_book(std::string_view name)
{
    const std::string trimmed(trim(name));
    const std::string key = book_key(name);
    if (key.empty())
        return BookMatch::not_found(trimmed);
    const auto& aliases = book_aliases();
    if (const auto found = aliases.find(key); found != aliases.end())
        return BookMatch::found(found->second);

    std::vector<BookId> candidates;
    for (const auto& [alias, book] : aliases) {
        if (alias.starts_with(key))
            candidates.push_back(book);
    }
    std::ranges::sort(candidates);
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    if (candidates.empty())
        return BookMatch::not_found(trimmed);
    if (candidates.size() == 1)
        return BookMatch::found(candidates.front());
    return BookMatch::ambiguous(trimmed, std::move(candidates));
}

// On a bad JSON string or an unknown code, `out` is left untouched. The error carries the value's
// position.
json::Status read(const json::Value& value, BookId& out)
{
    std::string code;
    if (json::Status status = json::read(value, code); !status)
        return status;
    const std::optional<BookId> book = book_from_osis(code);
    if (!book)
        return std::unexpected(json::custom("unknown OSIS book code `" + code + "`", json::fault_position(value)));
    out = *book;
    return {};
}

void write(json::Writer& writer, BookId book)
{
    writer.string(osis_code(book));
}

}
