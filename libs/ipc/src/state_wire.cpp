/*
 * Serializes the whole output state: revision, audience, stage and labels, descending into slides,
 * canvas elements, backgrounds and timers. Each write_ function has a read_ partner that takes the
 * same fields in the same order. Enums travel as case indexes, and the reader is given the number
 * of cases. Optional fields are a flag followed by a value. Tagged structs write only the fields
 * of their current case, so writer and reader must test the same conditions.
 */
#include "kelvra/ipc/state_wire.hpp"
#include "kelvra/base/overloaded.hpp"

namespace kelvra::ipc {

namespace {

// Each reader takes the values its writer wrote, in the same order.

void write_color(WireWriter& out, const model::Color& color)
{
    // A colour is four raw bytes, r, g, b, a, with no length in front.
    const std::uint8_t bytes[] = { color.r, color.g, color.b, color.a };
    out.raw(bytes);
}

model::Color read_color(WireReader& in)
{
    // Exactly four bytes are read, in the order the writer put them.
    std::uint8_t bytes[4] {};
    in.raw(bytes);
    return { bytes[0], bytes[1], bytes[2], bytes[3] };
}

void write_text(WireWriter& out, const std::string& text)
{
    out.text(text);
}

std::string read_text(WireReader& in)
{
    return in.text();
}

// The flag always goes first, and the callback runs only for a present value; read_optional
// mirrors this.
template <typename T, typename Write>
void write_optional(WireWriter& out, const std::optional<T>& value, Write write)
{
    out.option(value.has_value());
    if (value)
        write(out, *value);
}

template <typename T, typename Read>
std::optional<T> read_optional(WireReader& in, Read read)
{
    if (!in.option())
        return std::nullopt;
    // The reader callback runs only when the flag is set.
    return read(in);
}

void write_optional_text(WireWriter& out, const std::optional<std::string>& text)
{
    write_optional(out, text, write_text);
}

std::optional<std::string> read_optional_text(WireReader& in)
{
    return read_optional<std::string>(in, read_text);
}

template <typename Id>
void write_optional_id(WireWriter& out, const std::optional<Id>& id)
{
    // Identifiers go as raw identifier bytes; read_optional_id wraps them back into the same Id
    // type.
    write_optional(out, id, [](WireWriter& o, const Id& value) { o.identifier(value.bytes); });
}

template <typename Id>
std::optional<Id> read_optional_id(WireReader& in)
{
    return read_optional<Id>(in, [](WireReader& i) { return Id { i.identifier() }; });
}

template <typename Enum>
Enum read_case(WireReader& in, std::uint32_t cases)
{
    // The count passed to variant must match what the reader expects for that enum, for example 3
    // for Align.
    return static_cast<Enum>(in.variant(cases));
}

void write_case(WireWriter& out, auto value)
{
    // Any enum is written as its underlying value, converted to a 32-bit case index.
    out.variant(static_cast<std::uint32_t>(value));
}

void write_text_style(WireWriter& out, const model::CanvasTextStyle& style)
{
    // The order of style fields must stay the same as in read_text_style.
    out.text(style.family);
    out.f32(style.size_pt);
    out.u16(style.weight);
    write_color(out, style.color);
    write_case(out, style.align);
    write_case(out, style.valign);
    out.boolean(style.shadow);
}

model::CanvasTextStyle read_text_style(WireReader& in)
{
    model::CanvasTextStyle style;
    style.family = in.text();
    style.size_pt = in.f32();
    style.weight = in.u16();
    style.color = read_color(in);
    style.align = read_case<model::Align>(in, 3);
    style.valign = read_case<model::VAlign>(in, 3);
    style.shadow = in.boolean();
    return style;
}

void write_stroke(WireWriter& out, const model::Stroke& stroke)
{
    write_color(out, stroke.color);
    out.f32(stroke.width);
}

model::Stroke read_stroke(WireReader& in)
{
    model::Stroke stroke;
    stroke.color = read_color(in);
    stroke.width = in.f32();
    return stroke;
}

void write_element_kind(WireWriter& out, const model::ElementKind& kind)
{
    // The index of the kind variant leads, and read_element_kind switches on it with a count of 3.
    out.variant(static_cast<std::uint32_t>(kind.value.index()));
    std::visit(base::overloaded {
                   [&](const model::CanvasText& text) {
                       out.text(text.text);
                       write_text_style(out, text.style);
                       out.boolean(text.autofit);
                   },
                   [&](const model::CanvasImage& image) {
                       out.text(image.path);
                       write_case(out, image.fit);
                   },
                   [&](const model::CanvasShape& shape) {
                       write_case(out, shape.shape.kind);
                       // The radius is written only for RoundedRect, and the reader tests the same
                       // condition, so the two must change together.
                       if (shape.shape.kind == model::ShapeKind::Case::RoundedRect)
                           out.f32(shape.shape.radius);
                       write_optional(out, shape.fill, write_color);
                       write_optional(out, shape.stroke, write_stroke);
                   },
               },
        kind.value);
}

model::ElementKind read_element_kind(WireReader& in)
{
    switch (in.variant(3)) {
    case 0: {
        model::CanvasText text;
        text.text = in.text();
        text.style = read_text_style(in);
        text.autofit = in.boolean();
        return { text };
    }
    case 1: {
        model::CanvasImage image;
        image.path = in.text();
        image.fit = read_case<model::ImageFit>(in, 2);
        return { image };
    }
    // Index 2 and any other value are read as a shape.
    default: {
        model::CanvasShape shape;
        shape.shape.kind = read_case<model::ShapeKind::Case>(in, 3);
        if (shape.shape.kind == model::ShapeKind::Case::RoundedRect)
            shape.shape.radius = in.f32();
        shape.fill = read_optional<model::Color>(in, read_color);
        shape.stroke = read_optional<model::Stroke>(in, read_stroke);
        return { shape };
    }
    }
}

void write_element(WireWriter& out, const model::Element& element)
{
    out.identifier(element.id.bytes);
    out.f32(element.frame.x);
    out.f32(element.frame.y);
    out.f32(element.frame.w);
    out.f32(element.frame.h);
    out.f32(element.rotation);
    write_element_kind(out, element.kind);
}

model::Element read_element(WireReader& in)
{
    model::Element element;
    element.id.bytes = in.identifier();
    element.frame.x = in.f32();
    element.frame.y = in.f32();
    element.frame.w = in.f32();
    element.frame.h = in.f32();
    element.rotation = in.f32();
    element.kind = read_element_kind(in);
    return element;
}

// The fewest bytes an element takes: id, frame, rotation and an image kind.
constexpr std::size_t min_element_size = 17 + 16 + 4 + 3;

void write_canvas(WireWriter& out, const model::CanvasSlide& slide)
{
    out.identifier(slide.id.bytes);
    // After the case, only the field of that case follows; Theme writes nothing more.
    write_case(out, slide.background.kind);
    switch (slide.background.kind) {
    case model::CanvasBackground::Case::Theme:
        break;
    case model::CanvasBackground::Case::Color:
        write_color(out, slide.background.color);
        break;
    case model::CanvasBackground::Case::Image:
    case model::CanvasBackground::Case::Video:
        out.text(slide.background.path);
        break;
    }
    write_list(out, slide.elements, write_element);
    out.text(slide.notes);
}

model::CanvasSlide read_canvas(WireReader& in)
{
    model::CanvasSlide slide;
    slide.id.bytes = in.identifier();
    slide.background.kind = read_case<model::CanvasBackground::Case>(in, 4);
    switch (slide.background.kind) {
    case model::CanvasBackground::Case::Theme:
        break;
    case model::CanvasBackground::Case::Color:
        slide.background.color = read_color(in);
        break;
    case model::CanvasBackground::Case::Image:
    case model::CanvasBackground::Case::Video:
        slide.background.path = in.text();
        break;
    }
    // min_element_size is passed to read_list along with the element reader.
    slide.elements = read_list(in, read_element, min_element_size);
    slide.notes = in.text();
    return slide;
}

void write_slide(WireWriter& out, const show::SlideContent& slide)
{
    write_list(out, slide.lines, write_text);
    write_optional_text(out, slide.label);
    write_optional_text(out, slide.notes);
    out.boolean(slide.stage_only);
    write_optional_id(out, slide.section);
    // The kind is written first; the image text follows only for DeckImage, the canvas only for
    // Canvas, and other kinds add nothing.
    write_case(out, slide.kind.kind);
    if (slide.kind.kind == show::SlideKind::Case::DeckImage)
        out.text(slide.kind.image);
    if (slide.kind.kind == show::SlideKind::Case::Canvas)
        write_canvas(out, slide.kind.canvas);
}

show::SlideContent read_slide(WireReader& in)
{
    show::SlideContent slide;
    slide.lines = read_list(in, read_text);
    slide.label = read_optional_text(in);
    slide.notes = read_optional_text(in);
    slide.stage_only = in.boolean();
    slide.section = read_optional_id<model::SectionId>(in);
    // Four slide kinds are expected here, and the same two kinds as in write_slide carry extra
    // data.
    slide.kind.kind = read_case<show::SlideKind::Case>(in, 4);
    if (slide.kind.kind == show::SlideKind::Case::DeckImage)
        slide.kind.image = in.text();
    if (slide.kind.kind == show::SlideKind::Case::Canvas)
        slide.kind.canvas = read_canvas(in);
    return slide;
}

void write_background(WireWriter& out, const show::BackgroundRef& background)
{
    write_case(out, background.kind);
    switch (background.kind) {
    case show::BackgroundRef::Case::Color:
        write_color(out, background.color);
        break;
    case show::BackgroundRef::Case::Image:
        out.text(background.path);
        break;
    // Video adds the looping flag after the path, which Image does not have.
    case show::BackgroundRef::Case::Video:
        out.text(background.path);
        out.boolean(background.looping);
        break;
    }
}

show::BackgroundRef read_background(WireReader& in)
{
    show::BackgroundRef background;
    background.kind = read_case<show::BackgroundRef::Case>(in, 3);
    switch (background.kind) {
    case show::BackgroundRef::Case::Color:
        background.color = read_color(in);
        break;
    case show::BackgroundRef::Case::Image:
        background.path = in.text();
        break;
    case show::BackgroundRef::Case::Video:
        background.path = in.text();
        background.looping = in.boolean();
        break;
    }
    return background;
}

void write_countdown(WireWriter& out, const show::Countdown& countdown)
{
    // remaining_ms is signed, so the value may be negative.
    out.i64(countdown.remaining_ms);
    write_optional_text(out, countdown.church);
}

show::Countdown read_countdown(WireReader& in)
{
    show::Countdown countdown;
    countdown.remaining_ms = in.i64();
    countdown.church = read_optional_text(in);
    return countdown;
}

void write_audience(WireWriter& out, const show::AudienceState& audience)
{
    write_optional(out, audience.background, write_background);
    write_optional(out, audience.slide, write_slide);
    write_optional_text(out, audience.message);
    // The override is written as its case index behind a presence flag.
    write_optional(out, audience.override_, [](WireWriter& o, show::Override value) { write_case(o, value); });
    write_optional_id(out, audience.theme);
    write_optional_text(out, audience.copyright);
    out.boolean(audience.background_suppressed);
    write_optional(out, audience.countdown, write_countdown);
}

show::AudienceState read_audience(WireReader& in)
{
    show::AudienceState audience;
    audience.background = read_optional<show::BackgroundRef>(in, read_background);
    audience.slide = read_optional<show::SlideContent>(in, read_slide);
    audience.message = read_optional_text(in);
    // Two Override cases are expected.
    audience.override_ = read_optional<show::Override>(in, [](WireReader& i) { return read_case<show::Override>(i, 2); });
    audience.theme = read_optional_id<model::ItemId>(in);
    audience.copyright = read_optional_text(in);
    audience.background_suppressed = in.boolean();
    audience.countdown = read_optional<show::Countdown>(in, read_countdown);
    return audience;
}

void write_timer(WireWriter& out, const show::TimerView& timer)
{
    // The timer id is a 32-bit value, followed by its name.
    out.u32(timer.id.value);
    out.text(timer.name);
    out.i64(timer.remaining_ms);
    // The total is an optional signed 64-bit value.
    write_optional(out, timer.total_ms, [](WireWriter& o, std::int64_t value) { o.i64(value); });
    out.boolean(timer.counts_up);
    out.boolean(timer.on_stage);
}

show::TimerView read_timer(WireReader& in)
{
    show::TimerView timer;
    timer.id.value = in.u32();
    timer.name = in.text();
    timer.remaining_ms = in.i64();
    timer.total_ms = read_optional<std::int64_t>(in, [](WireReader& i) { return i.i64(); });
    timer.counts_up = in.boolean();
    timer.on_stage = in.boolean();
    return timer;
}

void write_stage_media(WireWriter& out, const show::StageMedia& media)
{
    out.text(media.title);
    out.u64(media.remaining_ms);
}

show::StageMedia read_stage_media(WireReader& in)
{
    show::StageMedia media;
    media.title = in.text();
    media.remaining_ms = in.u64();
    return media;
}

void write_stage(WireWriter& out, const show::StageState& stage)
{
    write_optional(out, stage.current, write_slide);
    write_optional(out, stage.next, write_slide);
    write_optional_text(out, stage.stage_message);
    write_list(out, stage.timers, write_timer);
    out.text(stage.clock);
    write_case(out, stage.layout);
    write_list(out, stage.arrangement_strip, write_text);
    write_optional(out, stage.arrangement_live, [](WireWriter& o, std::uint64_t value) { o.u64(value); });
    write_optional_text(out, stage.title);
    // The pair is written as two u64 values, first then second.
    write_optional(out, stage.position, [](WireWriter& o, const std::pair<std::uint64_t, std::uint64_t>& value) {
        o.u64(value.first);
        o.u64(value.second);
    });
    write_optional_id(out, stage.theme);
    write_optional(out, stage.media, write_stage_media);
}

show::StageState read_stage(WireReader& in)
{
    show::StageState stage;
    stage.current = read_optional<show::SlideContent>(in, read_slide);
    stage.next = read_optional<show::SlideContent>(in, read_slide);
    stage.stage_message = read_optional_text(in);
    stage.timers = read_list(in, read_timer, 6);
    stage.clock = in.text();
    stage.layout = read_case<show::StageLayout>(in, 3);
    stage.arrangement_strip = read_list(in, read_text);
    stage.arrangement_live = read_optional<std::uint64_t>(in, [](WireReader& i) { return i.u64(); });
    stage.title = read_optional_text(in);
    stage.position = read_optional<std::pair<std::uint64_t, std::uint64_t>>(in, [](WireReader& i) {
        // The first value is read into a local so that it stays the pair's first element.
        const std::uint64_t n = i.u64();
        return std::pair { n, i.u64() };
    });
    stage.theme = read_optional_id<model::ItemId>(in);
    stage.media = read_optional<show::StageMedia>(in, read_stage_media);
    return stage;
}

void write_labels(WireWriter& out, const show::OutputLabels& labels)
{
    // The eleven labels go in this fixed order with no names; read_labels lists the same fields in
    // the same order, and church follows last.
    for (const std::string* text : { &labels.message, &labels.clock, &labels.next, &labels.notes, &labels.now_slide,
             &labels.slide_of, &labels.meta, &labels.order, &labels.timer_of, &labels.starts_in, &labels.welcome })
        out.text(*text);
    write_optional_text(out, labels.church);
}

show::OutputLabels read_labels(WireReader& in)
{
    show::OutputLabels labels;
    for (std::string* text : { &labels.message, &labels.clock, &labels.next, &labels.notes, &labels.now_slide,
             &labels.slide_of, &labels.meta, &labels.order, &labels.timer_of, &labels.starts_in, &labels.welcome })
        *text = in.text();
    labels.church = read_optional_text(in);
    return labels;
}

}

void write_audience_state(WireWriter& out, const show::AudienceState& audience)
{
    // Lets callers write an audience state on its own, without the revision, stage and labels
    // around it.
    write_audience(out, audience);
}

void write_output_state(WireWriter& out, const show::OutputState& state)
{
    // The revision is written first, which lets output_state_from read it without decoding the
    // rest.
    out.u64(state.revision);
    write_audience(out, state.audience);
    write_stage(out, state.stage);
    write_labels(out, state.labels);
}

show::OutputState read_output_state(WireReader& in)
{
    show::OutputState state;
    // Fields are read in the order write_output_state wrote them: revision, audience, stage,
    // labels.
    state.revision = in.u64();
    state.audience = read_audience(in);
    state.stage = read_stage(in);
    state.labels = read_labels(in);
    return state;
}

}
