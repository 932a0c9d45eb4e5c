/*
 * Handles OSIS events from the XML driver. The root must be `osis`, and header text under the
 * first `work` becomes metadata. Outside the header, book divs, chapters and verses set a current
 * verse reference. Text gathers for that verse until `commit` stores it. Both wrapping verses and
 * sID/eID milestone verses are read, and notes and other skipped elements are ignored up to their
 * matching end.
 */
#include "kelvra/bible/import.hpp"

#include "../text/unicode_text.hpp"

#include <algorithm>
#include <utility>

namespace kelvra::bible::import::osis {

namespace {

// These elements put a space into the running verse text, so lines and paragraphs do not run
// together.
constexpr std::string_view line_elements[] = { "p", "l", "lb", "lg", "row", "list", "item", "cell" };
constexpr std::string_view skipped_elements[] = { "note", "title", "rdg", "catchword" };

bool one_of(std::string_view name, std::span<const std::string_view> names)
{
    return std::ranges::find(names, name) != names.end();
}

// `lower` must already be lower-case; only `value` is folded.
bool equals_ignoring_ascii_case(std::string_view value, std::string_view lower)
{
    return value.size() == lower.size()
        && std::ranges::equal(value, lower, [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
}

std::optional<std::string> owned(std::optional<std::string_view> value)
{
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

// "Gen.1.2" gives {"Gen","1","2"}; an id with no dot gives one part, and empty parts are kept.
std::vector<std::string_view> split_at_dots(std::string_view id)
{
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t dot = id.find('.');
        parts.push_back(id.substr(0, dot));
        if (dot == std::string_view::npos)
            return parts;
        id.remove_prefix(dot + 1);
    }
}

}

// Tries the exact OSIS code first, then a name lookup that must resolve to one book.
std::optional<BookId> book_of(std::string_view code)
{
    if (const std::optional<BookId> book = book_from_osis(code))
        return book;
    const BookMatch match = lookup_book(code);
    if (match.kind == BookMatch::Kind::Found)
        return match.book;
    return std::nullopt;
}

// The first white-space word, cut at '-' so a range gives its start: " Gen.1.1-Gen.1.3 Gen.1.4"
// gives "Gen.1.1". Blank text gives nothing.
std::optional<std::string_view> first_id(std::string_view value)
{
    std::string_view rest = value;
    while (!rest.empty() && is_white_space(decode_first(rest).c))
        rest.remove_prefix(decode_first(rest).length);
    std::size_t end = 0;
    while (end < rest.size() && !is_white_space(decode_first(rest.substr(end)).c))
        end += decode_first(rest.substr(end)).length;
    if (end == 0)
        return std::nullopt;
    const std::string_view word = rest.substr(0, end);
    return word.substr(0, word.find('-'));
}

std::expected<void, ImportError> Osis::start(std::string_view name, Attributes element, const Path& path)
{
    // Element names arrive lower-cased from the driver, so the root is compared as "osis".
    if (path.depth() == 1) {
        if (name != "osis")
            return std::unexpected(ImportError::of(ImportError::Kind::NotA, "OSIS"));
        return {};
    }
    if (skipping_)
        return {};
    if (!path.contains("header")) {
        start_outside_header(name, element, path);
        return {};
    }
    // Only the first `work` supplies metadata. Any other header element clears the buffer, so a
    // field's text starts at its own element.
    if (name == "work") {
        ++works_;
        if (works_ == 1)
            collected.meta.alt_name = owned(attr(element, "osisWork"));
    } else {
        header_text_.clear();
    }
    return {};
}

void Osis::start_outside_header(std::string_view name, Attributes element, const Path& path)
{
    Meta& meta = collected.meta;
    if (one_of(name, line_elements)) {
        if (current_)
            verse_text_.push_back(' ');
    } else if (one_of(name, skipped_elements)) {
        // Skipping ends only at an end tag at this depth; nested skipped elements cannot reset it,
        // because `start` returns early while skipping.
        skipping_ = true;
        skip_depth_ = path.depth();
    } else if (name == "div") {
        const auto type = attr(element, "type");
        if (type && equals_ignoring_ascii_case(*type, "book")) {
            // A new book stores any pending verse and resets the chapter, so verses before the
            // book's first chapter have no chapter.
            commit();
            chapter_ = 0;
            const auto id = attr(element, "osisID");
            const auto first = id ? first_id(*id) : std::nullopt;
            book_ = first ? book_of(*first) : std::nullopt;
        }
    } else if (name == "chapter") {
        if (attr(element, "eID"))
            return;
        commit();
        auto id = attr(element, "osisID");
        if (!id)
            id = attr(element, "sID");
        // An id such as "Gen.3" sets both book and chapter; without one, `n` sets only the
        // chapter.
        if (id) {
            set_book_chapter(first_id(*id).value_or(std::string_view()));
        } else if (const auto n = attr(element, "n")) {
            if (const auto number = leading_number(*n))
                chapter_ = *number;
        }
    } else if (name == "verse") {
        // An eID verse closes a milestone verse opened earlier by its sID.
        if (attr(element, "eID"))
            commit();
        else
            start_verse(element, path.depth(), attr(element, "sID").has_value());
    } else if (name == "osistext") {
        // These are only fallbacks; values already set stay.
        if (!meta.alt_name)
            meta.alt_name = owned(attr(element, "osisIDWork"));
        if (!meta.language)
            meta.language = owned(attr(element, "lang"));
    }
}

void Osis::end(std::string_view name, const Path& path)
{
    if (skipping_) {
        if (path.depth() == skip_depth_)
            skipping_ = false;
        return;
    }
    if (!path.contains("header")) {
        // A verse end tag commits only a wrapping verse at the same depth, so the end of an empty
        // milestone element does not cut its text.
        if (name == "div" || name == "chapter" || name == "osistext")
            commit();
        else if (name == "verse" && contained_ && path.depth() == verse_depth_)
            commit();
        return;
    }
    // Header fields are taken only from direct children of the first and only `work` seen so far.
    if (works_ != 1 || path.parent() != "work")
        return;
    const std::string text = std::exchange(header_text_, {});
    collected.meta.set_named(name, text);
}

void Osis::text(std::string_view text, const Path& path)
{
    if (skipping_)
        return;
    if (path.contains("header"))
        header_text_ += text;
    else if (current_)
        verse_text_ += text;
}

// Text not yet stored counts toward the size limit too.
std::uint64_t Osis::size_estimate() const
{
    return collected.stored_bytes + verse_text_.size() + header_text_.size();
}

// An id with three or more parts sets book, chapter and verse ("Gen.1.2"). A shorter id gives only
// the verse, from its last part. Failing both, `n` gives the verse. Without a known book, chapter
// and verse there is no current verse, and its text is dropped.
void Osis::start_verse(Attributes element, std::size_t depth, bool milestone)
{
    commit();
    auto id = attr(element, "osisID");
    if (!id)
        id = attr(element, "sID");
    std::optional<std::uint16_t> verse;
    bool usable_id = false;
    if (const auto first = id ? first_id(*id) : std::nullopt) {
        const std::vector<std::string_view> parts = split_at_dots(*first);
        if (parts.size() >= 3) {
            book_ = book_of(parts[0]);
            chapter_ = leading_number(parts[1]).value_or(0);
            verse = leading_number(parts[2]);
            usable_id = true;
        } else {
            verse = leading_number(parts.back());
            usable_id = verse.has_value();
        }
    }
    if (!usable_id) {
        const auto n = attr(element, "n");
        verse = n ? leading_number(*n) : std::nullopt;
    }
    current_ = book_ && chapter_ != 0 && verse ? std::optional(VerseRef { *book_, chapter_, *verse }) : std::nullopt;
    contained_ = !milestone;
    verse_depth_ = depth;
}

// "Exod.3" sets Exodus, chapter 3. "Exod" alone sets the book with chapter 0 until a chapter or
// verse id fills it in.
void Osis::set_book_chapter(std::string_view id)
{
    const std::size_t dot = id.find('.');
    if (dot == std::string_view::npos) {
        book_ = book_of(id);
        chapter_ = 0;
        return;
    }
    book_ = book_of(id.substr(0, dot));
    const std::string_view rest = id.substr(dot + 1);
    chapter_ = leading_number(rest.substr(0, rest.find('.'))).value_or(0);
}

// State is cleared before storing, so a second commit in a row stores nothing.
void Osis::commit()
{
    contained_ = false;
    const std::string text = std::exchange(verse_text_, {});
    const std::optional<VerseRef> verse = std::exchange(current_, std::nullopt);
    if (verse)
        collected.store(*verse, text);
}

}
