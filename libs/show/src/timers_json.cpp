/*
 * Reads and writes timers and timer snapshots as JSON. Records are read through json::read_record
 * with a RecordShape whose field order fixes the index passed to each callback, so the field
 * arrays must stay aligned with the switch or conditions in the read functions. Instants are RFC
 * 3339 strings or null, and clock times use format_clock_time's text. TimerKind is a bare string
 * for Elapsed and an object keyed by the case name for the other two.
 */
#include "kelvra/show/timers.hpp"

#include "json_cases.hpp"

#include <array>

namespace kelvra::show {
namespace {

json::Status read_instant(const json::Value& value, std::optional<Instant>& out)
{
    // null clears the instant instead of failing.
    if (value.kind == json::Kind::Null) {
        out.reset();
        return {};
    }
    if (value.kind != json::Kind::String)
        return std::unexpected(json::invalid_type(value, "an RFC 3339 formatted date and time string"));
    out = parse_rfc3339(value.text);
    if (!out)
        return std::unexpected(json::invalid_value(value, "an RFC 3339 formatted date and time string"));
    return {};
}

void write_instant(json::Writer& writer, const std::optional<Instant>& instant)
{
    if (instant)
        writer.string(format_rfc3339(*instant));
    else
        writer.null();
}

json::Status read_clock_time(const json::Value& value, ClockTime& out)
{
    if (value.kind != json::Kind::String)
        return std::unexpected(json::invalid_type(value, "a formatted time string"));
    const std::optional<ClockTime> time = parse_clock_time(value.text);
    if (!time)
        return std::unexpected(json::invalid_value(value, "a formatted time string"));
    out = *time;
    return {};
}

// Each position equals the TimerKind::Case value, because read casts the tag index straight to
// Case.
constexpr std::array<std::string_view, 3> kind_names = { "Countdown", "CountdownTo", "Elapsed" };

constexpr json::Field countdown_fields[] = { { "duration_ms" } };
constexpr json::RecordShape countdown_shape { "struct variant TimerKind::Countdown", countdown_fields, 1 };
constexpr json::Field countdown_to_fields[] = { { "time" } };
constexpr json::RecordShape countdown_to_shape { "struct variant TimerKind::CountdownTo", countdown_to_fields, 1 };

constexpr json::Field display_fields[] = { { "stage" }, { "audience_before_start" } };
constexpr json::RecordShape display_shape { "struct TimerDisplay", display_fields, 2 };

// The order here fixes the indexes handled by the switch in read(Timer): 5 to 7 are the optional
// running state.
constexpr json::Field timer_fields[] = {
    { "id" },
    { "name" },
    { "kind" },
    { "display" },
    { "accumulated_ms" },
    { "running_since", false },
    { "target", false },
    { "frozen_ms", false },
};
constexpr json::RecordShape timer_shape { "struct Timer", timer_fields, 8 };

constexpr json::Field snapshot_fields[] = { { "timers" }, { "next_timer_id" } };
constexpr json::RecordShape snapshot_shape { "struct TimersSnapshot", snapshot_fields, 2 };

}

json::Status read(const json::Value& value, TimerId& out)
{
    return json::read(value, out.value);
}

json::Status read(const json::Value& value, TimerKind& out)
{
    const auto tag = json::read_external(value, kind_names, "enum TimerKind");
    if (!tag)
        return std::unexpected(tag.error());
    const auto kind = static_cast<TimerKind::Case>(tag->index);
    if (kind == TimerKind::Case::Elapsed) {
        // Elapsed accepts a bare string or a null payload; any other payload is an error.
        if (tag->value && tag->value->kind != json::Kind::Null)
            return std::unexpected(json::invalid_type(*tag->value, "unit variant"));
        out = TimerKind::elapsed();
        return {};
    }
    // Countdown and CountdownTo both need a payload object.
    if (!tag->value)
        return std::unexpected(json::invalid_type(value, "struct variant"));
    if (kind == TimerKind::Case::Countdown) {
        // out starts as the right case with a default value, and the callback then fills its
        // single field.
        out = TimerKind::countdown(0);
        return json::read_record(*tag->value, countdown_shape, [&](std::size_t, const json::Value& field) {
            return json::read(field, out.duration_ms);
        });
    }
    // Every tag that is neither Elapsed nor Countdown is read as CountdownTo.
    out = TimerKind::countdown_to({});
    return json::read_record(*tag->value, countdown_to_shape, [&](std::size_t, const json::Value& field) {
        return read_clock_time(field, out.time);
    });
}

json::Status read(const json::Value& value, TimerDisplay& out)
{
    return json::read_record(value, display_shape, [&](std::size_t index, const json::Value& field) {
        // Index 0 is stage, and index 1 is audience_before_start.
        return json::read(field, index == 0 ? out.stage : out.audience_before_start);
    });
}

json::Status read(const json::Value& value, Timer& out)
{
    // out is reset first, so optional fields missing from the input stay empty.
    out = {};
    return json::read_record(value, timer_shape, [&](std::size_t index, const json::Value& field) -> json::Status {
        switch (index) {
        case 0: return read(field, out.id);
        case 1: return json::read(field, out.name);
        case 2: return read(field, out.kind);
        case 3: return read(field, out.display);
        case 4: return json::read(field, out.accumulated_ms);
        case 5: return read_instant(field, out.running_since);
        case 6: return read_instant(field, out.target);
        default: return json::read(field, out.frozen_ms);
        }
    });
}

json::Status read(const json::Value& value, TimersSnapshot& out)
{
    return json::read_record(value, snapshot_shape, [&](std::size_t index, const json::Value& field) -> json::Status {
        // Index 1 is next_timer_id, and index 0 is the timers array.
        if (index == 1)
            return json::read(field, out.next_timer_id);
        if (json::Status status = json::expect_sequence(field); !status)
            return status;
        // The list is cleared before filling, so on a failed item out.timers keeps only the timers
        // read before it.
        out.timers.clear();
        for (const json::Value& item : field.items) {
            Timer timer;
            if (json::Status status = read(item, timer); !status)
                return status;
            out.timers.push_back(std::move(timer));
        }
        return {};
    });
}

void write(json::Writer& writer, TimerId id)
{
    writer.unsigned_number(id.value);
}

void write(json::Writer& writer, const TimerKind& kind)
{
    switch (kind.kind) {
    case TimerKind::Case::Countdown:
        write_case_with_field(writer, "Countdown", "duration_ms", [&] { writer.signed_number(kind.duration_ms); });
        return;
    case TimerKind::Case::CountdownTo:
        // The clock time is written in the format parse_clock_time accepts, so it reads back
        // equal.
        write_case_with_field(writer, "CountdownTo", "time", [&] { writer.string(format_clock_time(kind.time)); });
        return;
    case TimerKind::Case::Elapsed:
        writer.string("Elapsed");
        return;
    }
}

void write(json::Writer& writer, const TimerDisplay& display)
{
    writer.begin_object();
    writer.key("stage");
    writer.boolean(display.stage);
    writer.key("audience_before_start");
    writer.boolean(display.audience_before_start);
    writer.end_object();
}

void write(json::Writer& writer, const Timer& timer)
{
    writer.begin_object();
    writer.key("id");
    write(writer, timer.id);
    writer.key("name");
    writer.string(timer.name);
    writer.key("kind");
    write(writer, timer.kind);
    writer.key("display");
    write(writer, timer.display);
    writer.key("accumulated_ms");
    writer.signed_number(timer.accumulated_ms);
    writer.key("running_since");
    // A stopped timer writes null here, which read_instant turns back into an empty running_since.
    write_instant(writer, timer.running_since);
    writer.key("target");
    write_instant(writer, timer.target);
    writer.key("frozen_ms");
    json::write(writer, timer.frozen_ms);
    writer.end_object();
}

void write(json::Writer& writer, const TimersSnapshot& snapshot)
{
    writer.begin_object();
    writer.key("timers");
    writer.begin_array();
    for (const Timer& timer : snapshot.timers)
        write(writer, timer);
    writer.end_array();
    writer.key("next_timer_id");
    // Saving the counter lets a restored snapshot continue numbering after its timers' ids.
    writer.unsigned_number(snapshot.next_timer_id);
    writer.end_object();
}

}
