/*
 * Tests the SipHasher and fnv1a digests. A SipHasher is built from two 64-bit key halves and,
 * optionally, two round counts. It takes bytes through write or str, and finish yields a 64-bit
 * digest.
 */
#include "kelvra/base/siphash.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kelvra::base {
namespace {

// Yields bytes 0, 1, 2 and so on up to length-1, each index truncated to one byte, so index 300
// would become 44.
std::vector<std::uint8_t> counting(std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// The published SipHash-2-4 vectors: key 00..0f, message 00..(n-1).
TEST(SipHash, MatchesThePublishedVectorsWithTwoAndFourRounds)
{
    const struct {
        std::size_t length;
        std::uint64_t digest;
    } cases[] = {
        { 0, 0x726fdb47dd0e0e31ULL },
        { 8, 0x93f5f5799a932462ULL },
        { 15, 0xa129ca6149be45e5ULL },
    };
    for (const auto& c : cases) {
        SipHasher hasher(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, 2, 4);
        hasher.write(counting(c.length));
        EXPECT_EQ(hasher.finish(), c.digest) << c.length;
    }
}

TEST(SipHash, FeedingInPiecesGivesTheSameDigest)
{
    const auto bytes = counting(37);
    SipHasher whole;
    whole.write(bytes);
    SipHasher pieces;
    // Writes of 3, 9 and 25 bytes end partway through 8-byte words. The digest must not depend on
    // where the writes end.
    pieces.write(std::span(bytes).subspan(0, 3));
    pieces.write(std::span(bytes).subspan(3, 9));
    pieces.write(std::span(bytes).subspan(12));
    EXPECT_EQ(whole.finish(), pieces.finish());
}

TEST(SipHash, StringsAreEndedSoThatSplitsDiffer)
{
    SipHasher ab_c;
    ab_c.str("ab");
    ab_c.str("c");
    SipHasher a_bc;
    a_bc.str("a");
    a_bc.str("bc");
    EXPECT_NE(ab_c.finish(), a_bc.finish());
}

TEST(Fnv1a, MatchesKnownDigests)
{
    EXPECT_EQ(fnv1a({}), 0xcbf29ce484222325ULL);
    const std::uint8_t a[] = { 'a' };
    EXPECT_EQ(fnv1a(a), 0xaf63dc4c8601ec8cULL);
}

}
}
