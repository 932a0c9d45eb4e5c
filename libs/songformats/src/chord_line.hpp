#pragma once

#include "kelvra/lyrics/text.hpp"
#include "kelvra/model/song.hpp"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

namespace kelvra::songformats {

// Walks a lyric line and its chords in reading order: before the character
// at index i every chord not yet placed whose offset is at most i, chords of
// equal offset in their stored order, and after the last character the
// chords left over. Text between chords goes out in one piece.
template <typename OnText, typename OnChord>
void place_chords(std::string_view line, std::span<const model::ChordAt> chords, OnText on_text, OnChord on_chord)
{
    std::vector<const model::ChordAt*> sorted;
    for (const model::ChordAt& chord : chords)
        sorted.push_back(&chord);
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const model::ChordAt* a, const model::ChordAt* b) { return a->offset < b->offset; });

    std::size_t next = 0;
    std::uint64_t index = 0;
    std::size_t piece_start = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        if (next < sorted.size() && sorted[next]->offset <= index) {
            if (at > piece_start)
                on_text(line.substr(piece_start, at - piece_start));
            piece_start = at;
            while (next < sorted.size() && sorted[next]->offset <= index)
                on_chord(*sorted[next++]);
        }
        at += lyrics::decode_first(line.substr(at)).length;
        ++index;
    }
    if (at > piece_start)
        on_text(line.substr(piece_start, at - piece_start));
    while (next < sorted.size())
        on_chord(*sorted[next++]);
}

}
