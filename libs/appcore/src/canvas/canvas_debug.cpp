// The debug text form of canvas edits, in the style of the program's other
// diagnostics: "Name(field)" for unnamed fields, "Name { a: 1, b: 2 }" for
// named ones, texts quoted, floats always with a decimal point.

#include "kelvra/appcore/canvas/canvas_edit.hpp"
#include "kelvra/base/debug_text.hpp"

#include <fmt/format.h>

#include <cmath>

namespace kelvra::appcore::canvas_edit {

namespace {

// fmt gives the shortest form that reads back exactly. ".0" is added only when there is neither
// '.' nor 'e', so 2 becomes "2.0" while 0.5 and 1e+20 stay as they are. NaN and infinities are
// spelled out before formatting.
std::string number(float value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    auto text = fmt::format("{}", value);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

std::string debug(const CanvasId& id)
{
    return model::debug_string(id);
}

// Gives "[a, b]" with ", " between items, and "[]" for an empty list.
std::string debug(const Ids& ids)
{
    std::string out = "[";
    for (std::size_t i = 0; i < ids.size(); ++i)
        out += (i > 0 ? ", " : "") + debug(ids[i]);
    return out + "]";
}

// The channels go straight to fmt, not through number(), so they get no ".0".
std::string debug(const model::Color& c)
{
    return fmt::format("Color {{ r: {}, g: {}, b: {}, a: {} }}", c.r, c.g, c.b, c.a);
}

std::string debug(const model::Frame& f)
{
    return fmt::format(
        "Frame {{ x: {}, y: {}, w: {}, h: {} }}", number(f.x), number(f.y), number(f.w), number(f.h));
}

std::string debug(const model::Stroke& s)
{
    return fmt::format("Stroke {{ color: {}, width: {} }}", debug(s.color), number(s.width));
}

// Depends on the debug overloads declared above it for the contained type.
template <typename T> std::string debug(const std::optional<T>& value)
{
    return value ? "Some(" + debug(*value) + ")" : "None";
}

// Only RoundedRect shows its radius. A kind value outside the three cases falls back to "Rect".
std::string debug(const model::ShapeKind& shape)
{
    switch (shape.kind) {
    case model::ShapeKind::Case::Rect:
        return "Rect";
    case model::ShapeKind::Case::RoundedRect:
        return "RoundedRect { radius: " + number(shape.radius) + " }";
    case model::ShapeKind::Case::Ellipse:
        return "Ellipse";
    }
    return "Rect";
}

std::string debug(model::ImageFit fit)
{
    // Any fit other than Cover prints as "Contain".
    return fit == model::ImageFit::Cover ? "Cover" : "Contain";
}

std::string debug(const model::CanvasTextStyle& s)
{
    // align and valign print as their underlying integers, not names. Only family is quoted.
    return fmt::format("CanvasTextStyle {{ family: {}, size_pt: {}, weight: {}, color: {}, "
                       "align: {}, valign: {}, shadow: {} }}",
        base::debug_quoted(s.family), number(s.size_pt), s.weight, debug(s.color), static_cast<int>(s.align),
        static_cast<int>(s.valign), s.shadow);
}

std::string debug(const model::CanvasBackground& b)
{
    // A colour background nests the full colour form: "Color(Color { r: ..., ... })". A kind value
    // outside the four cases prints as "Theme".
    switch (b.kind) {
    case model::CanvasBackground::Case::Theme:
        return "Theme";
    case model::CanvasBackground::Case::Color:
        return "Color(" + debug(b.color) + ")";
    case model::CanvasBackground::Case::Image:
        return "Image(" + base::debug_quoted(b.path) + ")";
    case model::CanvasBackground::Case::Video:
        return "Video(" + base::debug_quoted(b.path) + ")";
    }
    return "Theme";
}

std::string debug(const model::ElementKind& kind)
{
    if (const auto* text = std::get_if<model::CanvasText>(&kind.value))
        return fmt::format("Text {{ text: {}, style: {}, autofit: {} }}", base::debug_quoted(text->text),
            debug(text->style), text->autofit);
    if (const auto* image = std::get_if<model::CanvasImage>(&kind.value))
        return fmt::format("Image {{ path: {}, fit: {} }}", base::debug_quoted(image->path), debug(image->fit));
    // Text and image are tried first. Anything else is taken as a shape through std::get, which
    // throws bad_variant_access if the variant holds another alternative.
    const auto& shape = std::get<model::CanvasShape>(kind.value);
    return fmt::format("Shape {{ shape: {}, fill: {}, stroke: {} }}", debug(shape.shape), debug(shape.fill),
        debug(shape.stroke));
}

std::string debug(const model::Element& e)
{
    return fmt::format("Element {{ id: {}, frame: {}, rotation: {}, kind: {} }}", debug(e.id), debug(e.frame),
        number(e.rotation), debug(e.kind));
}

// Each pair prints as a tuple: "(id, Frame { ... })".
std::string debug(const std::vector<std::pair<CanvasId, model::Frame>>& frames)
{
    std::string out = "[";
    for (std::size_t i = 0; i < frames.size(); ++i)
        out += (i > 0 ? ", " : "") + fmt::format("({}, {})", debug(frames[i].first), debug(frames[i].second));
    return out + "]";
}

// rest is pasted in verbatim before the closing brace, so callers begin it with ", ".
std::string slide_and_ids(std::string_view name, std::size_t slide, const Ids& ids, std::string rest = {})
{
    return fmt::format("{} {{ slide: {}, ids: {}{} }}", name, slide, debug(ids), rest);
}

}

std::string debug_string(const CanvasEdit& edit)
{
    // The if constexpr chain picks a format for each alternative at compile time. Any type not
    // matched earlier, not only SendToBack, ends in the final branch and prints as "SendToBack".
    return std::visit(
        [](const auto& e) -> std::string {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, SetTitle>)
                return "SetTitle(" + base::debug_quoted(e.title) + ")";
            else if constexpr (std::is_same_v<T, AddSlide>)
                return fmt::format("AddSlide {{ after: {} }}", e.after);
            else if constexpr (std::is_same_v<T, DuplicateSlide>)
                return fmt::format("DuplicateSlide({})", e.slide);
            else if constexpr (std::is_same_v<T, DeleteSlide>)
                return fmt::format("DeleteSlide({})", e.slide);
            else if constexpr (std::is_same_v<T, MoveSlide>)
                return fmt::format("MoveSlide {{ from: {}, to: {} }}", e.from, e.to);
            else if constexpr (std::is_same_v<T, SetBackground>)
                return fmt::format(
                    "SetBackground {{ slide: {}, background: {} }}", e.slide, debug(e.background));
            else if constexpr (std::is_same_v<T, SetNotes>)
                return fmt::format("SetNotes {{ slide: {}, notes: {} }}", e.slide, base::debug_quoted(e.notes));
            else if constexpr (std::is_same_v<T, Insert>)
                return fmt::format("Insert {{ slide: {}, element: {} }}", e.slide, debug(e.element));
            else if constexpr (std::is_same_v<T, Delete>)
                return slide_and_ids("Delete", e.slide, e.ids);
            else if constexpr (std::is_same_v<T, Duplicate>)
                return slide_and_ids("Duplicate", e.slide, e.ids);
            else if constexpr (std::is_same_v<T, SetFrames>)
                return fmt::format("SetFrames {{ slide: {}, frames: {} }}", e.slide, debug(e.frames));
            else if constexpr (std::is_same_v<T, Nudge>)
                return slide_and_ids(
                    "Nudge", e.slide, e.ids, fmt::format(", dx: {}, dy: {}", number(e.dx), number(e.dy)));
            else if constexpr (std::is_same_v<T, SetText>)
                return fmt::format(
                    "SetText {{ slide: {}, id: {}, text: {} }}", e.slide, debug(e.id), base::debug_quoted(e.text));
            else if constexpr (std::is_same_v<T, SetTextStyle>)
                return slide_and_ids("SetTextStyle", e.slide, e.ids, ", style: " + debug(e.style));
            else if constexpr (std::is_same_v<T, SetAutofit>)
                return slide_and_ids("SetAutofit", e.slide, e.ids, fmt::format(", on: {}", e.on));
            else if constexpr (std::is_same_v<T, SetFill>)
                return slide_and_ids("SetFill", e.slide, e.ids, ", fill: " + debug(e.fill));
            else if constexpr (std::is_same_v<T, SetStroke>)
                return slide_and_ids("SetStroke", e.slide, e.ids, ", stroke: " + debug(e.stroke));
            else if constexpr (std::is_same_v<T, SetShape>)
                return slide_and_ids("SetShape", e.slide, e.ids, ", shape: " + debug(e.shape));
            else if constexpr (std::is_same_v<T, SetImageFit>)
                return slide_and_ids("SetImageFit", e.slide, e.ids, ", fit: " + debug(e.fit));
            else if constexpr (std::is_same_v<T, BringToFront>)
                return slide_and_ids("BringToFront", e.slide, e.ids);
            else
                return slide_and_ids("SendToBack", e.slide, e.ids);
        },
        edit);
}

// Public entry point for id lists, sharing the same "[a, b]" form used inside edits.
std::string debug_string(const Ids& ids)
{
    return debug(ids);
}

}
