#pragma once

// The quick recap: a fixed list of the operator's most common questions,
// searchable in the current language, and the line saying whom to call.

#include "kelvra/appcore/settings/library_settings.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::appcore::recap {

struct Topic {
    std::uint8_t spot = 0;  // the window part "Show me where" rings; 0 for none
    std::string_view key;   // catalogue prefix of the topic's texts
    std::optional<std::string_view> target; // catalogue key of the ringed part's name
    bool shortcut = true;   // false where the keys text reads "click"

    // The catalogue text "{key}.{part}" in the current language.
    std::string text(std::string_view part) const;
};

extern const std::array<Topic, 9> TOPICS;

// The indexes of the topics whose title or search words hold the query
// (trimmed, lower-cased), in table order; every topic for an empty query.
std::vector<std::size_t> search(std::string_view query);

// "Call {name} on {phone}." and its forms with one of the two; none without either.
std::optional<std::string> contact_line(const LibrarySettings& settings);
// The name and phone that are set, joined by " · ".
std::optional<std::string> contact_short(const LibrarySettings& settings);

}
