/*
 * Parses reference text, a book name followed by chapters and verses, into a list of RefRange
 * values. parse_reference splits the text at semicolons and takes an optional book name from the
 * front of each part with book_name_end and find_book. It tokenizes the rest and hands the tokens
 * to a PartParser, which appends ranges to one shared vector. A part without a name reuses the
 * last book. Whether a colon or a comma separates chapter from verse is decided once for the whole
 * text. Any error stops the parse and no ranges are returned.
 */
#include "kelvra/bible/reference.hpp"

#include "../text/unicode_text.hpp"

#include <optional>

namespace kelvra::bible {

namespace {

struct Tok {
    enum class Kind : std::uint8_t { Num, Colon, Comma, Dot, Dash };
    Kind kind = Kind::Num;
    std::uint16_t number = 0;

    // The token as messages show it; every dash is "-".
    std::string text() const
    {
        switch (kind) {
        case Kind::Num: return std::to_string(number);
        case Kind::Colon: return ":";
        case Kind::Comma: return ",";
        case Kind::Dot: return ".";
        case Kind::Dash: return "-";
        }
        return {};
    }
};

RefError error(RefError::Kind kind)
{
    return RefError::of(kind);
}

RefError unexpected(const Tok& token)
{
    return RefError::of(RefError::Kind::Unexpected, token.text());
}

// Accepts the ASCII hyphen, the dashes U+2010 to U+2014 and the minus sign U+2212, all read as the
// same Dash token.
bool is_dash(char32_t c)
{
    return c == U'-' || (c >= U'\u2010' && c <= U'\u2014') || c == U'\u2212';
}

// Splits a part into numbers and punctuation, skipping white space. Any other character fails with
// UnexpectedChar, carrying that character's bytes.
std::expected<std::vector<Tok>, RefError> tokenize(std::string_view text)
{
    std::vector<Tok> tokens;
    while (!text.empty()) {
        const Decoded first = decode_first(text);
        if (first.c >= U'0' && first.c <= U'9') {
            // Only ASCII digits build a number, read as one unbroken run.
            std::size_t length = 0;
            std::uint32_t value = 0;
            bool too_large = false;
            while (length < text.size() && text[length] >= '0' && text[length] <= '9') {
                value = value * 10 + static_cast<std::uint32_t>(text[length] - '0');
                // Once the value passes 65535 it is pinned to 65536, so a long run like
                // 99999999999 cannot wrap the 32-bit value and still fails as NumberTooLarge.
                too_large = too_large || value > 65535;
                if (too_large)
                    value = 65536;
                ++length;
            }
            if (too_large)
                return std::unexpected(error(RefError::Kind::NumberTooLarge));
            // Leading zeros are allowed, so 007 is 7, but a number made only of zeros fails with
            // ZeroNumber.
            if (value == 0)
                return std::unexpected(error(RefError::Kind::ZeroNumber));
            tokens.push_back(Tok { Tok::Kind::Num, static_cast<std::uint16_t>(value) });
            text.remove_prefix(length);
            continue;
        }
        if (first.c == U',')
            tokens.push_back(Tok { Tok::Kind::Comma });
        else if (first.c == U':')
            tokens.push_back(Tok { Tok::Kind::Colon });
        else if (first.c == U'.')
            tokens.push_back(Tok { Tok::Kind::Dot });
        else if (is_dash(first.c))
            tokens.push_back(Tok { Tok::Kind::Dash });
        else if (!is_white_space(first.c))
            return std::unexpected(
                RefError::of(RefError::Kind::UnexpectedChar, valid_utf8(text.substr(0, first.length))));
        text.remove_prefix(first.length);
    }
    return tokens;
}

// The tokens of one part with a read position.
class Cursor {
public:
    explicit Cursor(std::vector<Tok> tokens) : tokens_(std::move(tokens)) { }

    bool done() const { return at_ >= tokens_.size(); }
    std::size_t left() const { return tokens_.size() - at_; }
    const Tok* peek(std::size_t ahead = 0) const
    {
        // Returns null past the end instead of failing, so callers can look ahead without checking
        // left first.
        return at_ + ahead < tokens_.size() ? &tokens_[at_ + ahead] : nullptr;
    }
    bool peek_is(Tok::Kind kind, std::size_t ahead = 0) const
    {
        const Tok* token = peek(ahead);
        return token != nullptr && token->kind == kind;
    }
    void skip(std::size_t count = 1) { at_ += count; }

    // Consumes the next token only when it is a number. At the end it fails with EndsTooEarly; on
    // any other token it fails with Unexpected naming that token.
    std::expected<std::uint16_t, RefError> num()
    {
        const Tok* token = peek();
        if (token == nullptr)
            return std::unexpected(error(RefError::Kind::EndsTooEarly));
        if (token->kind != Tok::Kind::Num)
            return std::unexpected(unexpected(*token));
        ++at_;
        return token->number;
    }

private:
    std::vector<Tok> tokens_;
    std::size_t at_ = 0;
};

// Across chapters only the chapter numbers count. Within one chapter the verses are compared only
// when both ends have one, so 3:5-3 is backwards but a whole chapter never is.
bool ends_before_start(const RefRange& range)
{
    if (range.end.chapter != range.start.chapter)
        return range.end.chapter < range.start.chapter;
    return range.start.verse && range.end.verse && *range.end.verse < *range.start.verse;
}

RefError backwards(const RefRange& range)
{
    RefError error = RefError::of(RefError::Kind::Backwards);
    error.range = range;
    return error;
}

class PartParser {
public:
    // Reads one part's tokens for an already known book and appends each range it finds to out_,
    // the vector shared by all parts.
    PartParser(BookId book, Cursor cursor, bool english, std::vector<RefRange>& out)
        : book_(book), cursor_(std::move(cursor)), english_(english), out_(out)
    {
    }

    std::expected<void, RefError> parse()
    {
        const Tok* first = cursor_.peek();
        if (first == nullptr)
            return std::unexpected(RefError::about(RefError::Kind::ChapterMissing, book_));
        if (first->kind != Tok::Kind::Num)
            return std::unexpected(unexpected(*first));
        // Books with one chapter read a bare number as a verse; other books read it as a chapter.
        return single_chapter(book_) ? parse_single_chapter() : parse_chapter();
    }

private:
    // In English style a colon separates chapter and verse. Otherwise a comma does, and verse_list
    // also accepts that comma between items.
    Tok::Kind separator() const { return english_ ? Tok::Kind::Colon : Tok::Kind::Comma; }

    void whole_chapters(std::uint16_t first, std::uint16_t last)
    {
        out_.push_back(RefRange { book_, Position { first, std::nullopt }, Position { last, std::nullopt } });
    }

    // Jude 1 alone is the whole chapter. Jude 1:5 and Jude 5 both give verse 5. Jude 1-3 reaches
    // verse_list with verse 1 and becomes verses 1 to 3.
    std::expected<void, RefError> parse_single_chapter()
    {
        const std::uint16_t n = *cursor_.num();
        if (n == 1 && cursor_.done()) {
            whole_chapters(1, 1);
            return {};
        }
        if (n == 1 && cursor_.peek_is(separator()) && cursor_.peek_is(Tok::Kind::Num, 1)) {
            cursor_.skip();
            return verse_list(1, *cursor_.num());
        }
        return verse_list(1, n);
    }

    // A number alone is a whole chapter, a number then separator starts a verse list, and a number
    // then dash starts a chapter range; any other second token fails.
    std::expected<void, RefError> parse_chapter()
    {
        const std::uint16_t n = *cursor_.num();
        const Tok* second = cursor_.peek();
        if (second == nullptr) {
            whole_chapters(n, n);
            return {};
        }
        if (second->kind == separator()) {
            cursor_.skip();
            const auto verse = cursor_.num();
            if (!verse)
                return std::unexpected(verse.error());
            return verse_list(n, *verse);
        }
        if (second->kind == Tok::Kind::Dash) {
            cursor_.skip();
            return chapter_range(n);
        }
        return std::unexpected(unexpected(*second));
    }

    // "3-4" or "3-4:5".
    std::expected<void, RefError> chapter_range(std::uint16_t n)
    {
        const auto m = cursor_.num();
        if (!m)
            return std::unexpected(m.error());
        RefRange range { book_, Position { n, std::nullopt }, Position { *m, std::nullopt } };
        // The end chapter may take one verse, but nothing may follow it. The start stays a whole
        // chapter, so 3-4:5 runs from the start of chapter 3 to 4:5.
        if (!cursor_.done()) {
            if (!cursor_.peek_is(separator()))
                return std::unexpected(unexpected(*cursor_.peek()));
            cursor_.skip();
            const auto w = cursor_.num();
            if (!w)
                return std::unexpected(w.error());
            if (!cursor_.done())
                return std::unexpected(unexpected(*cursor_.peek()));
            range.end.verse = *w;
        }
        // Only chapters are compared here, so 3-3 is one whole chapter and 4-3 fails as Backwards.
        if (*m < n)
            return std::unexpected(backwards(range));
        out_.push_back(range);
        return {};
    }

    // Loops over items separated by commas or dots, starting at the given verse. Each item is a
    // verse or a dash range, and the loop ends when the tokens run out.
    std::expected<void, RefError> verse_list(std::uint16_t chapter, std::uint16_t verse)
    {
        while (true) {
            RefRange range { book_, Position { chapter, verse }, Position { chapter, verse } };
            if (cursor_.peek_is(Tok::Kind::Dash)) {
                cursor_.skip();
                const auto x = cursor_.num();
                if (!x)
                    return std::unexpected(x.error());
                // An end followed by a separator and a number is a chapter position, so 3:16-4:2
                // ends at 4:2. In non-English style 3,16-4,2 reads the same way.
                if (cursor_.peek_is(separator()) && cursor_.peek_is(Tok::Kind::Num, 1)) {
                    cursor_.skip();
                    range.end = Position { *x, *cursor_.num() };
                } else {
                    range.end = Position { chapter, *x };
                }
            }
            if (ends_before_start(range))
                return std::unexpected(backwards(range));
            out_.push_back(range);
            if (cursor_.done())
                return {};

            const Tok* next = cursor_.peek();
            // Between items only a comma or a dot may appear.
            if (next->kind != Tok::Kind::Comma && next->kind != Tok::Kind::Dot)
                return std::unexpected(unexpected(*next));
            cursor_.skip();
            const auto z = cursor_.num();
            if (!z)
                return std::unexpected(z.error());
            // In English, an item with a colon moves to a new chapter, as in 3:16, 4:1. Otherwise
            // the number is a verse in the chapter where the previous range ended, so 3:16-4:2, 5
            // means 4:5.
            if (english_ && cursor_.peek_is(Tok::Kind::Colon)) {
                cursor_.skip();
                const auto first_verse = cursor_.num();
                if (!first_verse)
                    return std::unexpected(first_verse.error());
                chapter = *z;
                verse = *first_verse;
            } else {
                chapter = range.end.chapter;
                verse = *z;
            }
        }
    }

    BookId book_;
    Cursor cursor_;
    bool english_;
    std::vector<RefRange>& out_;
};

// After a name's first letter, letters, white space, apostrophes, dots and combining marks may
// follow, so names with spaces or abbreviation dots stay whole.
bool is_name_character(char32_t c)
{
    return is_alphabetic(c) || is_white_space(c) || c == U'\'' || c == U'\u2019' || c == U'.'
        || is_combining_mark(c);
}

// Where the part's own book name ends, or nothing when the part has none.
std::optional<std::size_t> book_name_end(std::string_view part)
{
    // Leading digits, then dots or spaces, belong to the name, as in 1 John. For 1 John 3 the name
    // ends just before the 3, keeping its trailing space. Without a letter after them, as in 3:16,
    // the part has no name.
    std::size_t at = 0;
    while (at < part.size() && part[at] >= '0' && part[at] <= '9')
        ++at;
    while (at < part.size()) {
        const Decoded next = decode_first(part.substr(at));
        if (next.c != U'.' && !is_white_space(next.c))
            break;
        at += next.length;
    }
    if (at >= part.size() || !is_alphabetic(decode_first(part.substr(at)).c))
        return std::nullopt;
    while (at < part.size()) {
        const Decoded next = decode_first(part.substr(at));
        if (!is_name_character(next.c))
            break;
        at += next.length;
    }
    return at;
}

// Unknown and ambiguous names keep the looked-up text for the message; ambiguous ones also carry
// the candidate books.
std::expected<BookId, RefError> find_book(std::string_view name)
{
    BookMatch match = lookup_book(name);
    switch (match.kind) {
    case BookMatch::Kind::Found: return match.book;
    case BookMatch::Kind::NotFound:
        return std::unexpected(RefError::of(RefError::Kind::BookNotFound, std::move(match.name)));
    case BookMatch::Kind::Ambiguous:
    {
        RefError error = RefError::of(RefError::Kind::AmbiguousBook, std::move(match.name));
        error.books = std::move(match.candidates);
        return std::unexpected(error);
    }
    }
    return std::unexpected(error(RefError::Kind::BookNotFound));
}

// Always yields at least one part, and each part is trimmed. A trailing semicolon leaves an empty
// last part.
std::vector<std::string_view> split_parts(std::string_view text)
{
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t end = text.find(';');
        parts.push_back(trim(text.substr(0, end)));
        if (end == std::string_view::npos)
            return parts;
        text.remove_prefix(end + 1);
    }
}

}

std::expected<std::vector<RefRange>, RefError> parse_reference(std::string_view text)
{
    // Any colon anywhere switches every part to English style, so a text that mixes styles is read
    // as English.
    const bool english = text.find(':') != std::string_view::npos;
    const std::vector<std::string_view> parts = split_parts(text);
    std::vector<RefRange> ranges;
    std::optional<BookId> book;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        std::string_view part = parts[index];
        // An empty part is allowed only at the end, so a trailing semicolon or empty text is
        // skipped. A leading semicolon or ;; fails.
        if (part.empty()) {
            if (index + 1 < parts.size())
                return std::unexpected(RefError::of(RefError::Kind::Unexpected, ";"));
            break;
        }
        if (const std::optional<std::size_t> name_end = book_name_end(part)) {
            const auto found = find_book(part.substr(0, *name_end));
            if (!found)
                return std::unexpected(found.error());
            book = *found;
            part.remove_prefix(*name_end);
        } else if (!book) {
            return std::unexpected(error(RefError::Kind::NoBook));
        }
        auto tokens = tokenize(part);
        if (!tokens)
            return std::unexpected(tokens.error());
        PartParser parser(*book, Cursor(std::move(*tokens)), english, ranges);
        if (auto parsed = parser.parse(); !parsed)
            return std::unexpected(parsed.error());
    }
    // Text that held only an empty part gives Empty.
    if (ranges.empty())
        return std::unexpected(error(RefError::Kind::Empty));
    return ranges;
}

}
