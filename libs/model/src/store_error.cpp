#include "kelvra/model/store_error.hpp"
#include "store_internal.hpp"

#include <fmt/core.h>

namespace kelvra::model {

namespace {

struct Sequence {
    std::size_t length = 0;
    bool valid = false;
};

// The UTF-8 sequence at the start of the text, or the longest start of one
// that goes wrong, which lossy decoding replaces by a single U+FFFD.
Sequence next_sequence(std::string_view text)
{
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return { 1, true };
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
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

}

StoreError StoreError::io(std::error_code code)
{
    return io(code, code.message());
}

StoreError StoreError::io(std::error_code code, std::string message)
{
    StoreError error;
    error.kind = Kind::Io;
    error.code = code;
    error.message = std::move(message);
    return error;
}

StoreError StoreError::parse(std::filesystem::path path, std::string message)
{
    StoreError error;
    error.kind = Kind::Parse;
    error.path = std::move(path);
    error.message = std::move(message);
    return error;
}

StoreError StoreError::too_new(std::filesystem::path path, std::uint32_t schema)
{
    StoreError error;
    error.kind = Kind::TooNew;
    error.path = std::move(path);
    error.schema = schema;
    return error;
}

std::string to_string(const StoreError& error)
{
    switch (error.kind) {
    case StoreError::Kind::Io:
        return "i/o error: " + error.message;
    case StoreError::Kind::Parse:
        return fmt::format("cannot parse {}: {}", display_path(error.path), error.message);
    case StoreError::Kind::TooNew:
        return fmt::format("{} was written by a newer version of Kelvra (schema {})", display_path(error.path),
                           error.schema);
    }
    return "i/o error: " + error.message;
}

bool is_utf8(std::string_view text)
{
    while (!text.empty()) {
        const Sequence sequence = next_sequence(text);
        if (!sequence.valid)
            return false;
        text.remove_prefix(sequence.length);
    }
    return true;
}

std::string display_path(const std::filesystem::path& path)
{
    const std::string& bytes = path.native();
    std::string text;
    text.reserve(bytes.size());
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const Sequence sequence = next_sequence(rest);
        if (sequence.valid)
            text.append(rest.substr(0, sequence.length));
        else
            text += "\xEF\xBF\xBD";
        rest.remove_prefix(sequence.length);
    }
    return text;
}

}
