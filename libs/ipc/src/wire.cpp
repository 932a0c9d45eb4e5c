/*
 * Encodes and decodes the compact binary form of messages. WireWriter appends to a byte vector. It
 * writes unsigned integers as little-endian base-128 varints, maps signed integers through zigzag
 * first, writes floats as 4 little-endian bytes, and puts a varint length before text and byte
 * strings. WireReader consumes a span from the front and records its first failure, then empties
 * the remaining input. After that, every read returns zero, false or an empty value, so a decoder
 * can read a whole message and check for an error once at the end.
 */
#include "kelvra/ipc/wire.hpp"

#include <bit>
#include <cstring>

namespace kelvra::ipc {

namespace {

// Bytes a varint of the given width may take at most.
unsigned varint_limit(unsigned width)
{
    // Seven payload bits fit in each byte, rounded up, so 64 bits need at most 10 bytes and 32
    // bits at most 5.
    return (width + 6) / 7;
}

// The largest value the last byte of a full-length varint may hold.
std::uint8_t last_byte_limit(unsigned width)
{
    // These are the bits left for the last byte. For 64 bits, 64 - 63 = 1, so the last byte may be
    // at most 1; for 32 bits, 32 - 28 = 4, so at most 15. A larger last byte, including one with
    // the continuation bit set, would overflow the width.
    return static_cast<std::uint8_t>((1u << (width - 7 * (varint_limit(width) - 1))) - 1);
}

}

// A strict UTF-8 check. Lead bytes C0, C1 and F5 upward are refused, and continuation bytes must
// be 10xxxxxx. Overlong forms, surrogates (ED A0 80 decodes to U+D800) and values past U+10FFFF
// all fail. Two-byte overlong forms are already excluded by the range of lead bytes.
bool is_utf8(std::span<const std::uint8_t> bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = bytes[i];
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        if (overlong || surrogate || code > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

bool is_utf8(std::string_view text)
{
    return is_utf8(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::uint64_t zigzag(std::int64_t value)
{
    // Maps signed values to unsigned ones so that small magnitudes stay short: 0→0, -1→1, 1→2,
    // -2→3. value >> 63 is all ones for a negative value and zero otherwise.
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t unzigzag(std::uint64_t value)
{
    // ~(value & 1) + 1 is either 0 or all ones. For example, 3 gives 1 ^ all ones = -2.
    return static_cast<std::int64_t>((value >> 1) ^ (~(value & 1) + 1));
}

// Writes seven bits per byte, lowest first, with the high bit set on every byte but the last. For
// example, 300 is written as 0xAC 0x02.
void WireWriter::varint(std::uint64_t value)
{
    while (value >= 0x80) {
        bytes_.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(value));
}

void WireWriter::i32(std::int32_t value)
{
    // Uses the 32-bit zigzag map, so an int32 never takes more than 5 bytes and decodes within
    // WireReader::i32's 32-bit limit.
    const auto mapped = (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
    varint(mapped);
}

void WireWriter::i64(std::int64_t value)
{
    varint(zigzag(value));
}

// Writes the lowest byte first, whatever the machine's byte order.
void WireWriter::f32(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// Writes the bytes as given; UTF-8 is checked only when reading.
void WireWriter::text(std::string_view value)
{
    varint(value.size());
    bytes_.insert(bytes_.end(), value.begin(), value.end());
}

void WireWriter::byte_string(std::span<const std::uint8_t> value)
{
    varint(value.size());
    raw(value);
}

void WireWriter::raw(std::span<const std::uint8_t> value)
{
    bytes_.insert(bytes_.end(), value.begin(), value.end());
}

// Written as a byte string, so a length varint of 16 comes before the 16 bytes;
// WireReader::identifier requires that length.
void WireWriter::identifier(const std::array<std::uint8_t, 16>& id)
{
    byte_string(id);
}

// Keeps only the first description and empties the remaining input.
void WireReader::fail(std::string description)
{
    if (!error_)
        error_ = std::move(description);
    rest_ = {};
}

std::span<const std::uint8_t> WireReader::take(std::size_t size)
{
    if (error_)
        return {};
    if (size > rest_.size()) {
        fail("unexpected end of data");
        return {};
    }
    const auto taken = rest_.first(size);
    rest_ = rest_.subspan(size);
    return taken;
}

// Reads at most varint_limit(width) bytes. The last allowed byte must fit in the bits left over,
// so a varint with too many bytes, or with bits set too high, fails instead of silently losing
// bits.
std::uint64_t WireReader::varint(unsigned width)
{
    const unsigned limit = varint_limit(width);
    std::uint64_t value = 0;
    for (unsigned index = 1; index <= limit; ++index) {
        const auto byte = take(1);
        if (byte.empty())
            return 0;
        const std::uint8_t b = byte[0];
        if (index == limit && b > last_byte_limit(width)) {
            fail("varint runs past " + std::to_string(width) + " bits");
            return 0;
        }
        value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * (index - 1));
        if ((b & 0x80) == 0)
            return value;
    }
    return 0;
}

std::uint8_t WireReader::u8()
{
    const auto byte = take(1);
    return byte.empty() ? 0 : byte[0];
}

std::int32_t WireReader::i32()
{
    const auto value = static_cast<std::uint32_t>(varint(32));
    // Undoes the 32-bit zigzag map in the same way as unzigzag.
    return static_cast<std::int32_t>((value >> 1) ^ (~(value & 1) + 1));
}

std::int64_t WireReader::i64()
{
    return unzigzag(varint(64));
}

float WireReader::f32()
{
    const auto bytes = take(4);
    if (bytes.empty())
        return 0;
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | bytes[static_cast<std::size_t>(i)];
    return std::bit_cast<float>(bits);
}

// Only 0 and 1 are accepted; any other byte is an error, not true.
bool WireReader::boolean()
{
    const auto bytes = take(1);
    if (bytes.empty())
        return false;
    if (bytes[0] > 1) {
        fail("bad truth value " + std::to_string(bytes[0]));
        return false;
    }
    return bytes[0] == 1;
}

bool WireReader::option()
{
    const auto bytes = take(1);
    if (bytes.empty())
        return false;
    if (bytes[0] > 1) {
        fail("bad option flag " + std::to_string(bytes[0]));
        return false;
    }
    return bytes[0] == 1;
}

// The length is read as 64 bits. A length beyond the remaining input fails in take before anything
// is copied.
std::string WireReader::text()
{
    const std::uint64_t size = varint(64);
    const auto bytes = take(static_cast<std::size_t>(size));
    if (!ok())
        return {};
    if (!is_utf8(bytes)) {
        fail("text is not UTF-8");
        return {};
    }
    return std::string(bytes.begin(), bytes.end());
}

Bytes WireReader::byte_string()
{
    const std::uint64_t size = varint(64);
    const auto bytes = take(static_cast<std::size_t>(size));
    return Bytes(bytes.begin(), bytes.end());
}

void WireReader::raw(std::span<std::uint8_t> into)
{
    const auto bytes = take(into.size());
    if (!bytes.empty())
        std::memcpy(into.data(), bytes.data(), bytes.size());
}

std::array<std::uint8_t, 16> WireReader::identifier()
{
    std::array<std::uint8_t, 16> id {};
    const std::uint64_t size = varint(64);
    if (ok() && size != 16) {
        fail("identifier of " + std::to_string(size) + " bytes, not 16");
        return id;
    }
    raw(id);
    return id;
}

// A case index equal to or above cases is an error. The check is skipped when the varint itself
// already failed.
std::uint32_t WireReader::variant(std::uint32_t cases)
{
    const auto index = static_cast<std::uint32_t>(varint(32));
    if (ok() && index >= cases) {
        fail("no such case " + std::to_string(index));
        return 0;
    }
    return index;
}

// Refuses a count that the remaining bytes cannot hold at min_element_size each, before a caller
// allocates for it. For example, with 10 bytes left and 4 bytes per element, any count above 2
// fails. With min_element_size 0, no check is made.
std::size_t WireReader::count(std::size_t min_element_size)
{
    const std::uint64_t count = varint(64);
    if (!ok())
        return 0;
    if (min_element_size > 0 && count > rest_.size() / min_element_size) {
        fail("unexpected end of data");
        return 0;
    }
    return static_cast<std::size_t>(count);
}

Bytes WireReader::rest()
{
    const auto bytes = take(rest_.size());
    return Bytes(bytes.begin(), bytes.end());
}

}
