/*
 * Drives MediaEngine through commands and ticks with fake players, so each test can check what a
 * player was told and what the engine reports. FakeFactory opens a FakePlayer for any file except
 * one named broken.mp4, records its shared FakeState in opened, and starts every clip at 60 000 ms
 * long. The fixture sends each command with a rising sequence number at a fixed instant. It reads
 * slot status through restart_for_new_console. A test moves a clip by setting position in its
 * FakeState before calling tick. Ends come back from apply and tick as show::CueEnded values.
 */
#include "kelvra/render/media_engine.hpp"

#include <gtest/gtest.h>


namespace kelvra::render {
namespace {

namespace fs = std::filesystem;
namespace cmd = show::media_command;
using namespace std::chrono_literals;
using model::EndAction;
using show::CueState;
using show::MediaSlot;

// What a fake player was told and what it reports; the test keeps a handle on
// it after the engine owns the player.
struct FakeState {
    fs::path path;
    // Every play, pause, seek and gain call, in order; a seek carries its target in ms.
    std::vector<std::string> calls;
    // What position_ms reports. Tests set it to move the clip.
    std::uint64_t position = 0;
    // What duration_ms reports. nullopt stands for a player that has not learned the length.
    std::optional<std::uint64_t> duration;
    float gain = 0;
    bool playing = false;
    std::optional<std::string> device;
    // Cleared by the FakePlayer destructor, so a test can see when the engine has dropped its
    // player.
    bool alive = true;
};

class FakePlayer : public CuePlayer {
public:
    explicit FakePlayer(std::shared_ptr<FakeState> state) : state_(std::move(state)) { }
    ~FakePlayer() override { state_->alive = false; }

    void play() override
    {
        state_->calls.push_back("play");
        state_->playing = true;
    }
    void pause() override
    {
        state_->calls.push_back("pause");
        state_->playing = false;
    }
    void seek(std::uint64_t ms) override
    {
        state_->calls.push_back("seek " + std::to_string(ms));
        state_->position = ms;
    }
    void set_gain(float gain) override
    {
        state_->calls.push_back("gain");
        state_->gain = gain;
    }
    std::uint64_t position_ms() override { return state_->position; }
    std::optional<std::uint64_t> duration_ms() override { return state_->duration; }
    void set_output_device(const std::optional<std::string>& device) override { state_->device = device; }
    // Gives no frames and nothing shown, so these tests check timing and gain only.
    std::optional<VideoFrame> texture(Instant) override { return std::nullopt; }
    std::optional<Shown> shown() const override { return std::nullopt; }

private:
    std::shared_ptr<FakeState> state_;
};

class FakeFactory : public PlayerFactory {
public:
    // Keeps a reference to the fixture's opened vector. opened is declared before engine, so it is
    // built first and destroyed after the factory.
    explicit FakeFactory(std::vector<std::shared_ptr<FakeState>>& opened) : opened_(opened) { }

    std::expected<std::unique_ptr<CuePlayer>, std::string> open(const show::MediaCue&, const fs::path& path) override
    {
        // Any file named broken.mp4 fails to open, whatever folder it is in.
        if (path.filename() == "broken.mp4")
            return std::unexpected("file not found");
        auto state = std::make_shared<FakeState>();
        state->path = path;
        // Every clip starts 60 000 ms long. Tests change duration through the state.
        state->duration = 60'000;
        opened_.push_back(state);
        return std::make_unique<FakePlayer>(state);
    }

private:
    std::vector<std::shared_ptr<FakeState>>& opened_;
};

// Video cues get id 1 and a videos path; audio cues get id 2 and an audio path. These ids appear
// in CueEnded.
show::MediaCue make_cue(model::MediaKind kind, std::uint64_t id = 1)
{
    show::MediaCue cue;
    cue.id = id;
    cue.kind = kind;
    cue.title = kind == model::MediaKind::Video ? "Clip" : "Song";
    cue.path = kind == model::MediaKind::Video ? "videos/clip.mp4" : "audio/song.mp3";
    return cue;
}

show::MediaCue video_cue() { return make_cue(model::MediaKind::Video); }
show::MediaCue audio_cue() { return make_cue(model::MediaKind::Audio, 2); }

class MediaEngineTest : public testing::Test {
protected:
    MediaEngineTest() : engine(root, std::make_unique<FakeFactory>(opened)) { }

    std::vector<show::CueEnded> play(const show::MediaCue& cue, std::optional<std::uint64_t> from = std::nullopt,
        bool paused = false)
    {
        return apply(cmd::Play { cue, from, paused });
    }
    // Each command gets the next sequence number, starting at 1, and the fixture's fixed time.
    std::vector<show::CueEnded> apply(const show::MediaCommand& command) { return engine.apply(++seq, command, now); }
    std::optional<show::CueStatus> status(MediaSlot slot)
    {
        // A test expects restart_for_new_console to reset seen to 0 and make a status due, so
        // reading status this way has that effect too.
        const auto all = engine.restart_for_new_console();
        return slot == MediaSlot::Video ? all.video : all.audio;
    }
    // The FakeState of the most recently opened player.
    FakeState& last() { return *opened.back(); }
    // Only the seek calls, in order, to compare with expected positions.
    std::vector<std::string> seeks_of(const FakeState& state)
    {
        std::vector<std::string> seeks;
        for (const auto& call : state.calls)
            if (call.starts_with("seek"))
                seeks.push_back(call);
        return seeks;
    }

    fs::path root = fs::temp_directory_path() / "kelvra-media-assets";
    std::vector<std::shared_ptr<FakeState>> opened;
    MediaEngine engine;
    Instant now = Instant {} + 1h;
    std::uint64_t seq = 0;
};

TEST_F(MediaEngineTest, PlayStartsAtTheLaterOfStartAndFrom)
{
    struct Case {
        std::uint64_t start;
        std::optional<std::uint64_t> from;
        std::vector<std::string> seeks;
        bool fade_in;
    };
    // With start 10 000 and from 5 000, the player seeks to 10 000 and starts silent under its 2
    // 000 ms fade-in. A from of 20 000 wins and is 10 000 ms past the start, so it plays at full
    // gain. Start 0 with no from needs no seek.
    const Case cases[] = {
        { 10'000, 5'000, { "seek 10000" }, true },
        { 10'000, 20'000, { "seek 20000" }, false },
        { 0, std::nullopt, {}, true },
    };
    for (const auto& c : cases) {
        auto cue = video_cue();
        cue.settings.start_ms = c.start;
        cue.settings.fade_in_ms = 2000;
        play(cue, c.from);
        EXPECT_EQ(seeks_of(last()), c.seeks) << c.start;
        EXPECT_TRUE(last().playing);
        // At its start a fading-in cue is silent; one sought past it is not.
        EXPECT_EQ(last().gain, c.fade_in ? 0.0f : 1.0f) << c.start;
        EXPECT_EQ(last().path, root / "videos/clip.mp4");
    }
    EXPECT_FALSE(opened[0]->alive); // each play drops the cue before it
}

TEST_F(MediaEngineTest, PlayPausedWaitsAndPausedCueReportsSo)
{
    // A paused play opens the player but does not call play; Resume then starts it.
    play(audio_cue(), std::nullopt, true);
    EXPECT_FALSE(last().playing);
    EXPECT_EQ(status(MediaSlot::Audio)->state, CueState::Paused);
    apply(cmd::Resume { MediaSlot::Audio });
    EXPECT_TRUE(last().playing);
    EXPECT_EQ(status(MediaSlot::Audio)->state, CueState::Playing);
}

TEST_F(MediaEngineTest, PreparedPlayerIsReusedOnlyForTheSameStart)
{
    auto cue = video_cue();
    cue.settings.start_ms = 3000;
    // Prepare opens the player, seeks to the start and leaves it silent. Playing the same cue from
    // that start reuses it, so only one player is opened.
    apply(cmd::Prepare { cue });
    EXPECT_EQ(last().calls, (std::vector<std::string> { "seek 3000" }));
    EXPECT_EQ(last().gain, 0.0f);
    apply(cmd::Prepare { cue }); // the same again: nothing new is opened
    play(cue);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(seeks_of(last()), (std::vector<std::string> { "seek 3000" }));
    EXPECT_TRUE(last().playing);

    // A second Prepare followed by a play from 9 000 opens two more players. The prepared one is
    // dropped, and the new one seeks straight to 9 000.
    apply(cmd::Prepare { cue });
    play(cue, 9000);
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_FALSE(opened[1]->alive);
    EXPECT_EQ(seeks_of(last()), (std::vector<std::string> { "seek 9000" }));
}

TEST_F(MediaEngineTest, GainFollowsVolumeFadesAndMuting)
{
    struct Case {
        const char* name;
        std::uint8_t volume;
        std::uint32_t fade_in_ms;
        std::uint32_t fade_out_ms;
        EndAction action;
        std::uint64_t position;
        float gain;
    };
    // Gain is volume / 100 times the fade factor. Volume 50, 1 000 ms into a 2 000 ms fade-in,
    // gives 0.5 × 0.5 = 0.25. At 58 500 of 60 000 with a 3 000 ms fade-out, 1 500 ms remain, so
    // 0.5. Looping never fades out, and volume 150 gives no more than 1.
    const Case cases[] = {
        { "volume and fade-in", 50, 2000, 0, EndAction::Stop, 1000, 0.25f },
        { "fade-in done", 50, 2000, 0, EndAction::Stop, 5000, 0.5f },
        { "fade-out", 100, 0, 3000, EndAction::Stop, 58'500, 0.5f },
        { "no fade-out when looping", 100, 0, 3000, EndAction::Loop, 58'500, 1.0f },
        { "volume above 100", 150, 0, 0, EndAction::Stop, 100, 1.0f },
    };
    for (const auto& c : cases) {
        auto cue = audio_cue();
        cue.settings = { c.action, 0, std::nullopt, c.volume, c.fade_in_ms, c.fade_out_ms, true };
        play(cue);
        last().position = c.position;
        engine.tick(now);
        EXPECT_FLOAT_EQ(last().gain, c.gain) << c.name;
    }
}

TEST_F(MediaEngineTest, GainReachesThePlayerOnlyWhenItMoves)
{
    auto cue = audio_cue();
    cue.settings.fade_in_ms = 10'000;
    play(cue);
    // Counts the gain calls so far, to tell whether a tick sent a new gain.
    const auto calls = [&] { return std::count(last().calls.begin(), last().calls.end(), "gain"); };
    const auto before = calls();
    last().position = 5; // 0.0005 further: too little to send
    engine.tick(now);
    EXPECT_EQ(calls(), before);
    // 5 000 of a 10 000 ms fade-in is halfway, so gain 0.5. This change is large enough to be
    // sent, exactly once.
    last().position = 5000;
    engine.tick(now);
    EXPECT_EQ(calls(), before + 1);
    EXPECT_FLOAT_EQ(last().gain, 0.5f);
}

TEST_F(MediaEngineTest, SetVolumeStoresAtMostHundred)
{
    play(audio_cue());
    // 150 is stored as 100. 40 is stored as given and sets the gain to 0.4 at once, without a
    // tick.
    apply(cmd::SetVolume { MediaSlot::Audio, 150 });
    EXPECT_EQ(status(MediaSlot::Audio)->cue.settings.volume, 100);
    apply(cmd::SetVolume { MediaSlot::Audio, 40 });
    EXPECT_EQ(status(MediaSlot::Audio)->cue.settings.volume, 40);
    EXPECT_FLOAT_EQ(last().gain, 0.4f);
}

TEST_F(MediaEngineTest, EndActionsAtTheCutEnd)
{
    struct Case {
        EndAction action;
        bool reported;
        bool kept;
        std::optional<CueState> state;
    };
    // At the cut end, Stop and Next report the end and drop the player. Loop reports nothing and
    // goes on. HoldLastFrame reports the end and keeps the player, now Held.
    const Case cases[] = {
        { EndAction::Stop, true, false, std::nullopt },
        { EndAction::Next, true, false, std::nullopt },
        { EndAction::Loop, false, true, CueState::Playing },
        { EndAction::HoldLastFrame, true, true, CueState::Held },
    };
    for (const auto& c : cases) {
        auto cue = video_cue();
        cue.settings.end_action = c.action;
        cue.settings.start_ms = 500;
        cue.settings.end_ms = 20'000;
        play(cue);
        last().duration = 30'000;
        // 19 959 is 41 ms short of the 20 000 end and ends nothing. 19 960, 40 ms short, counts as
        // the end.
        last().position = 19'959;
        EXPECT_TRUE(engine.tick(now).empty());
        EXPECT_EQ(status(MediaSlot::Video)->duration_ms, 30'000u); // not cut by the end
        // Takes the pending status now, so the check after the end shows that the end itself made
        // a new one due.
        engine.status_due(now);

        last().position = 19'960;
        const auto ended = engine.tick(now);
        EXPECT_EQ(ended.size(), c.reported ? 1u : 0u) << static_cast<int>(c.action);
        if (c.reported) {
            EXPECT_EQ(ended[0], (show::CueEnded { 1, c.action }));
        }
        EXPECT_TRUE(engine.status_due(now).has_value()); // an end makes a status due
        const auto after = status(MediaSlot::Video);
        EXPECT_EQ(after.has_value(), c.kept);
        if (after) {
            EXPECT_EQ(after->state, *c.state);
        }
        EXPECT_EQ(last().alive, c.kept);
    }
    // The loop went back to the start and plays on.
    EXPECT_EQ(seeks_of(*opened[2]).back(), "seek 500");
    EXPECT_TRUE(opened[2]->playing);
    // opened[3] belongs to the HoldLastFrame case: the player is kept but no longer playing.
    EXPECT_FALSE(opened[3]->playing);
}

TEST_F(MediaEngineTest, StoppingCueEndsWithItsFadeOrItsClip)
{
    auto cue = audio_cue();
    cue.settings.end_action = EndAction::Loop;
    play(cue);
    // A stop with a 1 000 ms fade puts the cue in Stopping, and Pause is ignored. Gain falls
    // linearly, to 0.5 at 500 ms. The cue is gone at exactly 1 000 ms, with no end reported.
    apply(cmd::Stop { MediaSlot::Audio, 1000 });
    EXPECT_EQ(status(MediaSlot::Audio)->state, CueState::Stopping);
    apply(cmd::Pause { MediaSlot::Audio }); // nothing for a stopping cue
    EXPECT_EQ(status(MediaSlot::Audio)->state, CueState::Stopping);
    EXPECT_TRUE(last().playing);
    engine.tick(now + 500ms);
    EXPECT_FLOAT_EQ(last().gain, 0.5f);
    engine.tick(now + 999ms);
    EXPECT_TRUE(status(MediaSlot::Audio).has_value());
    EXPECT_TRUE(engine.tick(now + 1000ms).empty());
    EXPECT_FALSE(status(MediaSlot::Audio).has_value());

    // A looping cue that reaches its end while stopping ends for good.
    play(cue);
    apply(cmd::Stop { MediaSlot::Audio, 5000 });
    // Reaching 60 000, the clip's full length, during the 5 000 ms stop ends the cue for good and
    // reports it with id 2 and its Loop action.
    last().position = 60'000;
    EXPECT_EQ(engine.tick(now), (std::vector<show::CueEnded> { { 2, EndAction::Loop } }));
}

TEST_F(MediaEngineTest, StopsThatDropAtOnce)
{
    // Four ways to drop an audio cue at once, none of which reports an end: a stop with no fade, a
    // fading stop of a paused cue, a second stop during a fading one, and FadeAudio with 0 ms.
    const std::vector<std::vector<show::MediaCommand>> ways = {
        { cmd::Stop { MediaSlot::Audio, 0 } },
        { cmd::Pause { MediaSlot::Audio }, cmd::Stop { MediaSlot::Audio, 1000 } },
        { cmd::Stop { MediaSlot::Audio, 1000 }, cmd::Stop { MediaSlot::Audio, 1000 } },
        { cmd::FadeAudio { 0 } },
    };
    for (const auto& commands : ways) {
        play(audio_cue());
        for (const auto& command : commands)
            EXPECT_TRUE(apply(command).empty());
        EXPECT_FALSE(status(MediaSlot::Audio).has_value()) << commands.size();
        EXPECT_FALSE(last().alive);
    }
}

TEST_F(MediaEngineTest, FadeAudioStopsTheAudioAndMutesTheVideo)
{
    play(video_cue());
    // The reference stays valid after later plays, because opened holds shared pointers and the
    // FakeState itself never moves.
    auto& video = last();
    play(audio_cue());
    // FadeAudio over 2 000 ms fades both slots. At its end the audio cue is dropped, while the
    // video plays on at gain 0, marked muted until its volume is set again.
    apply(cmd::FadeAudio { 2000 });
    engine.tick(now + 1000ms);
    EXPECT_FLOAT_EQ(video.gain, 0.5f);
    EXPECT_FLOAT_EQ(last().gain, 0.5f);
    engine.tick(now + 2000ms);
    EXPECT_FALSE(status(MediaSlot::Audio).has_value());
    EXPECT_TRUE(video.playing);
    EXPECT_EQ(video.gain, 0.0f);
    EXPECT_TRUE(status(MediaSlot::Video)->muted);

    apply(cmd::SetVolume { MediaSlot::Video, 100 });
    EXPECT_FALSE(status(MediaSlot::Video)->muted);
    EXPECT_EQ(video.gain, 1.0f);
}

TEST_F(MediaEngineTest, HeldCueCountsZeroAndResumesFromItsStart)
{
    auto cue = video_cue();
    cue.settings.end_action = EndAction::HoldLastFrame;
    cue.settings.start_ms = 1000;
    cue.settings.fade_in_ms = 1000;
    play(cue);
    last().position = 30'000;
    // 30 000 ms into a 60 000 ms clip leaves 30 000 to count. Once the cue is held, the countdown
    // shows 0, even when the player reports 30 ms short of the end.
    EXPECT_EQ(engine.stage_countdown(), (show::StageMedia { "Clip", 30'000 }));
    last().position = 59'990;
    engine.tick(now);
    last().position = 59'970; // a player stops a little short
    EXPECT_EQ(engine.stage_countdown(), (show::StageMedia { "Clip", 0 }));

    // Resuming a held cue seeks back to its start, 1 000, and fades in again from silence.
    apply(cmd::Resume { MediaSlot::Video });
    EXPECT_EQ(seeks_of(last()).back(), "seek 1000");
    EXPECT_EQ(status(MediaSlot::Video)->state, CueState::Playing);
    EXPECT_EQ(last().gain, 0.0f); // fading in again
}

TEST_F(MediaEngineTest, SeekIsClampedAndLeavesHold)
{
    auto cue = video_cue();
    cue.settings.end_action = EndAction::HoldLastFrame;
    cue.settings.start_ms = 2000;
    cue.settings.end_ms = 50'000;
    play(cue);
    // Seeks are clamped to the cut: 100 becomes the 2 000 start, and 90 000 becomes the 50 000
    // end. A seek out of Held leaves the cue Paused.
    apply(cmd::Seek { MediaSlot::Video, 100 });
    EXPECT_EQ(last().position, 2000u);
    last().position = 49'990;
    engine.tick(now);
    EXPECT_EQ(status(MediaSlot::Video)->state, CueState::Held);
    apply(cmd::Seek { MediaSlot::Video, 10'000 });
    EXPECT_EQ(status(MediaSlot::Video)->state, CueState::Paused);
    apply(cmd::Seek { MediaSlot::Video, 90'000 });
    EXPECT_EQ(last().position, 50'000u);
}

TEST_F(MediaEngineTest, EndsWithinACommandAreReported)
{
    auto cue = audio_cue();
    // A from of 59 990 is within 40 ms of the 60 000 end, so the play itself reports the end. A
    // seek to the end does the same. So does resuming a paused cue 1 ms short, though ticking it
    // while paused does not.
    EXPECT_EQ(play(cue, 59'990), (std::vector<show::CueEnded> { { 2, EndAction::Stop } }));
    EXPECT_FALSE(status(MediaSlot::Audio).has_value());

    play(cue);
    EXPECT_EQ(apply(cmd::Seek { MediaSlot::Audio, 60'000 }), (std::vector<show::CueEnded> { { 2, EndAction::Stop } }));

    play(cue, std::nullopt, true);
    last().position = 59'999;
    EXPECT_TRUE(engine.tick(now).empty()); // a paused cue does not end
    EXPECT_EQ(apply(cmd::Resume { MediaSlot::Audio }), (std::vector<show::CueEnded> { { 2, EndAction::Stop } }));
}

TEST_F(MediaEngineTest, StatusEveryQuarterSecondWhileACuePlays)
{
    EXPECT_FALSE(engine.status_due(now).has_value()); // nothing plays, nothing asked
    apply(cmd::Pause { MediaSlot::Video });           // a command on an empty slot
    // Any command, even one on an empty slot, makes one status due. seen carries the latest
    // command's sequence number: 1 here for the Pause, and 2 later for the Play.
    EXPECT_EQ(engine.status_due(now)->seen, 1u);
    EXPECT_FALSE(engine.status_due(now + 1s).has_value());

    play(video_cue());
    EXPECT_TRUE(engine.status_due(now).has_value());
    // While a cue plays, a status is due 250 ms after the last one. An earlier instant, as when
    // the clock goes back, gives none.
    EXPECT_FALSE(engine.status_due(now + 249ms).has_value());
    EXPECT_TRUE(engine.status_due(now + 250ms).has_value());
    EXPECT_FALSE(engine.status_due(now + 100ms).has_value()); // the clock went back
    EXPECT_FALSE(engine.status_due(now + 499ms).has_value());
    const auto status = engine.status_due(now + 500ms);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->seen, 2u);
    EXPECT_TRUE(status->video.has_value());
    EXPECT_FALSE(status->audio.has_value());
}

TEST_F(MediaEngineTest, StalledOrEndlessClipsKeepPlaying)
{
    auto cue = audio_cue();
    cue.settings.fade_out_ms = 5000;
    play(cue);
    last().duration.reset(); // the player never learned the duration
    last().position = 10'000'000;
    EXPECT_TRUE(engine.tick(now).empty());
    EXPECT_EQ(last().gain, 1.0f); // no fade-out without an end
    EXPECT_FALSE(engine.stage_countdown().has_value());

    // A stalled player: its position stands still, the cue stays as it is.
    last().duration = 60'000;
    last().position = 1000;
    // Four ticks 250 ms apart with the position held at 1000. Each gives a status that still says
    // Playing at 1000.
    for (int i = 0; i < 4; ++i) {
        const Instant t = now + std::chrono::milliseconds(250 * (i + 1));
        EXPECT_TRUE(engine.tick(t).empty());
        const auto status = engine.status_due(t);
        ASSERT_TRUE(status.has_value()) << i;
        EXPECT_EQ(status->audio->position_ms, 1000u);
        EXPECT_EQ(status->audio->state, CueState::Playing);
    }
}

TEST_F(MediaEngineTest, StageCountdownPrefersVideo)
{
    auto audio = audio_cue();
    // The cut end of 40 000 counts, so at 10 000 the audio has 30 000 left. Once a video plays,
    // its 1 000 left win over the audio.
    audio.settings.end_ms = 40'000;
    play(audio);
    last().position = 10'000;
    EXPECT_EQ(engine.stage_countdown(), (show::StageMedia { "Song", 30'000 }));
    play(video_cue());
    last().position = 59'000;
    EXPECT_EQ(engine.stage_countdown(), (show::StageMedia { "Clip", 1000 }));
}

TEST_F(MediaEngineTest, NewConsoleGetsBothSlotsWithSeenZero)
{
    play(video_cue());
    play(audio_cue());
    // Takes the due status first, so the check after the restart shows the restart made a status
    // due again.
    engine.status_due(now);
    const auto status = engine.restart_for_new_console();
    EXPECT_EQ(status.seen, 0u);
    EXPECT_TRUE(status.video && status.audio);
    EXPECT_TRUE(engine.status_due(now).has_value());
}

TEST_F(MediaEngineTest, OutputDeviceGoesToEveryCueAndLaterOnes)
{
    play(video_cue());
    // The device reaches the playing cue and every later one. An empty command clears it to
    // nullopt.
    apply(cmd::SetOutputDevice { "pulse/speakers" });
    EXPECT_EQ(last().device, "pulse/speakers");
    play(audio_cue());
    EXPECT_EQ(last().device, "pulse/speakers");
    apply(cmd::SetOutputDevice {});
    EXPECT_EQ(last().device, std::nullopt);
}

TEST_F(MediaEngineTest, UnplayableOrOutsideClipsLeaveTheSlotEmpty)
{
    auto cue = video_cue();
    // A clip that fails to open, a path that climbs out of root, and an absolute path all leave
    // the slot empty. The fake factory never records them, because a failed open adds no state and
    // paths that escape root never reach it.
    cue.path = "videos/broken.mp4";
    play(cue);
    cue.path = "../../etc/passwd";
    play(cue);
    apply(cmd::Prepare { cue });
    cue.path = "/etc/passwd";
    play(cue);
    EXPECT_TRUE(opened.empty());
    // The rejected plays still count as commands, so a status is due, with no video in it.
    const auto status = engine.status_due(now);
    ASSERT_TRUE(status.has_value());
    EXPECT_FALSE(status->video.has_value());
}

}
}
