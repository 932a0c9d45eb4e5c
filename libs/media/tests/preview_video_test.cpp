/*
 * Tests PreviewVideo, which sizes a small video picture and keeps a preview player in step with
 * the live cue. preview_size fits a video into a 16:9 box as wide as the given width. follow()
 * turns each report of the cue's position into seeks or playback rate changes on a PreviewPlayer.
 * FakePlayer records those calls as strings, and the clock is a lambda reading a variable that
 * each tick sets, so the calls can be compared exactly. The last tests open a real clip and some
 * files that are not media.
 */
#include "kelvra/media/preview_video.hpp"

#include "clips.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <thread>

namespace kelvra::media {
namespace {

using namespace std::chrono_literals;

TEST(PreviewSize, FitsSixteenByNineOfTheWidthNeverEnlarged)
{
    struct Case {
        double width;
        double height;
        Size expected;
    };
    // With width 640 the box is 640 × 360. A zero size gets the whole box, sides are made even,
    // and 1 × 1 comes out as 2 × 2.
    const Case cases[] = {
        { 1920, 1080, { 640, 360 } },
        { 1080, 1920, { 202, 360 } }, // 202.5 rounds to 203, then even
        { 320, 240, { 320, 240 } },
        { 0, 0, { 640, 360 } },
        { 1, 1, { 2, 2 } },
        { 641, 361, { 638, 360 } }, // height decides: 639.2 wide, then even
    };
    for (const Case& c : cases)
        EXPECT_EQ(preview_size(c.width, c.height, 640), c.expected) << c.width << " × " << c.height;
}

// Records what the preview asks of its player.
struct FakePlayer final : PreviewPlayer {
    bool loaded { true };
    double at { 0.0 };
    bool moving { false };
    // Points at the case's call list and must be set before any set_rate or seek.
    std::vector<std::string>* calls { nullptr };

    bool ready() override { return loaded; }
    double position() override { return at; }
    bool playing() override { return moving; }
    void set_rate(double rate) override
    {
        char text[32];
        // Two decimals let the recorded rate compare exactly with strings such as "rate 1.10".
        std::snprintf(text, sizeof text, "rate %.2f", rate);
        calls->push_back(text);
    }
    void seek(std::uint64_t ms) override { calls->push_back("seek " + std::to_string(ms)); }
    bool take_frame(Image&) override { return false; }
};

// One preview tick: the host clock, the live cue's report and what the
// preview's player shows at that moment.
struct Tick {
    // now is the host clock in seconds, live_ms the cue position in milliseconds, elapsed the
    // seconds since that report, and preview_at the player's position in seconds.
    double now;
    std::uint64_t live_ms;
    bool live_playing;
    double elapsed;
    double preview_at;
    bool preview_moving;
    bool loaded = true;
};

struct FollowCase {
    const char* name;
    std::vector<Tick> ticks;
    std::vector<std::string> calls;
};

TEST(PreviewVideo, FollowsTheLiveCue)
{
    // Traced from the cases: when paused, 30 ms apart is left alone but 50 ms seeks. When playing,
    // 0.5 s behind sets rate 1.10 and 0.1 s ahead sets 0.95, with no repeat call while that rate
    // holds. 2 s behind seeks, but within a second of that seek only the rate changes. A preview
    // asked to play that has not yet started is left alone.
    const FollowCase cases[] = {
        { "first follow in step: no seek, then play", { { 10, 1000, true, 0, 1.02, false } }, { "rate 1.00" } },
        { "first follow off: one exact seek", { { 10, 1000, false, 0, 3.0, false } }, { "seek 1000" } },
        { "elapsed time counts while playing", { { 10, 1000, true, 0.25, 0.0, false } }, { "seek 1250", "rate 1.00" } },
        { "not loaded: nothing", { { 10, 1000, true, 0, 5.0, false, false } }, {} },
        { "paused 0.03 s away stays",
            { { 10, 1000, false, 0, 1.0, false }, { 11, 1030, false, 0, 1.0, false } }, {} },
        { "paused 0.05 s away seeks, not again within 0.1 s",
            { { 10, 1000, false, 0, 1.0, false }, { 11, 1050, false, 0, 1.0, false },
                { 11.05, 1050, false, 0, 1.0, false }, { 11.15, 1050, false, 0, 1.0, false } },
            { "seek 1050", "seek 1050" } },
        { "a playing preview that the cue paused stops",
            { { 10, 1000, true, 0, 1.0, false }, { 11, 2000, false, 0, 2.0, true } }, { "rate 1.00", "rate 0.00" } },
        { "0.5 s behind plays faster until in step",
            { { 10, 1000, true, 0, 1.0, false }, { 11, 2000, true, 0, 1.5, true }, { 11.1, 2000, true, 0, 1.5, true },
                { 12, 3000, true, 0, 2.98, true } },
            { "rate 1.00", "rate 1.10", "rate 1.00" } },
        { "a little ahead plays slower",
            { { 10, 1000, true, 0, 1.0, false }, { 11, 2000, true, 0, 2.1, true } }, { "rate 1.00", "rate 0.95" } },
        { "2 s behind seeks, and again no sooner than 1 s later",
            { { 10, 1000, true, 0, 1.0, false }, { 11, 4000, true, 0, 2.0, true }, { 11.5, 4500, true, 0, 2.5, true },
                { 12, 5000, true, 0, 3.0, true } },
            { "rate 1.00", "seek 4000", "rate 1.10", "seek 5000" } },
        { "waiting to play after being asked: left alone",
            { { 10, 1000, true, 0, 1.0, false }, { 11, 3000, true, 0, 1.0, false } }, { "rate 1.00" } },
    };
    for (const FollowCase& c : cases) {
        std::vector<std::string> calls;
        auto player = std::make_unique<FakePlayer>();
        FakePlayer& fake = *player;
        fake.calls = &calls;
        double now = 0;
        // The clock lambda reads now by reference, so setting now before each follow moves time
        // forward.
        PreviewVideo preview(std::move(player), [&now] { return now; });
        for (const Tick& tick : c.ticks) {
            now = tick.now;
            fake.at = tick.preview_at;
            fake.moving = tick.preview_moving;
            fake.loaded = tick.loaded;
            preview.follow(tick.live_ms, tick.live_playing, std::chrono::duration<double>(tick.elapsed));
        }
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

TEST(PreviewVideo, PlaysARealClipInSmallFramesWithoutADisplay)
{
    // The numeric locale is set to C before the real player starts, so decimal numbers use a dot.
    std::setlocale(LC_NUMERIC, "C");
    const auto clip = testing::make_clip("two-seconds.mp4",
        "-f lavfi -i testsrc2=s=1920x1080:r=10:d=2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p");
    auto preview = PreviewVideo::open(clip, PreviewVideo::console_width);
    ASSERT_TRUE(preview) << preview.error();
    const auto start = std::chrono::steady_clock::now();
    bool framed = false;
    // The player decodes on its own threads; give it up to ten seconds.
    while (!framed && std::chrono::steady_clock::now() - start < 10s) {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // The cue is reported at 0 ms and playing, with the wall time since the start as elapsed.
        preview->follow(0, true, elapsed);
        framed = preview->poll();
        if (!framed)
            std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(framed);
    // A 1920 × 1080 clip comes out at 640 × 360, with four bytes per pixel.
    EXPECT_EQ(preview->frame().width, 640u);
    EXPECT_EQ(preview->frame().height, 360u);
    EXPECT_EQ(preview->frame().pixels.size(), 640u * 360u * 4u);
}

TEST(PreviewVideo, OpensOnlyRegularMediaFiles)
{
    EXPECT_EQ(PreviewVideo::open(testing::folder() / "missing.mp4", 640).error(), "file not found");
    // A device counts as not found, just like a missing file.
    EXPECT_EQ(PreviewVideo::open("/dev/zero", 640).error(), "file not found");
    EXPECT_EQ(PreviewVideo::open(testing::write_file("notes.mp4", "notes"), 640).error(),
        "no picture or sound in the file");
}

}
}
