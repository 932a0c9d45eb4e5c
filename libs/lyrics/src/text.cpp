/*
 * Unicode-aware helpers over UTF-8 string views. Single code points are decoded with ICU's UTF-8
 * macros and classified with ICU property functions. Trimming walks whole characters from either
 * end. Case mapping round-trips through an ICU UnicodeString under the root locale. A malformed
 * byte is treated as one replacement character of length 1, so counting and trimming always
 * advance.
 */
#include "kelvra/lyrics/text.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace kelvra::lyrics {

bool is_white_space(char32_t c)
{
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool is_alphanumeric(char32_t c)
{
    const auto code = static_cast<UChar32>(c);
    if (u_isUAlphabetic(code))
        return true;
    const auto category = u_charType(code);
    // Digits, letter numbers such as Roman numerals, and other numbers such as superscripts all
    // count alongside alphabetic characters.
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

Decoded decode_first(std::string_view text)
{
    if (text.empty())
        return {};
    std::int32_t index = 0;
    UChar32 c = 0;
    // Four bytes are enough for any UTF-8 character, and the cap keeps the int32 length in range
    // for long views.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), 4));
    U8_NEXT(text.data(), index, length, c);
    // U8_NEXT yields a negative value for a malformed or truncated sequence. Reporting length 1
    // steps past only the first bad byte.
    if (c < 0)
        return { U'\uFFFD', 1 };
    return { static_cast<char32_t>(c), static_cast<std::size_t>(index) };
}

std::size_t char_count(std::string_view text)
{
    std::size_t count = 0;
    while (!text.empty()) {
        text.remove_prefix(decode_first(text).length);
        ++count;
    }
    return count;
}

std::string_view trim_start(std::string_view text)
{
    while (!text.empty()) {
        const Decoded first = decode_first(text);
        if (!is_white_space(first.c))
            break;
        text.remove_prefix(first.length);
    }
    return text;
}

std::string_view trim_end(std::string_view text)
{
    while (!text.empty()) {
        // Step back to the start of the last character.
        std::size_t start = text.size() - 1;
        // Stops after at most three continuation bytes, since a character spans at most four
        // bytes.
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && text.size() - start < 4)
            --start;
        const Decoded last = decode_first(text.substr(start));
        // If decoding from that start does not consume exactly the tail, for example because of a
        // stray continuation byte, the tail is not one whole character and trimming stops.
        if (last.length != text.size() - start || !is_white_space(last.c))
            break;
        text.remove_suffix(last.length);
    }
    return text;
}

std::string_view trim(std::string_view text)
{
    return trim_end(trim_start(text));
}

namespace {

std::string to_utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::UnicodeString from_utf8(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

}

std::string to_lower(std::string_view text)
{
    icu::UnicodeString unicode = from_utf8(text);
    // The root locale gives language-neutral mappings. Full mapping can change length: to_upper
    // turns ß into SS.
    unicode.toLower(icu::Locale::getRoot());
    return to_utf8(unicode);
}

std::string to_upper(std::string_view text)
{
    icu::UnicodeString unicode = from_utf8(text);
    unicode.toUpper(icu::Locale::getRoot());
    return to_utf8(unicode);
}

}
