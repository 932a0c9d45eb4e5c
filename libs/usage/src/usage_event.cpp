/*
 * Reads and writes usage events as JSON and splits log text into events. for_each_event cuts the
 * text into lines, and each non-empty line is parsed by read into a UsageEvent through a field
 * table whose order matches the reader's switch; a line that does not parse is dropped without a
 * message. write produces the object form, leaving out service, service name and time when absent.
 * Times travel as "HH:MM:SS" strings made by time_text and checked by parse_time.
 */
#include "kelvra/usage/usage_log.hpp"

#include "event_lines.hpp"

#include "kelvra/base/json.hpp"

#include <array>

namespace kelvra::usage {

namespace {

// Exactly two ASCII digits at `at`, no larger than `most`.
std::optional<std::uint8_t> two_digits(std::string_view text, std::size_t at, int most)
{
    // The bound check keeps both reads in range; the value test then rejects, for example, "24" as
    // an hour against a most of 23.
    if (at + 2 > text.size())
        return std::nullopt;
    const char high = text[at];
    const char low = text[at + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9')
        return std::nullopt;
    const int value = (high - '0') * 10 + (low - '0');
    if (value > most)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

bool is_fraction(std::string_view text)
{
    // A fraction is a dot and at least one digit: ".5" passes, "." alone and ".5Z" fail.
    if (text.size() < 2 || text.front() != '.')
        return false;
    for (const char c : text.substr(1)) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

void append_two_digits(std::string& text, std::uint8_t value)
{
    // Needs a value below 100, so 7 gives "07".
    text.push_back(static_cast<char>('0' + value / 10));
    text.push_back(static_cast<char>('0' + value % 10));
}

json::Status read_kind(const json::Value& value, UsageKind& out)
{
    // Only one kind name is accepted; any other name fails the read with the error read_name
    // returns.
    static constexpr std::array<std::string_view, 1> names = { "Displayed" };
    const auto index = json::read_name(value, names, "variant identifier");
    if (!index)
        return std::unexpected(index.error());
    out = UsageKind::Displayed;
    return {};
}

// Position in this table is the index handed to the switch in read, so song_id is 0 and time is 9;
// reordering one means reordering the other.
constexpr std::array<json::Field, 10> event_fields = { {
    { "song_id", true },
    { "title", true },
    { "ccli_number", false },
    { "authors", true },
    { "copyright", false },
    { "date", true },
    { "kind", true },
    { "service", false },
    { "service_name", false },
    { "time", false },
} };

constexpr json::RecordShape event_shape = { "struct UsageEvent", event_fields, event_fields.size() };

}

std::string time_text(const TimeOfDay& time)
{
    std::string text;
    text.reserve(8);
    append_two_digits(text, time.hour);
    text.push_back(':');
    append_two_digits(text, time.minute);
    text.push_back(':');
    append_two_digits(text, time.second);
    return text;
}

std::optional<TimeOfDay> parse_time(std::string_view text)
{
    // The length check comes first so that text[2] and text[5] are in range. "10:05:00" and
    // "10:05:00.250" pass; "10:5:00" and "10:05:60" fail.
    if (text.size() < 8 || text[2] != ':' || text[5] != ':')
        return std::nullopt;
    const auto hour = two_digits(text, 0, 23);
    const auto minute = two_digits(text, 3, 59);
    const auto second = two_digits(text, 6, 59);
    if (!hour || !minute || !second)
        return std::nullopt;
    if (text.size() > 8 && !is_fraction(text.substr(8)))
        return std::nullopt;
    return TimeOfDay { *hour, *minute, *second };
}

json::Status read(const json::Value& value, TimeOfDay& out)
{
    if (value.kind != json::Kind::String)
        return std::unexpected(json::invalid_type(value, "a formatted time string"));
    const std::optional<TimeOfDay> time = parse_time(value.text);
    if (!time)
        return std::unexpected(json::invalid_value(value, "a formatted time string"));
    out = *time;
    return {};
}

json::Status read(const json::Value& value, UsageEvent& out)
{
    // Lines are objects; the array form of a record is no line the writer makes.
    if (value.kind != json::Kind::Object)
        return std::unexpected(json::invalid_type(value, "struct UsageEvent"));
    // The default branch takes the last field, time, at index 9.
    return json::read_record(value, event_shape, [&](std::size_t index, const json::Value& field) -> json::Status {
        switch (index) {
        case 0: return model::read(field, out.song_id);
        case 1: return json::read(field, out.title);
        case 2: return json::read(field, out.ccli_number);
        case 3: return json::read(field, out.authors);
        case 4: return json::read(field, out.copyright);
        case 5: return model::read(field, out.date);
        case 6: return read_kind(field, out.kind);
        case 7: return json::read(field, out.service);
        case 8: return json::read(field, out.service_name);
        default: return json::read(field, out.time);
        }
    });
}

void write(json::Writer& writer, const UsageEvent& event)
{
    writer.begin_object();
    writer.key("song_id");
    model::write(writer, event.song_id);
    writer.key("title");
    writer.string(event.title);
    writer.key("ccli_number");
    json::write(writer, event.ccli_number);
    writer.key("authors");
    json::write(writer, event.authors);
    writer.key("copyright");
    json::write(writer, event.copyright);
    writer.key("date");
    model::write(writer, event.date);
    writer.key("kind");
    // Kind is written as the one name read_kind accepts, whatever the field holds.
    writer.string("Displayed");
    if (event.service) {
        writer.key("service");
        model::write(writer, *event.service);
    }
    if (event.service_name) {
        writer.key("service_name");
        writer.string(*event.service_name);
    }
    if (event.time) {
        writer.key("time");
        writer.string(time_text(*event.time));
    }
    writer.end_object();
}

void for_each_event(std::string_view text, const std::function<void(UsageEvent&&)>& take)
{
    while (!text.empty()) {
        // A last line without a newline is still read: find gives npos, the whole rest is taken,
        // and the text becomes empty.
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A "\r" before the newline is dropped, so lines ending in "\r\n" parse too, and a line
        // that is only "\r\n" is then skipped as empty.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (auto event = json::read_text<UsageEvent>(line))
            take(std::move(*event));
    }
}

std::vector<UsageEvent> read_events(std::string_view text)
{
    std::vector<UsageEvent> events;
    events.reserve(expected_events(text));
    for_each_event(text, [&](UsageEvent&& event) { events.push_back(std::move(event)); });
    return events;
}

std::size_t expected_events(std::string_view text)
{
    // A line the writer makes is a few hundred bytes long.
    constexpr std::size_t typical_line = 256;
    // Example: 1,048,576 bytes give 4,097, and empty text gives 1.
    return text.size() / typical_line + 1;
}

}
