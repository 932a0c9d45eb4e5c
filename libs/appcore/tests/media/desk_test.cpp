/*
 * Checks MediaDesk, which holds one video slot and one audio slot and turns operator actions into
 * renderer commands appended to a RendererCommands list. Every command sent raises last_seq by
 * one. A status report from the renderer is taken only when its seen value has caught up with
 * last_seq, and the report helper arranges exactly that. clear_audio and clear_all keep an undo
 * record; undo replays it within ten seconds, and any later play drops it. connected replays what
 * is on after a renderer restart, and transport views expose each slot for display.
 */
#include "kelvra/appcore/media/desk.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

namespace kelvra::appcore {
namespace {

using namespace std::chrono_literals;
using model::EndAction;
using model::MediaKind;
using show::CueState;
using show::MediaSlot;

// The instant at which clears happen. Undo calls add offsets to it to probe the ten-second window.
const show::Instant cleared_at = std::chrono::sys_days(std::chrono::year(2026) / 3 / 1) + 11h;

// Each call makes a new item id. The title depends only on the kind, and the length defaults to 60
// 000 ms, the limit that seeks and views are held to in the cases below.
model::MediaItem make_item(MediaKind kind, std::string file, std::optional<std::uint64_t> duration_ms = 60'000)
{
    model::MediaItem item;
    item.id = model::ItemId::generate();
    item.title = kind == MediaKind::Video ? "Opening" : "Prelude";
    item.kind = kind;
    item.file = std::move(file);
    item.duration_ms = duration_ms;
    return item;
}

// Shared items. Cues built from them carry these ids, which several tests compare against.
const model::MediaItem video = make_item(MediaKind::Video, "clips/v/opening.mp4");
const model::MediaItem song = make_item(MediaKind::Audio, "clips/a/prelude.mp3");

// Only the fade-out and the play-under-slides flag differ from default settings.
model::MediaCueSettings with_fade_out(std::uint32_t ms, bool under_slides = false)
{
    model::MediaCueSettings settings;
    settings.fade_out_ms = ms;
    settings.play_under_slides = under_slides;
    return settings;
}

// The commands in short form: a Play names its cue by id, a Prepare by path.
std::vector<std::string> sent(const RendererCommands& commands)
{
    std::vector<std::string> lines;
    for (const auto& command : commands) {
        // Every command is expected to be a Media command; std::get throws on any other
        // alternative, which fails the test.
        const auto& media = std::get<ipc::renderer_command::Media>(command).command;
        if (const auto* play = std::get_if<show::media_command::Play>(&media)) {
            // Play is formatted here so only the cue's id shows, not the whole cue. from_ms prints
            // None when absent.
            lines.push_back(fmt::format("Play {{ id: {}, from_ms: {}, paused: {} }}", play->cue.id,
                                        play->from_ms ? std::to_string(*play->from_ms) : "None", play->paused));
        } else if (const auto* prepare = std::get_if<show::media_command::Prepare>(&media)) {
            lines.push_back("Prepare(" + prepare->cue.path + ")");
        } else {
            // Other commands use the library's debug text, and the expected strings in the tables
            // copy that text exactly.
            lines.push_back(show::debug_string(media));
        }
    }
    return lines;
}

// The state of a slot; none when it is empty.
std::optional<CueState> state_in(const MediaDesk& desk, MediaSlot slot)
{
    const auto& status = slot == MediaSlot::Video ? desk.status().video : desk.status().audio;
    return status ? std::optional(status->state) : std::nullopt;
}

// Makes the renderer report a state for a slot, as it may at any time.
void report(MediaDesk& desk, MediaSlot slot, const std::function<void(show::CueStatus&)>& change)
{
    // Starting from the desk's own status means only what change touches differs from it.
    show::MediaStatus status = desk.status();
    auto& cue = slot == MediaSlot::Video ? status.video : status.audio;
    // The slot must be occupied, since its cue is dereferenced.
    change(*cue);
    // Setting seen to last_seq makes the report current. A smaller seen would be dropped, as the
    // test of old reports shows.
    status.seen = desk.last_seq();
    ASSERT_TRUE(desk.take_status(status));
}

// Acts as if the renderer had moved a slot to this state and position.
void set_state(MediaDesk& desk, MediaSlot slot, CueState state, std::uint64_t position_ms = 0)
{
    report(desk, slot, [&](show::CueStatus& cue) {
        cue.state = state;
        cue.position_ms = position_ms;
    });
}

TEST(MediaDesk, PlayBuildsTheCueAndReplacesTheSlotWithoutAStop)
{
    MediaDesk desk;
    RendererCommands commands;
    model::MediaCueSettings settings;
    settings.start_ms = 2'500;
    settings.volume = 70;
    // Entry 4 is stored in the cue as given.
    desk.play(video, settings, 4, commands);

    ASSERT_TRUE(desk.status().video);
    const show::CueStatus& status = *desk.status().video;
    // The cue takes id 1, the item's id, title and kind, the file placed under media/, the
    // settings and the entry, all as passed.
    EXPECT_EQ(status.cue, (show::MediaCue { 1, video.id, "Opening", MediaKind::Video, "media/clips/v/opening.mp4",
                                            settings, 4 }));
    EXPECT_EQ(status.state, CueState::Playing);
    // Before any report, the position starts at start_ms, 2 500, and the duration comes from the
    // item.
    EXPECT_EQ(status.position_ms, 2'500u);
    EXPECT_EQ(status.duration_ms, 60'000u);
    EXPECT_FALSE(status.muted);
    ASSERT_EQ(commands.size(), 1u);
    // The Play carries sequence 1, no from_ms and paused false.
    EXPECT_EQ(std::get<ipc::renderer_command::Media>(commands[0]),
              (ipc::renderer_command::Media { 1, show::media_command::Play { status.cue, std::nullopt, false } }));

    // A second video takes the slot directly. Only a second Play is sent, with no Stop for the
    // first cue.
    desk.play(make_item(MediaKind::Video, "clips/w/other.mov"), {}, std::nullopt, commands);
    EXPECT_EQ(sent(commands), (std::vector<std::string> { "Play { id: 1, from_ms: None, paused: false }",
                                                          "Play { id: 2, from_ms: None, paused: false }" }));
    EXPECT_EQ(desk.status().video->cue.path, "media/clips/w/other.mov");
    EXPECT_FALSE(desk.status().audio);
    EXPECT_EQ(desk.last_seq(), 2u);
}

TEST(MediaDesk, PlayFileIsALooseAudioCueWithFixedSettings)
{
    MediaDesk desk;
    RendererCommands commands;
    desk.play(song, {}, std::nullopt, commands);
    // play_file returns the new cue's id, 2 after one earlier play, and its cue replaces the song
    // in the audio slot.
    const std::uint64_t id = desk.play_file("Test sound", "/opt/kelvra/tone.wav", 900, commands);

    EXPECT_EQ(id, 2u);
    const show::CueStatus& status = *desk.status().audio;
    EXPECT_EQ(status.cue.id, 2u);
    EXPECT_EQ(status.cue.title, "Test sound");
    EXPECT_EQ(status.cue.kind, MediaKind::Audio);
    EXPECT_EQ(status.cue.path, "/opt/kelvra/tone.wav");
    EXPECT_FALSE(status.cue.entry);
    // The loose cue has no entry and an item id of its own, not one borrowed from the song it
    // replaced.
    EXPECT_NE(status.cue.item, song.id);
    EXPECT_EQ(model::to_string(status.cue.item)[14], '4');
    // The settings are a fixed set, whatever settings earlier cues used.
    EXPECT_EQ(status.cue.settings, (model::MediaCueSettings { EndAction::Stop, 0, std::nullopt, 100, 0, 0, true }));
    EXPECT_EQ(status.position_ms, 0u);
    // The duration passed in, 900, becomes the status duration.
    EXPECT_EQ(status.duration_ms, 900u);
    EXPECT_EQ(sent(commands).back(), "Play { id: 2, from_ms: None, paused: false }");
}

// One row of the transport table. It gives the slot played, the state reported before the action,
// the fade-out setting, the action, the expected state afterwards and the exact commands sent.
struct TransportCase {
    const char* name;
    MediaSlot slot;
    CueState from;
    std::uint32_t fade_out_ms;
    Transport action;
    std::optional<CueState> to; // none: the slot is empty afterwards
    std::vector<std::string> commands;
};

// Lets gtest print the row's name in failure messages instead of raw bytes.
void PrintTo(const TransportCase& row, std::ostream* out)
{
    *out << row.name;
}

class TransportRows : public ::testing::TestWithParam<TransportCase> { };

TEST_P(TransportRows, MoveTheSlotAndSendOneCommand)
{
    const TransportCase& row = GetParam();
    MediaDesk desk;
    RendererCommands commands;
    // Plays the item matching the slot, so the other slot stays empty.
    desk.play(row.slot == MediaSlot::Video ? video : song, with_fade_out(row.fade_out_ms), std::nullopt, commands);
    // Reports the starting state at position 9 000, then clears the list so only the action's
    // commands are compared.
    set_state(desk, row.slot, row.from, 9'000);
    commands.clear();

    desk.transport_action(row.action, commands);

    EXPECT_EQ(sent(commands), row.commands);
    EXPECT_EQ(state_in(desk, row.slot), row.to);
}

using transport::Seek;
using transport::SetVolume;
using transport::Stop;
using transport::TogglePause;

// The rows pin these rules. Toggling pauses a playing cue, resumes a paused or held one, and does
// nothing while stopping. Seeking leaves a held cue paused and a playing one playing. Stop fades
// only a playing cue with a fade-out, leaving it Stopping; otherwise it sends fade 0 and empties
// the slot. A volume above 100 is sent as 100, and an action on the empty slot sends nothing.
INSTANTIATE_TEST_SUITE_P(
    MediaDesk, TransportRows,
    ::testing::Values(
        TransportCase { "PlayingPauses", MediaSlot::Video, CueState::Playing, 0, TogglePause { MediaSlot::Video },
                        CueState::Paused, { "Pause(Video)" } },
        TransportCase { "PausedResumes", MediaSlot::Audio, CueState::Paused, 0, TogglePause { MediaSlot::Audio },
                        CueState::Playing, { "Resume(Audio)" } },
        TransportCase { "HeldResumes", MediaSlot::Video, CueState::Held, 0, TogglePause { MediaSlot::Video },
                        CueState::Playing, { "Resume(Video)" } },
        TransportCase { "StoppingIgnoresToggle", MediaSlot::Audio, CueState::Stopping, 0,
                        TogglePause { MediaSlot::Audio }, CueState::Stopping, {} },
        TransportCase { "HeldSeekPauses", MediaSlot::Video, CueState::Held, 0, Seek { MediaSlot::Video, 3'000 },
                        CueState::Paused, { "Seek { slot: Video, ms: 3000 }" } },
        TransportCase { "PlayingSeekKeepsPlaying", MediaSlot::Audio, CueState::Playing, 0,
                        Seek { MediaSlot::Audio, 3'000 }, CueState::Playing, { "Seek { slot: Audio, ms: 3000 }" } },
        TransportCase { "PlayingWithFadeOutStops", MediaSlot::Audio, CueState::Playing, 2'000,
                        Stop { MediaSlot::Audio }, CueState::Stopping, { "Stop { slot: Audio, fade_ms: 2000 }" } },
        TransportCase { "PlayingWithoutFadeOutEmpties", MediaSlot::Video, CueState::Playing, 0,
                        Stop { MediaSlot::Video }, std::nullopt, { "Stop { slot: Video, fade_ms: 0 }" } },
        TransportCase { "PausedEmptiesAtOnce", MediaSlot::Audio, CueState::Paused, 2'000, Stop { MediaSlot::Audio },
                        std::nullopt, { "Stop { slot: Audio, fade_ms: 0 }" } },
        TransportCase { "HeldEmptiesAtOnce", MediaSlot::Video, CueState::Held, 2'000, Stop { MediaSlot::Video },
                        std::nullopt, { "Stop { slot: Video, fade_ms: 0 }" } },
        TransportCase { "StoppingEmptiesAtOnce", MediaSlot::Audio, CueState::Stopping, 2'000,
                        Stop { MediaSlot::Audio }, std::nullopt, { "Stop { slot: Audio, fade_ms: 0 }" } },
        TransportCase { "VolumeAboveFullIsFull", MediaSlot::Video, CueState::Paused, 0,
                        SetVolume { MediaSlot::Video, 150 }, CueState::Paused,
                        { "SetVolume { slot: Video, volume: 100 }" } },
        TransportCase { "VolumeOnTheOtherSlotDoesNothing", MediaSlot::Video, CueState::Playing, 0,
                        SetVolume { MediaSlot::Audio, 50 }, CueState::Playing, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MediaDesk, TransportOnAnEmptySlotSendsAndChangesNothing)
{
    // Each action targets the audio slot while only a video plays.
    const Transport actions[] = { TogglePause { MediaSlot::Audio }, Seek { MediaSlot::Audio, 10 },
                                  Stop { MediaSlot::Audio }, SetVolume { MediaSlot::Audio, 10 } };
    for (const Transport& action : actions) {
        MediaDesk desk;
        RendererCommands commands;
        desk.play(video, {}, std::nullopt, commands);
        const show::MediaStatus before = desk.status();
        commands.clear();
        desk.transport_action(action, commands);
        EXPECT_TRUE(commands.empty());
        EXPECT_EQ(desk.status(), before);
        // Nothing was sent, so last_seq stays at the play's 1.
        EXPECT_EQ(desk.last_seq(), 1u);
    }
}

TEST(MediaDesk, SetVolumeStoresTheLimitAndUnmutesAClearedVideo)
{
    MediaDesk desk;
    RendererCommands commands;
    desk.play(video, {}, std::nullopt, commands);
    // With no audio cue, clearing audio mutes the sounding video.
    ASSERT_TRUE(desk.clear_audio(cleared_at, commands));
    ASSERT_TRUE(desk.status().video->muted);

    // Setting the volume lifts the mute and stores the clamped value, 100, in the cue's settings.
    desk.transport_action(SetVolume { MediaSlot::Video, 150 }, commands);

    EXPECT_FALSE(desk.status().video->muted);
    EXPECT_EQ(desk.status().video->cue.settings.volume, 100);
}

// request is the seek asked for; position is where the desk's own head lands before any report
// comes back.
struct SeekCase {
    std::uint64_t start_ms;
    std::optional<std::uint64_t> end_ms;
    std::optional<std::uint64_t> duration_ms;
    std::uint64_t request;
    std::uint64_t position;
};

TEST(MediaDesk, SeekKeepsTheLocalHeadInTheClipAndSendsTheRequest)
{
    // The head is held to at least start_ms and at most the smaller of end_ms and the clip length.
    // With no length known, only the start limits it, and a start past the clip's end wins over
    // the end.
    const SeekCase cases[] = {
        { 1'000, std::nullopt, 60'000, 5'000, 5'000 },
        { 1'000, std::nullopt, 60'000, 500, 1'000 },          // before the start
        { 1'000, std::nullopt, 60'000, 90'000, 60'000 },      // past the clip
        { 1'000, 30'000, 60'000, 40'000, 30'000 },            // past the end point
        { 1'000, 90'000, 60'000, 70'000, 60'000 },            // an end point past the clip
        { 1'000, 30'000, std::nullopt, 5'000'000, 5'000'000 }, // length unknown: only the start limits
        { 1'000, std::nullopt, std::nullopt, 10, 1'000 },
        { 70'000, std::nullopt, 60'000, 65'000, 70'000 }, // a start beyond the end: the start
    };
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(fmt::format("start {} request {}", c.start_ms, c.request));
        MediaDesk desk;
        RendererCommands commands;
        model::MediaCueSettings settings;
        settings.start_ms = c.start_ms;
        settings.end_ms = c.end_ms;
        desk.play(make_item(MediaKind::Video, "clips/v/a.mp4", c.duration_ms), settings, std::nullopt, commands);
        commands.clear();

        desk.transport_action(Seek { MediaSlot::Video, c.request }, commands);

        EXPECT_EQ(desk.status().video->position_ms, c.position);
        // The request itself is sent unclamped; only the desk's local head is limited.
        EXPECT_EQ(sent(commands), std::vector<std::string> { fmt::format("Seek {{ slot: Video, ms: {} }}", c.request) });
    }
}

TEST(MediaDesk, HeldToggleGoesBackToTheStart)
{
    MediaDesk desk;
    RendererCommands commands;
    model::MediaCueSettings settings;
    settings.start_ms = 4'000;
    settings.end_action = EndAction::HoldLastFrame;
    desk.play(video, settings, std::nullopt, commands);
    // Moves the position to the clip's end, 60 000, before the end arrives.
    report(desk, MediaSlot::Video, [](show::CueStatus& cue) { cue.position_ms = 60'000; });
    // Cue 1 ends with HoldLastFrame, which leaves it Held.
    desk.on_ended(1, EndAction::HoldLastFrame);
    ASSERT_EQ(desk.status().video->state, CueState::Held);

    desk.transport_action(TogglePause { MediaSlot::Video }, commands);

    EXPECT_EQ(desk.status().video->state, CueState::Playing);
    // Toggling a held cue plays again from start_ms, 4 000, not from the held position.
    EXPECT_EQ(desk.status().video->position_ms, 4'000u);
}

TEST(MediaDesk, SetOutputDeviceOnlySends)
{
    MediaDesk desk;
    RendererCommands commands;
    desk.set_output_device("alsa/hdmi", commands);
    desk.set_output_device(std::nullopt, commands);
    EXPECT_EQ(sent(commands), (std::vector<std::string> { R"(SetOutputDevice(Some("alsa/hdmi")))",
                                                          "SetOutputDevice(None)" }));
    // Both the device name and None are sent as given, and the status stays at its default.
    EXPECT_EQ(desk.status(), show::MediaStatus {});
}

// ---- clearing and its undo

TEST(MediaDesk, ClearAudioWithOnlyASilentVideoDoesNothing)
{
    MediaDesk desk;
    RendererCommands commands;
    model::MediaCueSettings silent;
    silent.volume = 0;
    desk.play(video, silent, std::nullopt, commands);
    commands.clear();

    // A video at volume 0 has no sound to clear, so nothing is sent, nothing is muted and no undo
    // record is made.
    EXPECT_FALSE(desk.clear_audio(cleared_at, commands));
    EXPECT_TRUE(commands.empty());
    EXPECT_FALSE(desk.status().video->muted);
    EXPECT_FALSE(desk.undo(cleared_at + 1s, commands));
}

TEST(MediaDesk, ClearAudioOfASoundingVideoMutesItAndUndoGivesTheSoundBack)
{
    MediaDesk desk;
    RendererCommands commands;
    model::MediaCueSettings settings;
    settings.volume = 65;
    desk.play(video, settings, std::nullopt, commands);
    commands.clear();

    EXPECT_TRUE(desk.clear_audio(cleared_at, commands));
    // With these settings the audio fade takes 1 000 ms.
    EXPECT_EQ(sent(commands), std::vector<std::string> { "FadeAudio { fade_ms: 1000 }" });
    EXPECT_TRUE(desk.status().video->muted);
    // Only the sound goes; the video keeps playing.
    EXPECT_EQ(desk.status().video->state, CueState::Playing);
    commands.clear();

    // Undo sends the stored volume, 65, instead of replaying the video, so the cue keeps id 1.
    EXPECT_TRUE(desk.undo(cleared_at + 2s, commands));
    EXPECT_EQ(sent(commands), std::vector<std::string> { "SetVolume { slot: Video, volume: 65 }" });
    EXPECT_FALSE(desk.status().video->muted);
    EXPECT_EQ(desk.status().video->cue.id, 1u);
}

TEST(MediaDesk, ClearAudioFadesTheAudioCueAndUndoReplaysIt)
{
    MediaDesk desk;
    RendererCommands commands;
    model::MediaCueSettings quiet;
    quiet.volume = 0;
    desk.play(video, quiet, std::nullopt, commands);
    // The song, played with entry 3, takes cue id 2.
    desk.play(song, {}, 3, commands);
    // Paused at 12 345 ms, the position that undo must restore.
    set_state(desk, MediaSlot::Audio, CueState::Paused, 12'345);
    commands.clear();

    EXPECT_TRUE(desk.clear_audio(cleared_at, commands));
    EXPECT_EQ(sent(commands), std::vector<std::string> { "FadeAudio { fade_ms: 1000 }" });
    EXPECT_EQ(desk.status().audio->state, CueState::Stopping);
    EXPECT_TRUE(desk.status().video->muted); // the video is muted even when silent
    commands.clear();

    EXPECT_TRUE(desk.undo(cleared_at + 5s, commands));
    // The silent video had no sound to give back.
    EXPECT_EQ(sent(commands), std::vector<std::string> { "Play { id: 3, from_ms: 12345, paused: true }" });
    const show::CueStatus& audio = *desk.status().audio;
    EXPECT_EQ(audio.state, CueState::Paused);
    EXPECT_EQ(audio.cue.id, 3u);
    EXPECT_EQ(audio.cue.entry, 3u);
    EXPECT_EQ(audio.position_ms, 12'345u);
    EXPECT_TRUE(desk.status().video->muted);
}

TEST(MediaDesk, ASecondClearAudioKeepsTheFirstUndoRecord)
{
    MediaDesk desk;
    RendererCommands commands;
    desk.play(video, {}, std::nullopt, commands);
    desk.play(song, {}, std::nullopt, commands);
    ASSERT_TRUE(desk.clear_audio(cleared_at, commands));
    commands.clear();

    // With the audio already fading and the video muted, a second clear sends nothing and returns
    // false, and the first undo record stays.
    EXPECT_FALSE(desk.clear_audio(cleared_at + 1s, commands));
    EXPECT_TRUE(commands.empty());

    // 10 s after the first clear is still inside the window.
    EXPECT_TRUE(desk.undo(cleared_at + 10s, commands));
    // The audio is replayed first, from 0 because no report came, and then the video's default
    // volume of 100 is sent.
    EXPECT_EQ(sent(commands), (std::vector<std::string> { "Play { id: 3, from_ms: 0, paused: false }",
                                                          "SetVolume { slot: Video, volume: 100 }" }));
}

TEST(MediaDesk, ClearAllStopsBothAndUndoWithinTenSecondsReplaysThem)
{
    MediaDesk desk;
    RendererCommands commands;
    desk.play(video, {}, 1, commands);
    desk.play(song, {}, 2, commands);
    set_state(desk, MediaSlot::Video, CueState::Playing, 31'000);
    set_state(desk, MediaSlot::Audio, CueState::Playing, 42'000);
    commands.clear();

    EXPECT_TRUE(desk.clear_all(cleared_at, commands));
    // The video stops at once and its slot empties. The audio fades over 1 000 ms and stays in its
    // slot as Stopping.
    EXPECT_EQ(sent(commands), (std::vector<std::string> { "Stop { slot: Video, fade_ms: 0 }",
                                                          "Stop { slot: Audio, fade_ms: 1000 }" }));
    EXPECT_FALSE(desk.status().video);
    EXPECT_EQ(desk.status().audio->state, CueState::Stopping);
    commands.clear();

    // 9 s lies inside the window.
    EXPECT_TRUE(desk.undo(cleared_at + 9s, commands));
    // Both come back as new cues, 3 and 4, video first, playing from the positions reported before
    // the clear.
    EXPECT_EQ(sent(commands), (std::vector<std::string> { "Play { id: 3, from_ms: 31000, paused: false }",
                                                          "Play { id: 4, from_ms: 42000, paused: false }" }));
    EXPECT_EQ(desk.status().video->cue.id, 3u);
    EXPECT_EQ(desk.status().video->state, CueState::Playing);
    EXPECT_EQ(desk.status().audio->cue.id, 4u);
    EXPECT_EQ(desk.status().audio->state, CueState::Playing);
    commands.clear();

    EXPECT_FALSE(desk.undo(cleared_at + 9s, commands)); // the record is used up
    EXPECT_TRUE(commands.empty());
}

TEST(MediaDesk, UndoHonoursTheTenSecondWindowExactly)
{
    const struct {
        std::chrono::nanoseconds after;
        bool restores;
    } cases[] = { { 0s, true }, { 10s, true }, { 10s + 1ns, false }, { 10500ms, false }, { -1ns, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after.count());
        MediaDesk desk;
        RendererCommands commands;
        desk.play(video, {}, std::nullopt, commands);
        ASSERT_TRUE(desk.clear_all(cleared_at, commands));
        commands.clear();
        EXPECT_EQ(desk.undo(cleared_at + c.after, commands), c.restores);
        // A refused undo sends nothing; an accepted one replays the single video.
        EXPECT_EQ(commands.size(), c.restores ? 1u : 0u);
        EXPECT_FALSE(desk.undo(cleared_at, commands)); // gone whatever the outcome
    }
}

TEST(MediaDesk, ClearAllKeepsPausedAndHeldCuesPausedOnUndo)
{
    MediaDesk desk;
    RendererCommands commands;
    desk.play(video, {}, std::nullopt, commands);
    desk.play(song, {}, std::nullopt, commands);
    set_state(desk, MediaSlot::Video, CueState::Held, 60'000);
    set_state(desk, MediaSlot::Audio, CueState::Paused, 7'000);
    ASSERT_TRUE(desk.clear_all(cleared_at, commands));
    commands.clear();

    ASSERT_TRUE(desk.undo(cleared_at + 1s, commands));
    // Held and paused cues both come back paused at their positions; Held itself is not restored.
    EXPECT_EQ(sent(commands), (std::vector<std::string> { "Play { id: 3, from_ms: 60000, paused: true }",
                                                          "Play { id: 4, from_ms: 7000, paused: true }" }));
    EXPECT_EQ(desk.status().video->state, CueState::Paused);
    EXPECT_EQ(desk.status().audio->state, CueState::Paused);
}

TEST(MediaDesk, ClearAllPassesOverStoppingCues)
{
    MediaDesk desk;
    RendererCommands commands;
    desk.play(video, {}, std::nullopt, commands);
    desk.play(song, {}, std::nullopt, commands);
    set_state(desk, MediaSlot::Video, CueState::Stopping);
    set_state(desk, MediaSlot::Audio, CueState::Stopping);
    commands.clear();

    // Cues already stopping are not cleared again, so nothing is sent and no undo record is made.
    EXPECT_FALSE(desk.clear_all(cleared_at, commands));
    EXPECT_TRUE(commands.empty());
    EXPECT_FALSE(desk.status().video);
    EXPECT_EQ(desk.status().audio->state, CueState::Stopping);
    // The second clear also returns false.
    EXPECT_FALSE(desk.clear_all(cleared_at, commands));
}

TEST(MediaDesk, PlayingAnythingDropsTheUndoRecord)
{
    // A normal play and play_file each count as a play.
    const std::function<void(MediaDesk&, RendererCommands&)> plays[] = {
        [](MediaDesk& desk, RendererCommands& commands) { desk.play(song, {}, std::nullopt, commands); },
        [](MediaDesk& desk, RendererCommands& commands) { desk.play_file("Test sound", "/t.wav", 900, commands); },
    };
    for (const auto& play : plays) {
        MediaDesk desk;
        RendererCommands commands;
        desk.play(video, {}, std::nullopt, commands);
        ASSERT_TRUE(desk.clear_all(cleared_at, commands));
        play(desk, commands);
        commands.clear();
        // After either play, the clear can no longer be undone.
        EXPECT_FALSE(desk.undo(cleared_at + 1s, commands));
        EXPECT_TRUE(commands.empty());
    }
}

// ---- ends, slides and reconnects

struct EndCase {
    const char* name;
    MediaSlot slot;
    EndAction action;
    std::optional<std::uint64_t> entry;
    std::optional<CueState> to;
    std::optional<FollowOn> follow;
};

void PrintTo(const EndCase& row, std::ostream* out)
{
    *out << row.name;
}

class EndRows : public ::testing::TestWithParam<EndCase> { };

TEST_P(EndRows, FollowTheEndAction)
{
    const EndCase& row = GetParam();
    MediaDesk desk;
    RendererCommands commands;
    desk.play(video, {}, row.entry, commands);
    desk.play(song, {}, row.entry, commands);
    // The video was played first, so it holds cue 1 and the song holds cue 2.
    const std::uint64_t cue = row.slot == MediaSlot::Video ? 1 : 2;

    EXPECT_EQ(desk.on_ended(cue, row.action), row.follow);

    EXPECT_EQ(state_in(desk, row.slot), row.to);
    // An end sends no command, so last_seq stays at the two plays.
    EXPECT_EQ(desk.last_seq(), 2u);
}

// Loop keeps playing, HoldLastFrame holds, and Stop empties the slot. Next also empties it and
// returns a FollowOn carrying the cue's entry, which may be none.
INSTANTIATE_TEST_SUITE_P(
    MediaDesk, EndRows,
    ::testing::Values(EndCase { "Loop", MediaSlot::Video, EndAction::Loop, 5, CueState::Playing, std::nullopt },
                      EndCase { "Hold", MediaSlot::Video, EndAction::HoldLastFrame, 5, CueState::Held, std::nullopt },
                      EndCase { "Stop", MediaSlot::Audio, EndAction::Stop, 5, std::nullopt, std::nullopt },
                      EndCase { "Next", MediaSlot::Video, EndAction::Next, 5, std::nullopt, FollowOn { 5 } },
                      EndCase { "NextWithoutEntry", MediaSlot::Audio, EndAction::Next, std::nullopt, std::nullopt,
                                FollowOn { std::nullopt } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MediaDesk, AnEndOfACueNoSlotHoldsChangesNothing)
{
    MediaDesk desk;
    RendererCommands commands;
    desk.play(video, {}, 1, commands);
    // The second video replaces cue 1 in the slot, so cue 1 is no longer held anywhere.
    desk.play(make_item(MediaKind::Video, "clips/n/next.mp4"), {}, 2, commands);
    const show::MediaStatus before = desk.status();

    // An end for a cue no slot holds is ignored: no follow-on and no change.
    EXPECT_EQ(desk.on_ended(1, EndAction::Next), std::nullopt);
    EXPECT_EQ(desk.status(), before);
}

// One row for slide_went_live. It gives the audio cue's play-under-slides flag, fade-out and
// starting state, with the expected audio state and the audio commands that follow the video's
// Stop.
struct SlideCase {
    const char* name;
    bool under_slides;
    std::uint32_t fade_out_ms;
    CueState from;
    std::optional<CueState> to;
    std::vector<std::string> commands;
};

void PrintTo(const SlideCase& row, std::ostream* out)
{
    *out << row.name;
}

class SlideRows : public ::testing::TestWithParam<SlideCase> { };

TEST_P(SlideRows, StopTheVideoAndAudioNotMeantUnderSlides)
{
    const SlideCase& row = GetParam();
    MediaDesk desk;
    RendererCommands commands;
    desk.play(video, {}, std::nullopt, commands);
    desk.play(song, with_fade_out(row.fade_out_ms, row.under_slides), std::nullopt, commands);
    set_state(desk, MediaSlot::Audio, row.from);
    commands.clear();

    desk.slide_went_live(commands);

    // The video is stopped at once with fade 0 on every row.
    std::vector<std::string> expected { "Stop { slot: Video, fade_ms: 0 }" };
    expected.insert(expected.end(), row.commands.begin(), row.commands.end());
    EXPECT_EQ(sent(commands), expected);
    EXPECT_FALSE(desk.status().video);
    EXPECT_EQ(state_in(desk, MediaSlot::Audio), row.to);
}

INSTANTIATE_TEST_SUITE_P(
    MediaDesk, SlideRows,
    ::testing::Values(SlideCase { "UnderSlidesPlaysOn", true, 1'500, CueState::Playing, CueState::Playing, {} },
                      SlideCase { "FadesOut", false, 1'500, CueState::Playing, CueState::Stopping,
                                  { "Stop { slot: Audio, fade_ms: 1500 }" } },
                      SlideCase { "WithoutFadeEmpties", false, 0, CueState::Paused, std::nullopt,
                                  { "Stop { slot: Audio, fade_ms: 0 }" } },
                      SlideCase { "AlreadyStopping", false, 1'500, CueState::Stopping, CueState::Stopping, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MediaDesk, ASlideWithNothingPlayingSendsNothing)
{
    MediaDesk desk;
    RendererCommands commands;
    desk.slide_went_live(commands);
    EXPECT_TRUE(commands.empty());
}

TEST(MediaDesk, ConnectedWithEmptySlotsSendsTheDeviceAndTakesTheNextReport)
{
    MediaDesk desk;
    RendererCommands commands;
    desk.play(video, {}, std::nullopt, commands);
    // A Stop with no fade empties the video slot, so both slots are empty before connecting.
    desk.transport_action(Stop { MediaSlot::Video }, commands);
    commands.clear();

    // With nothing on, reconnecting sends only the device.
    desk.connected("pulse/speakers", commands);
    EXPECT_EQ(sent(commands), std::vector<std::string> { R"(SetOutputDevice(Some("pulse/speakers")))" });

    // A restarted renderer counts from 0 again.
    show::MediaStatus fresh;
    fresh.seen = 0;
    // The first report with seen 0 is taken after connected; the same report again returns false.
    EXPECT_TRUE(desk.take_status(fresh));
    EXPECT_FALSE(desk.take_status(fresh));
}

TEST(MediaDesk, ConnectedReplaysWhatWasOnWithTheSameIds)
{
    MediaDesk desk;
    RendererCommands commands;
    desk.play(video, {}, std::nullopt, commands);
    desk.play(song, with_fade_out(2'000), std::nullopt, commands);
    set_state(desk, MediaSlot::Video, CueState::Paused, 8'000);
    // A muted flag reported by the renderer is kept and must survive the replay.
    report(desk, MediaSlot::Video, [](show::CueStatus& cue) { cue.muted = true; });
    desk.transport_action(Stop { MediaSlot::Audio }, commands); // fading out: not replayed
    const show::CueStatus paused_video = *desk.status().video;
    commands.clear();

    desk.connected(std::nullopt, commands);

    // The device goes first, then the paused video is replayed with its own id 1 from its
    // position. The fading audio slot is emptied, not replayed.
    EXPECT_EQ(sent(commands), (std::vector<std::string> { "SetOutputDevice(None)",
                                                          "Play { id: 1, from_ms: 8000, paused: true }" }));
    EXPECT_EQ(desk.status().video, paused_video);
    EXPECT_FALSE(desk.status().audio);
    // seen is reset to 0.
    EXPECT_EQ(desk.status().seen, 0u);
    show::MediaStatus stale;
    EXPECT_FALSE(desk.take_status(stale)); // a replay awaits a report that has seen it
}

TEST(MediaDesk, PrepareSendsEachVideoRangeOnceUntilTheRendererRestarts)
{
    MediaDesk desk;
    RendererCommands commands;
    model::MediaCueSettings settings;
    settings.start_ms = 1'000;
    // The Prepare cue has id 0, no entry and the settings as passed.
    desk.prepare(video, settings, commands);
    // The same video and range again sends nothing, and neither does the audio item.
    desk.prepare(video, settings, commands);
    desk.prepare(song, settings, commands);
    ASSERT_EQ(sent(commands), std::vector<std::string> { "Prepare(media/clips/v/opening.mp4)" });
    const auto& prepare = std::get<show::media_command::Prepare>(
        std::get<ipc::renderer_command::Media>(commands[0]).command);
    EXPECT_EQ(prepare.cue,
              (show::MediaCue { 0, video.id, "Opening", MediaKind::Video, "media/clips/v/opening.mp4", settings,
                                std::nullopt }));

    // A new end point makes a different range, which is sent.
    settings.end_ms = 20'000;
    desk.prepare(video, settings, commands);
    EXPECT_EQ(commands.size(), 2u);
    // Preparing leaves the video slot empty.
    EXPECT_FALSE(desk.status().video);

    desk.connected(std::nullopt, commands);
    // After connected, the same range is sent again.
    desk.prepare(video, settings, commands);
    EXPECT_EQ(sent(commands).back(), "Prepare(media/clips/v/opening.mp4)");
    // Four commands: two Prepares, the device, then the third Prepare.
    EXPECT_EQ(desk.last_seq(), 4u);
}

TEST(MediaDesk, APrepareAfterAReconnectStillLetsTheNextReportIn)
{
    MediaDesk desk;
    RendererCommands commands;
    desk.connected(std::nullopt, commands);
    // The Prepare raises last_seq, yet the first report after connected is still taken.
    desk.prepare(video, {}, commands);
    EXPECT_TRUE(desk.take_status(show::MediaStatus {}));
}

// ---- status reports and views

TEST(MediaDesk, ReportsOlderThanTheLastCommandAreIgnored)
{
    MediaDesk desk;
    RendererCommands commands;
    desk.play(video, {}, std::nullopt, commands);
    desk.transport_action(TogglePause { MediaSlot::Video }, commands);
    ASSERT_EQ(desk.last_seq(), 2u);

    show::MediaStatus late = desk.status();
    // seen 1 predates the toggle at sequence 2, so this report is dropped and the desk keeps its
    // own Paused.
    late.seen = 1;
    late.video->state = CueState::Playing;
    EXPECT_FALSE(desk.take_status(late));
    EXPECT_EQ(desk.status().video->state, CueState::Paused);

    show::MediaStatus current = late;
    current.seen = 2;
    current.video->state = CueState::Paused;
    current.video->position_ms = 4'321;
    // A report whose seen equals last_seq is taken whole, positions included.
    EXPECT_TRUE(desk.take_status(current));
    EXPECT_EQ(desk.status(), current);

    show::MediaStatus ahead;
    ahead.seen = 9;
    // A seen past last_seq is taken too, even when it empties both slots.
    EXPECT_TRUE(desk.take_status(ahead));
    EXPECT_EQ(desk.status(), ahead);
}

TEST(MediaDesk, TransportViewsFollowTheSlots)
{
    const struct {
        std::uint64_t start_ms;
        std::optional<std::uint64_t> end_ms;
        std::optional<std::uint64_t> duration_ms;
        std::uint64_t position_ms;
        std::uint64_t elapsed_ms;
        std::optional<std::uint64_t> view_end;
        // elapsed is position minus start, floored at 0. The view's end is the smaller of end_ms
        // and the length, or none when the length is unknown. remaining is that end minus the
        // position, floored at 0. For example, start 2 000 and position 12 000 give elapsed 10
        // 000, end 60 000 and remaining 48 000.
        std::optional<std::uint64_t> remaining_ms;
    } cases[] = {
        { 2'000, std::nullopt, 60'000, 12'000, 10'000, 60'000, 48'000 },
        { 2'000, 30'000, 60'000, 1'000, 0, 30'000, 29'000 },
        { 0, 30'000, 60'000, 45'000, 45'000, 30'000, 0 },
        { 0, 90'000, 60'000, 10'000, 10'000, 60'000, 50'000 },
        { 0, 30'000, std::nullopt, 10'000, 10'000, std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position_ms);
        show::CueStatus status;
        status.cue = { 7, song.id, "Prelude", MediaKind::Audio, "media/x.mp3", {}, std::nullopt };
        status.cue.settings.start_ms = c.start_ms;
        status.cue.settings.end_ms = c.end_ms;
        status.cue.settings.volume = 80;
        status.cue.settings.end_action = EndAction::Loop;
        status.state = CueState::Paused;
        status.position_ms = c.position_ms;
        status.duration_ms = c.duration_ms;
        status.muted = true;

        // The title, item, state, muted flag, volume and end action come from the status as they
        // are.
        const TransportView view = transport_view(MediaSlot::Audio, status);

        EXPECT_EQ(view, (TransportView { MediaSlot::Audio, MediaKind::Audio, "Prelude", song.id, CueState::Paused,
                                         true, 80, EndAction::Loop, c.start_ms, c.position_ms, c.elapsed_ms,
                                         c.view_end, c.remaining_ms }));
    }
}

TEST(MediaDesk, OneTransportViewPerOccupiedSlotVideoFirst)
{
    MediaDesk desk;
    RendererCommands commands;
    EXPECT_TRUE(desk.transport_views().empty());
    desk.play(song, {}, std::nullopt, commands);
    desk.play(video, {}, std::nullopt, commands);
    // The video view comes first even though the song was played first.
    const auto views = desk.transport_views();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].slot, MediaSlot::Video);
    EXPECT_EQ(views[0].title, "Opening");
    EXPECT_EQ(views[1].slot, MediaSlot::Audio);
    EXPECT_EQ(views[1].title, "Prelude");
}

TEST(MediaDesk, WithoutPositionsLeavesOnlyWhatIsNotProgress)
{
    MediaDesk desk;
    RendererCommands commands;
    desk.play(video, {}, std::nullopt, commands);
    desk.play(song, {}, std::nullopt, commands);
    show::MediaStatus status = desk.status();
    status.seen = 12;
    status.video->position_ms = 1'000;
    status.audio->position_ms = 2'000;

    show::MediaStatus later = status;
    later.seen = 13;
    later.video->position_ms = 1'500;
    later.audio->position_ms = 2'500;
    // Reports that differ only in positions and seen compare equal once stripped, because both are
    // zeroed.
    EXPECT_EQ(without_positions(status), without_positions(later));
    EXPECT_EQ(without_positions(status).video->position_ms, 0u);
    EXPECT_EQ(without_positions(status).seen, 0u);

    later.audio->state = CueState::Paused;
    // A change of state still shows after stripping.
    EXPECT_NE(without_positions(status), without_positions(later));
    // An empty status stays as it is.
    EXPECT_EQ(without_positions(show::MediaStatus {}), show::MediaStatus {});
}

}
}
