/*
 * Applies canvas edits to a presentation model and reports what each one did. apply visits the
 * CanvasEdit variant and hands it to the matching apply_one overload. That overload changes the
 * presentation in place and returns an EditOutcome holding an optional slide index, an optional
 * new selection, and a changed flag. Edits that name a missing slide, or that would leave the
 * model as it was, return an outcome with changed false. Property edits on elements go through
 * change_elements and set_field, which touch only the named elements of the right kind.
 */
#include "kelvra/appcore/canvas/canvas_edit.hpp"

#include "text/utf8.hpp"

#include <algorithm>

namespace kelvra::appcore::canvas_edit {

namespace {

using model::CanvasSlide;
using model::Element;
using model::Presentation;

// A default EditOutcome: changed stays false, and no slide or selection is set.
EditOutcome unchanged()
{
    return {};
}

// The slide and selection are passed through as given, so std::nullopt means "leave as is", while
// an empty Ids means "clear the selection".
EditOutcome changed_to(
    std::optional<std::size_t> slide = std::nullopt, std::optional<Ids> selection = std::nullopt)
{
    return EditOutcome {slide, std::move(selection), true};
}

EditOutcome changed_if(bool changed)
{
    return changed ? changed_to() : unchanged();
}

bool contains(const Ids& ids, const CanvasId& id)
{
    return std::ranges::find(ids, id) != ids.end();
}

// Two backgrounds show the same thing: the theme's always does.
bool same_background(const model::CanvasBackground& a, const model::CanvasBackground& b)
{
    using Case = model::CanvasBackground::Case;
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case Case::Theme:
        return true;
    case Case::Color:
        return a.color == b.color;
    case Case::Image:
    case Case::Video:
        return a.path == b.path;
    }
    return false;
}

// Returns null for an index past the end, which lets every edit treat a stale slide index as a
// no-op.
CanvasSlide* slide_at(Presentation& presentation, std::size_t index)
{
    return index < presentation.slides.size() ? &presentation.slides[index] : nullptr;
}

// Calls `change` on every element of the slide named in `ids` whose kind is T;
// `change` returns whether it modified the element.
template <typename T, typename Change>
EditOutcome change_elements(Presentation& presentation, std::size_t slide, const Ids& ids, Change change)
{
    // Elements of another kind are skipped silently, so a mixed selection only changes the
    // matching ones. `change` is placed before `|| changed` so it runs for every element rather
    // than stopping after the first success.
    auto* target = slide_at(presentation, slide);
    if (!target)
        return unchanged();
    bool changed = false;
    for (auto& element : target->elements) {
        if (!contains(ids, element.id))
            continue;
        if (auto* kind = std::get_if<T>(&element.kind.value))
            changed = change(*kind) || changed;
    }
    return changed_if(changed);
}

template <typename T, typename Field>
EditOutcome set_field(
    Presentation& presentation, std::size_t slide, const Ids& ids, Field T::*field, const Field& value)
{
    // Compares before assigning, so setting a field to its current value reports no change. For
    // example, making already bold text bold again gives an unchanged outcome.
    return change_elements<T>(presentation, slide, ids, [&](T& kind) {
        if (kind.*field == value)
            return false;
        kind.*field = value;
        return true;
    });
}

EditOutcome restack(Presentation& presentation, std::size_t slide, const Ids& ids, bool to_front)
{
    auto* target = slide_at(presentation, slide);
    if (!target)
        return unchanged();
    auto& elements = target->elements;
    // The ids are taken before reordering so the result reports a change only if the order really
    // moved.
    std::vector<CanvasId> before;
    for (const auto& element : elements)
        before.push_back(element.id);

    const auto affected = [&](const Element& element) { return contains(ids, element.id); };
    // Stable partitioning keeps the relative order within both groups. For the front, unaffected
    // elements go first and the named ones end up last in the vector; for the back, the named ones
    // go first.
    if (to_front)
        std::ranges::stable_partition(elements, [&](const Element& e) { return !affected(e); });
    else
        std::ranges::stable_partition(elements, affected);

    // For example, bringing the element that is already last to the front leaves the ids equal, so
    // the outcome is unchanged.
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].id != before[i])
            return changed_to();
    }
    return unchanged();
}

EditOutcome apply_one(Presentation& p, const SetTitle& edit)
{
    // Surrounding white space is trimmed first, so a title of only spaces counts as empty and is
    // refused.
    auto title = std::string(trim_white_space(edit.title));
    if (title.empty() || title == p.title)
        return unchanged();
    p.title = std::move(title);
    return changed_to();
}

EditOutcome apply_one(Presentation& p, const AddSlide& edit)
{
    // after is clamped to the last index. For example, with 3 slides and after = 10, at = min(10,
    // 2) + 1 = 3, so the slide is appended. An empty deck inserts at 0. The new slide is shown
    // with the selection cleared.
    const std::size_t at = p.slides.empty() ? 0 : std::min(edit.after, p.slides.size() - 1) + 1;
    p.slides.insert(p.slides.begin() + static_cast<std::ptrdiff_t>(at), CanvasSlide::blank());
    return changed_to(at, Ids {});
}

EditOutcome apply_one(Presentation& p, const DuplicateSlide& edit)
{
    if (edit.slide >= p.slides.size())
        return unchanged();
    // The copy goes right after its source and becomes the shown slide.
    auto copy = p.slides[edit.slide].duplicated();
    p.slides.insert(p.slides.begin() + static_cast<std::ptrdiff_t>(edit.slide + 1), std::move(copy));
    return changed_to(edit.slide + 1, Ids {});
}

EditOutcome apply_one(Presentation& p, const DeleteSlide& edit)
{
    const auto count = p.slides.size();
    // The last remaining slide is never deleted.
    if (count < 2 || edit.slide >= count)
        return unchanged();
    p.slides.erase(p.slides.begin() + static_cast<std::ptrdiff_t>(edit.slide));
    // The shown slide stays at the same index unless the deleted one was last. For example,
    // deleting index 2 of 3 shows min(2, 1) = 1.
    return changed_to(std::min(edit.slide, count - 2), Ids {});
}

EditOutcome apply_one(Presentation& p, const MoveSlide& edit)
{
    const auto count = p.slides.size();
    if (edit.from >= count || edit.to >= count || edit.from == edit.to)
        return unchanged();
    // Erasing first and then inserting at `to` puts the slide at index `to` in the final order.
    // For example, moving 0 to 2 in [A,B,C] gives [B,C] and then [B,C,A].
    auto moved = std::move(p.slides[edit.from]);
    p.slides.erase(p.slides.begin() + static_cast<std::ptrdiff_t>(edit.from));
    p.slides.insert(p.slides.begin() + static_cast<std::ptrdiff_t>(edit.to), std::move(moved));
    return changed_to(edit.to);
}

EditOutcome apply_one(Presentation& p, const SetBackground& edit)
{
    auto* slide = slide_at(p, edit.slide);
    if (!slide || same_background(slide->background, edit.background))
        return unchanged();
    slide->background = edit.background;
    return changed_to();
}

EditOutcome apply_one(Presentation& p, const SetNotes& edit)
{
    auto* slide = slide_at(p, edit.slide);
    if (!slide || slide->notes == edit.notes)
        return unchanged();
    slide->notes = edit.notes;
    return changed_to();
}

EditOutcome apply_one(Presentation& p, const Insert& edit)
{
    auto* slide = slide_at(p, edit.slide);
    if (!slide)
        return unchanged();
    // The element is appended, so it is drawn on top, and it becomes the only selected element.
    slide->elements.push_back(edit.element);
    return changed_to(std::nullopt, Ids {edit.element.id});
}

EditOutcome apply_one(Presentation& p, const Delete& edit)
{
    auto* slide = slide_at(p, edit.slide);
    if (!slide)
        return unchanged();
    // The selection is always cleared here, but changed is set only if some element was removed.
    const auto removed = std::erase_if(
        slide->elements, [&](const Element& element) { return contains(edit.ids, element.id); });
    return EditOutcome {std::nullopt, Ids {}, removed > 0};
}

EditOutcome apply_one(Presentation& p, const Duplicate& edit)
{
    auto* slide = slide_at(p, edit.slide);
    if (!slide)
        return unchanged();
    // Copies are collected first because appending to elements inside the loop would invalidate
    // the range being iterated.
    std::vector<Element> copies;
    for (const auto& element : slide->elements) {
        if (!contains(edit.ids, element.id))
            continue;
        auto copy = element;
        // Each copy gets a fresh id and is offset by 40 on both axes, so it shows beside its
        // source.
        copy.id = CanvasId::generate();
        copy.frame.x += 40;
        copy.frame.y += 40;
        copies.push_back(std::move(copy));
    }
    if (copies.empty())
        return unchanged();
    // The copies become the new selection, in their source order.
    Ids selection;
    for (auto& copy : copies) {
        selection.push_back(copy.id);
        slide->elements.push_back(std::move(copy));
    }
    return changed_to(std::nullopt, std::move(selection));
}

EditOutcome apply_one(Presentation& p, const SetFrames& edit)
{
    auto* slide = slide_at(p, edit.slide);
    if (!slide)
        return unchanged();
    bool changed = false;
    // Ids that no longer exist on the slide are skipped. Only frames that really differ count as a
    // change.
    for (const auto& [id, frame] : edit.frames) {
        const auto element = std::ranges::find(slide->elements, id, &Element::id);
        if (element == slide->elements.end() || element->frame == frame)
            continue;
        element->frame = frame;
        changed = true;
    }
    return changed_if(changed);
}

EditOutcome apply_one(Presentation& p, const Nudge& edit)
{
    auto* slide = slide_at(p, edit.slide);
    // A zero move returns early so it is never reported as a change.
    if (!slide || (edit.dx == 0 && edit.dy == 0))
        return unchanged();
    bool changed = false;
    for (auto& element : slide->elements) {
        if (!contains(edit.ids, element.id))
            continue;
        element.frame.x += edit.dx;
        element.frame.y += edit.dy;
        changed = true;
    }
    return changed_if(changed);
}

EditOutcome apply_one(Presentation& p, const SetText& edit)
{
    // SetText names one element, so it is wrapped in a one-id list.
    return set_field(p, edit.slide, Ids {edit.id}, &model::CanvasText::text, edit.text);
}

EditOutcome apply_one(Presentation& p, const SetTextStyle& edit)
{
    return set_field(p, edit.slide, edit.ids, &model::CanvasText::style, edit.style);
}

EditOutcome apply_one(Presentation& p, const SetAutofit& edit)
{
    return set_field(p, edit.slide, edit.ids, &model::CanvasText::autofit, edit.on);
}

EditOutcome apply_one(Presentation& p, const SetFill& edit)
{
    return set_field(p, edit.slide, edit.ids, &model::CanvasShape::fill, edit.fill);
}

EditOutcome apply_one(Presentation& p, const SetStroke& edit)
{
    return set_field(p, edit.slide, edit.ids, &model::CanvasShape::stroke, edit.stroke);
}

EditOutcome apply_one(Presentation& p, const SetShape& edit)
{
    return change_elements<model::CanvasShape>(p, edit.slide, edit.ids, [&](model::CanvasShape& kind) {
        // A rectangle's or ellipse's leftover radius does not make it differ.
        const bool same = kind.shape.kind == edit.shape.kind
            && (kind.shape.kind != model::ShapeKind::Case::RoundedRect
                || kind.shape.radius == edit.shape.radius);
        if (same)
            return false;
        // The whole shape is replaced, including its radius.
        kind.shape = edit.shape;
        return true;
    });
}

EditOutcome apply_one(Presentation& p, const SetImageFit& edit)
{
    return set_field(p, edit.slide, edit.ids, &model::CanvasImage::fit, edit.fit);
}

EditOutcome apply_one(Presentation& p, const BringToFront& edit)
{
    return restack(p, edit.slide, edit.ids, true);
}

EditOutcome apply_one(Presentation& p, const SendToBack& edit)
{
    return restack(p, edit.slide, edit.ids, false);
}

}

EditOutcome apply(Presentation& presentation, const CanvasEdit& edit)
{
    // Every alternative of CanvasEdit needs an apply_one overload, or this visit does not compile.
    return std::visit([&](const auto& e) { return apply_one(presentation, e); }, edit);
}

// The 960 by 240 frame at 480, 420 is centred in a 1920 by 1080 area. Its centre is 480 + 480 =
// 960 across and 420 + 120 = 540 down.
Element new_text(std::string text)
{
    model::CanvasTextStyle style;
    style.family = "Inter";
    style.size_pt = 64;
    style.color = model::Color {255, 255, 255, 255};
    style.weight = 700;
    style.align = model::Align::Center;
    style.valign = model::VAlign::Center;
    style.shadow = false;
    return Element::create(model::Frame {480, 420, 960, 240},
        model::ElementKind {model::CanvasText {std::move(text), std::move(style), true}});
}

}
