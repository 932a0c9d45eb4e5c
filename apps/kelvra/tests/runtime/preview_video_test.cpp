/*
 * Tests PreviewTick, which on each run opens, follows or closes a preview player for the live or
 * armed video. Each run takes the source, a library folder, the time and a perf flag, and reports
 * whether video is shown and whether to redraw. A fake player stands in for real decoding, and an
 * opener lambda counts opens and fails for missing.mp4.
 */
#include "output/preview_video.hpp"

#include <gtest/gtest.h>

namespace kelvra::console {
namespace {

using namespace std::chrono_literals;

// A player that records what it is told and has a frame when asked to.
struct FakePlayer final : PreviewPlayer {
    explicit FakePlayer(std::filesystem::path file) : file(std::move(file)) { }
    void follow(std::uint64_t position_ms, bool is_playing, std::chrono::nanoseconds since) override
    {
        position = position_ms;
        playing = is_playing;
        since_position = since;
    }
    // A frame is reported once and then cleared, so setting frame_ready makes exactly one tick see
    // a new frame.
    bool poll() override { return std::exchange(frame_ready, false); }
    const std::filesystem::path& path() const override { return file; }

    std::filesystem::path file;
    std::uint64_t position = 0;
    bool playing = false;
    std::chrono::nanoseconds since_position { 0 };
    bool frame_ready = false;
};

class PreviewTickTest : public ::testing::Test {
protected:
    // Every open must ask for a 640-pixel width. missing.mp4 fails with an error string; any other
    // name yields a FakePlayer. The tick owns that player, and last_ keeps a raw pointer to it.
    PreviewTick tick_ { [this](const std::filesystem::path& path, std::uint32_t width)
                            -> std::expected<std::unique_ptr<PreviewPlayer>, std::string> {
        EXPECT_EQ(width, 640u);
        ++opened_;
        if (path.filename() == "missing.mp4")
            return std::unexpected(std::string("no such file"));
        auto player = std::make_unique<FakePlayer>(path);
        last_ = player.get();
        return player;
    } };
    int opened_ = 0;
    FakePlayer* last_ = nullptr;
    // A fixed point fifty seconds past the clock's epoch, so offsets such as t0_ + 40ms give exact
    // elapsed times.
    const PreviewTick::Clock::time_point t0_ { std::chrono::seconds(50) };
};

// Builds a live source from a file, a cue number, a reported position in milliseconds and a
// playing flag.
PreviewSource live(std::string file, std::uint64_t cue, std::uint64_t position, bool playing)
{
    return PreviewSource { PreviewSource::Kind::Live, std::move(file), cue, position, playing };
}

// An armed source has no cue and sits paused at zero.
PreviewSource armed(std::string file)
{
    return PreviewSource { PreviewSource::Kind::Armed, std::move(file), 0, 0, false };
}

TEST_F(PreviewTickTest, NoVideoTicksSlowlyAndClosesAPreviewOnce)
{
    EXPECT_FALSE(tick_.run(std::nullopt, "/lib", t0_, false).video);
    EXPECT_TRUE(tick_.run(live("a.mp4", 1, 0, true), "/lib", t0_, false).video);
    // Dropping the video redraws once to clear the preview; the tick 100 ms later has nothing left
    // to clear.
    const PreviewTick::Result closed = tick_.run(std::nullopt, "/lib", t0_ + 8ms, false);
    EXPECT_FALSE(closed.video);
    EXPECT_TRUE(closed.redraw);
    EXPECT_FALSE(tick_.run(std::nullopt, "/lib", t0_ + 108ms, false).redraw);
}

TEST_F(PreviewTickTest, APausedLiveCueKeepsItsPlayerAtTheReportedPosition)
{
    tick_.run(live("a.mp4", 1, 1000, true), "/lib", t0_, false);
    ASSERT_TRUE(last_);
    EXPECT_TRUE(last_->playing);
    tick_.run(live("a.mp4", 1, 1000, false), "/lib", t0_ + 40ms, false);
    EXPECT_FALSE(last_->playing);
    EXPECT_EQ(last_->position, 1000u);
    // The player gets the time since the reported position, here the 40 ms between the two runs.
    EXPECT_EQ(last_->since_position, 40ms);
    EXPECT_EQ(opened_, 1);
}

TEST_F(PreviewTickTest, ThePreparedFileGoingLiveKeepsThePlayerAnotherFileOpensANewOne)
{
    tick_.run(armed("a.mp4"), "/lib", t0_, false);
    tick_.run(live("a.mp4", 7, 0, true), "/lib", t0_ + 8ms, false);
    EXPECT_EQ(opened_, 1) << "armed then live with the same file";
    tick_.run(live("a.mp4", 8, 0, true), "/lib", t0_ + 16ms, false);
    EXPECT_EQ(opened_, 1) << "another cue of the same file";
    tick_.run(live("b.mp4", 9, 0, true), "/lib", t0_ + 24ms, false);
    EXPECT_EQ(opened_, 2);
    // Going from live back to armed opens the file anew, even when it is the same file.
    tick_.run(armed("b.mp4"), "/lib", t0_ + 32ms, false);
    EXPECT_EQ(opened_, 3) << "live back to armed opens anew";
}

TEST_F(PreviewTickTest, AMissingFileIsLoggedOnEveryTickAndStillTicksFast)
{
    testing::internal::CaptureStderr();
    EXPECT_TRUE(tick_.run(live("missing.mp4", 1, 0, true), "/lib", t0_, false).video);
    EXPECT_TRUE(tick_.run(live("missing.mp4", 1, 0, true), "/lib", t0_ + 8ms, false).video);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "[preview] video /lib/missing.mp4: no such file\n[preview] video /lib/missing.mp4: no such file\n");
    // A failed open leaves nothing showing, though each tick still reports video.
    EXPECT_FALSE(tick_.showing());
}

TEST_F(PreviewTickTest, ANewFrameRedrawsAndIsCountedWhilePerfIsOn)
{
    testing::internal::CaptureStderr();
    tick_.run(armed("a.mp4"), "/lib", t0_, true);
    last_->frame_ready = true;
    EXPECT_TRUE(tick_.run(armed("a.mp4"), "/lib", t0_ + 30ms, true).redraw);
    EXPECT_FALSE(tick_.run(armed("a.mp4"), "/lib", t0_ + 38ms, true).redraw);
    // With perf on, the delay from arming to the first frame is logged once, 30 ms here; the next
    // tick has no frame and does not redraw.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[perf] preview video first frame 30 ms after arming\n");
}

TEST(PreviewSourceOf, NothingPreparedOrPlayingGivesNone)
{
    // A default desk has nothing armed or live.
    const appcore::MediaDesk desk;
    EXPECT_FALSE(preview_source(desk));
}

}
}
