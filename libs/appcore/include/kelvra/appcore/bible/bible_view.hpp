#pragma once

// The Bible screen's view model: the saved passages as rows, the chosen
// passage's verse text, the scripture look and the library's counts; and the
// saved passages themselves, which the library settings keep.

#include "kelvra/base/json.hpp"
#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"
#include "kelvra/bible/reference.hpp"
#include "kelvra/bible/version.hpp"
#include "kelvra/model/scripture.hpp"
#include "kelvra/model/theme.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra::appcore {
struct LibrarySettings;
}
namespace kelvra::appcore::bible {
class Bibles;
}

namespace kelvra::appcore::bible_view {

// A passage saved from one translation.
struct SavedPassage {
    std::string translation;
    std::vector<model::ScriptureRange> ranges;

    friend bool operator==(const SavedPassage&, const SavedPassage&) = default;

    static SavedPassage create(std::string_view translation, const std::vector<kelvra::bible::RefRange>& ranges);
};

json::Status read(const json::Value& value, SavedPassage& out);
void write(json::Writer& writer, const SavedPassage& passage);

// Appends the passage unless it has no ranges or is saved already.
bool save(std::vector<SavedPassage>& saved, SavedPassage passage);
// Removes entry `index` when there is one.
bool remove(std::vector<SavedPassage>& saved, std::size_t index);

struct VerseLine {
    std::uint16_t chapter = 0;
    std::uint16_t verse = 0;
    std::string text; // trimmed, never empty

    friend bool operator==(const VerseLine&, const VerseLine&) = default;
};

struct PassageText {
    std::string name;
    std::string abbrev;
    std::vector<VerseLine> lines;

    friend bool operator==(const PassageText&, const PassageText&) = default;
};

struct SavedRow {
    std::string label;       // short reference, no translation
    std::string translation; // abbreviation, else name, else the saved id
    bool installed = false;
    bool current = false;

    friend bool operator==(const SavedRow&, const SavedRow&) = default;
};

// The look's name and a swatch colour (red, green, blue, alpha).
struct LookSwatch {
    std::string name;
    std::array<std::uint8_t, 4> swatch {};

    friend bool operator==(const LookSwatch&, const LookSwatch&) = default;
};

struct LibraryCounts {
    std::size_t songs = 0;
    std::size_t decks = 0;
    std::size_t services = 0;
    std::size_t translations = 0;

    friend bool operator==(const LibraryCounts&, const LibraryCounts&) = default;
};

struct BibleScreen {
    std::vector<SavedRow> saved;
    std::optional<PassageText> passage;
    std::optional<LookSwatch> look;
    LibraryCounts counts;
    bool is_saved = false;
    bool verse_numbers = false;
    bool default_look = false;

    friend bool operator==(const BibleScreen&, const BibleScreen&) = default;
};

// A translation id and its ranges.
using ChosenPassage = std::pair<std::string, std::vector<kelvra::bible::RefRange>>;

// `look`: the look scripture slides use, or null.
BibleScreen screen(const bible::Bibles& bibles, const LibrarySettings& settings,
                   const std::optional<ChosenPassage>& chosen, LibraryCounts counts, const model::Theme* look);

}

namespace kelvra::appcore {
using bible_view::SavedPassage;
}
