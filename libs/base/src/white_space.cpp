/*
 * Trims leading and trailing Unicode white space from a UTF-8 view without copying. It decodes one
 * code point at a time from each end and stops at the first one that is not white space. Invalid
 * sequences decode to U+FFFD, which is not white space, so trimming never cuts into broken bytes.
 */
#include "kelvra/base/utf8.hpp"

#include <cstdint>

namespace kelvra::base {

namespace {

bool is_white_space(char32_t c)
{
    // These are the code points with the Unicode White_Space property, from TAB through CR up to
    // IDEOGRAPHIC SPACE.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

bool is_continuation(char c)
{
    // A continuation byte has the form 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The code point of the UTF-8 sequence text[at, at + length); 0xFFFD when
// the lead byte does not fit the length.
char32_t decode(std::string_view text, std::size_t at, std::size_t length)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    char32_t c = 0;
    if (length == 1 && lead < 0x80)
        return lead;
    if (length == 2 && (lead & 0xE0) == 0xC0)
        c = lead & 0x1F;
    else if (length == 3 && (lead & 0xF0) == 0xE0)
        c = lead & 0x0F;
    else if (length == 4 && (lead & 0xF8) == 0xF0)
        c = lead & 0x07;
    else
        return 0xFFFD;
    // Each continuation byte adds six bits. For example, "\xC2\xA0" gives 0x02 from the lead, then
    // (0x02 << 6) | 0x20 = 0xA0.
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return c;
}

std::size_t sequence_length(std::string_view text, std::size_t at)
{
    std::size_t length = 1;
    // The length is the lead byte plus the continuation bytes after it, capped at four and at the
    // end of the text.
    while (at + length < text.size() && length < 4 && is_continuation(text[at + length]))
        ++length;
    return length;
}

}

std::string_view trim_white_space(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t length = sequence_length(text, 0);
        if (!is_white_space(decode(text, 0, length)))
            break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        std::size_t start = text.size() - 1;
        // Steps back over at most three continuation bytes to find the last sequence's lead byte.
        while (start > 0 && text.size() - start < 4 && is_continuation(text[start]))
            --start;
        if (!is_white_space(decode(text, start, text.size() - start)))
            break;
        text.remove_suffix(text.size() - start);
    }
    return text;
}

}
