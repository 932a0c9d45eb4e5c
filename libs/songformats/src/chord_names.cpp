/*
 * Builds a chord's display name from an OpenLyrics root, structure and bass. The structure is
 * looked up in a fixed table, by formula or by short code, and replaced by the name charts use.
 * The bass, when present, follows after a slash.
 */
#include "chord_names.hpp"

#include <array>

namespace kelvra::songformats {

namespace {

// One row of the table; the formula and the short code both select the same display name.
struct ChordFormula {
    std::string_view formula;
    std::string_view short_code; // empty where the list gives none
    std::string_view name;
};

// The chords of the format's list that worship charts use, with the names
// they are written with there.
constexpr std::array formulas {
    ChordFormula { "5", "power", "5" },
    ChordFormula { "3-5", "", "" },
    ChordFormula { "m3-5", "min", "m" },
    ChordFormula { "3-a5", "aug", "aug" },
    ChordFormula { "m3-d5", "dim", "dim" },
    ChordFormula { "3-5-m7", "dom7", "7" },
    ChordFormula { "3-5-7", "maj7", "maj7" },
    ChordFormula { "m3-5-m7", "min7", "m7" },
    ChordFormula { "m3-d5-d7", "dim7", "dim7" },
    ChordFormula { "m3-d5-m7", "halfdim7", "m7b5" },
    ChordFormula { "m3-5-7", "minmaj7", "mmaj7" },
    ChordFormula { "3-a5-7", "augmaj7", "augmaj7" },
    ChordFormula { "3-a5-m7", "aug7", "aug7" },
    ChordFormula { "3-5-6", "maj6", "6" },
    ChordFormula { "m3-5-6", "min6", "m6" },
    ChordFormula { "3-5-m7-9", "dom9", "9" },
    ChordFormula { "3-5-7-9", "maj9", "maj9" },
    ChordFormula { "m3-5-m7-9", "min9", "m9" },
    ChordFormula { "3-5-m7-9-11", "", "11" },
    ChordFormula { "m3-5-m7-9-11", "", "m11" },
    ChordFormula { "3-5-m7-9-11-13", "", "13" },
    ChordFormula { "m3-5-m7-9-11-13", "", "m13" },
    ChordFormula { "4-5", "sus4", "sus4" },
    ChordFormula { "2-5", "sus2", "sus2" },
    ChordFormula { "3-5-9", "add9", "add9" },
    ChordFormula { "m3-5-9", "", "m(add9)" },
    ChordFormula { "3-5-6-9", "", "6/9" },
    ChordFormula { "4-5-m7", "", "7sus4" },
    ChordFormula { "2-5-m7", "", "7sus2" },
};

std::string_view structure_name(std::string_view structure)
{
    // The first matching row in table order wins. A short code is compared only when the row has
    // one, so an empty structure never matches a row by its missing code.
    for (const ChordFormula& chord : formulas)
        if (structure == chord.formula || (!chord.short_code.empty() && structure == chord.short_code))
            return chord.name;
    // An unknown structure, or an empty one, is appended to the root unchanged.
    return structure;
}

}

std::string chord_name(std::string_view root, std::string_view structure, std::string_view bass)
{
    std::string name(root);
    name += structure_name(structure);
    // With an empty bass no slash is added: "C" with "3-5" gives just "C", because the major
    // triad's name is empty.
    if (!bass.empty()) {
        name += '/';
        name += bass;
    }
    return name;
}

}
