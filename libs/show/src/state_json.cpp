/*
 * Writes the stage and audience output state as JSON, and reads stage layouts and output labels.
 * Writers emit every field in a fixed key order, with null for absent optionals. A case with a
 * payload becomes an object keyed by the case name, and a case without one becomes a plain string.
 * Reading labels is driven by label_shape, whose field order must match the pointer table in read,
 * because the callback maps each field index to a member.
 */
#include "kelvra/show/state.hpp"

#include "json_cases.hpp"

#include <array>

namespace kelvra::show {
namespace {

// Both write and read use these names by StageLayout value, so their order must match the
// enumerators.
constexpr std::array<std::string_view, 3> layout_names = { "Lyrics", "Speaker", "Band" };

// Field positions matter: 0 through 10 map to the text labels in read's table, and 11 is church.
constexpr json::Field label_fields[] = {
    { "message" }, { "clock" },     { "next" },     { "notes" },           { "now_slide" },       { "slide_of" },
    { "meta" },    { "order" },     { "timer_of" }, { "starts_in" },       { "welcome", false }, { "church", false },
};
constexpr json::RecordShape label_shape { "struct OutputLabels", label_fields, 10 };

template <typename T>
void write_optional(json::Writer& writer, const std::optional<T>& value)
{
    if (value)
        write(writer, *value);
    else
        writer.null();
}

void write_optional_text(json::Writer& writer, const std::optional<std::string>& text)
{
    if (text)
        writer.string(*text);
    else
        writer.null();
}

}

void write(json::Writer& writer, const SlideKind& kind)
{
    switch (kind.kind) {
    case SlideKind::Case::Lyric:
        writer.string("Lyric");
        return;
    case SlideKind::Case::Scripture:
        writer.string("Scripture");
        return;
    case SlideKind::Case::DeckImage:
        // DeckImage becomes an object keyed "DeckImage" that holds an "image" path field.
        write_case_with_field(writer, "DeckImage", "image", [&] { writer.path(kind.image); });
        return;
    case SlideKind::Case::Canvas:
        writer.begin_object();
        writer.key("Canvas");
        // The canvas payload is written directly as the value of "Canvas", with no inner field
        // name.
        model::write(writer, kind.canvas);
        writer.end_object();
        return;
    }
}

void write(json::Writer& writer, const SlideContent& slide)
{
    writer.begin_object();
    writer.key("lines");
    json::write(writer, slide.lines);
    writer.key("label");
    write_optional_text(writer, slide.label);
    writer.key("notes");
    write_optional_text(writer, slide.notes);
    writer.key("stage_only");
    writer.boolean(slide.stage_only);
    writer.key("section");
    if (slide.section)
        model::write(writer, *slide.section);
    else
        writer.null();
    writer.key("kind");
    write(writer, slide.kind);
    writer.end_object();
}

void write(json::Writer& writer, const TimerView& timer)
{
    writer.begin_object();
    writer.key("id");
    writer.unsigned_number(timer.id.value);
    writer.key("name");
    writer.string(timer.name);
    writer.key("remaining_ms");
    writer.signed_number(timer.remaining_ms);
    writer.key("total_ms");
    // total_ms is only set for fixed-duration countdowns, so other timers get whatever json::write
    // emits for an empty optional.
    json::write(writer, timer.total_ms);
    writer.key("counts_up");
    writer.boolean(timer.counts_up);
    writer.key("on_stage");
    writer.boolean(timer.on_stage);
    writer.end_object();
}

void write(json::Writer& writer, const StageMedia& media)
{
    writer.begin_object();
    writer.key("title");
    writer.string(media.title);
    writer.key("remaining_ms");
    writer.unsigned_number(media.remaining_ms);
    writer.end_object();
}

void write(json::Writer& writer, StageLayout layout)
{
    // The layout value is used directly as an index into layout_names.
    writer.string(layout_names[static_cast<std::size_t>(layout)]);
}

void write(json::Writer& writer, const StageState& stage)
{
    writer.begin_object();
    writer.key("current");
    write_optional(writer, stage.current);
    writer.key("next");
    write_optional(writer, stage.next);
    writer.key("stage_message");
    write_optional_text(writer, stage.stage_message);
    writer.key("timers");
    writer.begin_array();
    for (const TimerView& timer : stage.timers)
        write(writer, timer);
    writer.end_array();
    writer.key("clock");
    writer.string(stage.clock);
    writer.key("layout");
    write(writer, stage.layout);
    writer.key("arrangement_strip");
    json::write(writer, stage.arrangement_strip);
    writer.key("arrangement_live");
    json::write(writer, stage.arrangement_live);
    writer.key("title");
    write_optional_text(writer, stage.title);
    writer.key("position");
    // Position is written as a two-element array [n, total], or null when there is none.
    if (stage.position) {
        writer.begin_array();
        writer.unsigned_number(stage.position->first);
        writer.unsigned_number(stage.position->second);
        writer.end_array();
    } else {
        writer.null();
    }
    writer.key("theme");
    if (stage.theme)
        model::write(writer, *stage.theme);
    else
        writer.null();
    writer.key("media");
    write_optional(writer, stage.media);
    writer.end_object();
}

void write(json::Writer& writer, const OutputLabels& labels)
{
    // The eleven required text labels are written in a fixed order. church comes last and
    // separately because it may be null.
    const std::pair<std::string_view, const std::string*> texts[] = {
        { "message", &labels.message },     { "clock", &labels.clock },         { "next", &labels.next },
        { "notes", &labels.notes },         { "now_slide", &labels.now_slide }, { "slide_of", &labels.slide_of },
        { "meta", &labels.meta },           { "order", &labels.order },         { "timer_of", &labels.timer_of },
        { "starts_in", &labels.starts_in }, { "welcome", &labels.welcome },
    };
    writer.begin_object();
    for (const auto& [key, text] : texts) {
        writer.key(key);
        writer.string(*text);
    }
    writer.key("church");
    write_optional_text(writer, labels.church);
    writer.end_object();
}

json::Status read(const json::Value& value, StageLayout& out)
{
    const auto index = json::read_name(value, layout_names, "enum StageLayout");
    if (!index)
        return std::unexpected(index.error());
    out = static_cast<StageLayout>(*index);
    return {};
}

json::Status read(const json::Value& value, OutputLabels& out)
{
    // out is reset first, so labels missing from the input keep their default values rather than
    // earlier contents.
    out = OutputLabels {};
    std::string* const texts[] = {
        &out.message, &out.clock,    &out.next,     &out.notes,     &out.now_slide, &out.slide_of,
        &out.meta,    &out.order,    &out.timer_of, &out.starts_in, &out.welcome,
    };
    return json::read_record(value, label_shape, [&](std::size_t index, const json::Value& field) {
        // Indexes 0 to 10 fill the text labels, and any later index fills church.
        if (index < std::size(texts))
            return json::read(field, *texts[index]);
        return json::read(field, out.church);
    });
}

}
