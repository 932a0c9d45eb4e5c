/*
 * Checks a parsed range against the chapters and verses a translation has, and lists the verse
 * texts it covers. resolve fills in missing verses: the first verse for the start, and the last
 * verse of the end chapter for the end. It then checks both ends against the book's sizes and
 * order and returns two concrete verse positions. range_verses walks every verse between them.
 * Sizes are capped at 65535 so they compare against 16-bit numbers.
 */
#include "kelvra/bible/reference.hpp"

#include <algorithm>

namespace kelvra::bible {

namespace {

constexpr std::size_t max_count = 65535;

// Returns 0 for chapter 0 or for a chapter beyond the book, which makes any verse check on it
// fail.
std::uint32_t verse_count(const Book& book, std::uint32_t chapter)
{
    if (chapter == 0 || chapter > book.chapters.size())
        return 0;
    return static_cast<std::uint32_t>(std::min(book.chapters[chapter - 1].size(), max_count));
}

RefError no_such_chapter(BookId book, std::uint32_t count, std::uint32_t asked)
{
    return RefError::about(RefError::Kind::NoSuchChapter, book, count, asked);
}

RefError no_such_verse(BookId book, std::uint32_t chapter, std::uint32_t count, std::uint32_t asked)
{
    RefError error = RefError::about(RefError::Kind::NoSuchVerse, book, count, asked);
    error.chapter = chapter;
    return error;
}

}

std::expected<std::pair<VerseRef, VerseRef>, RefError> resolve(const RefRange& range, const Translation& translation)
{
    const Book* book = translation.find(range.book);
    if (book == nullptr || book->chapters.empty())
        return std::unexpected(RefError::about(RefError::Kind::NotInTranslation, range.book));
    const auto chapters = static_cast<std::uint32_t>(std::min(book->chapters.size(), max_count));

    // The start is checked fully before the end, so an error names the start first.
    if (range.start.chapter > chapters)
        return std::unexpected(no_such_chapter(range.book, chapters, range.start.chapter));
    const std::uint32_t start_count = verse_count(*book, range.start.chapter);
    // A start with no verse means verse 1; John 3, with 36 verses in chapter 3, resolves to 3:1
    // through 3:36.
    const std::uint16_t start_verse = range.start.verse.value_or(1);
    if (start_verse < 1 || start_verse > start_count)
        return std::unexpected(no_such_verse(range.book, range.start.chapter, start_count, start_verse));

    if (range.end.chapter > chapters)
        return std::unexpected(no_such_chapter(range.book, chapters, range.end.chapter));
    const std::uint32_t end_count = verse_count(*book, range.end.chapter);
    const std::uint32_t end_verse = range.end.verse ? *range.end.verse : end_count;
    if (end_verse < 1 || end_verse > end_count)
        return std::unexpected(no_such_verse(range.book, range.end.chapter, end_count, end_verse));

    const bool same_chapter = range.end.chapter == range.start.chapter;
    // Order is judged on the filled-in verses, so 3:10-3 fails, while chapter 3 against a later
    // chapter never does.
    if (range.end.chapter < range.start.chapter || (same_chapter && end_verse < start_verse))
    {
        RefError error = RefError::of(RefError::Kind::Backwards);
        error.range = range;
        return std::unexpected(error);
    }
    return std::pair {
        VerseRef { range.book, range.start.chapter, start_verse },
        VerseRef { range.book, range.end.chapter, static_cast<std::uint16_t>(end_verse) },
    };
}

std::expected<std::vector<std::pair<VerseRef, std::string_view>>, RefError> range_verses(
    const Translation& translation, const RefRange& range)
{
    const auto resolved = resolve(range, translation);
    if (!resolved)
        return std::unexpected(resolved.error());
    // resolve has already confirmed the book and both ends, so find is not null here and every
    // index below lies within the chapters.
    const auto [first, last] = *resolved;
    const Book& book = *translation.find(range.book);
    std::vector<std::pair<VerseRef, std::string_view>> verses;
    for (std::uint32_t chapter = first.chapter; chapter <= last.chapter; ++chapter) {
        // Chapters between the ends are taken whole; the first starts at the resolved verse, and
        // the last stops at it.
        const std::uint32_t from = chapter == first.chapter ? first.verse : 1;
        const std::uint32_t to = chapter == last.chapter ? last.verse : verse_count(book, chapter);
        for (std::uint32_t verse = from; verse <= to; ++verse) {
            const std::string& text = book.chapters[chapter - 1][verse - 1];
            // Verses stored as empty text are skipped, so a gap in the translation does not appear
            // in the result.
            if (!text.empty())
                verses.emplace_back(
                    VerseRef { range.book, static_cast<std::uint16_t>(chapter), static_cast<std::uint16_t>(verse) },
                    text);
        }
    }
    return verses;
}

}
