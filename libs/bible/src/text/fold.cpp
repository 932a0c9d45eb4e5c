#include "kelvra/bible/fold.hpp"

#include "unicode_text.hpp"

#include <array>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace kelvra::bible {

namespace {

bool is_ascii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

std::string fold_ascii(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return out;
}

// The eight letters that decomposition leaves whole but a reader takes for
// plain Latin letters.
std::string_view spelt_out(UChar32 c)
{
    switch (c) {
    case U'ß': return "ss";
    case U'æ': return "ae";
    case U'œ': return "oe";
    case U'þ': return "th";
    case U'ð': return "d";
    case U'đ': return "d";
    case U'ø': return "o";
    case U'ł': return "l";
    default: return {};
    }
}

icu::UnicodeString decomposed(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
    if (U_FAILURE(status))
        return source;
    icu::UnicodeString out = nfd->normalize(source, status);
    return U_FAILURE(status) ? source : out;
}

std::string fold_with_icu(std::string_view text)
{
    const icu::UnicodeString source = decomposed(text);
    std::string out;
    out.reserve(text.size());
    for (std::int32_t index = 0; index < source.length();) {
        const UChar32 c = source.char32At(index);
        index += U16_LENGTH(c);
        if (is_combining_mark(static_cast<char32_t>(c)))
            continue;
        // After decomposition no character has a one-to-many lower case of
        // its own (U+0130 is already I and a mark), so the simple mapping is
        // the full one here.
        const UChar32 lower = u_tolower(c);
        if (const std::string_view spelt = spelt_out(lower); !spelt.empty())
            out += spelt;
        else
            append_utf8(out, static_cast<char32_t>(lower));
    }
    return out;
}

// Latin letters with their accents, up to U+024F, fold one by one: none of
// them reorders with its neighbours under decomposition. Folding them from a
// table keeps searching Norwegian text fast.
constexpr char32_t table_end = 0x250;

const std::array<std::string, table_end>& latin_table()
{
    static const std::array<std::string, table_end> table = [] {
        std::array<std::string, table_end> folded;
        for (char32_t c = 0x80; c < table_end; ++c) {
            std::string text;
            append_utf8(text, c);
            folded[c] = fold_with_icu(text);
        }
        return folded;
    }();
    return table;
}

// Plain ASCII is told apart here without decoding, which most words of
// most texts are.
std::size_t character_length(std::string_view text)
{
    return static_cast<unsigned char>(text[0]) < 0x80 ? 1 : decode_first(text).length;
}

bool starts_word_character(std::string_view text)
{
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte < 0x80)
        return is_word_character(byte);
    return is_word_character(decode_first(text).c);
}

}

std::string fold(std::string_view text)
{
    if (is_ascii(text))
        return fold_ascii(text);
    const auto& table = latin_table();
    std::string out;
    out.reserve(text.size());
    for (std::string_view rest = text; !rest.empty();) {
        const Decoded first = decode_first(rest);
        if (first.c < 0x80)
            out.push_back(first.c >= 'A' && first.c <= 'Z' ? static_cast<char>(first.c + 32)
                                                           : static_cast<char>(first.c));
        else if (first.c < table_end && first.length > 1)
            out += table[first.c];
        else
            return fold_with_icu(text);
        rest.remove_prefix(first.length);
    }
    return out;
}

std::optional<std::string_view> Words::next()
{
    std::size_t start = at_;
    while (start < text_.size() && !starts_word_character(text_.substr(start)))
        start += character_length(text_.substr(start));
    if (start >= text_.size()) {
        at_ = text_.size();
        return std::nullopt;
    }
    std::size_t end = start;
    while (end < text_.size() && starts_word_character(text_.substr(end)))
        end += character_length(text_.substr(end));
    at_ = end;
    return text_.substr(start, end - start);
}

}
