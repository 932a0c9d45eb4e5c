/*
 * Brings pasted lyrics into one form in three passes. The first pass goes character by character,
 * unifying line ends and dropping byte-order marks and zero-width spaces. The second converts the
 * text to Normalization Form C through ICU, and the third turns white space into plain spaces line
 * by line and trims each line's end. Line feeds are produced only in the first pass, and the later
 * passes keep them, so the line count set there holds.
 */
#include "kelvra/lyrics/normalize.hpp"

#include "kelvra/lyrics/text.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace kelvra::lyrics {
namespace {

// Copies the character's bytes unchanged, so an invalid byte keeps its raw one-byte form rather
// than becoming U+FFFD.
void append_utf8(std::string& out, std::string_view text, const Decoded& decoded)
{
    out.append(text.substr(0, decoded.length));
}

// Steps 1 and 2: one kind of line end, no invisible marks.
std::string unify_line_ends(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Decoded first = decode_first(text);
        switch (first.c) {
        case U'\r':
            out.push_back('\n');
            // A CR LF pair is one line end: the LF is skipped here, and the CR by the common
            // remove_prefix below.
            if (text.size() > 1 && text[1] == '\n')
                text.remove_prefix(1);
            break;
        case U'\u0085':
        case U'\u2028':
        case U'\u2029':
            out.push_back('\n');
            break;
        case U'\uFEFF':
        case U'\u200B':
            break;
        default:
            append_utf8(out, text, first);
        }
        text.remove_prefix(first.length);
    }
    return out;
}

std::string to_nfc(const std::string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // On either ICU failure the text is returned as it came rather than dropped.
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
    const icu::UnicodeString composed = nfc->normalize(source, status);
    if (U_FAILURE(status))
        return text;
    std::string out;
    composed.toUTF8String(out);
    return out;
}

// Step 4 for one line: every white-space character becomes a space, and the
// spaces at the end go.
void append_line(std::string& out, std::string_view line)
{
    const std::size_t start = out.size();
    while (!line.empty()) {
        const Decoded first = decode_first(line);
        if (is_white_space(first.c))
            out.push_back(' ');
        else
            append_utf8(out, line, first);
        line.remove_prefix(first.length);
    }
    // Only spaces added for this line are trimmed; stopping at start protects the earlier lines.
    while (out.size() > start && out.back() == ' ')
        out.pop_back();
}

}

std::string normalize(std::string_view text)
{
    const std::string composed = to_nfc(unify_line_ends(text));
    std::string out;
    out.reserve(composed.size());
    std::string_view rest = composed;
    while (true) {
        // A text without a line feed, the empty one included, still passes through one append_line
        // call, so n line feeds give n + 1 lines.
        const std::size_t end = rest.find('\n');
        append_line(out, rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        out.push_back('\n');
        rest.remove_prefix(end + 1);
    }
    return out;
}

}
