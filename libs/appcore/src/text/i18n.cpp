/*
 * Parses the embedded translation catalogues and looks up strings by key in a process-wide current
 * language. Each catalogue is parsed once, and a parse error is fatal. A lookup returns the key
 * itself when the catalogue lacks that key. fill substitutes {name} placeholders, and tf combines
 * lookup and fill for the current language.
 */
#include "kelvra/appcore/text/i18n.hpp"

#include "text/catalogue_data.hpp"

#include <kelvra/base/log.hpp>

#include <atomic>
#include <fmt/core.h>

namespace kelvra::appcore::i18n {

namespace {

constexpr std::string_view white_space = " \t\r\n\v\f";

// Returns empty for text that is all white space. Otherwise last - first + 1 gives the kept
// length. Example: "  ab " gives first 2, last 3, length 2.
std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(white_space);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(white_space);
    return text.substr(first, last - first + 1);
}

bool is_key_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

bool is_valid_key(std::string_view key)
{
    if (key.empty())
        return false;
    for (const char c : key) {
        if (!is_key_character(c))
            return false;
    }
    return true;
}

// Control passes both static declarations on the first call, so that call parses both catalogues
// whatever lang is. Any Lang other than En reads the Norwegian one.
const Catalogue& parsed(Lang lang)
{
    // Function-local statics give the once-only, thread-safe construction.
    static const Catalogue english = [] {
        auto catalogue = parse_catalogue(english_catalogue_text());
        if (!catalogue)
            base::fatal(fmt::format("en catalogue is valid (tested): {}", to_string(catalogue.error())));
        return std::move(*catalogue);
    }();
    static const Catalogue norwegian = [] {
        auto catalogue = parse_catalogue(norwegian_catalogue_text());
        if (!catalogue)
            base::fatal(fmt::format("nb catalogue is valid (tested): {}", to_string(catalogue.error())));
        return std::move(*catalogue);
    }();
    return lang == Lang::En ? english : norwegian;
}

// Norwegian until set_current_language stores another value.
std::atomic<Lang> current {Lang::Nb};

}

std::string to_string(const CatalogueError& error)
{
    return fmt::format("line {}: {}", error.line, error.message);
}

std::expected<Catalogue, CatalogueError> parse_catalogue(std::string_view text)
{
    Catalogue catalogue;
    unsigned line_number = 0;
    std::size_t start = 0;
    // Using <= lets a last line without a newline be read. For text ending in '\n' it adds one
    // empty line, which is skipped. Example: "a\n" reads "a", then an empty line at offset 2, then
    // stops at start 3.
    while (start <= text.size()) {
        ++line_number;
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const auto raw = text.substr(start, end - start);
        start = end + 1;

        const auto line = trim(raw);
        if (line.empty() || line.front() == '#')
            continue;

        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            return std::unexpected(CatalogueError {line_number, "expected `key = \"value\"`"});

        const auto key = trim(line.substr(0, equals));
        if (!is_valid_key(key))
            return std::unexpected(CatalogueError {line_number, "invalid key"});

        const auto quoted = trim(line.substr(equals + 1));
        // At least two characters, so "" (an empty value) passes but a lone quote fails.
        if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
            return std::unexpected(CatalogueError {line_number, "value must be in double quotes"});

        const auto value = quoted.substr(1, quoted.size() - 2);
        // There is no escape syntax, so a quote or backslash inside the value is refused rather
        // than interpreted.
        if (value.find_first_of("\"\\") != std::string_view::npos)
            return std::unexpected(
                CatalogueError {line_number, "values may not contain quotes or backslashes"});

        // emplace keeps the first entry and reports false on a repeated key, which ends the parse
        // with an error.
        if (!catalogue.emplace(key, value).second)
            return std::unexpected(CatalogueError {line_number, "duplicate key"});
    }
    return catalogue;
}

std::string_view catalogue_text(Lang lang)
{
    return lang == Lang::En ? english_catalogue_text() : norwegian_catalogue_text();
}

Lang current_language()
{
    return current.load(std::memory_order_relaxed);
}

void set_current_language(Lang lang)
{
    current.store(lang, std::memory_order_relaxed);
}

std::string_view t_in(Lang lang, std::string_view key)
{
    const auto& catalogue = parsed(lang);
    const auto found = catalogue.find(key);
    // A missing key is returned as it is, so the caller shows the key instead of nothing.
    return found == catalogue.end() ? key : found->second;
}

// Each pair runs over the output of the previous pair. Within one pair, matches are searched in
// the old string, so a value that contains its own placeholder is not replaced again. Example:
// "{a}-{a}" with a=x gives "x-x".
std::string fill(std::string_view text, std::initializer_list<Placeholder> pairs)
{
    std::string result(text);
    for (const auto& [name, value] : pairs) {
        const auto placeholder = "{" + std::string(name) + "}";
        std::string replaced;
        std::size_t from = 0;
        for (auto at = result.find(placeholder); at != std::string::npos;
             at = result.find(placeholder, from)) {
            replaced.append(result, from, at - from);
            replaced.append(value);
            from = at + placeholder.size();
        }
        replaced.append(result, from);
        result = std::move(replaced);
    }
    return result;
}

std::string tf(std::string_view key, std::initializer_list<Placeholder> pairs)
{
    return fill(t_in(current_language(), key), pairs);
}

}
