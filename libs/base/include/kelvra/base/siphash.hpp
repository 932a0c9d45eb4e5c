#pragma once

// SipHash digests for in-memory cache keys. The console's keys use
// SipHash-1-3 with both keys zero, so equal inputs give equal keys in every
// run; the inputs are fed in a fixed order by the helpers below.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kelvra::base {

class SipHasher {
public:
    // SipHash-c-d: `compression_rounds` per 8-byte word, `finalization_rounds` at the end.
    explicit SipHasher(std::uint64_t key0 = 0, std::uint64_t key1 = 0, int compression_rounds = 1,
        int finalization_rounds = 3);

    void write(std::span<const std::uint8_t> bytes);
    void write(std::string_view bytes);

    void u8(std::uint8_t value);
    void u16(std::uint16_t value);                 // little-endian
    void u32(std::uint32_t value);                 // little-endian
    void u64(std::uint64_t value);                 // little-endian
    void f32(float value);                         // its bit pattern
    // The string's bytes followed by one byte 0xFF.
    void str(std::string_view value);
    // A byte slice: its length as 8 bytes little-endian, then the bytes.
    void slice(std::span<const std::uint8_t> bytes);
    void slice(std::string_view bytes);

    std::uint64_t finish() const;

private:
    void compress(std::uint64_t word);

    std::uint64_t m_v[4];
    std::uint64_t m_tail { 0 };
    std::size_t m_length { 0 };
    int m_compression_rounds;
    int m_finalization_rounds;
};

// The 64-bit FNV-1a digest with the given offset basis.
std::uint64_t fnv1a(std::span<const std::uint8_t> bytes, std::uint64_t basis = 0xcbf29ce484222325ULL);

}
