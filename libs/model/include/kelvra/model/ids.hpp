#pragma once

#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace kelvra::model {

using UuidBytes = std::array<std::uint8_t, 16>;

// A fresh random version-4 UUID from the system's random source. The program
// stops with "could not retrieve random bytes for uuid: {}" when the source
// fails: nothing can be made without ids.
UuidBytes random_uuid();

// The 36-character lower-case hyphenated text form.
std::string uuid_text(const UuidBytes& bytes);

// Reads 32 hex digits, the hyphenated form, the form in braces or behind
// "urn:uuid:"; hex digits in either case. The error names the fault.
std::expected<UuidBytes, std::string> parse_uuid(std::string_view text);

// Ids of items, song sections and canvas elements share their form but are
// distinct types, so one is never passed where another is meant.
template <typename Tag>
struct Id {
    UuidBytes bytes {};

    static Id generate() { return Id { random_uuid() }; }

    friend bool operator==(const Id&, const Id&) = default;
    friend auto operator<=>(const Id&, const Id&) = default;
};

struct ItemIdTag {
    static constexpr std::string_view name = "ItemId";
};
struct SectionIdTag {
    static constexpr std::string_view name = "SectionId";
};
struct CanvasIdTag {
    static constexpr std::string_view name = "CanvasId";
};

using ItemId = Id<ItemIdTag>;
using SectionId = Id<SectionIdTag>;
using CanvasId = Id<CanvasIdTag>;

template <typename Tag>
std::string to_string(const Id<Tag>& id)
{
    return uuid_text(id.bytes);
}

// The diagnostic form, such as "ItemId(6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001)".
template <typename Tag>
std::string debug_string(const Id<Tag>& id)
{
    return std::string(Tag::name) + "(" + uuid_text(id.bytes) + ")";
}

json::Status read_uuid(const json::Value& value, UuidBytes& out);

template <typename Tag>
json::Status read(const json::Value& value, Id<Tag>& out)
{
    return read_uuid(value, out.bytes);
}

template <typename Tag>
void write(json::Writer& writer, const Id<Tag>& id)
{
    writer.string(uuid_text(id.bytes));
}

// The records' own validation error.
struct ModelError {
    enum class Kind { LinesPerSlideOutOfRange, ThemeMissingBody };
    Kind kind;
    std::uint8_t value = 0; // the refused lines per slide

    friend bool operator==(const ModelError&, const ModelError&) = default;
};

// "LinesPerSlideOutOfRange(5)", "ThemeMissingBody".
std::string debug_string(const ModelError& error);

}

template <typename Tag>
struct std::hash<kelvra::model::Id<Tag>> {
    std::size_t operator()(const kelvra::model::Id<Tag>& id) const noexcept
    {
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        std::memcpy(&high, id.bytes.data(), 8);
        std::memcpy(&low, id.bytes.data() + 8, 8);
        return std::hash<std::uint64_t> {}(high ^ (low * 0x9E3779B97F4A7C15ull));
    }
};
