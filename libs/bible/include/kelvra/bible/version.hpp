#pragma once

// A version of the YouVersion Bible service, as the library settings keep it.

#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"
#include "kelvra/bible/model.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::bible {

// One Bible version of the YouVersion service.
struct Version {
    std::uint32_t id = 0;
    std::string abbreviation;
    std::string localized_abbreviation;
    std::string title;
    std::string localized_title;
    std::string language_tag;
    std::optional<std::string> copyright;
    std::optional<std::string> promotional_content;
    std::vector<std::string> books;

    friend bool operator==(const Version&, const Version&) = default;

    // `localized_title` unless it is blank, else `title`; untrimmed.
    std::string name() const;
    // The same with `localized_abbreviation` and `abbreviation`.
    std::string abbrev() const;
    // The copyright, else the publisher's line (trimmed, when not blank),
    // else "{name} ({abbrev})".
    std::string attribution() const;
    // The remote translation's shell: "youversion-{id}", without text.
    Translation translation() const;
};

// Object with the nine keys, or the array of the nine values in that order.
json::Status read(const json::Value& value, Version& out);
void write(json::Writer& writer, const Version& version);

}
