/*
 * Reads themes and their parts from parsed JSON values and writes them back through a
 * json::Writer. Reading is driven by constant shape tables: a RecordShape lists a record's fields,
 * and the index of each matched field selects a case in the reader's switch, so table order and
 * case numbers must stay in step. Enumerations are read and written as positions in name arrays,
 * which therefore list names in the enum's order. Writing emits the same keys and leaves out
 * optional ones that hold their default.
 */
#include "kelvra/model/theme.hpp"

#include "record_read.hpp"

#include <algorithm>
#include <iterator>

namespace kelvra::model {

namespace {

using json::Field;
using json::RecordShape;
using json::Shape;
using json::Status;
using json::Value;

// Position is the TextRole value: read_styles turns a found position into a role and name_of
// indexes by role.
constexpr std::string_view role_names[] = {
    "lyric", "scripture_text", "scripture_ref", "title", "body", "copyright", "message",
};

// Array positions are the field numbers of the style reader's switch, from family at 0 to tracking
// at 11; the count 8 in style_shape matches the fields ahead of those marked false.
constexpr Field style_fields[] = {
    { "family" }, { "size_pt" }, { "min_size_pt" },     { "line_height" },     { "bold" },   { "color" },
    { "shadow" }, { "align", true, &json::plain_name_shape }, { "weight", false },   { "italic", false },   { "uppercase", false },
    { "tracking", false },
};
constexpr RecordShape style_shape { "struct TextStyleSpec", style_fields, 8 };
constexpr Shape style_record { Shape::Form::Record, &style_shape };
// A map whose keys are limited to role_names and whose values are style records.
constexpr Shape style_map { Shape::Form::Map, nullptr, &style_record, role_names };

constexpr Field duration_fields[] = { { "ms" } };
constexpr RecordShape crossfade_shape { "struct variant Transition::Crossfade", duration_fields, 1 };
constexpr RecordShape fade_through_black_shape { "struct variant Transition::FadeThroughBlack", duration_fields, 1 };

constexpr std::string_view background_names[] = { "color", "image", "video" };
constexpr std::string_view transition_names[] = { "cut", "crossfade", "fade_through_black" };
// Parallel to transition_names; a cut has no record, so it declares no fields.
constexpr const RecordShape* transition_cases[] = { nullptr, &crossfade_shape, &fade_through_black_shape };
constexpr Shape transition_union { Shape::Form::InternalTag, nullptr, nullptr, transition_names, transition_cases };

constexpr Field theme_fields[] = {
    { "schema" },
    { "id" },
    { "name" },
    { "styles", true, &style_map },
    { "background", true, &json::adjacent_tag_shape },
    { "safe_area_pct" },
    { "transition", true, &transition_union },
    { "lyric_position", false, &json::plain_name_shape },
    { "backdrop", false },
};
constexpr RecordShape theme_shape { "struct Theme", theme_fields, 7 };

constexpr std::string_view lyric_position_names[] = { "center", "bottom" };

constexpr std::string_view transition_expected = "internally tagged enum Transition";

template <typename Enum>
std::string_view name_of(std::span<const std::string_view> names, Enum value)
{
    // The enum's value must be a valid index into names; no bounds check is made.
    return names[static_cast<std::size_t>(value)];
}

// Every key of "styles" must name a role; a role named twice keeps the style
// given last.
Status read_styles(const Value& value, std::map<TextRole, TextStyleSpec>& out)
{
    // Any other JSON kind is rejected with "a map" as the expected form.
    if (value.kind != json::Kind::Object)
        return std::unexpected(json::invalid_type(value, "a map"));
    for (const json::Member& member : value.members) {
        const auto* const role = std::find(std::begin(role_names), std::end(role_names), member.key);
        if (role == std::end(role_names))
            return std::unexpected(json::unknown_variant(member.key, role_names, member.key_end));
        TextStyleSpec style;
        if (Status status = read(member.value, style); !status)
            return status;
        // The role comes from the name's position, e.g. "title" at position 3 becomes TextRole 3.
        out.insert_or_assign(static_cast<TextRole>(role - std::begin(role_names)), std::move(style));
    }
    return {};
}

Status read_duration(const Value& value, Transition& transition)
{
    // Both shapes hold the single "ms" field, so the field index is ignored; callers only pass
    // non-cut kinds.
    const RecordShape& shape
        = transition.kind == Transition::Case::Crossfade ? crossfade_shape : fade_through_black_shape;
    return json::read_record(value, shape, [&](std::size_t, const Value& v) { return json::read(v, transition.ms); });
}

// The array form: the type name, then the case's own values. A cut takes no
// values and, as in the object form, passes over any that are given.
Status read_transition_array(const Value& value, Transition& out)
{
    const auto tagged = read_tagged_array(value, transition_names, transition_expected);
    if (!tagged)
        return std::unexpected(tagged.error());
    // ms starts at 0, so a cut always carries 0.
    Transition transition { static_cast<Transition::Case>(tagged->index), 0 };
    if (transition.kind != Transition::Case::Cut) {
        if (Status status = read_duration(tagged->values, transition); !status)
            return status;
    }
    // out is assigned only after every part has been read, so a failing read leaves it unchanged.
    out = transition;
    return {};
}

void write_float(json::Writer& writer, std::string_view key, float value)
{
    writer.key(key);
    writer.float_number(value);
}

void write_bool(json::Writer& writer, std::string_view key, bool value)
{
    writer.key(key);
    writer.boolean(value);
}

}

bool operator==(const ThemeBackground& a, const ThemeBackground& b)
{
    if (a.kind != b.kind)
        return false;
    // Only the field the kind uses is compared: the colour for Color and the path for image and
    // video.
    return a.kind == ThemeBackground::Case::Color ? a.color == b.color : a.path == b.path;
}

bool operator==(const Transition& a, const Transition& b)
{
    // A cut's ms plays no part in equality.
    return a.kind == b.kind && (a.kind == Transition::Case::Cut || a.ms == b.ms);
}

std::expected<void, ModelError> Theme::validate() const
{
    if (!styles.contains(TextRole::Body))
        return std::unexpected(ModelError { ModelError::Kind::ThemeMissingBody });
    return {};
}

Status read(const Value& value, TextStyleSpec& out)
{
    // read_fresh matches each key to its index in style_shape and passes that index here.
    return read_fresh(value, style_shape, out, [](TextStyleSpec& style, std::size_t field, const Value& v) -> Status {
        switch (field) {
        case 0: return json::read(v, style.family);
        case 1: return json::read(v, style.size_pt);
        case 2: return json::read(v, style.min_size_pt);
        case 3: return json::read(v, style.line_height);
        case 4: return json::read(v, style.bold);
        case 5: return read(v, style.color);
        case 6: return json::read(v, style.shadow);
        case 7: return read(v, style.align);
        case 8: return json::read(v, style.weight);
        case 9: return json::read(v, style.italic);
        case 10: return json::read(v, style.uppercase);
        // The default case stands for field 11, tracking.
        default: return json::read(v, style.tracking);
        }
    });
}

Status read(const Value& value, ThemeBackground& out)
{
    const auto tag = json::read_adjacent(value, background_names, "adjacently tagged enum ThemeBackground");
    if (!tag)
        return std::unexpected(tag.error());
    // The tag reader accepts a missing value, but every background needs one; the error is placed
    // at the object's end.
    if (!tag->value)
        return std::unexpected(json::missing_field("value", value.end));
    // The tag's position becomes the case, so background_names must follow ThemeBackground::Case
    // order.
    ThemeBackground background { static_cast<ThemeBackground::Case>(tag->index), {}, {} };
    const Status status = background.kind == ThemeBackground::Case::Color ? read(*tag->value, background.color)
                                                                          : json::read(*tag->value, background.path);
    if (!status)
        return status;
    out = std::move(background);
    return {};
}

Status read(const Value& value, Transition& out)
{
    // Two forms are accepted: an array led by the type name, or an object whose "type" key names
    // the case.
    if (value.kind == json::Kind::Array)
        return read_transition_array(value, out);
    const auto index = json::read_internal_tag(value, transition_names, transition_expected);
    if (!index)
        return std::unexpected(index.error());
    Transition transition { static_cast<Transition::Case>(*index), 0 };
    // A cut passes over every key but "type", an "ms" among them.
    if (transition.kind != Transition::Case::Cut) {
        if (Status status = read_duration(value, transition); !status)
            return status;
    }
    out = transition;
    return {};
}

Status read(const Value& value, LyricPosition& out)
{
    return read_enum(value, out, lyric_position_names, "enum LyricPosition");
}

json::RecordShape shape_of(std::type_identity<Theme>)
{
    return theme_shape;
}

Status read(const Value& value, Theme& out)
{
    return read_fresh(value, theme_shape, out, [](Theme& theme, std::size_t field, const Value& v) -> Status {
        switch (field) {
        case 0: return json::read(v, theme.schema);
        case 1: return read(v, theme.id);
        case 2: return json::read(v, theme.name);
        case 3: return read_styles(v, theme.styles);
        case 4: return read(v, theme.background);
        case 5: return json::read(v, theme.safe_area_pct);
        case 6: return read(v, theme.transition);
        case 7: return read(v, theme.lyric_position);
        // The default case stands for field 8, backdrop.
        default: return json::read(v, theme.backdrop);
        }
    });
}

void write(json::Writer& writer, const TextStyleSpec& style)
{
    // The eight leading fields are always written; weight, italic, uppercase and tracking only
    // when set, e.g. italic false writes no key at all.
    writer.begin_object();
    writer.key("family");
    writer.string(style.family);
    write_float(writer, "size_pt", style.size_pt);
    write_float(writer, "min_size_pt", style.min_size_pt);
    write_float(writer, "line_height", style.line_height);
    write_bool(writer, "bold", style.bold);
    writer.key("color");
    write(writer, style.color);
    write_bool(writer, "shadow", style.shadow);
    writer.key("align");
    write(writer, style.align);
    if (style.weight) {
        writer.key("weight");
        writer.unsigned_number(*style.weight);
    }
    if (style.italic)
        write_bool(writer, "italic", true);
    if (style.uppercase)
        write_bool(writer, "uppercase", true);
    // -0.0 compares equal to zero and is left out as well.
    if (style.tracking != 0.0f)
        write_float(writer, "tracking", style.tracking);
    writer.end_object();
}

void write(json::Writer& writer, const ThemeBackground& background)
{
    // Always written in object form with "type" and "value" keys, matching the adjacently tagged
    // reader.
    writer.begin_object();
    writer.key("type");
    writer.string(name_of(background_names, background.kind));
    writer.key("value");
    if (background.kind == ThemeBackground::Case::Color)
        write(writer, background.color);
    else
        writer.string(background.path);
    writer.end_object();
}

void write(json::Writer& writer, const Transition& transition)
{
    writer.begin_object();
    writer.key("type");
    writer.string(name_of(transition_names, transition.kind));
    // A cut is written with no "ms" key.
    if (transition.kind != Transition::Case::Cut) {
        writer.key("ms");
        writer.unsigned_number(transition.ms);
    }
    writer.end_object();
}

void write(json::Writer& writer, LyricPosition position)
{
    writer.string(name_of(lyric_position_names, position));
}

void write(json::Writer& writer, const Theme& theme)
{
    writer.begin_object();
    writer.key("schema");
    writer.unsigned_number(theme.schema);
    writer.key("id");
    write(writer, theme.id);
    writer.key("name");
    writer.string(theme.name);
    writer.key("styles");
    writer.begin_object();
    // std::map iterates by ascending TextRole, so the styles come out in role_names order and the
    // output does not depend on insertion order.
    for (const auto& [role, style] : theme.styles) {
        writer.key(name_of(role_names, role));
        write(writer, style);
    }
    writer.end_object();
    writer.key("background");
    write(writer, theme.background);
    write_float(writer, "safe_area_pct", theme.safe_area_pct);
    writer.key("transition");
    write(writer, theme.transition);
    // Center is left out, and a missing key is accepted since lyric_position is an optional field.
    if (theme.lyric_position != LyricPosition::Center) {
        writer.key("lyric_position");
        write(writer, theme.lyric_position);
    }
    if (theme.backdrop) {
        writer.key("backdrop");
        write(writer, *theme.backdrop);
    }
    writer.end_object();
}

}
