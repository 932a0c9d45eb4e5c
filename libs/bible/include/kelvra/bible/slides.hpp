#pragma once

// A passage laid out as scripture slides at one fixed text size: as many
// whole verses a slide as fit, and a verse too long for one slide divided at
// sentence ends, then at clause marks, then between words.

#include "kelvra/bible/model.hpp"
#include "kelvra/bible/reference.hpp"
#include "kelvra/layout/layouter.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::bible {

// A verse, or part of one, waiting to go on a slide.
struct Piece {
    std::string text;
    VerseRef verse;
    bool numbered = false; // the verse number is shown before this piece

    friend bool operator==(const Piece&, const Piece&) = default;
};

// Where a verse number is drawn: before the byte at `offset` of the slide text.
struct VerseNumber {
    std::size_t offset = 0;
    std::uint16_t chapter = 0;
    std::uint16_t verse = 0;

    friend bool operator==(const VerseNumber&, const VerseNumber&) = default;
};

struct BibleSlide {
    std::string text;                 // the pieces joined by single spaces, numbers left out
    std::string title;                // "Joh 3,16–18 (NO30)"
    std::vector<VerseNumber> numbers; // in text order
    RefRange range;                   // first piece's verse to last piece's verse

    friend bool operator==(const BibleSlide&, const BibleSlide&) = default;
};

// The fitting context of one passage: the scripture style, never shrunk below
// its size, and the text box in pixels of a 1920 x 1080 slide.
class Fitter {
public:
    Fitter(layout::Layouter& layouter, const layout::TextStyle& style, float width, float height);

    // Whether the pieces, with their verse numbers, fit the box.
    bool fits(std::span<const Piece> pieces) const;

    // The text divided into pieces that fit: level 0 at sentence ends, 1 at
    // clause marks, 2 between words; from level 3 the text stays whole.
    std::vector<std::string> split(VerseRef verse, std::string_view text, int level, bool numbered) const;

private:
    layout::Layouter& layouter_;
    layout::TextStyle style_;
    float width_;
    float height_;
};

// One slide of the pieces (at least one).
BibleSlide build(const Translation& translation, std::span<const Piece> pieces);

// The slides of the ranges in order, never mixing two ranges on one slide,
// or the error of the first range that does not resolve.
std::expected<std::vector<BibleSlide>, RefError> verse_slides(const Translation& translation,
                                                              const std::vector<RefRange>& ranges,
                                                              layout::Layouter& layouter,
                                                              const layout::TextStyle& style, float width,
                                                              float height);

}
