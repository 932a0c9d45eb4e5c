#pragma once

// The slides of songs and designed presentations. Every place that shows a
// song's slides (the live show, slide grids, previews, exports) builds them
// here, so all show the same cut.

#include "kelvra/model/canvas.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/show/state.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelvra::show {

// One entry of the arrangement strip: a section label and the index of the
// entry's first slide.
struct StripEntry {
    std::string label;
    std::uint64_t first_slide = 0;

    friend bool operator==(const StripEntry&, const StripEntry&) = default;
};

struct SongSlides {
    std::vector<SlideContent> slides;
    std::vector<StripEntry> strip;
};

// The song's sections in the given order (repeats allowed; ids that name no
// section are skipped), each cut into slides of `lines_per_slide` lines.
SongSlides build_song(const model::Song& song, std::span<const model::SectionId> arrangement,
                      std::uint8_t lines_per_slide);
std::vector<SlideContent> song_slides(const model::Song& song, std::span<const model::SectionId> arrangement,
                                      std::uint8_t lines_per_slide);

// One slide per canvas slide, drawn from its elements.
std::vector<SlideContent> presentation_slides(const model::Presentation& presentation);

}
