#pragma once

#include "kelvra/layout/layouter.hpp"
#include "kelvra/render/scene.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra::render {

// Full Unicode upper-casing.
std::string upper_cased(std::string_view text);

// The request for one text block.
struct Style {
    std::string family;
    float size_pt { 0 };
    float min_size_pt { 0 };
    float line_height { 0 };
    Color color;
    float tracking { 0 }; // ems
    std::optional<std::uint16_t> weight;
    bool italic { false };
    bool uppercase { false };
    bool bold { false };
    bool shadow { false };
    bool tabular { false };
    model::Align align { model::Align::Center };
};

// The compositor's access to the text engine: fits texts into boxes for the
// scenes, measures single lines, and lays fitted blocks out for drawing.
// One thread at a time.
class TextLayout {
public:
    // The system fonts and the fourteen built-in slide fonts.
    static TextLayout with_builtin_fonts();
    static TextLayout from_db(layout::FontDatabase database);

    // Fits the text into the box; positive tracking narrows the box the
    // fitter sees so that the spaced-out text still fits when drawn.
    TextItem fit_with(std::string_view text, const Style& style, Rect box, model::VAlign valign, bool prose);

    // Width of the widest line of the text in "Inter", unwrapped.
    float measure_tracked(std::string_view text, float size, float tracking, bool bold);

    layout::Layouter& layouter() { return m_layouter; }

private:
    explicit TextLayout(layout::Layouter layouter);

    layout::Layouter m_layouter;
};

}
