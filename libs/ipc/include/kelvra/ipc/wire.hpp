#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The compact binary encoding of every message between the console and the
// output renderer: no field names, no tags, no padding; both ends know the
// shape of each value in advance.
namespace kelvra::ipc {

using Bytes = std::vector<std::uint8_t>;

class WireWriter {
public:
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16(std::uint16_t value) { varint(value); }
    void u32(std::uint32_t value) { varint(value); }
    void u64(std::uint64_t value) { varint(value); }
    void i32(std::int32_t value);
    void i64(std::int64_t value);
    void f32(float value);
    void boolean(bool value) { bytes_.push_back(value ? 1 : 0); }
    void text(std::string_view value);
    void byte_string(std::span<const std::uint8_t> value);
    // Fixed-size arrays (the session token, colours): the bytes without a length.
    void raw(std::span<const std::uint8_t> value);
    void count(std::size_t value) { varint(value); }
    void variant(std::uint32_t index) { varint(index); }
    // A 16-byte identifier: a byte string of length 16.
    void identifier(const std::array<std::uint8_t, 16>& id);
    void option(bool present) { boolean(present); }

    const Bytes& bytes() const { return bytes_; }
    Bytes take() { return std::move(bytes_); }
    // Empties the writer and keeps its room for the next value.
    void clear() { bytes_.clear(); }

private:
    void varint(std::uint64_t value);

    Bytes bytes_;
};

// Reads values from the front of a payload. The first failure sticks: later
// reads return zero values and the description of the first fault stays, so
// record readers can read field after field and check once at the end.
class WireReader {
public:
    explicit WireReader(std::span<const std::uint8_t> payload) : rest_(payload) { }

    std::uint8_t u8();
    std::uint16_t u16() { return static_cast<std::uint16_t>(varint(16)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(varint(32)); }
    std::uint64_t u64() { return varint(64); }
    std::int32_t i32();
    std::int64_t i64();
    float f32();
    bool boolean();
    std::string text();
    Bytes byte_string();
    void raw(std::span<std::uint8_t> into);
    std::array<std::uint8_t, 16> identifier();
    bool option();
    // A case index that must be below `cases`.
    std::uint32_t variant(std::uint32_t cases);
    // An element count, checked against the bytes left: each element takes at
    // least `min_element_size` bytes, so a count the payload cannot hold fails
    // before anything is reserved for it.
    std::size_t count(std::size_t min_element_size = 1);
    // Everything that is left.
    Bytes rest();

    bool ok() const { return !error_; }
    const std::optional<std::string>& error() const { return error_; }
    std::size_t remaining() const { return rest_.size(); }
    void fail(std::string description);

private:
    std::uint64_t varint(unsigned width);
    std::span<const std::uint8_t> take(std::size_t size);

    std::span<const std::uint8_t> rest_;
    std::optional<std::string> error_;
};

bool is_utf8(std::span<const std::uint8_t> bytes);
bool is_utf8(std::string_view text);

// Zig-zag maps signed numbers onto unsigned ones so that small magnitudes of
// either sign stay short as varints.
std::uint64_t zigzag(std::int64_t value);
std::int64_t unzigzag(std::uint64_t value);

template <typename T>
void write_list(WireWriter& out, const std::vector<T>& items, void (*write_item)(WireWriter&, const T&))
{
    out.count(items.size());
    for (const auto& item : items)
        write_item(out, item);
}

template <typename T>
std::vector<T> read_list(WireReader& in, T (*read_item)(WireReader&), std::size_t min_element_size = 1)
{
    const std::size_t count = in.count(min_element_size);
    std::vector<T> items;
    // A record takes more memory than its fewest bytes on the wire, so the
    // list grows with what is actually read beyond a modest start.
    items.reserve(std::min<std::size_t>(count, 1024));
    for (std::size_t i = 0; i < count && in.ok(); ++i)
        items.push_back(read_item(in));
    return items;
}

}
