#pragma once

// What one adoption of imported files added to the core, for the import
// sheet and the pump's log line.

#include "kelvra/model/deck.hpp"
#include "kelvra/model/ids.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvra::appcore {

struct ImportSummary {
    std::vector<std::string> songs; // final titles
    std::vector<model::ItemId> song_ids;
    std::vector<std::string> bibles; // names
    std::vector<std::pair<std::string, std::optional<model::DeckWarning>>> decks;
    std::vector<model::ItemId> deck_ids;
    std::vector<std::string> missing_fonts; // each once, in the order met
    std::vector<std::string> media;
    std::vector<std::string> presentations;
    std::vector<model::ItemId> added; // songs, decks, media and presentations
    std::vector<std::pair<std::filesystem::path, std::string>> failed;
    bool cancelled = false;

    // Records imported, as the pump logs them.
    std::size_t imported() const
    {
        return songs.size() + bibles.size() + decks.size() + media.size() + presentations.size();
    }

    friend bool operator==(const ImportSummary&, const ImportSummary&) = default;
};

}
