/*
 * Finds grapheme and word boundaries in UTF-8 text with ICU break iterators, for moving the caret
 * and deleting by character or word. It also normalizes text so edits can be compared. Each call
 * segments only the slice it needs, the part after pos going forward or before pos going back.
 * Adding pos back turns the results into offsets in the full text.
 */
#include "kelvra/appcore/text/text_navigation.hpp"

#include "text/utf8.hpp"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>
#include <vector>

namespace kelvra::appcore::text_edit {

namespace {

// The boundaries of `text` (byte offsets, 0 first, the length last) for one
// kind of segmentation. ICU reads the UTF-8 directly, so its offsets are ours.
std::vector<std::size_t> boundaries(UBreakIteratorType type, std::string_view text)
{
    std::vector<std::size_t> result;
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    std::unique_ptr<UText, decltype(&utext_close)> owned_text(utext, &utext_close);
    UBreakIterator* iterator = ubrk_open(type, "", nullptr, 0, &status);
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> owned_iterator(iterator, &ubrk_close);
    // unique_ptr calls a closer only for a non-null handle, so a failure after a partial open
    // still frees what was opened.
    if (U_FAILURE(status)) {
        // Without ICU's data every code point stands alone.
        return {0, text.size()};
    }
    ubrk_setUText(iterator, utext, &status);
    if (U_FAILURE(status))
        return {0, text.size()};
    for (int32_t at = ubrk_first(iterator); at != UBRK_DONE; at = ubrk_next(iterator))
        result.push_back(static_cast<std::size_t>(at));
    return result;
}

bool is_word_character(UChar32 c)
{
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC))
        return true;
    const auto category = u_charType(c);
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

bool is_word(std::string_view segment)
{
    int32_t at = 0;
    const auto length = static_cast<int32_t>(segment.size());
    while (at < length) {
        UChar32 c;
        U8_NEXT(segment.data(), at, length, c);
        // Ill-formed bytes decode to a negative value and are skipped.
        if (c >= 0 && is_word_character(c))
            return true;
    }
    return false;
}

}

std::size_t next_grapheme(std::string_view text, std::size_t pos)
{
    if (pos >= text.size())
        return text.size();
    const auto bounds = boundaries(UBRK_CHARACTER, text.substr(pos));
    // bounds[1] is the end of the first grapheme; with only one boundary the caret jumps to the
    // end.
    return pos + (bounds.size() > 1 ? bounds[1] : text.size() - pos);
}

std::size_t prev_grapheme(std::string_view text, std::size_t pos)
{
    if (pos == 0)
        return 0;
    pos = std::min(pos, text.size());
    const auto bounds = boundaries(UBRK_CHARACTER, text.substr(0, pos));
    // The second-to-last boundary is the start of the last grapheme before pos.
    return bounds.size() > 1 ? bounds[bounds.size() - 2] : 0;
}

std::size_t next_word(std::string_view text, std::size_t pos)
{
    if (pos >= text.size())
        return text.size();
    const auto rest = text.substr(pos);
    const auto bounds = boundaries(UBRK_WORD, rest);
    // Moves to the end of the next segment that holds a letter or number, skipping spaces and
    // punctuation. Example: "  foo bar" from 0 gives 5, the end of "foo".
    for (std::size_t i = 1; i < bounds.size(); ++i) {
        if (is_word(rest.substr(bounds[i - 1], bounds[i] - bounds[i - 1])))
            return pos + bounds[i];
    }
    return text.size();
}

std::size_t prev_word(std::string_view text, std::size_t pos)
{
    if (pos == 0)
        return 0;
    const auto before = text.substr(0, std::min(pos, text.size()));
    const auto bounds = boundaries(UBRK_WORD, before);
    // Scans segments backward and returns the start of the nearest one that holds a word. Example:
    // "foo bar" from 7 gives 4.
    for (std::size_t i = bounds.size(); i > 1; --i) {
        if (is_word(before.substr(bounds[i - 2], bounds[i - 1] - bounds[i - 2])))
            return bounds[i - 2];
    }
    return 0;
}

// Trims each line, drops blank lines and joins the rest with '\n'. Example: " a \n\n b" gives
// "a\nb".
std::string normalized(std::string_view text)
{
    std::string result;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const auto line = trim_white_space(text.substr(start, end - start));
        if (!line.empty()) {
            if (!result.empty())
                result += '\n';
            result += line;
        }
        start = end + 1;
    }
    return result;
}

}
