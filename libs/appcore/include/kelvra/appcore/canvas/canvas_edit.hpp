#pragma once

// Every change the canvas slide editor makes to a designed slide show is one
// CanvasEdit value, applied to the presentation in memory by `apply`.

#include "kelvra/model/canvas.hpp"
#include "kelvra/model/color.hpp"
#include "kelvra/model/ids.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kelvra::appcore::canvas_edit {

using model::CanvasId;
using Ids = std::vector<CanvasId>;

struct SetTitle {
    std::string title;
    bool operator==(const SetTitle&) const = default;
};
struct AddSlide {
    std::size_t after = 0;
    bool operator==(const AddSlide&) const = default;
};
struct DuplicateSlide {
    std::size_t slide = 0;
    bool operator==(const DuplicateSlide&) const = default;
};
struct DeleteSlide {
    std::size_t slide = 0;
    bool operator==(const DeleteSlide&) const = default;
};
struct MoveSlide {
    std::size_t from = 0;
    std::size_t to = 0;
    bool operator==(const MoveSlide&) const = default;
};
struct SetBackground {
    std::size_t slide = 0;
    model::CanvasBackground background;
    bool operator==(const SetBackground&) const = default;
};
struct SetNotes {
    std::size_t slide = 0;
    std::string notes;
    bool operator==(const SetNotes&) const = default;
};
struct Insert {
    std::size_t slide = 0;
    model::Element element;
    bool operator==(const Insert&) const = default;
};
struct Delete {
    std::size_t slide = 0;
    Ids ids;
    bool operator==(const Delete&) const = default;
};
struct Duplicate {
    std::size_t slide = 0;
    Ids ids;
    bool operator==(const Duplicate&) const = default;
};
struct SetFrames {
    std::size_t slide = 0;
    std::vector<std::pair<CanvasId, model::Frame>> frames;
    bool operator==(const SetFrames&) const = default;
};
struct Nudge {
    std::size_t slide = 0;
    Ids ids;
    float dx = 0;
    float dy = 0;
    bool operator==(const Nudge&) const = default;
};
struct SetText {
    std::size_t slide = 0;
    CanvasId id;
    std::string text;
    bool operator==(const SetText&) const = default;
};
struct SetTextStyle {
    std::size_t slide = 0;
    Ids ids;
    model::CanvasTextStyle style;
    bool operator==(const SetTextStyle&) const = default;
};
struct SetAutofit {
    std::size_t slide = 0;
    Ids ids;
    bool on = false;
    bool operator==(const SetAutofit&) const = default;
};
struct SetFill {
    std::size_t slide = 0;
    Ids ids;
    std::optional<model::Color> fill;
    bool operator==(const SetFill&) const = default;
};
struct SetStroke {
    std::size_t slide = 0;
    Ids ids;
    std::optional<model::Stroke> stroke;
    bool operator==(const SetStroke&) const = default;
};
struct SetShape {
    std::size_t slide = 0;
    Ids ids;
    model::ShapeKind shape;
    bool operator==(const SetShape&) const = default;
};
struct SetImageFit {
    std::size_t slide = 0;
    Ids ids;
    model::ImageFit fit = model::ImageFit::Contain;
    bool operator==(const SetImageFit&) const = default;
};
struct BringToFront {
    std::size_t slide = 0;
    Ids ids;
    bool operator==(const BringToFront&) const = default;
};
struct SendToBack {
    std::size_t slide = 0;
    Ids ids;
    bool operator==(const SendToBack&) const = default;
};

using CanvasEdit = std::variant<SetTitle, AddSlide, DuplicateSlide, DeleteSlide, MoveSlide, SetBackground,
    SetNotes, Insert, Delete, Duplicate, SetFrames, Nudge, SetText, SetTextStyle, SetAutofit, SetFill,
    SetStroke, SetShape, SetImageFit, BringToFront, SendToBack>;

// The variant's name and its fields, e.g. "MoveSlide { from: 2, to: 0 }" or
// "DeleteSlide(3)".
std::string debug_string(const CanvasEdit& edit);
// "[CanvasId(…), CanvasId(…)]".
std::string debug_string(const Ids& ids);

// What `apply` did. When `changed` is false the presentation is untouched and
// `slide` and `selection` mean nothing.
struct EditOutcome {
    std::optional<std::size_t> slide; // the slide to make current
    std::optional<Ids> selection; // the new selection; absent keeps it
    bool changed = false;

    bool operator==(const EditOutcome&) const = default;
};

// Changes the presentation in place. Never fails: an edit that names a missing
// slide or missing elements changes nothing.
EditOutcome apply(model::Presentation& presentation, const CanvasEdit& edit);

// The text box the editor's add-text action inserts: centred, Inter 64 pt
// bold white, auto-fitted.
model::Element new_text(std::string text);

}
