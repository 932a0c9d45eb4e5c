/*
 * Checks the wire encoding of message payloads. Unsigned integers are varints of seven bits per
 * byte, low group first, and signed integers are zigzag-mapped onto those varints. Texts,
 * identifiers and lists are a count followed by their elements. WireWriter accumulates bytes.
 * WireReader consumes them and, on bad input, turns ok() false and records an error, so each test
 * makes a read and then inspects ok() and error().
 */
#include "kelvra/ipc/wire.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelvra::ipc {
namespace {

// Runs a captureless lambda against a fresh writer and returns the bytes it produced.
Bytes written(void (*write)(WireWriter&))
{
    WireWriter out;
    write(out);
    return out.take();
}

TEST(Varint, WritesTheShortestFormLowGroupFirst)
{
    // Each byte carries seven value bits and sets 0x80 while more follow. For 300, the low group
    // 0x2C gains the flag to make 0xAC, and 300 >> 7 = 2 follows as 0x02. The 64-bit maximum takes
    // nine full bytes and a tenth holding the last bit.
    const struct {
        std::uint64_t value;
        Bytes bytes;
    } cases[] = {
        { 0, { 0x00 } },
        { 127, { 0x7F } },
        { 128, { 0x80, 0x01 } },
        { 300, { 0xAC, 0x02 } },
        { 16383, { 0xFF, 0x7F } },
        { 16384, { 0x80, 0x80, 0x01 } },
        { std::numeric_limits<std::uint64_t>::max(),
            { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01 } },
    };
    for (const auto& c : cases) {
        WireWriter out;
        out.u64(c.value);
        EXPECT_EQ(out.bytes(), c.bytes) << c.value;
        WireReader in(c.bytes);
        EXPECT_EQ(in.u64(), c.value);
        EXPECT_TRUE(in.ok());
        EXPECT_EQ(in.remaining(), 0u);
    }
    WireWriter out;
    // u16 uses the same varint form, so 65535 needs three bytes, the last holding bits 14 and 15.
    out.u16(65535);
    EXPECT_EQ(out.bytes(), (Bytes { 0xFF, 0xFF, 0x03 }));
}

TEST(Varint, RefusesBitsBeyondItsWidthAndAcceptsLongZero)
{
    // Nine full groups cover 63 bits, so a tenth byte may hold only 0 or 1; 0x02 would be bit 64.
    const Bytes too_long_64 = { 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x02 };
    WireReader in64(too_long_64);
    in64.u64();
    EXPECT_FALSE(in64.ok());

    // Two bytes give 14 bits, and a third may add only bits 14 and 15 (up to 0x03), so 0x04
    // overflows 16 bits.
    const Bytes too_big_16 = { 0xFF, 0xFF, 0x04 };
    WireReader in16(too_big_16);
    in16.u16();
    EXPECT_FALSE(in16.ok());

    // The value bits fit, but the continuation flag on the third byte asks for a fourth, which a
    // u16 never has.
    const Bytes continued_16 = { 0xFF, 0xFF, 0x83, 0x00 };
    WireReader cont(continued_16);
    cont.u16();
    EXPECT_FALSE(cont.ok());

    // Four bytes give 28 bits and a fifth may carry four more (up to 0x0F), so 0x10 would be bit
    // 32.
    const Bytes fifth_32 = { 0xFF, 0xFF, 0xFF, 0xFF, 0x10 };
    WireReader in32(fifth_32);
    in32.u32();
    EXPECT_FALSE(in32.ok());

    // A longer-than-needed encoding is still accepted when its extra groups are zero.
    const Bytes long_zero = { 0x80, 0x00 };
    WireReader zero(long_zero);
    EXPECT_EQ(zero.u64(), 0u);
    EXPECT_TRUE(zero.ok());

    // A continuation flag with no following byte is an error, not a partial value.
    const Bytes cut = { 0x80 };
    WireReader ended(cut);
    ended.u64();
    EXPECT_FALSE(ended.ok());
}

TEST(ZigZag, MapsSmallMagnitudesOfEitherSignToShortForms)
{
    // Zigzag interleaves signs, mapping 0, -1, 1, -2 to 0, 1, 2, 3. So -64 becomes 127, the last
    // one-byte value, and 64 becomes 128, the first two-byte one. -1920 becomes 3839 = 29 * 128 +
    // 127, which gives 0xFF then 0x1D.
    const struct {
        std::int64_t value;
        Bytes bytes;
    } cases[] = {
        { -1, { 0x01 } },
        { 1, { 0x02 } },
        { -64, { 0x7F } },
        { 64, { 0x80, 0x01 } },
        { -1920, { 0xFF, 0x1D } },
    };
    for (const auto& c : cases) {
        WireWriter out;
        out.i64(c.value);
        EXPECT_EQ(out.bytes(), c.bytes) << c.value;
        WireReader in(c.bytes);
        EXPECT_EQ(in.i64(), c.value);
    }
    WireWriter out;
    // The most negative int32 maps to 2^32 - 1, which fills four 7-bit groups and four bits of a
    // fifth.
    out.i32(std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(out.bytes(), (Bytes { 0xFF, 0xFF, 0xFF, 0xFF, 0x0F }));
    WireReader in(out.bytes());
    EXPECT_EQ(in.i32(), std::numeric_limits<std::int32_t>::min());
    // The int64 extreme maps to the all-ones value and must come back unchanged.
    EXPECT_EQ(unzigzag(zigzag(std::numeric_limits<std::int64_t>::min())), std::numeric_limits<std::int64_t>::min());
}

TEST(Wire, SmallValueForms)
{
    // An empty text or a zero count is a lone count byte. An option is a 0 or 1 flag, followed by
    // the value only when present.
    EXPECT_EQ(written([](WireWriter& o) { o.text(""); }), (Bytes { 0x00 }));
    EXPECT_EQ(written([](WireWriter& o) { o.count(0); }), (Bytes { 0x00 }));
    EXPECT_EQ(written([](WireWriter& o) { o.option(false); }), (Bytes { 0x00 }));
    EXPECT_EQ(written([](WireWriter& o) {
        o.option(true);
        o.text("");
    }),
        (Bytes { 0x01, 0x00 }));
    // Floats are four IEEE 754 bytes, least significant first, so 1.0f (0x3F800000) is written as
    // 00 00 80 3F.
    EXPECT_EQ(written([](WireWriter& o) { o.f32(1.0f); }), (Bytes { 0x00, 0x00, 0x80, 0x3F }));
    EXPECT_EQ(written([](WireWriter& o) { o.f32(2.0f); }), (Bytes { 0x00, 0x00, 0x00, 0x40 }));

    std::array<std::uint8_t, 16> id {};
    for (std::size_t i = 0; i < id.size(); ++i)
        id[i] = static_cast<std::uint8_t>(i + 1);
    WireWriter out;
    out.identifier(id);
    // An identifier is its length 16 as one varint byte, then the 16 bytes.
    ASSERT_EQ(out.bytes().size(), 17u);
    EXPECT_EQ(out.bytes()[0], 0x10);
    WireReader in(out.bytes());
    EXPECT_EQ(in.identifier(), id);
}

TEST(Wire, RefusesBadValues)
{
    // Each case feeds bytes that a single reader call must refuse. The last one encodes 64 + 4 *
    // 128 + 61 * 16384 = 1000000, more elements than the three remaining bytes can hold.
    const struct {
        const char* what;
        Bytes bytes;
        void (*read)(WireReader&);
    } cases[] = {
        { "truth value 02", { 0x02 }, [](WireReader& r) { r.boolean(); } },
        { "option flag 02", { 0x02 }, [](WireReader& r) { r.option(); } },
        { "end inside a text", { 0x03, 'a' }, [](WireReader& r) { r.text(); } },
        { "text count 5 with 3 bytes", { 0x05, 'a', 'b', 'c' }, [](WireReader& r) { r.text(); } },
        { "text not UTF-8", { 0x02, 0xC3, 0x28 }, [](WireReader& r) { r.text(); } },
        { "identifier of 15 bytes", { 0x0F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },
            [](WireReader& r) { r.identifier(); } },
        { "case beyond the last", { 0x03 }, [](WireReader& r) { r.variant(3); } },
        { "float cut short", { 0x00, 0x00 }, [](WireReader& r) { r.f32(); } },
        { "a million elements in a few bytes", { 0xC0, 0x84, 0x3D, 1, 2, 3 },
            [](WireReader& r) { r.count(); } },
    };
    for (const auto& c : cases) {
        WireReader in(c.bytes);
        c.read(in);
        EXPECT_FALSE(in.ok()) << c.what;
        EXPECT_TRUE(in.error().has_value()) << c.what;
    }
}

TEST(Wire, AHugeListCountFailsWithoutReserving)
{
    // A count of 2^60 elements: reserving for it would throw or exhaust memory.
    WireWriter out;
    // Only one text follows the count, so the reader must weigh the count against what remains
    // rather than trusting it. The result is an empty list and a failed reader.
    out.count(std::size_t { 1 } << 60);
    out.text("x");
    WireReader in(out.bytes());
    const auto texts = read_list<std::string>(in, [](WireReader& r) { return r.text(); });
    EXPECT_FALSE(in.ok());
    EXPECT_TRUE(texts.empty());
}

}
}
