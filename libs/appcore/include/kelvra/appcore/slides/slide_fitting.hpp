#pragma once

// How slide text will be set: the fitter that tells the editors which lines
// show, at which size and whether they fit; a song cut into slides and an
// edited slide written back; the look the console draws song slides with.

#include "kelvra/appcore/slides/shared_layouter.hpp"
#include "kelvra/model/canvas.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/theme.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelvra::appcore {

enum class FitState {
    Fits,    // set at the style's own size
    Shrinks, // set smaller
    TooLong, // wrapped, or too tall even at the smallest size
};

struct SlideFit {
    std::vector<std::string> lines;
    FitState state { FitState::Fits };
    float size_pt { 0 };

    bool operator==(const SlideFit&) const = default;
};

struct BoxFit {
    std::vector<std::string> lines;
    float size_pt { 0 };
    bool overflow { false };

    bool operator==(const BoxFit&) const = default;
};

// The style slide text is set with: the theme's lyric style, else its body
// style, else the fallback style.
const model::TextStyleSpec& lyric_style(const model::Theme& theme);

// The text (its lines joined by line feeds) fitted in the theme's safe area
// with its lyric style, upper-cased when the style says so.
layout::Fitted fit_in_safe_area(const SharedLayouter& layouter, const model::Theme& theme, std::string text);

// Remembers every answer under a digest of exactly the inputs that change
// it; each cache is emptied whole when it would grow past 1024 entries.
class SlideFitter {
public:
    static constexpr std::size_t cache_limit = 1024;

    explicit SlideFitter(SharedLayouter layouter);

    // The lines of one song slide in the theme's safe area.
    SlideFit fit(const model::Theme& theme, std::span<const std::string> lines);
    // A canvas text element in its frame (canvas points).
    BoxFit fit_box(std::string_view text, const model::CanvasTextStyle& style, bool autofit, float width,
        float height);

    std::size_t cached_slides() const { return m_slide_fits.size(); }
    std::size_t cached_boxes() const { return m_box_fits.size(); }

private:
    SharedLayouter m_layouter;
    std::unordered_map<std::uint64_t, SlideFit> m_slide_fits;
    std::unordered_map<std::uint64_t, BoxFit> m_box_fits;
};

// One slide of a song.
struct SlideSource {
    std::string label;
    std::vector<std::string> lines;
    model::SectionId section;
    std::size_t index { 0 }; // within the section's slides
    bool first { false };

    bool operator==(const SlideSource&) const = default;
};

// The song's slides in the order of the arrangement, repeats included; ids
// that name no section are skipped.
std::vector<SlideSource> slide_sources(const model::Song& song, std::span<const model::SectionId> arrangement);

// Writes the retyped text of one slide back into its section. Unchanged
// lines keep their chords, a reworded line keeps those of the line it
// replaced, added lines start without. False when nothing changed.
bool set_chunk_lines(model::Song& song, const model::SectionId& section, std::size_t slide, std::string_view text);

// How the console draws a song slide in its own views.
struct SlideLook {
    std::string family;
    std::optional<std::string> media; // a picture or video background's path
    float safe_rect[4] {};            // x, y, width, height on the 1920 x 1080 canvas
    model::Color color;
    float line_height { 0 };
    float size_pt { 0 };
    float min_size_pt { 0 };
    model::Color background_color;
    std::uint16_t weight { 400 };
    bool bold { false };
    bool italic { false };
    bool uppercase { false };
    model::LyricPosition lyric_position { model::LyricPosition::Center };
    bool shadow { false };
    model::Align align { model::Align::Center };

    bool operator==(const SlideLook&) const = default;
};

SlideLook look(const model::Theme& theme);

}
