#pragma once

// What the console shows of an imported slide deck: its slides for the grid
// and the outputs, and the one-line warning shown with it.

#include "kelvra/model/deck.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/store.hpp"
#include "kelvra/show/state.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::appcore {

// One picture slide per deck slide, in order.
std::vector<show::SlideContent> deck_slides(const model::Deck& deck);

// "A", "A and B", "A, B and C" in the current language.
std::optional<std::string> font_names(const std::vector<std::string>& names);
std::optional<std::string> missing_fonts_text(const std::vector<std::string>& names);
// The missing-fonts and simplified-import texts, joined by one space.
std::optional<std::string> deck_warning(const model::Deck& deck);

// The deck panel of a focused deck.
struct DeckView {
    // One per slide, in the media folder; a stored picture path that leads
    // out of the library ("..", a link) is left empty: a missing picture.
    std::vector<std::filesystem::path> images;
    std::string source_path;
    std::string source_name;
    std::optional<std::string> warning;
    std::string kind_label;
    model::ItemId id;
    bool has_notes = false;

    static DeckView of(const model::Deck& deck, const model::Library& library);

    friend bool operator==(const DeckView&, const DeckView&) = default;
};

}
