/*
 * Checks the byte encoding of media commands, media statuses and cue-end reports, both on their
 * own and wrapped in renderer messages. Literal byte arrays pin the layout exactly. Round trips
 * through the decode functions cover each command kind. Malformed inputs must decode to no value.
 * A shared sample cue with every setting filled feeds most of these checks.
 */
#include "kelvra/ipc/media_wire.hpp"
#include "kelvra/ipc/protocol.hpp"

#include <gtest/gtest.h>

namespace kelvra::ipc {
namespace {

namespace cmd = show::media_command;

// Gives every setting a distinct non-default value, so an encoder that drops or swaps a field is
// caught by a round trip. Only the entry varies between callers, because the tests below look at
// it on its own.
show::MediaCue sample_cue(std::optional<std::uint64_t> entry)
{
    show::MediaCue cue;
    cue.id = 7;
    cue.item.bytes[0] = 0xAB;
    cue.title = "Intro";
    cue.kind = model::MediaKind::Audio;
    cue.path = "media/intro.mp3";
    cue.settings.end_action = model::EndAction::HoldLastFrame;
    cue.settings.start_ms = 1500;
    cue.settings.end_ms = 90'000;
    cue.settings.volume = 80;
    cue.settings.fade_in_ms = 2000;
    cue.entry = entry;
    return cue;
}

// Wraps a command in a ToRenderer media message under the given sequence number and unwraps the
// encode result. An encode failure therefore stops the test at this call instead of yielding
// bytes.
Bytes media_message(std::uint64_t seq, const show::MediaCommand& command)
{
    return encode(ToRenderer { to_renderer::Media { seq, command } }).value();
}

TEST(MediaWire, MessagesHaveTheirByteForms)
{
    // Each expectation pins one layout byte for byte, so any change to field order or width fails
    // here. The same Pause command appears inside a message wrapper, and other commands appear
    // bare.
    EXPECT_EQ(media_message(5, cmd::Pause { show::MediaSlot::Video }), (Bytes { 0x09, 0x05, 0x02, 0x00 }));
    EXPECT_EQ(encode(show::MediaCommand { cmd::SetVolume { show::MediaSlot::Audio, 80 } }),
        (Bytes { 0x06, 0x01, 0x50 }));
    EXPECT_EQ(encode(show::MediaCommand { cmd::SetOutputDevice {} }), (Bytes { 0x08, 0x00 }));

    // A default status still encodes to a fixed three-byte form. Wrapping it in FromRenderer only
    // adds one leading byte, as the next expectation shows.
    const Bytes empty_status = encode(show::MediaStatus {});
    EXPECT_EQ(empty_status, (Bytes { 0x00, 0x00, 0x00 }));
    EXPECT_EQ(encode(FromRenderer { from_renderer::Media { show::MediaStatus {} } }).value(),
        (Bytes { 0x07, 0x00, 0x00, 0x00 }));
    // The bare CueEnded form is compared with its FromRenderer wrapping, which likewise differs
    // only by one leading byte.
    const Bytes ended = encode(show::CueEnded { 4, model::EndAction::HoldLastFrame });
    EXPECT_EQ(ended, (Bytes { 0x04, 0x02 }));
    EXPECT_EQ(encode(FromRenderer { from_renderer::MediaEnded { show::CueEnded { 4, model::EndAction::HoldLastFrame } } }).value(),
        (Bytes { 0x08, 0x04, 0x02 }));
}

TEST(MediaWire, CueEndsWithItsEntry)
{
    // The same cue is encoded once without an entry and once with entry 3. Only the tail of each
    // encoding is compared, since everything before it is shared.
    const Bytes without = encode(show::MediaCommand { cmd::Prepare { sample_cue(std::nullopt) } });
    EXPECT_EQ(without.back(), 0x00);
    const Bytes with = encode(show::MediaCommand { cmd::Prepare { sample_cue(3) } });
    // Builds a two-byte vector from the last two bytes of the encoding, so the comparison is
    // independent of how long the cue's text fields made it.
    EXPECT_EQ((Bytes { with.end() - 2, with.end() }), (Bytes { 0x01, 0x03 }));
}

TEST(MediaWire, EveryRecordReadsBackAsWritten)
{
    // One of each command kind. Play appears with every optional present and with every optional
    // absent, and SetVolume uses 150, a value above 100.
    const std::vector<show::MediaCommand> commands {
        cmd::Play { sample_cue(3), 2500, true },
        cmd::Play { sample_cue(std::nullopt), std::nullopt, false },
        cmd::Prepare { sample_cue(1) },
        cmd::Pause { show::MediaSlot::Audio },
        cmd::Resume { show::MediaSlot::Video },
        cmd::Seek { show::MediaSlot::Audio, 123'456 },
        cmd::Stop { show::MediaSlot::Video, 1000 },
        cmd::SetVolume { show::MediaSlot::Video, 150 },
        cmd::FadeAudio { 2000 },
        cmd::SetOutputDevice { "alsa/hdmi" },
    };
    for (const auto& command : commands)
        EXPECT_EQ(decode_media_command(encode(command)).value(), command) << command.index();

    // Only the audio slot is filled. Decoding must reproduce the status exactly, including any
    // slot left at its default.
    show::MediaStatus status;
    status.seen = 42;
    status.audio = show::CueStatus { sample_cue(2), show::CueState::Held, 88'000, 90'000, true };
    EXPECT_EQ(decode_media_status(encode(status)).value(), status);
    const show::CueEnded ended { 9, model::EndAction::Next };
    EXPECT_EQ(decode_cue_ended(encode(ended)).value(), ended);
}

TEST(MediaWire, BrokenBytesAreRefused)
{
    EXPECT_FALSE(decode_media_command(Bytes { 0x09 }).has_value()); // no such command
    EXPECT_FALSE(decode_media_command(Bytes { 0x04, 0x00 }).has_value()); // seek without its time
    EXPECT_FALSE(decode_media_command(Bytes { 0x02, 0x00, 0x00 }).has_value()); // a byte too many
    EXPECT_FALSE(decode_cue_ended(Bytes { 0x04, 0x04 }).has_value()); // no such end action
    // An empty buffer does not hold even the first field of a status and must be refused.
    EXPECT_FALSE(decode_media_status(Bytes {}).has_value());
}

TEST(MediaWire, StatusesDifferingInMutedOrEntryDiffer)
{
    // First only muted, then only the cue's entry, is changed from a. Each change alone must make
    // the statuses unequal, so equality has to compare both fields.
    const show::CueStatus a { sample_cue(3), show::CueState::Playing, 0, std::nullopt, false };
    show::CueStatus b = a;
    b.muted = true;
    EXPECT_NE(a, b);
    b = a;
    b.cue.entry.reset();
    EXPECT_NE(a, b);
}

}
}
