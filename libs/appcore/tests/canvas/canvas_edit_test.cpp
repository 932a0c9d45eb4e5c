/*
 * Unit tests for the canvas edit layer: each test builds a small presentation with the helpers
 * below, runs edits through apply, and checks both the returned EditOutcome and the presentation
 * afterwards. An EditOutcome compares as a triple whose last member is the changed flag; the other
 * two hold a slide index and an optional selection list, each set or left empty depending on the
 * edit. Edits that must be refused go through expect_no_change, which keeps a copy of the
 * presentation so that any partial mutation shows up as an inequality and not only as a wrong
 * flag.
 */
#include <kelvra/appcore/canvas/canvas_edit.hpp>

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvra::appcore::canvas_edit;
using namespace kelvra::model;

namespace {

CanvasId id(std::uint8_t n)
{
    // Distinct n give distinct ids, which the tests use to find elements again after an edit.
    return CanvasId {{n}};
}

Element text_box(std::uint8_t n, Frame frame = {0, 0, 100, 100})
{
    // Text boxes start with autofit off, which is why SetAutofit true later counts as a change.
    return Element {id(n), frame, 0, ElementKind {CanvasText {"text", {}, false}}};
}

Element shape(std::uint8_t n)
{
    return Element {id(n), Frame {0, 0, 10, 10}, 0, ElementKind {CanvasShape {}}};
}

Element image(std::uint8_t n)
{
    // The image starts with Contain, so SetImageFit Cover later is a real change.
    return Element {id(n), Frame {0, 0, 10, 10}, 0, ElementKind {CanvasImage {"a.png", ImageFit::Contain}}};
}

// A show of `count` slides; the first holds the given elements.
Presentation show(std::size_t count, std::vector<Element> elements = {})
{
    Presentation p;
    p.title = "Show";
    for (std::size_t i = 0; i < count; ++i) {
        CanvasSlide slide;
        // Slide ids start at 100, so they stay apart from the element ids id(0) to id(77) used
        // below.
        slide.id = CanvasId {{static_cast<std::uint8_t>(100 + i)}};
        p.slides.push_back(slide);
    }
    // This guard lets show(0) build a presentation with no slides at all.
    if (!p.slides.empty())
        p.slides[0].elements = std::move(elements);
    return p;
}

std::vector<CanvasId> slide_ids(const Presentation& p)
{
    std::vector<CanvasId> ids;
    for (const auto& slide : p.slides)
        ids.push_back(slide.id);
    return ids;
}

std::vector<CanvasId> element_ids(const Presentation& p)
{
    std::vector<CanvasId> ids;
    // Reads only the first slide, so it needs at least one slide.
    for (const auto& element : p.slides[0].elements)
        ids.push_back(element.id);
    return ids;
}

// Applies an edit that must change nothing, and checks that it did not.
void expect_no_change(Presentation p, const CanvasEdit& edit)
{
    const auto before = p;
    EXPECT_FALSE(apply(p, edit).changed) << debug_string(edit);
    EXPECT_EQ(p, before) << debug_string(edit);
}

}

TEST(CanvasSlides, AddDuplicateDeleteAndMove)
{
    auto p = show(3);
    // The argument 99 lies past the three slides, yet the new slide goes to index 3 at the end,
    // empty and with a theme background.
    auto outcome = apply(p, AddSlide {99});
    EXPECT_EQ(outcome, (EditOutcome {3, Ids {}, true}));
    ASSERT_EQ(p.slides.size(), 4u);
    EXPECT_TRUE(p.slides[3].elements.empty());
    EXPECT_EQ(p.slides[3].background.kind, CanvasBackground::Case::Theme);

    auto empty = show(0);
    // With no slides, AddSlide 5 still adds one at index 0.
    EXPECT_EQ(apply(empty, AddSlide {5}), (EditOutcome {0, Ids {}, true}));
    EXPECT_EQ(empty.slides.size(), 1u);

    p = show(2, {text_box(1)});
    // The copy goes right after its source at index 1; the copy and its elements get fresh ids
    // while their kinds stay equal.
    EXPECT_EQ(apply(p, DuplicateSlide {0}), (EditOutcome {1, Ids {}, true}));
    ASSERT_EQ(p.slides.size(), 3u);
    EXPECT_NE(p.slides[1].id, p.slides[0].id);
    EXPECT_NE(p.slides[1].elements[0].id, id(1));
    EXPECT_EQ(p.slides[1].elements[0].kind, p.slides[0].elements[0].kind);

    p = show(3);
    const auto before = slide_ids(p);
    // Deleting slide 2, the last one, reports index 1, the slide now at the end.
    EXPECT_EQ(apply(p, DeleteSlide {2}), (EditOutcome {1, Ids {}, true}));
    EXPECT_EQ(slide_ids(p), (std::vector<CanvasId> {before[0], before[1]}));

    p = show(3);
    // A move reports the destination index and leaves the selection optional unset rather than an
    // empty list.
    EXPECT_EQ(apply(p, MoveSlide {0, 2}), (EditOutcome {2, std::nullopt, true}));
    EXPECT_EQ(slide_ids(p), (std::vector<CanvasId> {before[1], before[2], before[0]}));

    // The last remaining slide cannot be deleted; an index equal to the slide count and a move
    // onto the same position are refused.
    expect_no_change(show(1), DeleteSlide {0});
    expect_no_change(show(3), DeleteSlide {3});
    expect_no_change(show(3), DuplicateSlide {3});
    expect_no_change(show(3), MoveSlide {1, 1});
    expect_no_change(show(3), MoveSlide {0, 3});
}

TEST(CanvasSlides, TitleNotesAndBackground)
{
    auto p = show(1);
    EXPECT_EQ(apply(p, SetTitle {"  Sunday  "}), (EditOutcome {std::nullopt, std::nullopt, true}));
    EXPECT_EQ(p.title, "Sunday");
    // A title of only spaces is refused, and a title that trims to the current one is no change.
    expect_no_change(p, SetTitle {"   "});
    expect_no_change(p, SetTitle {"Sunday "});
    // The escaped bytes around Easter are stripped as well, as the expected title shows.
    EXPECT_TRUE(apply(p,
        SetTitle {"\xC2\xA0"
                  "Easter\xE2\x80\x83"})
                    .changed);
    EXPECT_EQ(p.title, "Easter");

    // Notes are stored as given, untrimmed.
    EXPECT_TRUE(apply(p, SetNotes {0, " note "}).changed);
    EXPECT_EQ(p.slides[0].notes, " note ");
    expect_no_change(p, SetNotes {0, " note "});
    expect_no_change(p, SetNotes {1, "x"});

    // A theme background that still carries a colour counts as no change against the default theme
    // background.
    CanvasBackground theme_with_leftover;
    theme_with_leftover.color = Color {1, 2, 3, 4};
    expect_no_change(p, SetBackground {0, theme_with_leftover});
    CanvasBackground red {CanvasBackground::Case::Color, Color {255, 0, 0, 255}, {}};
    EXPECT_TRUE(apply(p, SetBackground {0, red}).changed);
    expect_no_change(p, SetBackground {0, red});
    CanvasBackground picture {CanvasBackground::Case::Image, {}, "a.jpg"};
    EXPECT_TRUE(apply(p, SetBackground {0, picture}).changed);
    // Changing only the image path is a change.
    picture.path = "b.jpg";
    EXPECT_TRUE(apply(p, SetBackground {0, picture}).changed);
}

TEST(CanvasElements, InsertDeleteAndDuplicate)
{
    auto p = show(1, {text_box(1)});
    const auto added = text_box(2);
    // Insert makes the new element the selection.
    EXPECT_EQ(apply(p, Insert {0, added}), (EditOutcome {std::nullopt, Ids {id(2)}, true}));
    EXPECT_EQ(element_ids(p), (Ids {id(1), id(2)}));
    // A one-slide show has no slide 1.
    expect_no_change(p, Insert {1, added});

    // Unknown id 9 is skipped while id 1 is removed, and the selection is cleared to an empty
    // list.
    EXPECT_EQ(apply(p, Delete {0, {id(9), id(1)}}), (EditOutcome {std::nullopt, Ids {}, true}));
    EXPECT_EQ(element_ids(p), Ids {id(2)});
    // With only unknown ids, changed is false, yet the outcome still carries an empty selection.
    EXPECT_EQ(apply(p, Delete {0, {id(9)}}), (EditOutcome {std::nullopt, Ids {}, false}));

    p = show(1, {text_box(0), text_box(1, {10, 20, 30, 40}), shape(2), text_box(3, {1, 2, 3, 4})});
    const auto outcome = apply(p, Duplicate {0, {id(3), id(1)}});
    ASSERT_TRUE(outcome.changed);
    const auto& elements = p.slides[0].elements;
    ASSERT_EQ(elements.size(), 6u);
    // Copies are appended in stacking order, not request order, each shifted by 40 on both axes:
    // {10, 20, 30, 40} becomes {50, 60, 30, 40}, and {1, 2, 3, 4} becomes {41, 42, 3, 4}.
    EXPECT_EQ(elements[4].frame, (Frame {50, 60, 30, 40}));
    EXPECT_EQ(elements[5].frame, (Frame {41, 42, 3, 4}));
    EXPECT_EQ(outcome.selection, (Ids {elements[4].id, elements[5].id}));
    EXPECT_NE(elements[4].id, id(1));
    expect_no_change(p, Duplicate {0, {id(77)}});
}

TEST(CanvasElements, FramesAndNudges)
{
    auto p = show(1, {text_box(1), text_box(2)});
    // Id 9 is absent and ignored; the frame for id 2 still applies.
    EXPECT_TRUE(apply(p, SetFrames {0, {{id(2), Frame {5, 5, 5, 5}}, {id(9), Frame {}}}}).changed);
    EXPECT_EQ(p.slides[0].elements[1].frame, (Frame {5, 5, 5, 5}));
    expect_no_change(p, SetFrames {0, {{id(2), Frame {5, 5, 5, 5}}}});
    expect_no_change(p, SetFrames {0, {}});

    // A nudge moves only x and y: {0, 0, 100, 100} becomes {1, -2, 100, 100} and {5, 5, 5, 5}
    // becomes {6, 3, 5, 5}.
    EXPECT_TRUE(apply(p, Nudge {0, {id(1), id(2)}, 1, -2}).changed);
    EXPECT_EQ(p.slides[0].elements[0].frame, (Frame {1, -2, 100, 100}));
    EXPECT_EQ(p.slides[0].elements[1].frame, (Frame {6, 3, 5, 5}));
    // A zero offset, an unknown id and the missing slide 3 all change nothing.
    expect_no_change(p, Nudge {0, {id(1)}, 0, 0});
    expect_no_change(p, Nudge {0, {id(9)}, 1, 1});
    expect_no_change(p, Nudge {3, {id(1)}, 1, 1});
}

TEST(CanvasElements, KindSpecificEditsOnlyTouchTheirKind)
{
    auto p = show(1, {text_box(1), shape(2), image(3)});
    // All three kinds are named at once, so each kind-specific edit has to pick out its own kind
    // and skip the rest.
    const Ids all {id(1), id(2), id(3)};

    EXPECT_TRUE(apply(p, SetText {0, id(1), "new"}).changed);
    EXPECT_EQ(p.slides[0].elements[0].text_content(), "new");
    expect_no_change(p, SetText {0, id(1), "new"});
    // SetText aimed at a shape is ignored.
    expect_no_change(p, SetText {0, id(2), "shape"});

    CanvasTextStyle style = std::get<CanvasText>(p.slides[0].elements[0].kind.value).style;
    style.color = Color {1, 1, 1, 255};
    EXPECT_TRUE(apply(p, SetTextStyle {0, all, style}).changed);
    expect_no_change(p, SetTextStyle {0, all, style});

    EXPECT_TRUE(apply(p, SetAutofit {0, all, true}).changed);
    expect_no_change(p, SetAutofit {0, all, true});

    // A fill aimed at the text box alone changes nothing; with all three ids, setting and then
    // clearing a colour each count as changes.
    expect_no_change(p, SetFill {0, {id(1)}, Color {}});
    EXPECT_TRUE(apply(p, SetFill {0, all, Color {9, 9, 9, 9}}).changed);
    expect_no_change(p, SetFill {0, all, Color {9, 9, 9, 9}});
    EXPECT_TRUE(apply(p, SetFill {0, all, std::nullopt}).changed);

    EXPECT_TRUE(apply(p, SetStroke {0, all, Stroke {Color {}, 2}}).changed);
    // A new stroke width on its own is a change.
    EXPECT_TRUE(apply(p, SetStroke {0, all, Stroke {Color {}, 3}}).changed);
    expect_no_change(p, SetStroke {0, all, Stroke {Color {}, 3}});

    // The RoundedRect radius counts, so 8 to 9 is a change; once Ellipse is set its number is
    // ignored, and 0 versus 5 is no change.
    EXPECT_TRUE(apply(p, SetShape {0, all, ShapeKind {ShapeKind::Case::RoundedRect, 8}}).changed);
    EXPECT_TRUE(apply(p, SetShape {0, all, ShapeKind {ShapeKind::Case::RoundedRect, 9}}).changed);
    EXPECT_TRUE(apply(p, SetShape {0, all, ShapeKind {ShapeKind::Case::Ellipse, 0}}).changed);
    expect_no_change(p, SetShape {0, all, ShapeKind {ShapeKind::Case::Ellipse, 5}});

    // Image fit aimed at a shape is ignored; with all ids it changes the image from Contain.
    expect_no_change(p, SetImageFit {0, {id(2)}, ImageFit::Cover});
    EXPECT_TRUE(apply(p, SetImageFit {0, all, ImageFit::Cover}).changed);
    expect_no_change(p, SetImageFit {0, all, ImageFit::Cover});
    expect_no_change(p, SetAutofit {1, all, false});
}

TEST(CanvasElements, Restacking)
{
    auto p = show(1, {text_box(1), text_box(2), text_box(3)});
    // Elements are ordered back to front, so 2 and 3 are already on top and nothing moves.
    expect_no_change(p, BringToFront {0, {id(3), id(2)}});
    EXPECT_TRUE(apply(p, SendToBack {0, {id(2)}}).changed);
    EXPECT_EQ(element_ids(p), (Ids {id(2), id(1), id(3)}));
    // From 2, 1, 3, bringing 2 and 1 forward puts them after 3 in the order 2 then 1, which gives
    // 3, 2, 1.
    EXPECT_TRUE(apply(p, BringToFront {0, {id(2), id(1)}}).changed);
    EXPECT_EQ(element_ids(p), (Ids {id(3), id(2), id(1)}));
    // Id 3 is already at the back, and slide 4 does not exist.
    expect_no_change(p, SendToBack {0, {id(3)}});
    expect_no_change(p, SendToBack {4, {id(1)}});
}

TEST(CanvasNewText, IsACentredBoldInterBox)
{
    const auto element = new_text("Hello");
    // The box is centred on the point (960, 540), the slide centre that snap_targets also lists:
    // 480 + 960 / 2 = 960 and 420 + 240 / 2 = 540.
    EXPECT_EQ(element.frame, (Frame {480, 420, 960, 240}));
    EXPECT_EQ(element.rotation, 0);
    const auto& text = std::get<CanvasText>(element.kind.value);
    EXPECT_EQ(text.text, "Hello");
    EXPECT_EQ(text.style.family, "Inter");
    EXPECT_EQ(text.style.size_pt, 64);
    EXPECT_EQ(text.style.weight, 700);
    EXPECT_EQ(text.style.color, (Color {255, 255, 255, 255}));
    EXPECT_EQ(text.style.align, Align::Center);
    EXPECT_EQ(text.style.valign, VAlign::Center);
    EXPECT_FALSE(text.style.shadow);
    EXPECT_TRUE(text.autofit);
    // Each call makes a fresh id.
    EXPECT_NE(new_text("x").id, new_text("x").id);
}

TEST(CanvasEditValues, CompareByValueAndPrintTheirFields)
{
    const CanvasEdit a = SetFrames {0, {{id(1), Frame {1, 2, 3, 4}}}};
    const CanvasEdit b = SetFrames {0, {{id(1), Frame {1, 2, 3, 4}}}};
    EXPECT_EQ(a, b);
    // Equality compares the float fields, so a NaN nudge differs even from itself.
    const CanvasEdit nan = Nudge {0, {id(1)}, std::nanf(""), 0};
    EXPECT_NE(nan, nan);

    // Edits with several fields print in braces with field names, edits with one field print in
    // parentheses, strings are quoted with inner quotes escaped, and floats always show a decimal
    // point.
    EXPECT_EQ(debug_string(MoveSlide {2, 0}), "MoveSlide { from: 2, to: 0 }");
    EXPECT_EQ(debug_string(DeleteSlide {3}), "DeleteSlide(3)");
    EXPECT_EQ(debug_string(SetTitle {"A \"b\""}), "SetTitle(\"A \\\"b\\\"\")");
    EXPECT_EQ(debug_string(Nudge {1, {}, 1, 0.5f}), "Nudge { slide: 1, ids: [], dx: 1.0, dy: 0.5 }");
}
