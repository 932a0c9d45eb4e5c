/*
 * Converts file bytes of unknown encoding into UTF-8 using ICU's code-point macros and converters.
 * decode_text tries, in order, a UTF-16 byte-order mark, well-formed UTF-8, an encoding named by
 * an XML declaration that ICU can open, and Windows-1252 last, so any input yields some text.
 * lossy_utf8 serves callers that need valid UTF-8 without guessing an encoding, and append_utf8
 * writes out the code points of the other decoders.
 */
#include "import/text_decoding.hpp"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>
#include <memory>
#include <vector>

namespace kelvra::appcore {

namespace {

void append_utf8(std::string& out, UChar32 c)
{
    // U8_APPEND_UNSAFE writes one to four bytes with no bounds check, hence the four-byte buffer.
    std::array<char, 4> buffer {};
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(buffer.data(), length, c);
    out.append(buffer.data(), static_cast<std::size_t>(length));
}

bool is_utf8(std::string_view bytes)
{
    const auto length = static_cast<std::int32_t>(bytes.size());
    for (std::int32_t at = 0; at < length;) {
        UChar32 c = 0;
        // U8_NEXT sets c negative on an ill-formed sequence, so one bad sequence rejects the whole
        // input; empty input counts as UTF-8.
        U8_NEXT(bytes.data(), at, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

std::string utf16(std::string_view bytes, bool big_endian)
{
    std::string out;
    // A trailing odd byte is dropped.
    const std::size_t units = bytes.size() / 2;
    const auto unit = [&](std::size_t i) {
        // big_endian picks which byte of each pair is high: big-endian 00 41 and little-endian 41
        // 00 both give U+0041.
        const auto high = static_cast<unsigned char>(bytes[2 * i + (big_endian ? 0 : 1)]);
        const auto low = static_cast<unsigned char>(bytes[2 * i + (big_endian ? 1 : 0)]);
        return static_cast<char16_t>(high << 8 | low);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t first = unit(i);
        // A lead unit followed by a trail unit join into one code point above U+FFFF; any other
        // surrogate, including a lead at the very end, becomes U+FFFD.
        if (U16_IS_LEAD(first) && i + 1 < units && U16_IS_TRAIL(unit(i + 1))) {
            append_utf8(out, U16_GET_SUPPLEMENTARY(first, unit(i + 1)));
            ++i;
        } else if (U16_IS_SURROGATE(first)) {
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, first);
        }
    }
    return out;
}

// The WHATWG table: 0x80 to 0x9F are the Windows characters, the five holes
// stand for the control characters of the same value.
std::string windows_1252(std::string_view bytes)
{
    static constexpr std::array<char16_t, 32> high_controls {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
        0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
        0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    std::string out;
    out.reserve(bytes.size() * 2);
    // Bytes outside 0x80–0x9F keep their value as the code point, so every byte yields exactly one
    // character and this decoder never fails.
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        append_utf8(out, value >= 0x80 && value <= 0x9F ? high_controls[value - 0x80] : value);
    }
    return out;
}

std::optional<std::string> with_icu(std::string_view bytes, const std::string& encoding)
{
    UErrorCode status = U_ZERO_ERROR;
    // The unique_ptr closes the converter on every return; an encoding name ICU does not know
    // fails in ucnv_open.
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(encoding.c_str(), &status), ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    // Two units per byte plus one for the terminator ucnv_toUChars writes when it fits; output
    // that needs more sets a failure status and gives nullopt.
    std::vector<UChar> units(bytes.size() * 2 + 1);
    const std::int32_t length = ucnv_toUChars(converter.get(), units.data(), static_cast<std::int32_t>(units.size()),
        bytes.data(), static_cast<std::int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::string out;
    for (std::int32_t at = 0; at < length;) {
        UChar32 c = 0;
        // U16_NEXT joins surrogate pairs so each full code point is written as UTF-8.
        U16_NEXT(units.data(), at, length, c);
        append_utf8(out, c);
    }
    return out;
}

}

std::optional<std::string> declared_encoding(std::string_view bytes)
{
    // The declaration must be the very first bytes; a leading byte-order mark or white space hides
    // it.
    if (!bytes.starts_with("<?xml"))
        return std::nullopt;
    // The search stays inside the declaration, up to "?>" or to the end of the input when that is
    // missing.
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos)
        return std::nullopt;
    // 8 is the length of "encoding"; white space may surround '=', and either quote may open the
    // value, which ends at the same quote, e.g. encoding = 'ISO-8859-1' gives ISO-8859-1.
    std::size_t at = declaration.find_first_not_of(" \t\r\n", key + 8);
    if (at == std::string_view::npos || declaration[at] != '=')
        return std::nullopt;
    at = declaration.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (declaration[at] != '"' && declaration[at] != '\''))
        return std::nullopt;
    const std::size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(declaration.substr(at + 1, end - at - 1));
}

std::string lossy_utf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    const auto length = static_cast<std::int32_t>(bytes.size());
    for (std::int32_t at = 0; at < length;) {
        const std::int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes.data(), at, length, c);
        // Each ill-formed sequence U8_NEXT steps over becomes one replacement character, while
        // well-formed sequences are copied byte for byte.
        if (c < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(bytes.data() + start, static_cast<std::size_t>(at - start));
    }
    return out;
}

// A text whose XML declaration names an encoding ICU knows, decoded in it.
static std::optional<std::string> declared_in_xml(std::string_view bytes)
{
    const auto encoding = declared_encoding(bytes);
    return encoding ? with_icu(bytes, *encoding) : std::nullopt;
}

std::string decode_text(std::string_view bytes)
{
    std::string text;
    // Order decides: a byte-order mark wins, then valid UTF-8 even when an XML declaration names
    // another encoding, then the declaration, and Windows-1252 last because it accepts any bytes.
    if (bytes.starts_with("\xFE\xFF"))
        text = utf16(bytes.substr(2), true);
    else if (bytes.starts_with("\xFF\xFE"))
        text = utf16(bytes.substr(2), false);
    else if (is_utf8(bytes))
        text = std::string(bytes);
    else if (auto declared = declared_in_xml(bytes))
        text = std::move(*declared);
    else
        text = windows_1252(bytes);
    // The UTF-16 mark was cut before conversion, so this drops a UTF-8 mark, or a second mark
    // following a UTF-16 one.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    return text;
}

}
