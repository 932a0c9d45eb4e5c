/*
 * Turns a screen's name, manufacturer, model and serial into a UUID-shaped identifier, and
 * compares such identifiers ignoring ASCII case.
 */
#include "kelvra/ipc/display_id.hpp"

#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <fmt/core.h>

namespace kelvra::ipc {

namespace {

char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}

std::string_view without_trailing_dash(std::string_view text)
{
    // Strips every trailing dash, so "ACME--" and "ACME" give the same part; the name itself is
    // never trimmed.
    while (!text.empty() && text.back() == '-')
        text.remove_suffix(1);
    return text;
}

std::string display_id(const ScreenFacts& facts)
{
    std::string input;
    for (const std::string_view part : { std::string_view(facts.name), without_trailing_dash(facts.manufacturer),
             without_trailing_dash(facts.model), without_trailing_dash(facts.serial) }) {
        input += part;
        // The separator after each part keeps "ab"+"c" and "a"+"bc" apart.
        input += '\x1f';
    }
    std::array<unsigned char, SHA_DIGEST_LENGTH> digest {};
    SHA1(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest.data());
    // A name-based UUID (version 5, RFC 4122 variant) from the first 16 bytes.
    digest[6] = static_cast<unsigned char>((digest[6] & 0x0f) | 0x50);
    digest[8] = static_cast<unsigned char>((digest[8] & 0x3f) | 0x80);
    std::string hex;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 36-character 8-4-4-4-12 layout.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            hex += '-';
        hex += fmt::format("{:02X}", digest[static_cast<std::size_t>(i)]);
    }
    return hex;
}

bool same_id(std::string_view a, std::string_view b)
{
    // Sizes must match first, since std::equal reads only a's length from b.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}
