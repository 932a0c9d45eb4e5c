/*
 * Turns a parsed JSON value tree into C++ values and builds the error text and positions used when
 * the tree does not fit. Scalar readers check the value's kind and range, then store into the
 * caller's output only on success. Enum helpers accept three tag layouts: a bare name or a
 * single-key object (external), a "type"/"value" pair or two-element array (adjacent), and a
 * "type" key inside the object (internal). Each returns the index of the matched case and, where
 * one exists, a pointer into the input value, which stays valid only while that value lives.
 */
#include "kelvra/base/json_read.hpp"

#include "json_float.hpp"
#include "kelvra/base/debug_text.hpp"

#include <cmath>
#include <limits>

namespace kelvra::json {

namespace {

// Builds the list of expected case names for unknown-variant messages. Zero, one and two names get
// fixed wording; three names give "one of `a`, `b`, `c`".
std::string one_of(std::span<const std::string_view> names)
{
    if (names.empty())
        return "there are no variants";
    if (names.size() == 1)
        return "`" + std::string(names[0]) + "`";
    if (names.size() == 2)
        return "`" + std::string(names[0]) + "` or `" + std::string(names[1]) + "`";
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += "`" + std::string(names[i]) + "`";
    }
    return out;
}

std::optional<std::size_t> index_of(std::span<const std::string_view> names, std::string_view name)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return i;
    }
    return std::nullopt;
}

// A Signed value is reported as an invalid value rather than an invalid type, so a negative number
// reads as out of range. For example, 300 read as u8 gives "invalid value: integer `300`, expected
// u8"; floats, strings and other kinds give "invalid type".
template <typename Unsigned>
Status read_unsigned(const Value& value, Unsigned& out, std::string_view expected)
{
    if (value.kind == Kind::Unsigned) {
        if (value.unsigned_number > std::numeric_limits<Unsigned>::max())
            return std::unexpected(invalid_value(value, expected));
        out = static_cast<Unsigned>(value.unsigned_number);
        return {};
    }
    if (value.kind == Kind::Signed)
        return std::unexpected(invalid_value(value, expected));
    return std::unexpected(invalid_type(value, expected));
}

// An Unsigned value above the target's maximum is an invalid value; for example, 2147483648 read
// as i32 fails. For Signed input, only the lower bound is checked here.
template <typename Signed>
Status read_signed(const Value& value, Signed& out, std::string_view expected)
{
    if (value.kind == Kind::Unsigned) {
        if (value.unsigned_number > static_cast<std::uint64_t>(std::numeric_limits<Signed>::max()))
            return std::unexpected(invalid_value(value, expected));
        out = static_cast<Signed>(value.unsigned_number);
        return {};
    }
    if (value.kind == Kind::Signed) {
        if (value.signed_number < std::numeric_limits<Signed>::min())
            return std::unexpected(invalid_value(value, expected));
        out = static_cast<Signed>(value.signed_number);
        return {};
    }
    return std::unexpected(invalid_type(value, expected));
}

// Accepts both integer kinds as numbers, so 3 reads as 3.0. A uint64 above 2^53 rounds to the
// nearest double.
std::expected<double, Error> number_of(const Value& value, std::string_view expected)
{
    switch (value.kind) {
    case Kind::Unsigned: return static_cast<double>(value.unsigned_number);
    case Kind::Signed: return static_cast<double>(value.signed_number);
    case Kind::Float: return value.float_number;
    default: return std::unexpected(invalid_type(value, expected));
    }
}

}

// Gives the "invalid type: …" and "invalid value: …" messages their middle part. Scalars show
// their value, and strings go through debug_quoted. Containers are named only as "sequence" or
// "map". The return after the switch covers a kind outside the listed cases.
std::string describe(const Value& value)
{
    switch (value.kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return value.boolean ? "boolean `true`" : "boolean `false`";
    case Kind::Unsigned: return "integer `" + std::to_string(value.unsigned_number) + "`";
    case Kind::Signed: return "integer `" + std::to_string(value.signed_number) + "`";
    case Kind::Float: return "floating point `" + detail::format_double(value.float_number) + "`";
    case Kind::String: return "string " + base::debug_quoted(value.text);
    case Kind::Array: return "sequence";
    case Kind::Object: return "map";
    }
    return "value";
}

// Errors about an array or object point at where it begins, and errors about a scalar point at
// where it ends.
Position fault_position(const Value& value)
{
    if (value.kind == Kind::Array || value.kind == Kind::Object)
        return value.begin;
    return value.end;
}

Error invalid_type(const Value& value, std::string_view expected)
{
    return { "invalid type: " + describe(value) + ", expected " + std::string(expected), fault_position(value) };
}

Error invalid_value(const Value& value, std::string_view expected)
{
    return { "invalid value: " + describe(value) + ", expected " + std::string(expected), fault_position(value) };
}

Error invalid_length(std::size_t length, std::string_view expected, Position position)
{
    return { "invalid length " + std::to_string(length) + ", expected " + std::string(expected), position };
}

Error missing_field(std::string_view name, Position position)
{
    return { "missing field `" + std::string(name) + "`", position };
}

Error duplicate_field(std::string_view name, Position position)
{
    return { "duplicate field `" + std::string(name) + "`", position };
}

Error unknown_variant(std::string_view name, std::span<const std::string_view> variants, Position position)
{
    return { "unknown variant `" + std::string(name) + "`, expected " + one_of(variants), position };
}

Error custom(std::string message, Position position)
{
    return { std::move(message), position };
}

Status read(const Value& value, bool& out)
{
    if (value.kind != Kind::Bool)
        return std::unexpected(invalid_type(value, "a boolean"));
    out = value.boolean;
    return {};
}

Status read(const Value& value, std::uint8_t& out) { return read_unsigned(value, out, "u8"); }
Status read(const Value& value, std::uint16_t& out) { return read_unsigned(value, out, "u16"); }
Status read(const Value& value, std::uint32_t& out) { return read_unsigned(value, out, "u32"); }
Status read(const Value& value, std::uint64_t& out) { return read_unsigned(value, out, "u64"); }
Status read(const Value& value, std::int32_t& out) { return read_signed(value, out, "i32"); }
Status read(const Value& value, std::int64_t& out) { return read_signed(value, out, "i64"); }

// Integers are accepted and converted through double. A Float with no kept text is narrowed by a
// plain cast.
Status read(const Value& value, float& out)
{
    const std::expected<double, Error> number = number_of(value, "f32");
    if (!number)
        return std::unexpected(number.error());
    // Where the double lies halfway between two floats the parser kept the
    // text, which is rounded once, directly to a float.
    const std::optional<float> narrowed = value.kind == Kind::Float && !value.text.empty()
        ? detail::float_from_text(value.text)
        : std::optional<float>(static_cast<float>(*number));
    // A number beyond the float range would come back as infinity, which no
    // file may hold.
    if (!narrowed || std::isinf(*narrowed))
        return std::unexpected(invalid_value(value, "f32"));
    out = *narrowed;
    return {};
}

Status read(const Value& value, double& out)
{
    // Takes any numeric kind. No range check is needed, because the Float kind already holds a
    // double.
    const std::expected<double, Error> number = number_of(value, "f64");
    if (!number)
        return std::unexpected(number.error());
    out = *number;
    return {};
}

Status read(const Value& value, std::string& out)
{
    if (value.kind != Kind::String)
        return std::unexpected(invalid_type(value, "a string"));
    out = value.text;
    return {};
}

Status expect_sequence(const Value& value)
{
    if (value.kind != Kind::Array)
        return std::unexpected(invalid_type(value, "a sequence"));
    return {};
}

namespace detail {

// A record may be written as an object (fields by key) or as an array (fields by position). Any
// other kind is reported against the record's name.
Status check_record_kind(const Value& value, const RecordShape& shape)
{
    if (value.kind != Kind::Object && value.kind != Kind::Array)
        return std::unexpected(invalid_type(value, shape.name));
    return {};
}

std::optional<std::size_t> field_index(const RecordShape& shape, std::string_view key)
{
    for (std::size_t i = 0; i < shape.fields.size(); ++i) {
        if (shape.fields[i].name == key)
            return i;
    }
    return std::nullopt;
}

// Reports an array record of the wrong size at its end. For example, a shape named "Point" with 2
// fields given 3 items gives "invalid length 3, expected Point with 2 elements".
Error record_length_error(const Value& value, const RecordShape& shape)
{
    const std::size_t count = shape.fields.size();
    const std::string expected
        = std::string(shape.name) + " with " + std::to_string(count) + (count == 1 ? " element" : " elements");
    return invalid_length(value.items.size(), expected, value.end);
}

}

// Names are matched exactly, and the first equal entry wins. An unknown name is reported at the
// tag's end, together with the full list of names.
std::expected<std::size_t, Error> read_tag(const Value& tag, std::span<const std::string_view> names,
                                           std::string_view expected)
{
    (void)expected;
    if (tag.kind != Kind::String)
        return std::unexpected(invalid_type(tag, "variant identifier"));
    const std::optional<std::size_t> index = index_of(names, tag.text);
    if (!index)
        return std::unexpected(unknown_variant(tag.text, names, tag.end));
    return *index;
}

// Reads a unit case written either as "Name" or as {"Name": null}. An object with zero or several
// members is an invalid type. A single key whose value is not null is rejected as "unit variant".
std::expected<std::size_t, Error> read_name(const Value& value, std::span<const std::string_view> names,
                                            std::string_view expected)
{
    if (value.kind == Kind::String)
        return read_tag(value, names, expected);
    if (value.kind == Kind::Object && value.members.size() == 1) {
        const Member& member = value.members.front();
        const std::optional<std::size_t> index = index_of(names, member.key);
        if (!index)
            return std::unexpected(unknown_variant(member.key, names, member.key_end));
        if (member.value.kind != Kind::Null)
            return std::unexpected(invalid_type(member.value, "unit variant"));
        return *index;
    }
    return std::unexpected(invalid_type(value, expected));
}

namespace {

// An adjacent tag is a case name, given as a string or as an object whose
// only key is the name with the value null, as plain names are.
std::expected<std::size_t, Error> read_adjacent_tag(const Value& tag, std::span<const std::string_view> names,
                                                    std::string_view expected)
{
    if (tag.kind == Kind::Object)
        return read_name(tag, names, "variant identifier");
    return read_tag(tag, names, expected);
}

}

// Array form: exactly [tag, payload]. Object form: a "type" member and an optional "value" member.
// Keys other than those two are skipped. When "value" is absent, the payload pointer is null and
// the caller decides whether that is allowed.
std::expected<AdjacentTag, Error> read_adjacent(const Value& value, std::span<const std::string_view> names,
                                                std::string_view expected)
{
    if (value.kind == Kind::Array) {
        if (value.items.size() != 2)
            return std::unexpected(invalid_length(value.items.size(), expected, value.end));
        const std::expected<std::size_t, Error> index = read_adjacent_tag(value.items[0], names, expected);
        if (!index)
            return std::unexpected(index.error());
        return AdjacentTag { *index, &value.items[1] };
    }
    if (value.kind != Kind::Object)
        return std::unexpected(invalid_type(value, expected));

    const Member* type = nullptr;
    const Member* payload = nullptr;
    for (const Member& member : value.members) {
        // Sorts each member into the type slot, the value slot or neither. A second "type" or
        // "value" fails at that repeated key.
        const Member** slot = member.key == "type" ? &type : member.key == "value" ? &payload : nullptr;
        if (!slot)
            continue;
        if (*slot)
            return std::unexpected(duplicate_field(member.key, member.key_end));
        *slot = &member;
    }
    if (!type)
        return std::unexpected(missing_field("type", value.end));
    const std::expected<std::size_t, Error> index = read_adjacent_tag(type->value, names, expected);
    if (!index)
        return std::unexpected(index.error());
    return AdjacentTag { *index, payload ? &payload->value : nullptr };
}

// Only the "type" member is examined, and the object's other members are left for the caller. A
// repeated "type" key is rejected at its second occurrence.
std::expected<std::size_t, Error> read_internal_tag(const Value& value, std::span<const std::string_view> names,
                                                    std::string_view expected)
{
    if (value.kind != Kind::Object)
        return std::unexpected(invalid_type(value, expected));
    const Member* type = nullptr;
    for (const Member& member : value.members) {
        if (member.key != "type")
            continue;
        if (type)
            return std::unexpected(duplicate_field("type", member.key_end));
        type = &member;
    }
    if (!type)
        return std::unexpected(missing_field("type", value.end));
    return read_tag(type->value, names, expected);
}

// "Name" yields the index with no payload. {"Name": payload} yields the index and a pointer to the
// payload. An object with any other member count fails as invalid length, for example 2 for
// {"A":1,"B":2}.
std::expected<ExternalTag, Error> read_external(const Value& value, std::span<const std::string_view> names,
                                                std::string_view expected)
{
    if (value.kind == Kind::String) {
        const std::expected<std::size_t, Error> index = read_tag(value, names, expected);
        if (!index)
            return std::unexpected(index.error());
        return ExternalTag { *index, nullptr };
    }
    if (value.kind != Kind::Object)
        return std::unexpected(invalid_type(value, expected));
    if (value.members.size() != 1)
        return std::unexpected(invalid_length(value.members.size(), "a map with a single key", value.end));
    const Member& member = value.members.front();
    const std::optional<std::size_t> index = index_of(names, member.key);
    if (!index)
        return std::unexpected(unknown_variant(member.key, names, member.key_end));
    return ExternalTag { *index, &member.value };
}

// Shape for a case name read in external-tag form.
const Shape plain_name_shape { Shape::Form::ExternalTag };

namespace {

// Describes the adjacent object form as a record: a "type" field read with plain_name_shape, and a
// "value" field.
constexpr Field adjacent_fields[] = { { "type", true, &plain_name_shape }, { "value", false } };
constexpr RecordShape adjacent_record { "adjacently tagged enum", adjacent_fields, 2 };

}

const Shape adjacent_tag_shape { Shape::Form::Record, &adjacent_record };

}
