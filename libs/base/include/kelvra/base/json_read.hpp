#pragma once

// Reading records from the document tree, with the messages every reader of
// the library shares: "missing field `{}`", "duplicate field `{}`",
// "invalid type: {}, expected {}", "invalid value: {}, expected {}",
// "invalid length {}, expected {}" and "unknown variant `{}`, expected {}".

#include "kelvra/base/json.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::json {

using Status = std::expected<void, Error>;

// How a value names itself in a type or value error: "integer `5`",
// "floating point `1.5`", "string \"abc\"", "boolean `true`", "null",
// "sequence", "map".
std::string describe(const Value& value);

// The place a fault in this value is reported at: after a scalar, before an
// array or object.
Position fault_position(const Value& value);

Error invalid_type(const Value& value, std::string_view expected);
Error invalid_value(const Value& value, std::string_view expected);
Error invalid_length(std::size_t length, std::string_view expected, Position position);
Error missing_field(std::string_view name, Position position);
Error duplicate_field(std::string_view name, Position position);
Error unknown_variant(std::string_view name, std::span<const std::string_view> variants, Position position);
Error custom(std::string message, Position position);

Status read(const Value& value, bool& out);
Status read(const Value& value, std::uint8_t& out);
Status read(const Value& value, std::uint16_t& out);
Status read(const Value& value, std::uint32_t& out);
Status read(const Value& value, std::uint64_t& out);
Status read(const Value& value, std::int32_t& out);
Status read(const Value& value, std::int64_t& out);
Status read(const Value& value, float& out);
Status read(const Value& value, double& out);
Status read(const Value& value, std::string& out);

// null reads as absent.
template <typename T>
Status read(const Value& value, std::optional<T>& out)
{
    if (value.kind == Kind::Null) {
        out.reset();
        return {};
    }
    T inner {};
    if (Status status = read(value, inner); !status)
        return status;
    out = std::move(inner);
    return {};
}

Status expect_sequence(const Value& value);

template <typename T>
Status read(const Value& value, std::vector<T>& out)
{
    if (Status status = expect_sequence(value); !status)
        return status;
    out.clear();
    out.reserve(value.items.size());
    for (const Value& item : value.items) {
        T element {};
        if (Status status = read(item, element); !status)
            return status;
        out.push_back(std::move(element));
    }
    return {};
}

// Exactly two values, as a pair of numbers is stored ("a tuple of size 2").
template <typename T>
Status read_pair(const Value& value, T& first, T& second)
{
    constexpr std::string_view expected = "a tuple of size 2";
    if (value.kind != Kind::Array)
        return std::unexpected(invalid_type(value, expected));
    if (value.items.size() != 2)
        return std::unexpected(invalid_length(value.items.size(), expected, value.end));
    if (Status status = read(value.items[0], first); !status)
        return status;
    return read(value.items[1], second);
}

struct Shape;

struct Field {
    std::string_view name;
    bool required = true;
    // What of the field's value its reader looks at, for `parse_for`; null
    // when the value is built whole (numbers, texts, names).
    const Shape* shape = nullptr;
};

// The shape of a record: its name in messages ("struct Song"), its fields in
// declaration order, and how many leading values its array form must hold.
struct RecordShape {
    std::string_view name;
    std::span<const Field> fields;
    std::size_t array_minimum = 0;
};

// What a reader looks at inside a value, so that `parse_for` builds only
// that and checks the rest as JSON. A value whose form the shape does not
// foresee is built whole, for its reader to refuse.
struct Shape {
    enum class Form : std::uint8_t {
        // `record`: of an object only its fields are built, each by its own
        // shape; the array form gives its n-th value the n-th field's shape.
        Record,
        // An array whose every value has the shape `item` (null: whole).
        List,
        // An object whose every value has the shape `item`. Where `names`
        // are given they are the keys a reader accepts: under other keys the
        // contents are left out, for the reader to refuse the key.
        Map,
        // A union whose object holds "type" beside its case's fields (any
        // of `cases`' fields is built), or an array of the case's name and
        // then the case's values. A case without fields has a null record.
        InternalTag,
        // A union given as {name: payload} or as a bare name. A payload under
        // one of `names` is built by the case's record in `cases` (whole
        // where that is null or `cases` is empty); other keys are kept with
        // their contents left out, since the reader counts them.
        ExternalTag,
    };
    Form form = Form::Record;
    const RecordShape* record = nullptr;
    const Shape* item = nullptr;
    std::span<const std::string_view> names = {};
    std::span<const RecordShape* const> cases = {};
};

namespace detail {
Status check_record_kind(const Value& value, const RecordShape& shape);
std::optional<std::size_t> field_index(const RecordShape& shape, std::string_view key);
Error record_length_error(const Value& value, const RecordShape& shape);
}

// Reads a record given as an object or as an array of its values in
// declaration order. `read_field(index, value)` is called for each known
// field in document order; unknown keys are skipped. A repeated key, a
// missing required field or an array of the wrong length fails with the
// shared messages, at the place where a reader going through the text would
// have met the fault.
template <typename ReadField>
Status read_record(const Value& value, const RecordShape& shape, ReadField&& read_field)
{
    if (Status status = detail::check_record_kind(value, shape); !status)
        return status;

    if (value.kind == Kind::Array) {
        const std::size_t count = std::min(value.items.size(), shape.fields.size());
        for (std::size_t index = 0; index < count; ++index) {
            if (Status status = read_field(index, value.items[index]); !status)
                return status;
        }
        if (value.items.size() < shape.array_minimum || value.items.size() > shape.fields.size())
            return std::unexpected(detail::record_length_error(value, shape));
        return {};
    }

    std::vector<bool> seen(shape.fields.size(), false);
    for (const Member& member : value.members) {
        const std::optional<std::size_t> index = detail::field_index(shape, member.key);
        if (!index)
            continue;
        if (seen[*index])
            return std::unexpected(duplicate_field(member.key, member.key_end));
        seen[*index] = true;
        if (Status status = read_field(*index, member.value); !status)
            return status;
    }
    for (std::size_t index = 0; index < shape.fields.size(); ++index) {
        if (shape.fields[index].required && !seen[index])
            return std::unexpected(missing_field(shape.fields[index].name, value.end));
    }
    return {};
}

// Reads the document as `parse` does, for one record of this shape: of each
// record object, at any depth the fields' shapes reach, only the fields are
// built; other members are checked as JSON and left out, so an unknown key's
// contents cost no memory however large. Only for records that do not keep
// unknown keys.
std::expected<Value, Error> parse_for(std::string_view text, const RecordShape& shape);

// A name out of a fixed list (`read_name`): of its object form only the
// keys and null values are built.
extern const Shape plain_name_shape;

// The keys an adjacently tagged union is read from ("type" and "value", see
// `read_adjacent`), for a field that holds one.
extern const Shape adjacent_tag_shape;

// A name out of a fixed list, as enumerations without data are written
// ("left", "pre_chorus"). Also accepted: an object whose only key is the
// name and whose value is null. Gives the index of the name.
std::expected<std::size_t, Error> read_name(const Value& value, std::span<const std::string_view> names,
                                            std::string_view expected);

// The index of a tag name in a list of case names, or an unknown-variant
// error at the tag. The tag must be a string.
std::expected<std::size_t, Error> read_tag(const Value& tag, std::span<const std::string_view> names,
                                           std::string_view expected);

// A union written as {"type": name, "value": payload}, keys in either order,
// or as the array [name, payload]. The name may also be given as a plain
// name's object form, {name: null}. `value` is null when the payload is left
// out.
struct AdjacentTag {
    std::size_t index = 0;
    const Value* value = nullptr;
};
std::expected<AdjacentTag, Error> read_adjacent(const Value& value, std::span<const std::string_view> names,
                                                std::string_view expected);

// A union written as an object whose "type" key stands beside the case's own
// keys. Gives the index of the case; the case then reads its keys from the
// same object, skipping "type".
std::expected<std::size_t, Error> read_internal_tag(const Value& value, std::span<const std::string_view> names,
                                                    std::string_view expected);

// A union written as an object with the case's name as its single key, or as
// a bare name string for a case without payload. `value` is null for a bare
// name.
struct ExternalTag {
    std::size_t index = 0;
    const Value* value = nullptr;
};
std::expected<ExternalTag, Error> read_external(const Value& value, std::span<const std::string_view> names,
                                                std::string_view expected);

// Parses the text and reads one record from it with `read(value, out)`.
template <typename T>
std::expected<T, Error> read_text(std::string_view text)
{
    std::expected<Value, Error> document = parse(text);
    if (!document)
        return std::unexpected(std::move(document.error()));
    T record {};
    if (Status status = read(*document, record); !status)
        return std::unexpected(std::move(status.error()));
    return record;
}

}
