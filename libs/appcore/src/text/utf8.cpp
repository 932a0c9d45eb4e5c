/*
 * UTF-8 helpers. They decode a string that must hold exactly one code point, encode one code
 * point, trim Unicode white space at both ends using ICU's character properties, and lower-case
 * through ICU's root locale.
 */
#include "text/utf8.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace kelvra::appcore {

namespace {

bool is_white_space(UChar32 c)
{
    return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}

}

std::optional<char32_t> single_code_point(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t code_point = 0;
    // The lead byte sets the sequence length and the code point's first bits.
    if (lead < 0x80) {
        length = 1;
        code_point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code_point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code_point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code_point = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // The size must match exactly, so any bytes after the one character are refused.
    if (text.size() != length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80)
            return std::nullopt;
        code_point = (code_point << 6) | (byte & 0x3F);
    }
    // Refuses overlong forms, values past U+10FFFF and surrogates. Example: C0 80 decodes to 0,
    // below the 0x80 minimum for two bytes, so it is refused.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < smallest[length] || code_point > 0x10FFFF
        || (code_point >= 0xD800 && code_point <= 0xDFFF))
        return std::nullopt;
    return code_point;
}

std::string utf8(char32_t code_point)
{
    std::string out;
    // The byte count is chosen by range. Example: 0xE9 is below 0x800, so it gives C3 A9.
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
    return out;
}

std::string_view trim_white_space(std::string_view line)
{
    int32_t start = 0;
    const auto length = static_cast<int32_t>(line.size());
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(line.data(), next, length, c);
        // An ill-formed byte stops the trim, so it stays in the result.
        if (c < 0 || !is_white_space(c))
            break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        // start is the lower bound, so the backward scan never crosses the trimmed front.
        U8_PREV(line.data(), start, previous, c);
        if (c < 0 || !is_white_space(c))
            break;
        end = previous;
    }
    return line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::string lower_case(std::string_view text)
{
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

}
