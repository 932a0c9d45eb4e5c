#pragma once

// Presentations: slide sets designed in the program, each slide a 1920 x 1080
// canvas of text boxes, pictures and shapes over a background.

#include "kelvra/model/align.hpp"
#include "kelvra/model/color.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/schema.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace kelvra::model {

// A box in slide space: top-left corner, width and height. Nothing clamps
// it to the slide.
struct Frame {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    friend bool operator==(const Frame&, const Frame&) = default;
};

struct CanvasTextStyle {
    std::string family;
    float size_pt = 0;
    std::uint16_t weight = 400;
    Color color;
    Align align = Align::Left;
    VAlign valign = VAlign::Top;
    bool shadow = false;

    friend bool operator==(const CanvasTextStyle&, const CanvasTextStyle&) = default;
};

enum class ImageFit { Contain, Cover };

struct ShapeKind {
    enum class Case { Rect, RoundedRect, Ellipse };
    Case kind = Case::Rect;
    float radius = 0; // RoundedRect only

    friend bool operator==(const ShapeKind&, const ShapeKind&) = default;
};

struct Stroke {
    Color color;
    float width = 0;

    friend bool operator==(const Stroke&, const Stroke&) = default;
};

// The contents of the three kinds of element (ElementKind::Text, ::Image and
// ::Shape).
struct CanvasText {
    std::string text; // lines separated by line feeds
    CanvasTextStyle style;
    bool autofit = false; // may be drawn smaller than style.size_pt to fit

    friend bool operator==(const CanvasText&, const CanvasText&) = default;
};

struct CanvasImage {
    std::string path;
    ImageFit fit = ImageFit::Contain;

    friend bool operator==(const CanvasImage&, const CanvasImage&) = default;
};

struct CanvasShape {
    ShapeKind shape;
    std::optional<Color> fill;     // inside not painted without it
    std::optional<Stroke> stroke;  // no outline without it

    friend bool operator==(const CanvasShape&, const CanvasShape&) = default;
};

struct ElementKind {
    using Text = CanvasText;
    using Image = CanvasImage;
    using Shape = CanvasShape;

    std::variant<Text, Image, Shape> value;

    friend bool operator==(const ElementKind&, const ElementKind&) = default;
};

struct Element {
    CanvasId id;
    Frame frame;
    float rotation = 0;
    ElementKind kind;

    // A fresh id, rotation 0.
    static Element create(Frame frame, ElementKind kind);

    // The text of a text box; nothing for pictures and shapes.
    std::optional<std::string> text_content() const;

    friend bool operator==(const Element&, const Element&) = default;
};

struct CanvasBackground {
    enum class Case { Theme, Color, Image, Video };
    Case kind = Case::Theme;
    Color color;        // Color
    std::string path;   // Image and Video

    friend bool operator==(const CanvasBackground&, const CanvasBackground&) = default;
};

struct CanvasSlide {
    CanvasId id;
    CanvasBackground background;
    std::vector<Element> elements; // in stacking order, the last on top
    std::string notes;              // for the stage screen

    // The default slide: a fresh id, the theme's background, nothing on it.
    static CanvasSlide blank();
    // A fresh slide with one centred, auto-fitted title box holding `title`.
    static CanvasSlide titled(std::string title);

    // A copy with a fresh id for the slide and for each element.
    CanvasSlide duplicated() const;

    // The non-blank lines of the slide's text boxes, trimmed, in order.
    std::vector<std::string> text_lines() const;

    friend bool operator==(const CanvasSlide&, const CanvasSlide&) = default;
};

struct Presentation {
    std::uint32_t schema = current_schema;
    ItemId id;
    std::string title;
    std::vector<CanvasSlide> slides;
    std::optional<ItemId> theme;
    std::optional<std::uint16_t> auto_advance; // seconds between slides once live

    // Schema 3, a fresh id and one empty title slide.
    static Presentation create(std::string title);

    friend bool operator==(const Presentation&, const Presentation&) = default;
};

json::Status read(const json::Value& value, Frame& out);
json::Status read(const json::Value& value, CanvasTextStyle& out);
json::Status read(const json::Value& value, ImageFit& out);
json::Status read(const json::Value& value, ShapeKind& out);
json::Status read(const json::Value& value, Stroke& out);
json::Status read(const json::Value& value, ElementKind& out);
json::Status read(const json::Value& value, Element& out);
json::Status read(const json::Value& value, CanvasBackground& out);
json::Status read(const json::Value& value, CanvasSlide& out);
json::Status read(const json::Value& value, Presentation& out);
// The fields of its file's top level; the store builds no others.
json::RecordShape shape_of(std::type_identity<Presentation>);

void write(json::Writer& writer, const Frame& frame);
void write(json::Writer& writer, const CanvasTextStyle& style);
void write(json::Writer& writer, ImageFit fit);
void write(json::Writer& writer, const ShapeKind& shape);
void write(json::Writer& writer, const Stroke& stroke);
void write(json::Writer& writer, const ElementKind& kind);
void write(json::Writer& writer, const Element& element);
void write(json::Writer& writer, const CanvasBackground& background);
void write(json::Writer& writer, const CanvasSlide& slide);
// Always writes "schema" 3, whatever the presentation was read with.
void write(json::Writer& writer, const Presentation& presentation);

}
