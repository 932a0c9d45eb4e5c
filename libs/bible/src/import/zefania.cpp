/*
 * Turns the events of a Zefania XMLBIBLE document into stored verses and metadata. start, text and
 * end are fed in document order with the current element path, and they share the current book,
 * chapter, verse and buffered text between calls. A vers element gathers its text until it closes
 * and is then stored under the book and chapter seen last. note, xref and remark elements inside a
 * verse are dropped whole. Text under information is buffered and saved under the name of each
 * child element as that child closes.
 */
#include "kelvra/bible/import.hpp"

#include "../text/unicode_text.hpp"

#include <utility>

namespace kelvra::bible::import::zefania {

namespace {

std::optional<BookId> book_named(std::optional<std::string_view> name)
{
    if (!name)
        return std::nullopt;
    const BookMatch match = lookup_book(*name);
    return match.kind == BookMatch::Kind::Found ? std::optional(match.book) : std::nullopt;
}

// Tries the bnumber attribute first, as a position in all_books counting from 1 that must be no
// greater than book_count. It then tries the short name bsname, then the full name bname. A name
// counts only when lookup_book reports a Found match.
std::optional<BookId> book_of(Attributes element)
{
    const auto number = attr(element, "bnumber");
    const auto position = number ? leading_number(*number) : std::nullopt;
    if (position && *position <= book_count)
        return all_books()[*position - 1];
    if (const auto book = book_named(attr(element, "bsname")))
        return book;
    return book_named(attr(element, "bname"));
}

// A missing attribute, or one without a leading number, gives 0; end takes 0 as no chapter or
// verse and stores nothing.
std::uint16_t number_of(Attributes element, std::string_view name)
{
    const auto value = attr(element, name);
    return value ? leading_number(*value).value_or(0) : 0;
}

}

std::expected<void, ImportError> Zefania::start(std::string_view name, Attributes element, const Path& path)
{
    // Only the root element is checked: a first element other than xmlbible fails the whole
    // import. A blank or missing biblename leaves alt_name empty.
    if (path.depth() == 1) {
        if (name != "xmlbible")
            return std::unexpected(ImportError::of(ImportError::Kind::NotA, "Zefania XMLBIBLE"));
        const auto bible_name = attr(element, "biblename");
        collected.meta.alt_name = bible_name && !trim(*bible_name).empty()
            ? std::optional<std::string>(*bible_name)
            : std::nullopt;
    }
    if (skipping_)
        return {};
    if (name == "biblebook") {
        book_ = book_of(element);
        // Resetting the chapter means no verse of a new book is stored until a chapter element
        // gives it a number.
        chapter_ = 0;
    } else if (name == "chapter") {
        chapter_ = number_of(element, "cnumber");
    } else if (name == "vers") {
        verse_ = number_of(element, "vnumber");
        in_verse_ = true;
        verse_text_.clear();
    } else if (name == "br") {
        if (in_verse_)
            verse_text_.push_back(' ');
    } else if (name == "note" || name == "xref" || name == "remark") {
        // Outside a verse these elements are read normally. Inside one, everything up to the
        // matching end is ignored; that end is found by the depth saved here.
        if (in_verse_) {
            skipping_ = true;
            skip_depth_ = path.depth();
        }
    } else if (name == "information") {
        info_text_.clear();
    }
    return {};
}

void Zefania::end(std::string_view name, const Path& path)
{
    if (skipping_) {
        if (path.depth() == skip_depth_)
            skipping_ = false;
        return;
    }
    if (name == "vers") {
        in_verse_ = false;
        const std::string text = std::exchange(verse_text_, {});
        // The text is moved out so the next verse starts empty. A verse with no known book, or
        // with a zero chapter or verse number, is dropped.
        if (book_ && chapter_ != 0 && verse_ != 0)
            collected.store(VerseRef { *book_, chapter_, verse_ }, text);
        return;
    }
    // Each direct child of information takes all text gathered under information since the
    // previous child closed.
    if (path.depth() < 2 || path.parent() != "information")
        return;
    const std::string text = std::exchange(info_text_, {});
    collected.meta.set_named(name, text);
}

void Zefania::text(std::string_view text, const Path& path)
{
    if (skipping_)
        return;
    if (in_verse_)
        verse_text_ += text;
    else if (path.contains("information"))
        info_text_ += text;
}

// Counts the bytes already stored plus those still buffered for the open verse and information
// element.
std::uint64_t Zefania::size_estimate() const
{
    return collected.stored_bytes + verse_text_.size() + info_text_.size();
}

}
