/*
 * Recognises the lines of a lyrics sheet that are not lyrics: chord rows, trailing repeat marks
 * and licensing footers. It also pulls the CCLI song number out of a footer line. Each regex is
 * built once, on first use, in a function-local static that later calls share. Chord rows are
 * split on Unicode white space so the anchored chord pattern sees one token at a time.
 */
#include "kelvra/lyrics/clean.hpp"

#include "kelvra/lyrics/text.hpp"
#include "regex.hpp"

#include <algorithm>

namespace kelvra::lyrics {
namespace {

const Regex& chord_pattern()
{
    // Anchored at both ends: a root A to G with an optional sharp or flat, any run of qualities,
    // extensions or parenthesised alterations, and an optional slash bass. So "C#m7/G#" matches
    // and "Cat" does not.
    static const Regex regex(
        R"(^[A-G](?:#|b)?(?:maj|min|dim|aug|sus|add|m|M|\d+|[#b+-]\d+|\+|°|ø|\((?:add|sus|[#b])?\d+\))*(?:/[A-G](?:#|b)?)?$)",
        "chord regex is valid");
    return regex;
}

const Regex& repeat_pattern()
{
    // Case-insensitive and anchored at the line end. It matches either a bare "x2" or "2x" after
    // white space or the line start, or a bracketed "(x 3)" or "[2x]" with the white space before
    // it.
    static const Regex regex(R"((?i)(?:(?:^|\s)(?:[x×]\s?\d+|\d+\s?[x×])|\s*[(\[]\s*(?:[x×]\s?\d+|\d+\s?[x×])\s*[)\]])\s*$)",
                             "repeat regex is valid");
    return regex;
}

const Regex& ccli_pattern()
{
    // Group 1 captures the digits after "CCLI Song #", "CCLI-sangnummer" (with or without #) or
    // "CCLI #".
    static const Regex regex(R"((?i)CCLI(?:\s+Song\s*#|-sangnummer\s*#?|\s*#)\s*(\d+))", "ccli regex is valid");
    return regex;
}

// The lower-case host name of the licensing organisation's web site.
constexpr std::string_view licensing_host = "www.ccli.com";

bool is_no_chord(std::string_view token)
{
    // Only ASCII capitals are folded before comparing with "n.c.", so "N.C." and "n.C." both
    // match.
    if (token.size() != 4)
        return false;
    const std::string_view expected = "n.c.";
    return std::equal(token.begin(), token.end(), expected.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

bool is_bar(std::string_view token)
{
    // A run of one or more bars, such as "|" or "||".
    return !token.empty() && token.find_first_not_of('|') == std::string_view::npos;
}

// The next token of white-space separated text, and the rest after it.
std::string_view next_token(std::string_view& rest)
{
    rest = trim_start(rest);
    std::size_t end = 0;
    while (end < rest.size()) {
        // Decoding one character at a time lets multi-byte white space such as U+2003 end a token.
        const Decoded decoded = decode_first(rest.substr(end));
        if (is_white_space(decoded.c))
            break;
        end += decoded.length;
    }
    const std::string_view token = rest.substr(0, end);
    rest.remove_prefix(end);
    return token;
}

}

bool is_chord_line(std::string_view line)
{
    bool chord_seen = false;
    std::string_view rest = line;
    // An empty token means only white space was left, which ends the loop. An empty line, or one
    // of bars alone, gives false.
    for (std::string_view token = next_token(rest); !token.empty(); token = next_token(rest)) {
        if (chord_pattern().find(token) || is_no_chord(token))
            chord_seen = true;
        else if (!is_bar(token))
            return false;
    }
    return chord_seen;
}

std::string strip_repeat_marker(std::string_view line)
{
    std::string out(line);
    // Every repeat mark holds an "x" or a "×": most lines hold neither and
    // skip the pattern, which the song editor runs at every keystroke.
    const bool may_hold_mark
        = line.find_first_of("xX") != std::string_view::npos || line.find("\u00D7") != std::string_view::npos;
    if (may_hold_mark) {
        // For "Amen (2x)" the match starts at the space before the bracket and leaves "Amen".
        if (const std::optional<Match> match = repeat_pattern().find(line))
            out.erase(match->begin, match->end - match->begin);
    }
    return std::string(trim_end(out));
}

bool is_footer_line(std::string_view line)
{
    return line.starts_with("©") || to_lower(line).starts_with("copyright") || line.starts_with("CCLI")
        || line.find("CCLI Song #") != std::string_view::npos
        || line.find("CCLI-sangnummer") != std::string_view::npos;
}

bool is_footer_noise(std::string_view line)
{
    const std::string lower = to_lower(line);
    // The phrases match anywhere in the lower-cased line. The host must start the line, and the
    // rights notice must be the whole line.
    for (std::string_view phrase : { "for use solely", "songselect", "ccli license", "ccli-lisens" }) {
        if (lower.find(phrase) != std::string::npos)
            return true;
    }
    return lower.starts_with(licensing_host) || lower == "all rights reserved" || lower == "all rights reserved.";
}

std::optional<std::string> find_ccli_number(std::string_view line)
{
    // Asking for capture group 1 makes the result hold only the digits.
    const std::optional<Match> number = ccli_pattern().find(line, 1);
    if (!number)
        return std::nullopt;
    return std::string(line.substr(number->begin, number->end - number->begin));
}

}
