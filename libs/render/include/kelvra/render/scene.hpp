#pragma once

// A composed picture as plain drawing items on the 1920 x 1080 design canvas
// (origin top left, y down). Scenes are built from the output state, compared
// to skip unchanged rebuilds, and drawn at any output size.

#include "kelvra/model/align.hpp"
#include "kelvra/model/color.hpp"
#include "kelvra/model/ids.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::render {

using Color = model::Color;

// Which output a scene is for.
enum class Surface { Audience = 0, Stage = 1 };

struct Rect {
    float x { 0 };
    float y { 0 };
    float w { 0 };
    float h { 0 };

    bool operator==(const Rect&) const = default;
};

struct Bg {
    enum class Case { Black, Color, Image, Video };
    Case kind { Case::Black };
    Color color { 0, 0, 0, 255 }; // Color, and the colour under a Video
    std::filesystem::path path;   // Image and Video
    bool looping { false };       // Video

    static Bg black() { return {}; }
    static Bg solid(Color c) { return { Case::Color, c, {}, false }; }
    static Bg image(std::filesystem::path p) { return { Case::Image, { 0, 0, 0, 255 }, std::move(p), false }; }
    static Bg video(std::filesystem::path p, Color c, bool loop) { return { Case::Video, c, std::move(p), loop }; }

    // Same case and equal data of that case.
    friend bool operator==(const Bg& a, const Bg& b);
};

struct RectItem {
    Rect rect;
    Color color;
    float radius { 0 };

    bool operator==(const RectItem&) const = default;
};

struct ShapeItem {
    Rect rect;
    float radius { 0 };
    Color fill { 0, 0, 0, 0 };
    Color stroke { 0, 0, 0, 0 };
    float stroke_width { 0 };
    bool ellipse { false };

    bool operator==(const ShapeItem&) const = default;
};

struct ImageItem {
    std::filesystem::path path;
    Rect rect;
    bool full_screen { false }; // fitted to the whole output, not to `rect`
    bool cover { false };       // fills and crops; otherwise fitted whole

    bool operator==(const ImageItem&) const = default;
};

// Where a text came from: the slide's text or a canvas element.
struct TextTag {
    enum class Case { Slide, Element };
    Case kind { Case::Slide };
    model::CanvasId element;

    bool operator==(const TextTag&) const = default;
};

struct TextItem {
    std::vector<std::string> lines; // already broken by the fitter
    std::string family;
    Rect rect;
    float size { 0 };
    float line_height { 0 }; // a multiple of `size`
    Color color;
    float tracking { 0 };    // ems
    std::optional<std::uint16_t> weight;
    bool italic { false };
    bool uppercase { false };
    bool bold { false };
    bool shadow { false };
    bool tabular { false };
    model::Align align { model::Align::Center };
    model::VAlign valign { model::VAlign::Top };
    std::optional<TextTag> tag;

    // size x line height x number of lines.
    float height() const { return size * line_height * static_cast<float>(lines.size()); }

    bool operator==(const TextItem&) const = default;
};

// Drawn in this order: rectangles, shapes, pictures, text.
struct Layer {
    std::vector<RectItem> rects;
    std::vector<ShapeItem> shapes;
    std::vector<ImageItem> images;
    std::vector<TextItem> texts;

    bool empty() const { return rects.empty() && shapes.empty() && images.empty() && texts.empty(); }

    bool operator==(const Layer&) const = default;
};

struct SceneSpec {
    std::vector<Layer> layers;
    Bg bg;

    bool operator==(const SceneSpec&) const = default;
};

// Every picture path of the scene: the background image first, then the
// layers' pictures in order.
std::vector<std::filesystem::path> scene_pictures(const SceneSpec& spec);

}
