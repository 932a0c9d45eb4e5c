/*
 * Creates, formats and parses 128-bit ids held as 16 bytes. random_uuid fills the bytes through
 * base::fill_random and then sets the version and variant bits. uuid_text writes the lowercase
 * hyphenated form. parse_uuid accepts four textual forms chosen by length; when none fits,
 * describe_fault produces a message that read_uuid passes on as a JSON error.
 */
#include "kelvra/model/ids.hpp"

#include "kelvra/base/log.hpp"
#include "kelvra/base/random.hpp"

#include <optional>

namespace kelvra::model {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";
// These are the offsets and lengths of the five groups in the 36-character hyphenated form.
// describe_fault checks its hyphens against them.
constexpr std::size_t group_starts[] = { 0, 9, 14, 19, 24 };
constexpr std::size_t group_lengths[] = { 8, 4, 4, 4, 12 };

std::optional<std::uint8_t> hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

std::optional<UuidBytes> bytes_from_hex(std::string_view digits)
{
    // digits must hold at least 32 characters, and both callers pass exactly 32.
    UuidBytes bytes {};
    for (std::size_t i = 0; i < 16; ++i) {
        const auto high = hex_value(digits[2 * i]);
        const auto low = hex_value(digits[2 * i + 1]);
        if (!high || !low)
            return std::nullopt;
        // Two hex digits make one byte, high digit first: "a" and "3" give 0xa3.
        bytes[i] = static_cast<std::uint8_t>(*high << 4 | *low);
    }
    return bytes;
}

std::optional<UuidBytes> parse_hyphenated(std::string_view text)
{
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Hyphens must stand at 8, 13, 18 and 23 and nowhere else. The caller has already fixed
        // the length at 36, which leaves 32 digits.
        const bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen_place != (text[i] == '-'))
            return std::nullopt;
        if (!hyphen_place)
            digits.push_back(text[i]);
    }
    return bytes_from_hex(digits);
}

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::optional<UuidBytes> parse_known_form(std::string_view text)
{
    // The length alone picks the form: 32 bare digits, 36 hyphenated, 38 in braces, or 45 with a
    // "urn:uuid:" prefix in any letter case.
    switch (text.size()) {
    case 32:
        return bytes_from_hex(text);
    case 36:
        return parse_hyphenated(text);
    case 38:
        if (text.front() != '{' || text.back() != '}')
            return std::nullopt;
        return parse_hyphenated(text.substr(1, 36));
    case 45:
        if (!equals_ignoring_case(text.substr(0, 9), "urn:uuid:"))
            return std::nullopt;
        return parse_hyphenated(text.substr(9));
    default:
        return std::nullopt;
    }
}

// Names what is wrong with a text that is no id: the first character that is
// neither a hex digit nor a hyphen, else the length or the grouping.
std::string describe_fault(std::string_view text)
{
    std::size_t offset = 0;
    bool simple = true;
    std::string_view body = text;
    if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
        body = text.substr(1, text.size() - 2);
        offset = 1;
        simple = false;
    } else if (equals_ignoring_case(text.substr(0, std::min<std::size_t>(9, text.size())), "urn:uuid:")) {
        body = text.substr(9);
        offset = 9;
        simple = false;
    }
    std::size_t hyphens = 0;
    std::size_t hyphen_places[4] = {};
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '-') {
            if (hyphens < 4)
                hyphen_places[hyphens] = i;
            ++hyphens;
            continue;
        }
        if (hex_value(c))
            continue;
        std::size_t length = 1;
        // A non-ASCII character is shown whole: the UTF-8 continuation bytes, of the form
        // 10xxxxxx, are taken along with its lead byte.
        while (i + length < body.size() && (static_cast<unsigned char>(body[i + length]) & 0xC0) == 0x80)
            ++length;
        // Positions are one-based in the full text, so a "g" that comes first inside braces is
        // reported at 2.
        return "invalid character: found `" + std::string(body.substr(i, length)) + "` at "
            + std::to_string(i + offset + 1);
    }
    // Only bare text without hyphens gets a length message. Braced or prefixed text without
    // hyphens is told that its group count is 1.
    if (hyphens == 0 && simple)
        return "invalid length: found " + std::to_string(text.size());
    if (hyphens != 4)
        return "invalid group count: expected 5, found " + std::to_string(hyphens + 1);
    for (std::size_t group = 0; group < 4; ++group) {
        // Each hyphen must sit right before the next group's start, and the length found is the
        // distance from the previous hyphen. With the first hyphen at 7, the message is "group 0:
        // expected 8, found 7".
        if (hyphen_places[group] != group_starts[group + 1] - 1) {
            return "invalid group length in group " + std::to_string(group) + ": expected "
                + std::to_string(group_lengths[group]) + ", found "
                + std::to_string(hyphen_places[group] - (group == 0 ? 0 : hyphen_places[group - 1] + 1));
        }
    }
    // All four hyphens are in place, so what remains is a wrong length in the last group.
    return "invalid group length in group 4: expected 12, found " + std::to_string(body.size() - group_starts[4]);
}

}

UuidBytes random_uuid()
{
    UuidBytes bytes {};
    // There is no fallback without random bytes: the failure goes to base::fatal instead of being
    // returned.
    if (const auto filled = base::fill_random(bytes); !filled)
        base::fatal("could not retrieve random bytes for uuid: " + filled.error());
    // These set the version nibble to 4 and the top two bits of byte 8 to 10, which marks a random
    // RFC 4122 UUID.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return bytes;
}

std::string uuid_text(const UuidBytes& bytes)
{
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        // Hyphens go before bytes 4, 6, 8 and 10, giving 8-4-4-4-12 hex digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(hex_digits[bytes[i] >> 4]);
        text.push_back(hex_digits[bytes[i] & 0x0F]);
    }
    return text;
}

std::expected<UuidBytes, std::string> parse_uuid(std::string_view text)
{
    if (const auto bytes = parse_known_form(text))
        return *bytes;
    return std::unexpected(describe_fault(text));
}

json::Status read_uuid(const json::Value& value, UuidBytes& out)
{
    if (value.kind != json::Kind::String)
        return std::unexpected(json::invalid_type(value, "a formatted UUID string"));
    const auto bytes = parse_uuid(value.text);
    if (!bytes)
        return std::unexpected(json::custom("UUID parsing failed: " + bytes.error(), value.end));
    out = *bytes;
    return {};
}

std::string debug_string(const ModelError& error)
{
    switch (error.kind) {
    case ModelError::Kind::LinesPerSlideOutOfRange:
        return "LinesPerSlideOutOfRange(" + std::to_string(error.value) + ")";
    case ModelError::Kind::ThemeMissingBody:
        return "ThemeMissingBody";
    }
    // This is reached only for a kind value outside the listed enumerators.
    return "ModelError";
}

}
