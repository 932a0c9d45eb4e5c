/*
 * Validates UTF-8 and converts bytes into valid UTF-8 lossily. Both rest on next_sequence, which
 * measures one encoded character, or the bad prefix of one, at the front of the text. is_utf8
 * skips runs of ASCII and stops at the first bad sequence. lossy_utf8 replaces each bad prefix
 * with U+FFFD and copies everything else.
 */
#include "kelvra/base/utf8.hpp"

namespace kelvra::base {

namespace {

struct Sequence {
    std::size_t length = 0;
    bool valid = false;
};

// The UTF-8 sequence at the start of the text, or the longest start of one
// that goes wrong, which lossy decoding replaces by a single U+FFFD.
Sequence next_sequence(std::string_view text)
{
    // The text must be non-empty; byte(0) is read without a check.
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return { 1, true };
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Second-byte bounds exclude overlong forms (E0, F0), surrogates (ED) and code points past
    // U+10FFFF (F4). Lead bytes C0, C1, F5 to FF and stray continuation bytes take the invalid
    // branch, one byte long.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return { 1, false };
    }
    // A failure at position index reports index bytes as bad. For example, E2 41 gives {1,false},
    // so only E2 is replaced and 'A' is then decoded. E2 82 at the end of the text gives
    // {2,false}, which becomes one replacement.
    for (std::size_t index = 1; index < length; ++index) {
        if (index >= text.size())
            return { index, false };
        const unsigned char lowest = index == 1 ? low : 0x80;
        const unsigned char highest = index == 1 ? high : 0xBF;
        if (byte(index) < lowest || byte(index) > highest)
            return { index, false };
    }
    return { length, true };
}

// The length of the leading run of ASCII bytes, which needs no decoding.
std::size_t ascii_prefix(std::string_view text)
{
    std::size_t length = 0;
    while (length < text.size() && static_cast<unsigned char>(text[length]) < 0x80)
        ++length;
    return length;
}

}

bool is_utf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        bytes.remove_prefix(ascii_prefix(bytes));
        if (bytes.empty())
            break;
        const Sequence sequence = next_sequence(bytes);
        if (!sequence.valid)
            return false;
        bytes.remove_prefix(sequence.length);
    }
    return true;
}

// Valid input is copied unchanged. Otherwise a replacement can turn one byte into three, and the
// reserve adds 16 bytes of slack for that growth.
std::string lossy_utf8(std::string_view bytes)
{
    if (is_utf8(bytes))
        return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() + 16);
    while (!bytes.empty()) {
        const Sequence sequence = next_sequence(bytes);
        if (sequence.valid)
            text.append(bytes.substr(0, sequence.length));
        else
            text += "\xEF\xBF\xBD";
        bytes.remove_prefix(sequence.length);
    }
    return text;
}

}
