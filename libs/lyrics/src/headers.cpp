/*
 * Decides whether a lyrics line is a section heading and, if so, gives its kind, number and
 * display label. The line is stripped of brackets, colons and a dot after a final digit. It is
 * then split at its first digit into a word and a number part. The word is looked up in a fixed
 * table of English and Norwegian heading words. A number is accepted only for numbered kinds and
 * only from 1 to 255.
 */
#include "kelvra/lyrics/headers.hpp"

#include "kelvra/lyrics/text.hpp"

#include <algorithm>
#include <iterator>

namespace kelvra::lyrics {
namespace {

using Case = model::SectionKind::Case;

// One accepted heading word, in lower case with spaces as hyphens, with its section kind, the
// label to show, and whether it takes a number.
struct HeaderWord {
    std::string_view word;
    Case kind;
    std::string_view label;
    bool numbered;
};

// Looked up by exact match, so every spelling, abbreviations like "v" and hyphenated forms
// included, needs its own row.
constexpr HeaderWord header_words[] = {
    { "v", Case::Verse, "Verse", true },
    { "verse", Case::Verse, "Verse", true },
    { "vers", Case::Verse, "Vers", true },
    { "c", Case::Chorus, "Chorus", true },
    { "chorus", Case::Chorus, "Chorus", true },
    { "refreng", Case::Chorus, "Refreng", true },
    { "refrain", Case::Chorus, "Refrain", true },
    { "b", Case::Bridge, "Bridge", true },
    { "bridge", Case::Bridge, "Bridge", true },
    { "bro", Case::Bridge, "Bro", true },
    { "prechorus", Case::PreChorus, "Pre-chorus", true },
    { "pre-chorus", Case::PreChorus, "Pre-chorus", true },
    { "prerefreng", Case::PreChorus, "Pre-refreng", true },
    { "pre-refreng", Case::PreChorus, "Pre-refreng", true },
    { "intro", Case::Intro, "Intro", false },
    { "outro", Case::Outro, "Outro", false },
    { "tag", Case::Tag, "Tag", false },
    { "ending", Case::Ending, "Ending", false },
    { "slutt", Case::Ending, "Slutt", false },
    { "avslutning", Case::Ending, "Avslutning", false },
    { "interlude", Case::Other, "Interlude", false },
    { "mellomspill", Case::Other, "Mellomspill", false },
};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view strip_colon(std::string_view text)
{
    if (text.ends_with(':'))
        text.remove_suffix(1);
    return text;
}

// The heading's text without brackets and the trailing colon; empty when
// nothing is left.
std::string_view heading_text(std::string_view line)
{
    // The colon is stripped both before and after unbracketing, so "[Chorus]:" and "[Chorus:]"
    // both reduce to "Chorus".
    std::string_view text = trim_end(strip_colon(trim(line)));
    if (text.size() > 1 && text.starts_with('[') && text.ends_with(']')) {
        text = trim(text.substr(1, text.size() - 2));
        if (text.empty())
            return {};
    }
    text = trim(strip_colon(text));
    // "Verse 2." becomes "Verse 2". A dot after a letter stays, so "v." matches no word.
    if (text.size() >= 2 && text.ends_with('.') && is_digit(text[text.size() - 2]))
        text.remove_suffix(1);
    return text;
}

// 1 to 255 from ASCII digits, leading zeros allowed.
std::optional<std::uint8_t> section_number(std::string_view digits)
{
    unsigned value = 0;
    for (const char c : digits) {
        if (!is_digit(c))
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // The check after each digit keeps the value from overflowing on long digit strings:
        // "0256" stops at 256.
        if (value > 255)
            return std::nullopt;
    }
    // Zero, as in "0" or "00", is no section number.
    if (value == 0)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}

std::optional<Header> detect_header(std::string_view line)
{
    const std::string_view text = heading_text(line);
    if (text.empty())
        return std::nullopt;

    // Splits at the first ASCII digit: "Verse 12" gives the word "verse" and the number part "12",
    // while "Chorus" leaves the number part empty.
    const std::size_t digit = static_cast<std::size_t>(std::find_if(text.begin(), text.end(), is_digit) - text.begin());
    const std::string_view number_part = text.substr(digit);
    std::string word = to_lower(trim(text.substr(0, digit)));
    // Inner spaces become hyphens, so "Pre chorus" finds the "pre-chorus" row.
    std::replace(word.begin(), word.end(), ' ', '-');

    const auto entry = std::find_if(std::begin(header_words), std::end(header_words),
                                    [&](const HeaderWord& candidate) { return candidate.word == word; });
    if (entry == std::end(header_words))
        return std::nullopt;

    // Without digits, a numbered kind still counts as number 1, but its label stays bare, as in
    // "Chorus".
    std::uint8_t number = 1;
    if (!number_part.empty()) {
        const std::optional<std::uint8_t> parsed = section_number(number_part);
        // Anything after the digits, as in "Verse 2a", or a number on an unnumbered word, as in
        // "Intro 2", rejects the line.
        if (!parsed || !entry->numbered)
            return std::nullopt;
        number = *parsed;
    }

    Header header;
    header.kind.kind = entry->kind;
    header.label = std::string(entry->label);
    if (entry->numbered) {
        header.kind.number = number;
        if (!number_part.empty())
            header.label += " " + std::to_string(number);
    } else if (entry->kind == Case::Other) {
        header.kind.other = std::string(entry->label);
    }
    return header;
}

}
