/*
 * Converts the canvas presentation model (presentations, slides, elements and their parts) to and
 * from JSON, and builds new slides and presentations with fresh ids. Constant field tables
 * describe each record's keys and nested shapes. Each read function passes its table to read_fresh
 * or read_record together with a lambda that maps a field index to a member. Cases that carry data
 * use an external tag: a case with no content is written as a bare name string, and a case with
 * content as a single-key object `{name: content}`. One name table serves both reading and
 * writing, so the two stay symmetric.
 */
#include "kelvra/model/canvas.hpp"

#include "record_read.hpp"
#include "kelvra/base/utf8.hpp"

namespace kelvra::model {

namespace {

using json::Field;
using json::RecordShape;
using json::Shape;
using json::Status;
using json::Value;

// Position in each name table is the case index. read_external returns it and the code casts it
// straight to the enum or uses it as the variant index, so entries must stay in the same order as
// ShapeKind::Case, ImageFit, ElementKind's alternatives and CanvasBackground::Case.
constexpr std::string_view fit_names[] = { "contain", "cover" };
constexpr std::string_view shape_names[] = { "rect", "rounded_rect", "ellipse" };
constexpr std::string_view kind_names[] = { "text", "image", "shape" };
constexpr std::string_view background_names[] = { "theme", "color", "image", "video" };

// Field order in every table fixes the index that the read lambdas switch on: index 0 is "x", 1 is
// "y", and so on, with the last field always handled by the default case.
constexpr Field frame_fields[] = { { "x" }, { "y" }, { "w" }, { "h" } };
constexpr RecordShape frame_shape { "struct Frame", frame_fields, 4 };
constexpr Shape frame_record { Shape::Form::Record, &frame_shape };

constexpr Field style_fields[] = { { "family" }, { "size_pt" }, { "weight" }, { "color" },
                                   { "align", true, &json::plain_name_shape },
                                   { "valign", true, &json::plain_name_shape },  { "shadow" } };
constexpr RecordShape style_shape { "struct CanvasTextStyle", style_fields, 7 };
constexpr Shape style_record { Shape::Form::Record, &style_shape };

constexpr Field stroke_fields[] = { { "color" }, { "width" } };
constexpr RecordShape stroke_shape { "struct Stroke", stroke_fields, 2 };
constexpr Shape stroke_record { Shape::Form::Record, &stroke_shape };

constexpr Field rounded_rect_fields[] = { { "radius" } };
constexpr RecordShape rounded_rect_shape { "struct variant ShapeKind::RoundedRect", rounded_rect_fields, 1 };
// Only rounded_rect has a record of content, so the other two entries are null. read(ShapeKind)
// enforces the same split by hand.
constexpr const RecordShape* shape_kind_cases[] = { nullptr, &rounded_rect_shape, nullptr };
constexpr Shape shape_kind_union { Shape::Form::ExternalTag, nullptr, nullptr, shape_names, shape_kind_cases };

constexpr Field text_fields[] = { { "text" }, { "style", true, &style_record }, { "autofit" } };
constexpr RecordShape text_shape { "struct variant ElementKind::Text", text_fields, 3 };

constexpr Field image_fields[] = { { "path" }, { "fit", true, &json::plain_name_shape } };
constexpr RecordShape image_shape { "struct variant ElementKind::Image", image_fields, 2 };

constexpr Field shape_fields[] = { { "shape", true, &shape_kind_union }, { "fill", false },
                                   { "stroke", false, &stroke_record } };
constexpr RecordShape shape_shape { "struct variant ElementKind::Shape", shape_fields, 3 };

constexpr const RecordShape* element_kind_cases[] = { &text_shape, &image_shape, &shape_shape };
constexpr Shape element_kind_union { Shape::Form::ExternalTag, nullptr, nullptr, kind_names, element_kind_cases };

constexpr Field element_fields[] = { { "id" }, { "frame", true, &frame_record }, { "rotation", false },
                                     { "kind", true, &element_kind_union } };
constexpr RecordShape element_shape { "struct Element", element_fields, 4 };
constexpr Shape element_record { Shape::Form::Record, &element_shape };
constexpr Shape element_list { Shape::Form::List, nullptr, &element_record };

// No case shapes are given here, because the payloads (a color or a path string) are read directly
// in read(CanvasBackground).
constexpr Shape background_union { Shape::Form::ExternalTag, nullptr, nullptr, background_names };

constexpr Field slide_fields[] = { { "id" }, { "background", false, &background_union },
                                   { "elements", false, &element_list }, { "notes", false } };
constexpr RecordShape slide_shape { "struct CanvasSlide", slide_fields, 1 };
constexpr Shape slide_record { Shape::Form::Record, &slide_shape };
constexpr Shape slide_list { Shape::Form::List, nullptr, &slide_record };

constexpr Field presentation_fields[] = { { "schema" }, { "id" },           { "title" },
                                          { "slides", false, &slide_list }, { "theme", false }, { "auto_advance", false } };
constexpr RecordShape presentation_shape { "struct Presentation", presentation_fields, 3 };

// Text of the title slide: white, centred both ways, bold 72 pt Inter.
CanvasTextStyle title_style()
{
    return CanvasTextStyle { "Inter", 72, 700, Color { 255, 255, 255, 255 }, Align::Center, VAlign::Center, false };
}

// Indices follow text_fields: 0 is "text", 1 is "style", and anything else is "autofit".
Status read_text_box(const Value& value, ElementKind::Text& out)
{
    return read_fresh(value, text_shape, out, [](ElementKind::Text& text, std::size_t field, const Value& v) {
        switch (field) {
        case 0: return json::read(v, text.text);
        case 1: return read(v, text.style);
        default: return json::read(v, text.autofit);
        }
    });
}

Status read_image(const Value& value, ElementKind::Image& out)
{
    return read_fresh(value, image_shape, out, [](ElementKind::Image& image, std::size_t field, const Value& v) {
        return field == 0 ? json::read(v, image.path) : read(v, image.fit);
    });
}

// Indices follow shape_fields: 0 is the shape kind, 1 is "fill", and the rest is "stroke".
Status read_shape(const Value& value, ElementKind::Shape& out)
{
    return read_fresh(value, shape_shape, out, [](ElementKind::Shape& shape, std::size_t field, const Value& v) {
        switch (field) {
        case 0: return read(v, shape.shape);
        case 1: return json::read(v, shape.fill);
        default: return json::read(v, shape.stroke);
        }
    });
}

// Reads into a local value and only moves it into out.value on success, so a failed read leaves
// the caller's ElementKind unchanged.
template <typename Case>
Status read_case(const Value& content, ElementKind& out, Status (*read_content)(const Value&, Case&))
{
    Case value;
    if (Status status = read_content(content, value); !status)
        return status;
    out.value = std::move(value);
    return {};
}

// Opens the outer tag object and writes the case name as its key, but does not close it. Every
// caller must add a matching end_object after writing the content.
void write_case_key(json::Writer& writer, std::string_view name)
{
    writer.begin_object();
    writer.key(name);
}

}

Element Element::create(Frame frame, ElementKind kind)
{
    // New elements get a freshly generated id and start with rotation 0.
    return Element { CanvasId::generate(), frame, 0, std::move(kind) };
}

std::optional<std::string> Element::text_content() const
{
    // Returns a copy of the text only for text elements. Image and shape elements yield nullopt.
    if (const auto* text = std::get_if<ElementKind::Text>(&kind.value))
        return text->text;
    return std::nullopt;
}

CanvasSlide CanvasSlide::blank()
{
    // Background, elements and notes are value-initialised, so a blank slide has no elements and
    // empty notes.
    return CanvasSlide { CanvasId::generate(), {}, {}, {} };
}

CanvasSlide CanvasSlide::titled(std::string title)
{
    CanvasSlide slide = blank();
    // The band spans x 192 to 1728 and y 378 to 702, which leaves equal margins on both sides of a
    // 1920 by 1080 area, so the title sits centred. The true flag turns on autofit.
    const Frame band { 192, 378, 1536, 324 };
    slide.elements.push_back(
        Element::create(band, ElementKind { ElementKind::Text { std::move(title), title_style(), true } }));
    return slide;
}

CanvasSlide CanvasSlide::duplicated() const
{
    // The copy keeps all content, but the slide and each of its elements get new ids so they never
    // collide with the original's.
    CanvasSlide copy = *this;
    copy.id = CanvasId::generate();
    for (Element& element : copy.elements)
        element.id = CanvasId::generate();
    return copy;
}

std::vector<std::string> CanvasSlide::text_lines() const
{
    std::vector<std::string> lines;
    for (const Element& element : elements) {
        // Non-text elements contribute nothing.
        const auto* box = std::get_if<ElementKind::Text>(&element.kind.value);
        if (!box)
            continue;
        std::string_view rest = box->text;
        // Splits on '\n', trims each piece and drops blank ones. For example, "  Hi \n\n Bye"
        // yields "Hi" and "Bye".
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view line = base::trim_white_space(rest.substr(0, end));
            if (!line.empty())
                lines.emplace_back(line);
            // When no newline remains, substr(0, npos) above has already taken the whole rest, so
            // rest becomes empty and the loop ends.
            rest = end == std::string_view::npos ? std::string_view {} : rest.substr(end + 1);
        }
    }
    return lines;
}

Presentation Presentation::create(std::string title)
{
    Presentation presentation;
    presentation.id = ItemId::generate();
    presentation.title = std::move(title);
    // Every new presentation starts with one title slide whose text is empty, not the presentation
    // title.
    presentation.slides.push_back(CanvasSlide::titled(""));
    return presentation;
}

Status read(const Value& value, Frame& out)
{
    return read_fresh(value, frame_shape, out, [](Frame& frame, std::size_t field, const Value& v) {
        // Maps the field index 0 to 3 onto x, y, w and h in frame_fields order. The index must
        // stay within that range for the array lookup.
        float* const coordinates[] = { &frame.x, &frame.y, &frame.w, &frame.h };
        return json::read(v, *coordinates[field]);
    });
}

Status read(const Value& value, CanvasTextStyle& out)
{
    return read_fresh(value, style_shape, out, [](CanvasTextStyle& style, std::size_t field, const Value& v) {
        switch (field) {
        case 0: return json::read(v, style.family);
        case 1: return json::read(v, style.size_pt);
        case 2: return json::read(v, style.weight);
        case 3: return read(v, style.color);
        case 4: return read(v, style.align);
        case 5: return read(v, style.valign);
        default: return json::read(v, style.shadow);
        }
    });
}

Status read(const Value& value, ImageFit& out)
{
    return read_enum(value, out, fit_names, "enum ImageFit");
}

Status read(const Value& value, ShapeKind& out)
{
    const auto tag = json::read_external(value, shape_names, "enum ShapeKind");
    if (!tag)
        return std::unexpected(tag.error());
    // Radius starts at 0, and only the rounded_rect branch below overwrites it. The cast relies on
    // shape_names following the order of ShapeKind::Case.
    ShapeKind shape { static_cast<ShapeKind::Case>(tag->index), 0 };
    if (shape.kind != ShapeKind::Case::RoundedRect) {
        // Rect and ellipse must not carry content.
        if (Status status = expect_unit_content(tag->value); !status)
            return status;
    } else if (!tag->value) {
        // A rounded_rect given as a bare string lacks its radius, so it is rejected.
        return std::unexpected(bare_name_of_case_with_content(value, "struct variant"));
    } else {
        const Status status = json::read_record(*tag->value, rounded_rect_shape,
                                                [&](std::size_t, const Value& v) { return json::read(v, shape.radius); });
        if (!status)
            return status;
    }
    // out is only assigned once all checks pass.
    out = shape;
    return {};
}

Status read(const Value& value, Stroke& out)
{
    return read_fresh(value, stroke_shape, out, [](Stroke& stroke, std::size_t field, const Value& v) {
        return field == 0 ? read(v, stroke.color) : json::read(v, stroke.width);
    });
}

Status read(const Value& value, ElementKind& out)
{
    const auto tag = json::read_external(value, kind_names, "enum ElementKind");
    if (!tag)
        return std::unexpected(tag.error());
    // All three element kinds carry content, so a bare name string is always an error here.
    if (!tag->value)
        return std::unexpected(bare_name_of_case_with_content(value, "struct variant"));
    switch (tag->index) {
    case 0: return read_case(*tag->value, out, read_text_box);
    case 1: return read_case(*tag->value, out, read_image);
    // Index 2 (shape) falls to the default case. read_external only returns indices of kind_names.
    default: return read_case(*tag->value, out, read_shape);
    }
}

Status read(const Value& value, Element& out)
{
    return read_fresh(value, element_shape, out, [](Element& element, std::size_t field, const Value& v) {
        switch (field) {
        case 0: return read(v, element.id);
        case 1: return read(v, element.frame);
        case 2: return json::read(v, element.rotation);
        default: return read(v, element.kind);
        }
    });
}

Status read(const Value& value, CanvasBackground& out)
{
    const auto tag = json::read_external(value, background_names, "enum CanvasBackground");
    if (!tag)
        return std::unexpected(tag.error());
    CanvasBackground background;
    background.kind = static_cast<CanvasBackground::Case>(tag->index);
    // Theme is the only background without a payload. Color reads a Color, and both image and
    // video read their payload as a path string.
    if (background.kind == CanvasBackground::Case::Theme) {
        if (Status status = expect_unit_content(tag->value); !status)
            return status;
    } else if (!tag->value) {
        return std::unexpected(bare_name_of_case_with_content(value, "newtype variant"));
    } else {
        const Status status = background.kind == CanvasBackground::Case::Color
            ? read(*tag->value, background.color)
            : json::read(*tag->value, background.path);
        if (!status)
            return status;
    }
    out = std::move(background);
    return {};
}

Status read(const Value& value, CanvasSlide& out)
{
    return read_fresh(value, slide_shape, out, [](CanvasSlide& slide, std::size_t field, const Value& v) {
        switch (field) {
        case 0: return read(v, slide.id);
        case 1: return read(v, slide.background);
        case 2: return json::read(v, slide.elements);
        default: return json::read(v, slide.notes);
        }
    });
}

// Exposes the Presentation record table to callers outside this file.
json::RecordShape shape_of(std::type_identity<Presentation>)
{
    return presentation_shape;
}

Status read(const Value& value, Presentation& out)
{
    return read_fresh(value, presentation_shape, out, [](Presentation& presentation, std::size_t field, const Value& v) {
        switch (field) {
        // The stored schema is read back as given. write(Presentation) always emits current_schema
        // instead of this member.
        case 0: return json::read(v, presentation.schema);
        case 1: return read(v, presentation.id);
        case 2: return json::read(v, presentation.title);
        case 3: return json::read(v, presentation.slides);
        case 4: return json::read(v, presentation.theme);
        default: return json::read(v, presentation.auto_advance);
        }
    });
}

void write(json::Writer& writer, const Frame& frame)
{
    writer.begin_object();
    writer.key("x");
    writer.float_number(frame.x);
    writer.key("y");
    writer.float_number(frame.y);
    writer.key("w");
    writer.float_number(frame.w);
    writer.key("h");
    writer.float_number(frame.h);
    writer.end_object();
}

void write(json::Writer& writer, const CanvasTextStyle& style)
{
    writer.begin_object();
    writer.key("family");
    writer.string(style.family);
    writer.key("size_pt");
    writer.float_number(style.size_pt);
    writer.key("weight");
    writer.unsigned_number(style.weight);
    writer.key("color");
    write(writer, style.color);
    writer.key("align");
    write(writer, style.align);
    writer.key("valign");
    write(writer, style.valign);
    writer.key("shadow");
    writer.boolean(style.shadow);
    writer.end_object();
}

void write(json::Writer& writer, ImageFit fit)
{
    // Indexes fit_names by enum value, matching the names read_enum accepts, so a written fit
    // reads back as the same value.
    writer.string(fit_names[static_cast<std::size_t>(fit)]);
}

void write(json::Writer& writer, const ShapeKind& shape)
{
    const std::string_view name = shape_names[static_cast<std::size_t>(shape.kind)];
    // Non-rounded shapes serialise as the bare name, such as "rect". A rounded rectangle with
    // radius 8 becomes {"rounded_rect":{"radius":8}}.
    if (shape.kind != ShapeKind::Case::RoundedRect) {
        writer.string(name);
        return;
    }
    write_case_key(writer, name);
    writer.begin_object();
    writer.key("radius");
    writer.float_number(shape.radius);
    writer.end_object();
    // Closes the object opened by write_case_key.
    writer.end_object();
}

void write(json::Writer& writer, const Stroke& stroke)
{
    writer.begin_object();
    writer.key("color");
    write(writer, stroke.color);
    writer.key("width");
    writer.float_number(stroke.width);
    writer.end_object();
}

void write(json::Writer& writer, const ElementKind& kind)
{
    // The variant index picks the tag name, so kind_names must follow the order of ElementKind's
    // alternatives. A text element becomes {"text":{"text":…,"style":…,"autofit":…}}.
    write_case_key(writer, kind_names[kind.value.index()]);
    writer.begin_object();
    if (const auto* text = std::get_if<ElementKind::Text>(&kind.value)) {
        writer.key("text");
        writer.string(text->text);
        writer.key("style");
        write(writer, text->style);
        writer.key("autofit");
        writer.boolean(text->autofit);
    } else if (const auto* image = std::get_if<ElementKind::Image>(&kind.value)) {
        writer.key("path");
        writer.string(image->path);
        writer.key("fit");
        write(writer, image->fit);
    } else if (const auto* shape = std::get_if<ElementKind::Shape>(&kind.value)) {
        writer.key("shape");
        write(writer, shape->shape);
        writer.key("fill");
        write(writer, shape->fill);
        writer.key("stroke");
        write(writer, shape->stroke);
    }
    // The first end_object closes the field object and the second closes the tag object from
    // write_case_key.
    writer.end_object();
    writer.end_object();
}

void write(json::Writer& writer, const Element& element)
{
    writer.begin_object();
    writer.key("id");
    write(writer, element.id);
    writer.key("frame");
    write(writer, element.frame);
    writer.key("rotation");
    writer.float_number(element.rotation);
    writer.key("kind");
    write(writer, element.kind);
    writer.end_object();
}

void write(json::Writer& writer, const CanvasBackground& background)
{
    const std::string_view name = background_names[static_cast<std::size_t>(background.kind)];
    // Theme is written as the plain string "theme". Other cases wrap their payload, for example
    // {"color":…} or {"image":"path"}.
    if (background.kind == CanvasBackground::Case::Theme) {
        writer.string(name);
        return;
    }
    write_case_key(writer, name);
    if (background.kind == CanvasBackground::Case::Color)
        write(writer, background.color);
    else
        writer.string(background.path);
    writer.end_object();
}

void write(json::Writer& writer, const CanvasSlide& slide)
{
    writer.begin_object();
    writer.key("id");
    write(writer, slide.id);
    writer.key("background");
    write(writer, slide.background);
    writer.key("elements");
    json::write(writer, slide.elements);
    writer.key("notes");
    writer.string(slide.notes);
    writer.end_object();
}

void write(json::Writer& writer, const Presentation& presentation)
{
    writer.begin_object();
    writer.key("schema");
    // Output is always stamped with the current schema number, whatever value was read in.
    writer.unsigned_number(current_schema);
    writer.key("id");
    write(writer, presentation.id);
    writer.key("title");
    writer.string(presentation.title);
    writer.key("slides");
    json::write(writer, presentation.slides);
    writer.key("theme");
    json::write(writer, presentation.theme);
    // auto_advance is optional, so its key is omitted entirely when it is unset rather than
    // written as null.
    if (presentation.auto_advance) {
        writer.key("auto_advance");
        writer.unsigned_number(*presentation.auto_advance);
    }
    writer.end_object();
}

}
