/*
 * Byte-level UTF-8 helpers for offsets into texts that may be invalid. Decoding is strict, and
 * each byte that starts no valid sequence reads as U+FFFD of size 1, so walking forward or
 * backward always moves. On top of that sit white-space trimming, word splitting and boundary
 * checks. Uppercase expansion is measured with GLib, and grapheme starts are found with Pango's
 * break rules.
 */
#include "text.hpp"

#include <glib.h>
#include <pango/pango.h>

#include <algorithm>
#include <memory>

namespace kelvra::layout {

namespace {

bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length and value of the valid UTF-8 sequence at the start of `text`, or
// a size of 0 when there is none.
Utf8Char decode_one(std::string_view text)
{
    // text must not be empty; callers pass a suffix that starts before the end.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t size = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if (lead < 0x80)
        return { 0, 1, lead };
    // Lead bytes 0xC0 and 0xC1 would only start overlong two-byte forms, so they are rejected
    // here.
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return {};
    }
    if (text.size() < size)
        return {};
    for (std::size_t i = 1; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!is_continuation(byte))
            return {};
        code = (code << 6) | (byte & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and surrogates are rejected. E2 82 AC decodes to 2,
    // then 0x82, then 0x20AC, which is at least 0x800 and therefore valid.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return { 0, size, code };
}

}

Utf8Char next_char(std::string_view text, std::size_t offset)
{
    // offset must be less than the text's size.
    Utf8Char c = decode_one(text.substr(offset));
    if (c.size == 0)
        c = { 0, 1, 0xFFFD };
    c.offset = offset;
    return c;
}

std::vector<Utf8Char> utf8_chars(std::string_view text)
{
    std::vector<Utf8Char> chars;
    // A text never has more characters than bytes, so this reserve is an upper bound.
    chars.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        chars.push_back(next_char(text, offset));
        offset += chars.back().size;
    }
    return chars;
}

bool is_white_space(char32_t code)
{
    switch (code) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return code >= 0x2000 && code <= 0x200A;
    }
}

namespace {

// The start of the character that ends at `end`, as reading from the start
// of the text would find it: the lead byte at most three continuation bytes
// back, when the sequence it starts ends there; else the last byte alone.
Utf8Char char_before(std::string_view text, std::size_t end)
{
    // Example: for bytes 61 C3 A9 and end 3, the lead stops at 1, and the two-byte character there
    // ends at 3, so it is returned.
    std::size_t lead = end - 1;
    while (lead > 0 && end - lead < 4 && is_continuation(static_cast<unsigned char>(text[lead])))
        --lead;
    const Utf8Char c = next_char(text, lead);
    if (c.offset + c.size == end)
        return c;
    return { end - 1, 1, 0xFFFD };
}

}

// Texts may be long: only the white space at the ends is read.
std::string_view trim_white_space(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Utf8Char c = next_char(text, begin);
        if (!is_white_space(c.code))
            break;
        begin += c.size;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const Utf8Char c = char_before(text, end);
        if (!is_white_space(c.code))
            break;
        // Each step moves back over one whole character, so the loop ends at begin.
        end = c.offset;
    }
    return text.substr(begin, end - begin);
}

// offset is read and advanced: "  ab cd" from 0 returns "ab" and leaves offset at 4, on the space.
// With no word left, the result is empty and offset reaches the end.
std::string_view next_word(std::string_view text, std::size_t& offset)
{
    std::size_t start = text.size();
    while (offset < text.size()) {
        const Utf8Char c = next_char(text, offset);
        if (is_white_space(c.code)) {
            if (start < text.size())
                return text.substr(start, offset - start);
        } else if (start == text.size()) {
            start = offset;
        }
        offset += c.size;
    }
    return text.substr(start);
}

bool is_char_boundary(std::string_view text, std::size_t offset)
{
    if (offset == 0 || offset == text.size())
        return true;
    // An offset past the end is never a boundary.
    if (offset > text.size())
        return false;
    return !is_continuation(static_cast<unsigned char>(text[offset]));
}

std::size_t uppercase_length(char32_t code)
{
    // Six bytes hold any character GLib encodes. The count is in characters, not bytes, so "ß"
    // gives "SS" and the result is 2.
    gchar utf8[6] {};
    const gint size = g_unichar_to_utf8(static_cast<gunichar>(code), utf8);
    const std::unique_ptr<gchar, decltype(&g_free)> upper(g_utf8_strup(utf8, size), g_free);
    return static_cast<std::size_t>(g_utf8_strlen(upper.get(), -1));
}

std::vector<std::size_t> grapheme_starts(std::string_view text)
{
    const auto chars = utf8_chars(text);
    if (chars.empty())
        return {};
    // The engine's break rules need valid UTF-8; callers only ask for
    // clusters of whole characters.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        // Without valid UTF-8, every decoded character counts as its own grapheme.
        std::vector<std::size_t> starts;
        for (const Utf8Char& c : chars)
            starts.push_back(c.offset);
        return starts;
    }
    // Pango fills one attribute per character plus one for the end position.
    std::vector<PangoLogAttr> log_attrs(chars.size() + 1);
    pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_language_from_string("en-us"),
        log_attrs.data(), static_cast<int>(log_attrs.size()));
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // Cursor positions mark grapheme starts, so "e" followed by a combining accent gives a
        // single start.
        if (log_attrs[i].is_cursor_position)
            starts.push_back(chars[i].offset);
    }
    return starts;
}

}
