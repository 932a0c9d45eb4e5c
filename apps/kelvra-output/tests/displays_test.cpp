#include "displays.hpp"
#include "frame_clock.hpp"

#include <gtest/gtest.h>

namespace kelvra::output {
namespace {

using namespace std::chrono_literals;

ipc::DisplayInfo display(std::string id)
{
    ipc::DisplayInfo d;
    d.id = std::move(id);
    d.width = 1920;
    d.height = 1080;
    return d;
}

TEST(DisplayId, StableUuidFormIgnoringTrailingDashes)
{
    const std::string a = displays::display_id({ "HDMI-1", "Acme-", "View 27-", "123-" });
    EXPECT_EQ(a, displays::display_id({ "HDMI-1", "Acme", "View 27", "123" }));
    EXPECT_NE(a, displays::display_id({ "HDMI-2", "Acme", "View 27", "123" }));
    ASSERT_EQ(a.size(), 36u);
    EXPECT_EQ(a[8], '-');
    EXPECT_EQ(a[14], '5');
    EXPECT_EQ(a, displays::display_id({ "HDMI-1", "Acme", "View 27", "123" })) << "the same in every run";
}

TEST(Reconcile, FollowsTheWishesAmongTheDisplaysPresent)
{
    const std::vector<ipc::DisplayInfo> present = { display("AAAA-1"), display("BBBB-2") };
    struct Case {
        ipc::ScreenAssignment wish;
        std::optional<std::string> audience;
        std::optional<std::string> stage;
    };
    const Case cases[] = {
        { { { "CCCC-3", "aaaa-1" }, { "bbbb-2" } }, "AAAA-1", "BBBB-2" }, // console's lower case matches
        { { { "AAAA-1" }, { "AAAA-1", "BBBB-2" } }, "AAAA-1", std::nullopt }, // B is not tried
        { { {}, {} }, std::nullopt, std::nullopt },
        { { { "CCCC-3" }, { "BBBB-2" } }, std::nullopt, "BBBB-2" },
    };
    for (const Case& c : cases) {
        const auto [audience, stage] = displays::reconcile(c.wish, present);
        EXPECT_EQ(audience, c.audience);
        EXPECT_EQ(stage, c.stage);
    }
    EXPECT_EQ(displays::reconcile({ { "AAAA-1" }, { "BBBB-2" } }, {}).first, std::nullopt);
}

TEST(DisplayList, ChangesByCountFieldOrScale)
{
    const std::vector<ipc::DisplayInfo> one = { display("A") };
    EXPECT_FALSE(displays::changed(one, one));
    EXPECT_TRUE(displays::changed(one, {}));
    auto scaled = one;
    scaled[0].scale = 2;
    EXPECT_TRUE(displays::changed(one, scaled));
    auto nan = one;
    nan[0].scale = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(displays::changed(nan, nan));
}

double ms(FrameClock::Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

TEST(FrameClock, MeasuresThePeriodAndAimsAhead)
{
    FrameClock clock(FrameClock::period_of(std::nullopt));
    EXPECT_NEAR(ms(clock.period()), 16.667, 0.01);
    auto t = FrameClock::Clock::time_point {} + 100s;
    for (int i = 0; i < 8; ++i, t += 2ms)
        clock.note_present(t);
    EXPECT_EQ(clock.period(), 4ms) << "short intervals are held to 4 ms";
    EXPECT_NEAR(ms(FrameClock::period_of(60'000.0)), 16.667, 0.001);
    EXPECT_NEAR(ms(FrameClock::period_of(0.0)), 16.667, 0.001);

    FrameClock fresh(std::chrono::microseconds(16'700));
    const auto t0 = FrameClock::Clock::time_point {} + 100s;
    const auto first = fresh.note_present(t0);
    EXPECT_NEAR(ms(first - t0), 63.46, 0.001);
    // 60 ms before the next expected refresh starts over from the present.
    const auto early = t0 + std::chrono::microseconds(16'700) - 60ms;
    EXPECT_NEAR(ms(fresh.note_present(early) - early), 63.46, 0.001);
}

}
}
