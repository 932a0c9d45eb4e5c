#pragma once

// The three translations built into the program, so that scripture works on
// a fresh machine: Norwegian Bokmål "no1930", Nynorsk "smb1921" and English
// "web", each a translation file held as a zlib stream.

#include "kelvra/bible/model.hpp"

#include <cstddef>
#include <expected>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace kelvra::bible {

struct Bundled {
    std::string_view id;
    std::span<const std::byte> data;

    // Inflates at most 64 MiB and reads the translation; a stream that does
    // not inflate within that is "file is too large to be a translation".
    std::expected<Translation, LoadError> load() const;
    // The translation without its books: its names, language and copyright,
    // read from the start of the stream alone.
    std::expected<Translation, LoadError> load_names() const;
};

// The built-in translations in their fixed order.
std::span<const Bundled> bundled_translations();

// Loads the translations, one thread each, and gives those that loaded in
// list order; each one that does not is logged and left out.
std::vector<Translation> load_all(std::span<const Bundled> translations = bundled_translations());
// The same, but those for which `whole` is false come without their books
// (`Bundled::load_names`).
std::vector<Translation> load_all(std::span<const Bundled> translations,
                                  const std::function<bool(std::string_view id)>& whole);

}
