/*
 * Pins the exact payload bytes of every ToRenderer and FromRenderer message kind and decodes those
 * same bytes back. It also checks that malformed or cut payloads are refused as Malformed, with
 * exact messages for trailing bytes. It covers the text forms produced by describe, and round
 * trips of a fully populated output state and of theme lists carried as compact JSON. Case tables
 * pair a name with a message and its literal bytes, and the name is streamed into every failure.
 */
#include "kelvra/ipc/protocol.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelvra::ipc {
namespace {

// Unwraps the encode result; the messages used in these tests are expected to encode, so an error
// stops the test here.
Bytes bytes_of(const ToRenderer& message)
{
    return encode(message).value();
}

// Same as the ToRenderer overload, for messages sent from the renderer.
Bytes bytes_of(const FromRenderer& message)
{
    return encode(message).value();
}

// Takes head by value so it can append in place and return it. For example, concat({ 0x01 },
// Bytes(33, 0x00)) gives one leading byte followed by 33 zeros, 34 bytes in all.
Bytes concat(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Each token byte differs (0xA0, 0xA1, ...). An encoder that reorders, truncates or zeroes the
// token therefore fails the exact byte comparison.
SessionToken counting_token()
{
    SessionToken token {};
    for (std::size_t i = 0; i < token.size(); ++i)
        token[i] = static_cast<std::uint8_t>(0xA0 + i);
    return token;
}

// Revision 0, every optional field absent, every list and text empty.
show::OutputState empty_state()
{
    show::OutputState state;
    // The eleven empty strings and the trailing nullopt replace the default labels, which would
    // otherwise put text into the encoding. With them, every byte after the leading one is zero,
    // as the State cases expect.
    state.labels = { "", "", "", "", "", "", "", "", "", "", "", std::nullopt };
    return state;
}

// One named message with its exact expected bytes; the name labels each failure in the loop.
struct ToRendererCase {
    const char* name;
    ToRenderer message;
    Bytes bytes;
};

TEST(ToRendererMessages, EveryCaseEncodesAsGivenAndDecodesBack)
{
    const SessionToken token = counting_token();
    // Covers each message kind with edge values: empty lists, absent and present options, both
    // output kinds, zero, and numbers too large for a single byte.
    const ToRendererCase cases[] = {
        { "Hello", to_renderer::Hello { 10, token }, concat({ 0x00, 0x0A }, Bytes(token.begin(), token.end())) },
        { "empty State", to_renderer::State { empty_state() }, concat({ 0x01 }, Bytes(33, 0x00)) },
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
        { "Media pause audio", to_renderer::Media { 1, show::media_command::Pause { show::MediaSlot::Audio } },
            { 0x09, 0x01, 0x02, 0x01 } },
        { "Media pause video", to_renderer::Media { 5, show::media_command::Pause { show::MediaSlot::Video } },
            { 0x09, 0x05, 0x02, 0x00 } },
    };
    for (const auto& c : cases) {
        // The encoding is checked against the literal bytes first. Then those literal bytes, not
        // the encoder's output, are decoded, so a matching fault in encoder and decoder cannot
        // hide itself.
        EXPECT_EQ(bytes_of(c.message), c.bytes) << c.name;
        auto decoded = decode_payload<ToRenderer>(c.bytes);
        // ASSERT ends the test here, because the dereference on the next line needs a value.
        ASSERT_TRUE(decoded.has_value()) << c.name << ": " << to_string(decoded.error());
        EXPECT_EQ(*decoded, c.message) << c.name;
    }
    // Length checks independent of the table: the two leading bytes plus the token make 18, and
    // the empty state is one byte plus 33.
    EXPECT_EQ(bytes_of(to_renderer::Hello { 10, token }).size(), 18u);
    EXPECT_EQ(bytes_of(to_renderer::State { empty_state() }).size(), 34u);
}

struct FromRendererCase {
    const char* name;
    FromRenderer message;
    Bytes bytes;
};

TEST(FromRendererMessages, EveryCaseEncodesAsGivenAndDecodesBack)
{
    // Distinct strings, a negative coordinate and a fractional scale, so sign and float handling
    // both show in the expected bytes.
    const DisplayInfo display { "A", "B", 1920, 1080, -1920, 0, 2.0f };
    const FromRendererCase cases[] = {
        { "Hello 10", from_renderer::Hello { 10 }, { 0x00, 0x0A } },
        { "Hello 300", from_renderer::Hello { 300 }, { 0x00, 0xAC, 0x02 } },
        { "empty State", from_renderer::State { empty_state() }, concat({ 0x01 }, Bytes(33, 0x00)) },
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
        { "MediaEnded 4 hold", from_renderer::MediaEnded { { 4, model::EndAction::HoldLastFrame } }, { 0x08, 0x04, 0x02 } },
    };
    // Same encode-then-decode pattern as for ToRenderer, applied in the other direction.
    for (const auto& c : cases) {
        EXPECT_EQ(bytes_of(c.message), c.bytes) << c.name;
        auto decoded = decode_payload<FromRenderer>(c.bytes);
        ASSERT_TRUE(decoded.has_value()) << c.name << ": " << to_string(decoded.error());
        EXPECT_EQ(*decoded, c.message) << c.name;
    }
}

TEST(Messages, MalformedAndTruncatedPayloadsFail)
{
    // Each case names the direction to decode in. When text is non-null it must match the error's
    // text exactly; otherwise only the error kind is checked.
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
        // Each case is expected to fail, so the error is taken straight from the decode result.
        const auto error = c.to_renderer ? decode_payload<ToRenderer>(c.bytes).error()
                                         : decode_payload<FromRenderer>(c.bytes).error();
        EXPECT_EQ(error.kind, IpcError::Kind::Malformed) << c.name;
        if (c.text) {
            // The trailing-byte cases report the count: one extra byte after Pong 5, three after
            // Ping 1.
            EXPECT_EQ(to_string(error), c.text) << c.name;
        }
    }
}

TEST(Messages, EncodingIsDeterministic)
{
    // The display mixes text, a negative number and a float. Two encodings of the same message
    // must be identical byte for byte.
    const FromRenderer message = from_renderer::Displays { { { "x", "y", 1, 2, -3, 4, 1.5f } } };
    EXPECT_EQ(bytes_of(message), bytes_of(message));
}

TEST(Messages, TextForms)
{
    // Messages with named fields are written as braces with field names, single-value messages in
    // parentheses. Text is quoted, with quote marks and newlines escaped.
    EXPECT_EQ(describe(FromRenderer { from_renderer::Presented { 7 } }), "Presented { revision: 7 }");
    EXPECT_EQ(describe(FromRenderer { from_renderer::Pong { 3 } }), "Pong(3)");
    EXPECT_EQ(describe(ScreenAssignment { { "id" }, {} }), "ScreenAssignment { audience: [\"id\"], stage: [] }");
    EXPECT_EQ(describe(FromRenderer { from_renderer::Error { "a\"b\n" } }), "Error(\"a\\\"b\\n\")");
}

TEST(ScreenAssignments, OrderMatters)
{
    // Assignments compare as ordered lists: the same ids in another order are a different
    // assignment.
    EXPECT_NE((ScreenAssignment { { "a", "b" }, {} }), (ScreenAssignment { { "b", "a" }, {} }));
    EXPECT_EQ((ScreenAssignment { { "a", "b" }, {} }), (ScreenAssignment { { "a", "b" }, {} }));
}

}
}

namespace kelvra::ipc {
namespace {

// Fills every part of the state: a video background, a designed slide with text, shape and image
// elements, an override, a theme, a countdown, stage timers, a position, media and a label. The
// ids come from generate() and differ between runs, so tests compare the decoded state with the
// original rather than with fixed bytes.
show::OutputState full_state()
{
    show::OutputState state;
    state.revision = 300;
    state.audience.background = show::BackgroundRef::video("loops/waves.mp4", true);
    model::CanvasSlide canvas;
    canvas.id = model::CanvasId::generate();
    canvas.background = { model::CanvasBackground::Case::Color, { 1, 2, 3, 4 }, {} };
    model::Element text;
    text.id = model::CanvasId::generate();
    text.frame = { 10, 20, 300.5f, 40 };
    text.rotation = -15;
    text.kind.value = model::CanvasText { "Velkommen\nhit", { "Inter", 48, 700, { 255, 255, 255, 255 },
                                              model::Align::Center, model::VAlign::Bottom, true },
        true };
    model::Element shape;
    shape.id = model::CanvasId::generate();
    shape.kind.value = model::CanvasShape { { model::ShapeKind::Case::RoundedRect, 12 }, model::Color { 9, 9, 9, 9 },
        model::Stroke { { 1, 1, 1, 1 }, 2.5f } };
    model::Element image;
    image.id = model::CanvasId::generate();
    image.kind.value = model::CanvasImage { "logo.png", model::ImageFit::Cover };
    canvas.elements = { text, shape, image };
    canvas.notes = "Smil";
    state.audience.slide = show::SlideContent { { "a", "b" }, "Vers 1", std::nullopt, false,
        model::SectionId::generate(), show::SlideKind::designed(canvas) };
    state.audience.override_ = show::Override::Black;
    state.audience.theme = model::ItemId::generate();
    state.audience.countdown = show::Countdown { -1, "Kirken" };
    state.stage.current = show::SlideContent { { "x" }, {}, "notes", true, {}, show::SlideKind::deck_image("d/001.png") };
    state.stage.timers = { show::TimerView { { 3 }, "Preken", -64, 1'800'000, true, true } };
    state.stage.clock = "10:42";
    state.stage.layout = show::StageLayout::Band;
    state.stage.arrangement_strip = { "V1", "C" };
    state.stage.arrangement_live = 1;
    state.stage.position = std::pair<std::uint64_t, std::uint64_t> { 2, 9 };
    state.stage.media = show::StageMedia { "Intro", 60'000 };
    state.labels.church = "Domkirken";
    return state;
}

TEST(OutputStates, TravelWholeAndComeBackEqual)
{
    // A full state must survive encoding and decoding unchanged, field for field.
    const ToRenderer message = to_renderer::State { full_state() };
    const auto decoded = decode_payload<ToRenderer>(bytes_of(message));
    ASSERT_TRUE(decoded.has_value()) << to_string(decoded.error());
    EXPECT_EQ(*decoded, message);

    // The default state carries the default labels and decodes as itself.
    const FromRenderer on_air = from_renderer::State {};
    // The default state, with its default labels, decodes as itself.
    EXPECT_EQ(decode_payload<FromRenderer>(bytes_of(on_air)).value(), on_air);
}

TEST(OutputStates, ACutOrDamagedStateIsRefused)
{
    // Tries prefixes of length 1, 8, 15 and so on, up to the whole message. Each prefix lacks at
    // least the final byte and must be refused rather than decoded with defaults.
    const Bytes whole = bytes_of(ToRenderer(to_renderer::State { full_state() }));
    for (std::size_t length = 1; length < whole.size(); length += 7) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(decode_payload<ToRenderer>(cut).has_value()) << length;
    }
    Bytes bad_layout = bytes_of(ToRenderer(to_renderer::State { empty_state() }));
    // The stage layout follows the revision, eight audience and five stage bytes.
    bad_layout[1 + 1 + 8 + 5] = 0x03;
    // With 0x03 written over the layout byte, an otherwise valid empty state must be refused.
    EXPECT_FALSE(decode_payload<ToRenderer>(bad_layout).has_value());
}

TEST(ThemeLists, TravelAsCompactJsonAndComeBackEqual)
{
    model::Theme theme;
    theme.id = model::ItemId::generate();
    theme.name = "Kveld";
    const ToRenderer message = to_renderer::SetThemes { { theme } };
    const Bytes bytes = bytes_of(message);
    // Reads the payload back by hand: first the message variant, then the themes text itself, so
    // the test sees exactly the JSON that was sent.
    WireReader in(bytes);
    in.variant(10);
    const std::string text = in.text();
    // Compact means no line breaks; the text must open as a JSON list.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.front(), '[');
    EXPECT_EQ(decode_payload<ToRenderer>(bytes).value(), message);

    // Hand-builds a themes message whose text is a valid JSON object rather than a list; decoding
    // must still refuse it.
    WireWriter not_a_list;
    not_a_list.variant(3);
    not_a_list.text("{\"name\": 1}");
    EXPECT_FALSE(decode_payload<ToRenderer>(not_a_list.bytes()).has_value());
}

TEST(ThemeLists, AThemeThatCannotBeWrittenIsNotSent)
{
    model::Theme theme;
    // JSON has no number for infinity. The theme therefore cannot be written, and encode returns
    // no value instead of sending the list.
    theme.safe_area_pct = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(encode(ToRenderer(to_renderer::SetThemes { { theme } })).has_value());
}

}
}
