/*
 * Character classes and UTF-8 helpers for the Bible library's text code. Classes outside ASCII are
 * answered by ICU, while text is walked with decode_first.
 */
#include "unicode_text.hpp"

#include <unicode/uchar.h>

namespace kelvra::bible {

bool is_combining_mark(char32_t c)
{
    const auto category = u_charType(static_cast<UChar32>(c));
    return category == U_NON_SPACING_MARK || category == U_COMBINING_SPACING_MARK || category == U_ENCLOSING_MARK;
}

bool is_word_character(char32_t c)
{
    // ASCII is answered without ICU; only letters and digits count, so the underscore and
    // apostrophe split words.
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return is_alphanumeric(c) || is_combining_mark(c);
}

bool is_alphabetic(char32_t c)
{
    return u_isUAlphabetic(static_cast<UChar32>(c));
}

// Encodes one code point in one to four bytes. Example: U+00E9 gives 0xC0|(0xE9>>6) = 0xC3 and
// 0x80|(0xE9&0x3F) = 0xA9.
void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string valid_utf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Decoded first = decode_first(text);
        // A one-byte U+FFFD from a byte of 0x80 or above marks a byte that did not decode. A real
        // U+FFFD in the text takes three bytes and is copied as it stands.
        if (first.c == U'\uFFFD' && first.length == 1 && static_cast<unsigned char>(text[0]) >= 0x80)
            out += "\xEF\xBF\xBD";
        else
            out.append(text.substr(0, first.length));
        text.remove_prefix(first.length);
    }
    return out;
}

std::string collapse(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // The gap is only noted once output exists, so leading white space is dropped. Trailing white
    // space is never followed by a character, so it is dropped too. Example: "  a \t b  " gives "a
    // b".
    bool gap = false;
    while (!text.empty()) {
        const Decoded first = decode_first(text);
        if (is_white_space(first.c)) {
            gap = !out.empty();
        } else {
            if (gap)
                out.push_back(' ');
            gap = false;
            out.append(text.substr(0, first.length));
        }
        text.remove_prefix(first.length);
    }
    return out;
}

// Returns views into text, so text must outlive the result. Text that is all white space gives an
// empty vector.
std::vector<std::string_view> white_space_words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const Decoded next = decode_first(text.substr(at));
        if (is_white_space(next.c)) {
            if (at > start)
                words.push_back(text.substr(start, at - start));
            start = at + next.length;
        }
        at += next.length;
    }
    if (at > start)
        words.push_back(text.substr(start, at - start));
    return words;
}

}
