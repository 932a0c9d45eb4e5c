#pragma once

// The console's two built-in text catalogues (English and Norwegian Bokmål),
// their line format, the current interface language and the lookups every
// view uses. A key that a catalogue lacks shows as the key itself.

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace kelvra::appcore::i18n {

enum class Lang : std::uint8_t {
    Nb = 0,
    En = 1,
};

// Key to value; both borrow from the parsed text.
using Catalogue = std::map<std::string_view, std::string_view>;

struct CatalogueError {
    unsigned line = 0; // 1-based
    std::string message;

    bool operator==(const CatalogueError&) const = default;
};

std::string to_string(const CatalogueError& error);

std::expected<Catalogue, CatalogueError> parse_catalogue(std::string_view text);

// The built-in catalogue texts, as compiled into the program.
std::string_view catalogue_text(Lang lang);

// The process-wide interface language; written on the UI thread only.
Lang current_language();
void set_current_language(Lang lang);

// The value of `key` in `lang`'s catalogue, or `key` itself when missing
// (no fallback to the other language).
std::string_view t_in(Lang lang, std::string_view key);

// Looks `key` up in the current language and replaces every "{name}" of each
// pair in turn, in the order given.
using Placeholder = std::pair<std::string_view, std::string_view>;
std::string tf(std::string_view key, std::initializer_list<Placeholder> pairs);

// The placeholder filling of `tf` on a text already looked up.
std::string fill(std::string_view text, std::initializer_list<Placeholder> pairs);

}
