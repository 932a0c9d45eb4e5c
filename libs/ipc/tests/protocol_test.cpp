#include "kelvra/ipc/protocol.hpp"

#include <gtest/gtest.h>

namespace kelvra::ipc {
namespace {

Bytes bytes_of(const ToRenderer& message)
{
    return encode(message).value();
}

Bytes bytes_of(const FromRenderer& message)
{
    return encode(message).value();
}

Bytes concat(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

SessionToken counting_token()
{
    SessionToken token {};
    for (std::size_t i = 0; i < token.size(); ++i)
        token[i] = static_cast<std::uint8_t>(0xA0 + i);
    return token;
}

struct ToRendererCase {
    const char* name;
    ToRenderer message;
    Bytes bytes;
};

TEST(ToRendererMessages, EveryCaseEncodesAsGivenAndDecodesBack)
{
    const SessionToken token = counting_token();
    const ToRendererCase cases[] = {
        { "Hello", to_renderer::Hello { 10, token }, concat({ 0x00, 0x0A }, Bytes(token.begin(), token.end())) },
        { "empty State", to_renderer::State {}, concat({ 0x01 }, Bytes(33, 0x00)) },
        { "empty Assign", to_renderer::Assign {}, { 0x02, 0x00, 0x00 } },
        { "Assign A", to_renderer::Assign { { { "A" }, {} } }, { 0x02, 0x01, 0x01, 0x41, 0x00 } },
        { "SetThemes []", to_renderer::SetThemes {}, { 0x03, 0x02, 0x5B, 0x5D } },
        { "SetLogo none", to_renderer::SetLogo {}, { 0x04, 0x00 } },
        { "SetLogo path", to_renderer::SetLogo { "a.png" }, { 0x04, 0x01, 0x05, 'a', '.', 'p', 'n', 'g' } },
        { "Identify true", to_renderer::Identify { true }, { 0x05, 0x01 } },
        { "Identify false", to_renderer::Identify { false }, { 0x05, 0x00 } },
        { "RequestPreview stage 480", to_renderer::RequestPreview { OutputKind::Stage, 480 }, { 0x06, 0x01, 0xE0, 0x03 } },
        { "RequestPreview audience 0", to_renderer::RequestPreview { OutputKind::Audience, 0 }, { 0x06, 0x00, 0x00 } },
        { "Shutdown", to_renderer::Shutdown {}, { 0x07 } },
        { "Ping 0", to_renderer::Ping { 0 }, { 0x08, 0x00 } },
        { "Ping 300", to_renderer::Ping { 300 }, { 0x08, 0xAC, 0x02 } },
        { "Media pause audio", to_renderer::Media { 1, MediaCommand { { 0x02, 0x01 } } }, { 0x09, 0x01, 0x02, 0x01 } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytes_of(c.message), c.bytes) << c.name;
        auto decoded = decode_payload<ToRenderer>(c.bytes);
        ASSERT_TRUE(decoded.has_value()) << c.name << ": " << to_string(decoded.error());
        EXPECT_EQ(*decoded, c.message) << c.name;
    }
    EXPECT_EQ(bytes_of(to_renderer::Hello { 10, token }).size(), 18u);
    EXPECT_EQ(bytes_of(to_renderer::State {}).size(), 34u);
}

struct FromRendererCase {
    const char* name;
    FromRenderer message;
    Bytes bytes;
};

TEST(FromRendererMessages, EveryCaseEncodesAsGivenAndDecodesBack)
{
    const DisplayInfo display { "A", "B", 1920, 1080, -1920, 0, 2.0f };
    const FromRendererCase cases[] = {
        { "Hello 10", from_renderer::Hello { 10 }, { 0x00, 0x0A } },
        { "Hello 300", from_renderer::Hello { 300 }, { 0x00, 0xAC, 0x02 } },
        { "empty State", from_renderer::State {}, concat({ 0x01 }, Bytes(33, 0x00)) },
        { "no Displays", from_renderer::Displays {}, { 0x02, 0x00 } },
        { "one display", from_renderer::Displays { { display } },
            { 0x02, 0x01, 0x01, 0x41, 0x01, 0x42, 0x80, 0x0F, 0xB8, 0x08, 0xFF, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x40 } },
        { "Preview stage 2x1", from_renderer::Preview { OutputKind::Stage, 2, 1, { 1, 2, 3, 4, 5, 6, 7, 8 } },
            { 0x03, 0x01, 0x02, 0x01, 0x08, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "Presented 300", from_renderer::Presented { 300 }, { 0x04, 0xAC, 0x02 } },
        { "empty Error", from_renderer::Error { "" }, { 0x05, 0x00 } },
        { "Pong 5", from_renderer::Pong { 5 }, { 0x06, 0x05 } },
        { "Pong max", from_renderer::Pong { UINT64_MAX },
            { 0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01 } },
        { "empty Media", from_renderer::Media {}, { 0x07, 0x00, 0x00, 0x00 } },
        { "MediaEnded 4 hold", from_renderer::MediaEnded { CueEnded { { 0x04, 0x02 } } }, { 0x08, 0x04, 0x02 } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytes_of(c.message), c.bytes) << c.name;
        auto decoded = decode_payload<FromRenderer>(c.bytes);
        ASSERT_TRUE(decoded.has_value()) << c.name << ": " << to_string(decoded.error());
        EXPECT_EQ(*decoded, c.message) << c.name;
    }
}

TEST(Messages, MalformedAndTruncatedPayloadsFail)
{
    const struct {
        const char* name;
        Bytes bytes;
        bool to_renderer;
        const char* text;
    } cases[] = {
        { "FromRenderer 09", { 0x09 }, false, nullptr },
        { "Pong without number", { 0x06 }, false, nullptr },
        { "Pong with trailing byte", { 0x06, 0x05, 0x00 }, false, "malformed frame: 1 trailing bytes after message" },
        { "ToRenderer 10", { 0x0A }, true, nullptr },
        { "Ping with three extra bytes", { 0x08, 0x01, 0x01, 0x02, 0x03 }, true,
            "malformed frame: 3 trailing bytes after message" },
        { "empty payload", {}, true, nullptr },
        { "Identify 7", { 0x05, 0x07 }, true, nullptr },
        { "SetLogo flag 2", { 0x04, 0x02 }, true, nullptr },
        { "preview of a third output", { 0x06, 0x02, 0x00 }, true, nullptr },
        { "Hello cut inside the token", { 0x00, 0x0A, 1, 2, 3 }, true, nullptr },
        { "Displays of a million", { 0x02, 0xC0, 0x84, 0x3D, 0x01 }, false, nullptr },
        { "Preview bytes cut", { 0x03, 0x00, 0x01, 0x01, 0x04, 1, 2 }, false, nullptr },
        { "State without revision", { 0x01 }, false, nullptr },
    };
    for (const auto& c : cases) {
        const auto error = c.to_renderer ? decode_payload<ToRenderer>(c.bytes).error()
                                         : decode_payload<FromRenderer>(c.bytes).error();
        EXPECT_EQ(error.kind, IpcError::Kind::Malformed) << c.name;
        if (c.text) {
            EXPECT_EQ(to_string(error), c.text) << c.name;
        }
    }
}

TEST(Messages, EncodingIsDeterministic)
{
    const FromRenderer message = from_renderer::Displays { { { "x", "y", 1, 2, -3, 4, 1.5f } } };
    EXPECT_EQ(bytes_of(message), bytes_of(message));
}

TEST(Messages, TextForms)
{
    EXPECT_EQ(describe(FromRenderer { from_renderer::Presented { 7 } }), "Presented { revision: 7 }");
    EXPECT_EQ(describe(FromRenderer { from_renderer::Pong { 3 } }), "Pong(3)");
    EXPECT_EQ(describe(ScreenAssignment { { "id" }, {} }), "ScreenAssignment { audience: [\"id\"], stage: [] }");
    EXPECT_EQ(quoted("a\"b\\c\n"), "\"a\\\"b\\\\c\\n\"");
}

TEST(ScreenAssignments, OrderMatters)
{
    EXPECT_NE((ScreenAssignment { { "a", "b" }, {} }), (ScreenAssignment { { "b", "a" }, {} }));
    EXPECT_EQ((ScreenAssignment { { "a", "b" }, {} }), (ScreenAssignment { { "a", "b" }, {} }));
}

}
}
