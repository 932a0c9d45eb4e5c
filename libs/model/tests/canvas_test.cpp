/*
 * Exercises the canvas presentation model: reading and writing Presentation, CanvasSlide, Element
 * and their parts as JSON in object and array forms, the defaults given to left-out keys, the
 * readers' exact error messages with line and column, and the factory helpers create, titled,
 * blank and duplicated. Inputs are built from one shared id string and the record_testing helpers,
 * and written text is compared exactly, so any change to key order, float formatting or which keys
 * are left out shows up here.
 */
#include "kelvra/model/canvas.hpp"

#include "record_testing.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace kelvra::model {
namespace {

using record_testing::compact;
using record_testing::error_of;
using record_testing::fixture;
using record_testing::read_ok;

// Kept with its quotes so it can be spliced straight into JSON text.
constexpr std::string_view some_id = R"("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001")";

// Wraps the shared id in an object; rest supplies any further members, each led by its own comma,
// or is empty for an object holding only the id.
std::string with_id(std::string_view rest)
{
    return "{\"id\": " + std::string(some_id) + rest.data() + "}";
}

// Reading then writing must reproduce the fixture exactly, so the pretty writer's indentation, key
// order and number formatting are all pinned by that file.
TEST(Presentation, FileWithEveryKindOfContentReadsAndWritesBackByteForByte)
{
    const std::string text = fixture("presentation_full.json");
    const auto presentation = json::read_text<Presentation>(text);
    ASSERT_TRUE(presentation) << presentation.error().text();
    EXPECT_EQ(*json::write_text(*presentation), text);

    // Spot checks after the round trip show the fields really were read and were not just passed
    // through as text.
    ASSERT_EQ(presentation->slides.size(), 4u);
    EXPECT_EQ(presentation->auto_advance, 8);
    ASSERT_TRUE(presentation->theme);
    EXPECT_EQ(to_string(*presentation->theme), "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1002");

    const CanvasSlide& first = presentation->slides[0];
    EXPECT_EQ(first.background.kind, CanvasBackground::Case::Theme);
    EXPECT_EQ(first.elements[0].text_content(), "Velkommen\nWelcome");
    // A negative x, a fractional y and a zero height all survive reading unchanged.
    EXPECT_EQ(first.elements[1].frame, (Frame { -10.5f, 0.1f, 640, 0 }));
    EXPECT_EQ(first.elements[1].rotation, 15.25f);
    EXPECT_EQ(std::get<ElementKind::Image>(first.elements[1].kind.value).fit, ImageFit::Cover);

    const CanvasSlide& second = presentation->slides[1];
    EXPECT_EQ(second.background.color, (Color { 10, 12, 22, 255 }));
    const auto& rounded = std::get<ElementKind::Shape>(second.elements[0].kind.value);
    EXPECT_EQ(rounded.shape, (ShapeKind { ShapeKind::Case::RoundedRect, 12 }));
    EXPECT_EQ(rounded.fill, (Color { 0, 128, 255, 160 }));
    EXPECT_EQ(rounded.stroke, (Stroke { Color { 0, 0, 0, 255 }, 2.5f }));
    // The fourth slide's background carries a path, from which its video case is inferred.
    EXPECT_EQ(presentation->slides[3].background.path, "kelvra/loops/waves.mp4");
}

// A lone slide writes in compact layout with defaults filled in: background as the bare name
// theme, rotation as 0.0, notes as an empty string.
TEST(Presentation, ASlideAloneWritesCompactly)
{
    CanvasSlide slide = read_ok<CanvasSlide>(with_id(""));
    // The frame is given in array form here but is written back as an object with x, y, w and h,
    // and integers come out as floats with .0.
    slide.elements.push_back(read_ok<Element>(
        R"({"id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d3001", "frame": [1, 2, 3, 4],
            "kind": {"image": {"path": "a.png", "fit": "contain"}}})"));
    EXPECT_EQ(compact(slide),
              R"({"id":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001","background":"theme","elements":[)"
              R"({"id":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d3001","frame":{"x":1.0,"y":2.0,"w":3.0,"h":4.0},)"
              R"("rotation":0.0,"kind":{"image":{"path":"a.png","fit":"contain"}}}],"notes":""})");
}

// create gives schema 3, no theme and no auto_advance, plus one slide holding a single empty,
// autofitting, bold title box.
TEST(Presentation, NewPresentationsAndSlidesHaveTheTitleBoxAndFreshIds)
{
    const Presentation presentation = Presentation::create("Morning");
    EXPECT_EQ(presentation.schema, 3u);
    EXPECT_EQ(presentation.title, "Morning");
    EXPECT_FALSE(presentation.theme);
    EXPECT_FALSE(presentation.auto_advance);
    ASSERT_EQ(presentation.slides.size(), 1u);

    const CanvasSlide& slide = presentation.slides[0];
    EXPECT_EQ(slide.background.kind, CanvasBackground::Case::Theme);
    EXPECT_EQ(slide.notes, "");
    ASSERT_EQ(slide.elements.size(), 1u);
    const Element& title = slide.elements[0];
    // The margins are symmetric within a 1920 by 1080 area: 192 + 1536 + 192 = 1920 and 378 + 324
    // + 378 = 1080.
    EXPECT_EQ(title.frame, (Frame { 192, 378, 1536, 324 }));
    EXPECT_EQ(title.rotation, 0.0f);
    const auto& box = std::get<ElementKind::Text>(title.kind.value);
    EXPECT_EQ(box.text, "");
    EXPECT_TRUE(box.autofit);
    // Fields in order are family, size, weight, colour, align, valign and shadow, so the title is
    // 72 point at weight 700, centred both ways, with no shadow.
    EXPECT_EQ(box.style,
              (CanvasTextStyle { "Inter", 72, 700, Color { 255, 255, 255, 255 }, Align::Center, VAlign::Center, false }));

    const CanvasSlide named = CanvasSlide::titled("Welcome");
    EXPECT_EQ(named.elements.at(0).text_content(), "Welcome");
    // titled fills in only the text; its style is the same one create uses.
    EXPECT_EQ(std::get<ElementKind::Text>(named.elements[0].kind.value).style, box.style);

    const CanvasSlide blank = CanvasSlide::blank();
    EXPECT_TRUE(blank.elements.empty());
    EXPECT_EQ(blank.background.kind, CanvasBackground::Case::Theme);

    const Presentation other = Presentation::create("Morning");
    // Two presentations, their slides and title boxes, and one titled and one blank slide give
    // eight ids; a set of size eight proves every call drew a fresh one.
    std::set<std::string> ids { to_string(presentation.id), to_string(other.id), to_string(slide.id),
                                to_string(other.slides[0].id), to_string(title.id),
                                to_string(other.slides[0].elements[0].id), to_string(named.id),
                                to_string(blank.id) };
    EXPECT_EQ(ids.size(), 8u);
}

// duplicated copies background, notes and every element's frame, rotation and kind, but gives the
// slide and each element a new id.
TEST(Presentation, DuplicatedSlideCopiesEverythingButTheIds)
{
    CanvasSlide slide = CanvasSlide::titled("One");
    slide.background = CanvasBackground { CanvasBackground::Case::Image, {}, "a.jpg" };
    slide.notes = "note";
    slide.elements.push_back(Element::create(Frame { 1, 2, 3, 4 }, ElementKind { ElementKind::Image { "b.png" } }));
    slide.elements.push_back(Element::create(
        Frame { 5, 6, 7, 8 }, ElementKind { ElementKind::Shape { { ShapeKind::Case::Ellipse, 0 }, Color {}, {} } }));
    // A non-zero rotation on the third element shows rotation is copied and not reset.
    slide.elements[2].rotation = 30;
    // A snapshot taken before duplicating proves the source slide is left untouched.
    const CanvasSlide before = slide;

    const CanvasSlide copy = slide.duplicated();
    EXPECT_EQ(slide, before);
    // The copy differs from the source only because of its new ids, so slide equality must compare
    // ids.
    EXPECT_NE(copy, slide);
    EXPECT_NE(copy.id, slide.id);
    EXPECT_EQ(copy.background, slide.background);
    EXPECT_EQ(copy.notes, slide.notes);
    ASSERT_EQ(copy.elements.size(), 3u);
    // Two slide ids plus three element ids from each side make eight, and all eight must be
    // distinct.
    std::set<std::string> ids { to_string(copy.id), to_string(slide.id) };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(copy.elements[i].frame, slide.elements[i].frame);
        EXPECT_EQ(copy.elements[i].rotation, slide.elements[i].rotation);
        EXPECT_EQ(copy.elements[i].kind, slide.elements[i].kind);
        ids.insert(to_string(copy.elements[i].id));
        ids.insert(to_string(slide.elements[i].id));
    }
    EXPECT_EQ(ids.size(), 8u);
}

// text_lines takes every text element in order, splits on newline, trims each line and drops those
// left empty.
TEST(Presentation, TextLinesAreTheTrimmedNonBlankLinesOfTheTextBoxes)
{
    const auto text_box = [](std::string text) {
        return Element::create({}, ElementKind { ElementKind::Text { std::move(text), {}, false } });
    };
    CanvasSlide slide = CanvasSlide::blank();
    // In "  Hello \r\nWorld\n\n" the carriage return before the newline is trimmed as white space,
    // and the trailing empty lines are dropped.
    slide.elements.push_back(text_box("  Hello \r\nWorld\n\n"));
    // Non-text elements add no lines.
    slide.elements.push_back(Element::create({}, ElementKind { ElementKind::Image { "x.png" } }));
    // A box of only tab and space yields nothing at all.
    slide.elements.push_back(text_box("\t "));
    // The multi-byte sequences around Amen are trimmed too, so trimming is not limited to ASCII; a
    // lone carriage return does not split, so "a\rb" stays one line.
    slide.elements.push_back(text_box("\xE3\x80\x80" "Amen\xC2\xA0\na\rb"));
    EXPECT_EQ(slide.text_lines(), (std::vector<std::string> { "Hello", "World", "Amen", "a\rb" }));

    CanvasSlide shapes = CanvasSlide::blank();
    shapes.elements.push_back(Element::create({}, ElementKind { ElementKind::Shape {} }));
    EXPECT_TRUE(shapes.text_lines().empty());
    // text_content is nullopt for a non-text element, which sets it apart from a text box holding
    // an empty string.
    EXPECT_EQ(shapes.elements[0].text_content(), std::nullopt);
}

// Keys left out take defaults; what the writer then emits differs by key, either written out in
// full, as null, or not at all.
TEST(Presentation, LeftOutKeysTakeTheirDefaultsAndAreWrittenBack)
{
    const auto slide = read_ok<CanvasSlide>(with_id(""));
    EXPECT_EQ(compact(slide),
              R"({"id":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001","background":"theme","elements":[],"notes":""})");

    const auto element = read_ok<Element>(
        with_id(R"(, "frame": {"x": 0, "y": 0, "w": 1, "h": 1}, "kind": {"shape": {"shape": {"rect": null}}})"));
    EXPECT_EQ(compact(element), R"({"id":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001","frame":{"x":0.0,"y":0.0,"w":1.0,"h":1.0},)"
                                R"("rotation":0.0,"kind":{"shape":{"shape":"rect","fill":null,"stroke":null}}})");

    // The unknown key label is skipped, and image content given as an array is written back in
    // object form.
    const auto rotated = read_ok<Element>(with_id(
        R"(, "frame": [0, 0, 1, 1], "rotation": 15, "label": {"x": [1]}, "kind": {"image": ["p", {"cover": null}]})"));
    EXPECT_EQ(rotated.rotation, 15.0f);
    EXPECT_EQ(compact(rotated), R"({"id":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001","frame":{"x":0.0,"y":0.0,"w":1.0,"h":1.0},)"
                                R"("rotation":15.0,"kind":{"image":{"path":"p","fit":"cover"}}})");

    // schema 2 is kept in memory, yet the writer emits 3 whatever the field holds.
    const std::string head = R"({"schema": 2, "id": )" + std::string(some_id) + R"(, "title": "T")";
    const auto bare = read_ok<Presentation>(head + "}");
    EXPECT_EQ(bare.schema, 2u);
    EXPECT_TRUE(bare.slides.empty());
    // An absent theme is written as null while an absent auto_advance is left out entirely.
    EXPECT_EQ(compact(bare),
              R"({"schema":3,"id":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001","title":"T","slides":[],"theme":null})");
    // An explicit null auto_advance reads as absent.
    EXPECT_FALSE(read_ok<Presentation>(head + R"(, "theme": null, "auto_advance": null})").auto_advance);
    // Zero is a real value, told apart from absence and written back.
    const auto zero = read_ok<Presentation>(head + R"(, "auto_advance": 0})");
    EXPECT_EQ(zero.auto_advance, 0);
    EXPECT_EQ(compact(zero), R"({"schema":3,"id":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001","title":"T","slides":[],)"
                             R"("theme":null,"auto_advance":0})");
}

// Array forms may drop trailing optional members, but error messages still name the full length.
TEST(Presentation, ArrayFormsReadWithTheirMinimumLengths)
{
    // Four of six presentation members suffice, since theme and auto_advance may be left off; a
    // slide array may hold only its id.
    const auto presentation = read_ok<Presentation>(
        R"([3, "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "T", [["6b1f0c52-3a7e-4d19-9c01-5e0a2b7d2001"]]])");
    ASSERT_EQ(presentation.slides.size(), 1u);
    EXPECT_EQ(presentation.slides[0].background.kind, CanvasBackground::Case::Theme);
    EXPECT_FALSE(presentation.theme);

    // An element array needs all four members, and a text style array all seven.
    const auto element = read_ok<Element>(
        R"(["6b1f0c52-3a7e-4d19-9c01-5e0a2b7d3001", [1, 2, 3, 4], 0.5,
            {"text": ["Hi", ["Inter", 40, 400, [1, 2, 3, 4], "right", "bottom", true], false]}])");
    EXPECT_EQ(element.rotation, 0.5f);
    const auto& box = std::get<ElementKind::Text>(element.kind.value);
    EXPECT_EQ(box.style, (CanvasTextStyle { "Inter", 40, 400, Color { 1, 2, 3, 4 }, Align::Right, VAlign::Bottom, true }));

    // Shape content in array form: a rounded_rect case whose radius comes as a one-member array, a
    // null fill, and a stroke given as colour and width.
    const auto shape = read_ok<ElementKind>(R"({"shape": [{"rounded_rect": [12]}, null, [[0, 0, 0, 255], 1]]})");
    const auto& content = std::get<ElementKind::Shape>(shape.value);
    EXPECT_EQ(content.shape, (ShapeKind { ShapeKind::Case::RoundedRect, 12 }));
    EXPECT_FALSE(content.fill);
    EXPECT_EQ(content.stroke, (Stroke { Color { 0, 0, 0, 255 }, 1 }));

    struct Case {
        const char* text;
        std::string error;
    };
    const std::string id = std::string(some_id);
    // The first case lacks title and slides, the second lacks the slide's id, and the third has
    // one member too many; each column points at the closing bracket where the length became
    // known.
    const Case presentations[] = {
        { R"([3, "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001"])",
          "invalid length 2, expected struct Presentation with 6 elements at line 1 column 43" },
        { R"([3, "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "T", [[]]])",
          "invalid length 0, expected struct CanvasSlide with 4 elements at line 1 column 52" },
        { R"([3, "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "T", [], null, 5, 6])",
          "invalid length 7, expected struct Presentation with 6 elements at line 1 column 64" },
    };
    for (const Case& c : presentations)
        EXPECT_EQ(error_of<Presentation>(c.text), c.error) << c.text;

    // Leaving out kind fails even though rotation has a default, and a frame needs all four
    // numbers.
    const Case elements[] = {
        { R"(["6b1f0c52-3a7e-4d19-9c01-5e0a2b7d3001", [1, 2, 3, 4], 0])",
          "invalid length 3, expected struct Element with 4 elements at line 1 column 57" },
        { R"(["6b1f0c52-3a7e-4d19-9c01-5e0a2b7d3001", [1, 2, 3], 0, "x"])",
          "invalid length 3, expected struct Frame with 4 elements at line 1 column 50" },
    };
    for (const Case& c : elements)
        EXPECT_EQ(error_of<Element>(c.text), c.error) << c.text;

    // In array form shadow, autofit, fit and stroke are all required, although in object form fill
    // and stroke may be left out; a rounded_rect needs its radius.
    const Case kinds[] = {
        { R"({"text": ["Hi", ["Inter", 40, 400, [1, 2, 3, 4], "right", "bottom"], false]})",
          "invalid length 6, expected struct CanvasTextStyle with 7 elements at line 1 column 67" },
        { R"({"text": ["Hi"]})", "invalid length 1, expected struct variant ElementKind::Text with 3 elements at line 1 column 15" },
        { R"({"image": ["p"]})", "invalid length 1, expected struct variant ElementKind::Image with 2 elements at line 1 column 15" },
        { R"({"shape": ["rect", null]})",
          "invalid length 2, expected struct variant ElementKind::Shape with 3 elements at line 1 column 24" },
        { R"({"shape": ["rect", null, [[0, 0, 0, 255]]]})",
          "invalid length 1, expected struct Stroke with 2 elements at line 1 column 41" },
        { R"({"shape": [{"rounded_rect": []}, null, null]})",
          "invalid length 0, expected struct variant ShapeKind::RoundedRect with 1 element at line 1 column 30" },
    };
    for (const Case& c : kinds)
        EXPECT_EQ(error_of<ElementKind>(c.text), c.error) << c.text;
}

// A case is read either by its bare name or as a map with exactly one key.
TEST(Presentation, CasesReadByNameOrSingleKeyOnly)
{
    // Unit cases also accept a single-key map whose value is null.
    EXPECT_EQ(read_ok<CanvasBackground>(R"({"theme": null})").kind, CanvasBackground::Case::Theme);
    EXPECT_EQ(read_ok<ShapeKind>(R"({"ellipse": null})").kind, ShapeKind::Case::Ellipse);
    EXPECT_EQ(read_ok<ImageFit>(R"({"cover": null})"), ImageFit::Cover);

    struct Case {
        const char* text;
        const char* error;
    };
    // color and image carry data, so a bare name is refused; two keys, a non-null value on theme,
    // a wrong payload type or a three-byte colour each fail.
    const Case backgrounds[] = {
        { R"("color")", "invalid type: unit variant, expected newtype variant at line 1 column 7" },
        { R"({"color": [1, 2, 3, 4], "image": "a.png"})",
          "invalid length 2, expected a map with a single key at line 1 column 41" },
        { R"("plain")", "unknown variant `plain`, expected one of `theme`, `color`, `image`, `video` at line 1 column 7" },
        { R"({"theme": 1})", "invalid type: integer `1`, expected unit variant at line 1 column 11" },
        { R"({"image": 1})", "invalid type: integer `1`, expected a string at line 1 column 11" },
        { R"({"color": [1, 2, 3]})", "invalid length 3, expected an array of length 4 at line 1 column 19" },
        { "7", "invalid type: integer `7`, expected enum CanvasBackground at line 1 column 1" },
    };
    for (const Case& c : backgrounds)
        EXPECT_EQ(error_of<CanvasBackground>(c.text), c.error) << c.text;

    // rounded_rect needs a radius, so neither its bare name nor an empty object is accepted.
    const Case shapes[] = {
        { R"("rounded_rect")", "invalid type: unit variant, expected struct variant at line 1 column 14" },
        { R"({"rounded_rect": {}})", "missing field `radius` at line 1 column 19" },
        { R"("circle")", "unknown variant `circle`, expected one of `rect`, `rounded_rect`, `ellipse` at line 1 column 8" },
    };
    for (const Case& c : shapes)
        EXPECT_EQ(error_of<ShapeKind>(c.text), c.error) << c.text;

    // An element kind must be exactly one of text, image or shape with its fields in full; in
    // object form fill may be left out but shape, fit, autofit and stroke width may not.
    const Case kinds[] = {
        { R"({"image": {"path": "a", "fit": "contain"}, "text": {}})",
          "invalid length 2, expected a map with a single key at line 1 column 54" },
        { R"("text")", "invalid type: unit variant, expected struct variant at line 1 column 6" },
        { R"({"video": {}})", "unknown variant `video`, expected one of `text`, `image`, `shape` at line 1 column 8" },
        { R"({"image": {"path": "a", "fit": "fill"}})", "unknown variant `fill`, expected `contain` or `cover` at line 1 column 37" },
        { R"({"image": {"path": "a"}})", "missing field `fit` at line 1 column 23" },
        { R"({"text": {"text": "a", "style": ["Inter", 40, 400, [1, 2, 3, 4], "left", "top", true]}})",
          "missing field `autofit` at line 1 column 86" },
        { R"({"shape": {"fill": null}})", "missing field `shape` at line 1 column 24" },
        { R"({"shape": {"shape": "rect", "stroke": {"color": [0, 0, 0, 255]}}})",
          "missing field `width` at line 1 column 63" },
    };
    for (const Case& c : kinds)
        EXPECT_EQ(error_of<ElementKind>(c.text), c.error) << c.text;
}

// Field types are enforced strictly, with no coercion between strings, floats and integers.
TEST(Presentation, FaultyValuesFailWithTheReadersMessages)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // The first case has every field but shadow, so shadow is required; repeated keys are refused
    // at the second occurrence.
    const Case styles[] = {
        { R"({"family": "Inter", "size_pt": 40, "weight": 400, "color": [1, 2, 3, 4], "align": "left", "valign": "top"})",
          "missing field `shadow` at line 1 column 106" },
        { R"({"size_pt": 40, "weight": 400, "color": [1, 2, 3, 4], "align": "left", "valign": "top"})",
          "missing field `family` at line 1 column 87" },
        { R"({"family": "A", "family": "B"})", "duplicate field `family` at line 1 column 24" },
        { R"({"family": "A", "size_pt": "40"})", "invalid type: string \"40\", expected f32 at line 1 column 31" },
        { R"({"family": "A", "weight": 400.5})", "invalid type: floating point `400.5`, expected u16 at line 1 column 31" },
        { R"({"family": "A", "weight": 70000})", "invalid value: integer `70000`, expected u16 at line 1 column 31" },
        { R"({"family": "A", "align": "justify"})",
          "unknown variant `justify`, expected one of `left`, `center`, `right` at line 1 column 34" },
        { R"({"family": "A", "valign": "middle"})",
          "unknown variant `middle`, expected one of `top`, `center`, `bottom` at line 1 column 34" },
        { R"({"family": "A", "shadow": 1})", "invalid type: integer `1`, expected a boolean at line 1 column 27" },
    };
    for (const Case& c : styles)
        EXPECT_EQ(error_of<CanvasTextStyle>(c.text), c.error) << c.text;

    // auto_advance uses the same u16 range as weight, slides must be an array, and each slide
    // needs an id.
    const std::string head = R"({"schema": 3, "id": )" + std::string(some_id) + R"(, "title": "T", )";
    struct Tail {
        const char* text;
        const char* error;
    };
    const Tail presentations[] = {
        { R"("auto_advance": 70000})", "invalid value: integer `70000`, expected u16 at line 1 column 95" },
        { R"("auto_advance": 5.5})", "invalid type: floating point `5.5`, expected u16 at line 1 column 93" },
        { R"("slides": {}})", "invalid type: map, expected a sequence at line 1 column 84" },
        { R"("slides": [{"notes": ""}]})", "missing field `id` at line 1 column 98" },
    };
    for (const Tail& t : presentations)
        EXPECT_EQ(error_of<Presentation>(head + t.text), t.error) << t.text;
    // An id must parse as a UUID; the column points just past the bad string.
    EXPECT_EQ(error_of<Presentation>(R"({"id": "x", "title": "T"})"),
              "UUID parsing failed: invalid character: found `x` at 1 at line 1 column 10");
    // Of the three missing fields only schema is reported, at the closing brace.
    EXPECT_EQ(error_of<Presentation>(R"({"title": "T"})"), "missing field `schema` at line 1 column 14");
}

// Equality compares floats by value, not by bits.
TEST(Presentation, FloatsCompareNumerically)
{
    CanvasSlide slide = CanvasSlide::blank();
    slide.elements.push_back(Element::create(Frame { 0.0f, 1, 2, 3 }, ElementKind {}));
    // Negative zero equals positive zero, so this copy still counts as equal.
    CanvasSlide negative_zero = slide;
    negative_zero.elements[0].frame.x = -0.0f;
    EXPECT_EQ(slide, negative_zero);

    // NaN never equals itself, so a slide holding it is unequal even to its own copy.
    CanvasSlide not_a_number = slide;
    not_a_number.elements[0].frame.y = std::numeric_limits<float>::quiet_NaN();
    const CanvasSlide copy = not_a_number;
    EXPECT_NE(not_a_number, copy);

    // No file may hold what cannot be read back.
    EXPECT_FALSE(json::write_text(not_a_number));
}

}
}
