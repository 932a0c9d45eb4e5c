/*
 * Keyed 64-bit hashing: SipHasher feeds bytes into four 64-bit state words, one 8-byte
 * little-endian word at a time, running the chosen number of compression rounds per word. Pending
 * bytes wait in m_tail until a word fills. finish works on a copy of the state, so hashing can
 * continue after it. The typed helpers fix byte order and add framing, so equal input sequences
 * give equal hashes on any host. fnv1a is a separate unkeyed xor-then-multiply hash.
 */
#include "kelvra/base/siphash.hpp"

#include <bit>
#include <cstring>

namespace kelvra::base {
namespace {

// One add-rotate-xor round that mixes all four state words. It is shared by compression and
// finalisation.
void round(std::uint64_t (&v)[4])
{
    v[0] += v[1];
    v[1] = std::rotl(v[1], 13);
    v[1] ^= v[0];
    v[0] = std::rotl(v[0], 32);
    v[2] += v[3];
    v[3] = std::rotl(v[3], 16);
    v[3] ^= v[2];
    v[0] += v[3];
    v[3] = std::rotl(v[3], 21);
    v[3] ^= v[0];
    v[2] += v[1];
    v[1] = std::rotl(v[1], 17);
    v[1] ^= v[2];
    v[2] = std::rotl(v[2], 32);
}

}

SipHasher::SipHasher(std::uint64_t key0, std::uint64_t key1, int compression_rounds, int finalization_rounds)
    : m_v { key0 ^ 0x736f6d6570736575ULL, key1 ^ 0x646f72616e646f6dULL, key0 ^ 0x6c7967656e657261ULL,
        key1 ^ 0x7465646279746573ULL }
    , m_compression_rounds(compression_rounds)
    , m_finalization_rounds(finalization_rounds)
{
}

// The word is mixed in before and after the rounds.
void SipHasher::compress(std::uint64_t word)
{
    m_v[3] ^= word;
    for (int i = 0; i < m_compression_rounds; ++i)
        round(m_v);
    m_v[0] ^= word;
}

void SipHasher::write(std::span<const std::uint8_t> bytes)
{
    for (std::uint8_t byte : bytes) {
        // Byte k of each 8-byte group lands in bits 8k..8k+7. For example, after bytes 01 02 03,
        // m_tail is 0x030201.
        m_tail |= static_cast<std::uint64_t>(byte) << (8 * (m_length % 8));
        ++m_length;
        if (m_length % 8 == 0) {
            compress(m_tail);
            m_tail = 0;
        }
    }
}

void SipHasher::write(std::string_view bytes)
{
    write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void SipHasher::u8(std::uint8_t value)
{
    write(std::span(&value, 1));
}

// The typed writers emit little-endian bytes, so the hash does not depend on the host's byte
// order.
void SipHasher::u16(std::uint16_t value)
{
    const std::uint8_t bytes[] = { static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8) };
    write(bytes);
}

void SipHasher::u32(std::uint32_t value)
{
    std::uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    write(bytes);
}

void SipHasher::u64(std::uint64_t value)
{
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    write(bytes);
}

// Hashes the bit pattern, so 0.0 and -0.0, or two NaNs with different payloads, hash differently.
void SipHasher::f32(float value)
{
    u32(std::bit_cast<std::uint32_t>(value));
}

// The trailing 0xFF byte separates consecutive strings, so "ab","c" and "a","bc" feed different
// bytes.
void SipHasher::str(std::string_view value)
{
    write(value);
    u8(0xFF);
}

// The 8-byte length prefix keeps adjacent slices from running together.
void SipHasher::slice(std::span<const std::uint8_t> bytes)
{
    u64(bytes.size());
    write(bytes);
}

void SipHasher::slice(std::string_view bytes)
{
    u64(bytes.size());
    write(bytes);
}

std::uint64_t SipHasher::finish() const
{
    std::uint64_t v[4] = { m_v[0], m_v[1], m_v[2], m_v[3] };
    // The final word holds the unfilled tail plus the total length modulo 256 in its top byte. For
    // example, 11 bytes gives tail bytes 8..10 and 0x0B in byte 7.
    const std::uint64_t last = m_tail | (static_cast<std::uint64_t>(m_length & 0xFF) << 56);
    v[3] ^= last;
    for (int i = 0; i < m_compression_rounds; ++i)
        round(v);
    v[0] ^= last;
    v[2] ^= 0xFF;
    for (int i = 0; i < m_finalization_rounds; ++i)
        round(v);
    return v[0] ^ v[1] ^ v[2] ^ v[3];
}

std::uint64_t fnv1a(std::span<const std::uint8_t> bytes, std::uint64_t basis)
{
    std::uint64_t hash = basis;
    for (std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}
