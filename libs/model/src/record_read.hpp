#pragma once

// Helpers the record readers of this library share.

#include "kelvra/base/json_read.hpp"

#include <span>
#include <string_view>

namespace kelvra::model {

// Reads a record into a fresh value and hands it over only when the whole
// read succeeds, so a failed read leaves `out` untouched and keys left out
// take the record's defaults rather than what `out` held before.
template <typename T, typename ReadField>
json::Status read_fresh(const json::Value& value, const json::RecordShape& shape, T& out, ReadField&& read_field)
{
    T record {};
    json::Status status = json::read_record(value, shape, [&](std::size_t field, const json::Value& v) {
        return read_field(record, field, v);
    });
    if (status)
        out = std::move(record);
    return status;
}

// An enumeration without data, written as one of `names` in declaration
// order.
template <typename Enum>
json::Status read_enum(const json::Value& value, Enum& out, std::span<const std::string_view> names,
                       std::string_view expected)
{
    const auto index = json::read_name(value, names, expected);
    if (!index)
        return std::unexpected(index.error());
    out = static_cast<Enum>(*index);
    return {};
}

// An internally tagged union given as an array: the case's name first, then
// the case's own values in order. Gives the case and those values as an
// array of their own, for the case's record reader.
struct TaggedValues {
    std::size_t index = 0;
    json::Value values;
};

inline std::expected<TaggedValues, json::Error> read_tagged_array(const json::Value& value,
                                                                  std::span<const std::string_view> names,
                                                                  std::string_view expected)
{
    if (value.items.empty())
        return std::unexpected(json::missing_field("type", value.end));
    const auto index = json::read_tag(value.items.front(), names, expected);
    if (!index)
        return std::unexpected(index.error());
    TaggedValues tagged { *index, value };
    tagged.values.items.erase(tagged.values.items.begin());
    return tagged;
}

// The message of a case with content given by its name alone, such as
// "color" where {"color": [...]} is meant.
inline json::Error bare_name_of_case_with_content(const json::Value& value, std::string_view variant_kind)
{
    return json::custom("invalid type: unit variant, expected " + std::string(variant_kind),
                        json::fault_position(value));
}

// A case without content written as an object must hold null.
inline json::Status expect_unit_content(const json::Value* content)
{
    if (content && content->kind != json::Kind::Null)
        return std::unexpected(json::invalid_type(*content, "unit variant"));
    return {};
}

}
