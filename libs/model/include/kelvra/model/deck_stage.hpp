#pragma once

// How far a deck import has come, as the deck importer reports it to the
// import sheet's checklist.

#include "kelvra/model/deck.hpp"

#include <cstddef>
#include <variant>

namespace kelvra::model {

struct Stage {
    // The deck is open and holds this many slides.
    struct Opened {
        std::size_t slides = 0;
    };
    // This renderer draws the slides.
    struct RendererChosen {
        DeckRenderer renderer = DeckRenderer::Builtin;
    };
    // `done` slides (counted from 1) of `total` are drawn.
    struct Slide {
        std::size_t done = 0;
        std::size_t total = 0;
    };
    // The pictures are done; the speaker notes are fetched next.
    struct Notes { };

    std::variant<Opened, RendererChosen, Slide, Notes> value;
};

}
