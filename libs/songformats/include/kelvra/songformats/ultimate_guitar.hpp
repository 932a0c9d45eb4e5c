#pragma once

// Song pages of the Ultimate Guitar tab site: the page's data travels as
// HTML-escaped JSON in the "data-content" attribute of its "js-store"
// element; its tab markup marks chords "[ch]G[/ch]" and places them by
// column over the lyric line below.

#include <optional>
#include <string>
#include <string_view>

namespace kelvra::songformats::ultimate_guitar {

struct UgTab {
    std::string song_name;   // trimmed; empty when the page has none
    std::string artist_name; // trimmed; empty when the page has none
    std::string content;     // the tab markup as the page holds it, never blank

    friend bool operator==(const UgTab&, const UgTab&) = default;
};

std::optional<UgTab> tab_from_page(std::string_view page);

// ChordPro text that the ChordPro reader takes: title and artist,
// sections from labels such as "[Verse 1]", chords inline. Never fails.
std::string to_chordpro(const UgTab& tab);

}
