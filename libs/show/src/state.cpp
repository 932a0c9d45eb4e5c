/*
 * Text helpers for output labels: filling placeholders in label templates, and making a short code
 * from an arrangement label. Character steps go through lyrics::decode_first, so multibyte
 * characters are counted and cut whole.
 */
#include "kelvra/show/state.hpp"

#include "kelvra/lyrics/text.hpp"

namespace kelvra::show {
namespace {

void replace_all(std::string& text, std::string_view placeholder, std::string_view value)
{
    std::size_t at = 0;
    // The search resumes after the inserted value, so a value that contains the placeholder is not
    // replaced again.
    while ((at = text.find(placeholder, at)) != std::string::npos) {
        text.replace(at, placeholder.size(), value);
        at += value.size();
    }
}

// The text cut to its first `count` characters.
std::string first_chars(std::string_view text, std::size_t count)
{
    std::size_t end = 0;
    // This counts decoded characters, not bytes, and stops early if the text is shorter than
    // count.
    for (std::size_t taken = 0; taken < count && end < text.size(); ++taken)
        end += lyrics::decode_first(text.substr(end)).length;
    return std::string(text.substr(0, end));
}

bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_piece_break(char32_t c)
{
    return c == U'-' || c == U'/' || lyrics::is_white_space(c);
}

void append_ascii_digits(std::string& digits, std::string_view text)
{
    for (const char c : text) {
        if (is_ascii_digit(c))
            digits.push_back(c);
    }
}

}

std::string default_welcome()
{
    return "Velkommen";
}

std::string OutputLabels::fill(std::string_view text, std::uint64_t n, std::uint64_t total, std::string_view title)
{
    std::string out(text);
    // For example, "{n} of {total}" with n 2 and total 5 gives "2 of 5".
    replace_all(out, "{n}", std::to_string(n));
    replace_all(out, "{total}", std::to_string(total));
    replace_all(out, "{title}", title);
    return out;
}

std::string short_label(std::string_view label)
{
    // The label is split at '-', '/' and whitespace. A piece starting with an ASCII digit adds
    // only its digits; a piece starting with another alphanumeric adds its first character in
    // upper case plus any ASCII digits; other pieces are dropped. For example, "Pre-Chorus 1"
    // gives "PC1".
    std::string letters;
    std::string digits;
    std::string_view rest = label;
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size()) {
            const lyrics::Decoded decoded = lyrics::decode_first(rest.substr(end));
            if (is_piece_break(decoded.c))
                break;
            end += decoded.length;
        }
        const std::string_view piece = rest.substr(0, end);
        rest.remove_prefix(end);
        if (!rest.empty())
            rest.remove_prefix(lyrics::decode_first(rest).length);
        if (piece.empty())
            continue;

        const lyrics::Decoded first = lyrics::decode_first(piece);
        if (is_ascii_digit(piece.front())) {
            append_ascii_digits(digits, piece);
        } else if (lyrics::is_alphanumeric(first.c)) {
            letters += lyrics::to_upper(piece.substr(0, first.length));
            append_ascii_digits(digits, piece.substr(first.length));
        }
    }
    // Letters are capped at three before the digits are appended, so at least one place is left
    // for a digit.
    return first_chars(first_chars(letters, 3) + digits, 4);
}

}
