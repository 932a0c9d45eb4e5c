// The console program end to end on an X display: it seeds the demo on a
// known machine, starts the real renderer, takes keys from the X test
// extension to the screen, leaves the audience alone when it is killed, lets
// a new console take the renderer over, and ends cleanly on SIGTERM.

#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/base/testing/temp_folder.hpp"

#include "console_driver.hpp"

#include <csignal>

namespace kelvra::console {
namespace {

using namespace testing;

bool alive(pid_t pid)
{
    return ::kill(pid, 0) == 0;
}

class ConsoleEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        use_test_folders(folder_.path(), profile_, folder_ / "library");
        appcore::MachineSettings settings;
        settings.language = appcore::i18n::Lang::En;
        ASSERT_TRUE(settings.save(profile_));
    }
    void TearDown() override
    {
        if (renderer_ > 0 && alive(renderer_))
            ::kill(renderer_, SIGKILL);
    }

    base::testing::TempFolder folder_;
    fs::path profile_ = folder_ / "profile";
    pid_t renderer_ = -1;
};

TEST_F(ConsoleEndToEnd, KeysReachTheScreenTheAudienceOutlivesAKilledConsoleAndSigtermEndsCleanly)
{
    auto first = std::make_unique<ConsoleProcess>(folder_ / "first.log");
    ASSERT_GT(first->pid(), 0);
    first->wait_for(std::regex(R"(\[seed\] created 3 demo songs and one service)"));
    renderer_ = std::stoi(first->wait_for(std::regex(R"(\[supervisor\] spawned renderer pid (\d+))"))[1]);
    first->wait_for(std::regex(R"(\[output\] renderer connected)"));
    first->wait_for(std::regex(R"(\[main\] window open)"));
    // Let the outputs settle on what the console restored: presented, then
    // a second without news.
    std::uint64_t settled = first->presented();
    for (int quiet = 0; settled == 0 || quiet < 50;) {
        std::this_thread::sleep_for(20ms);
        const std::uint64_t now = first->presented();
        quiet = now == settled ? quiet + 1 : 0;
        settled = now;
    }

    // The output windows may take the focus when they show something, so
    // the console's window is given it before each key.
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.open());
    ASSERT_TRUE(keyboard.focus("Kelvra")) << "the console's window";
    keyboard.press(XK_5, true); // to the operate screen; the outputs stay as they are
    std::uint64_t revision = first->presented();
    // The window opens at 1320 by 820 with the menu bar on top; on the operate
    // screen the grid of the demo's first song has two columns, and its third
    // tile starts the second row.
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    ASSERT_TRUE(keyboard.click("Kelvra", 450, 490));
    ASSERT_TRUE(first->wait_presented_above(revision)) << "the third tile\n" << first->log();
    revision = first->presented();
    for (const KeySym key : { XK_Return, XK_Right, XK_Right }) {
        ASSERT_TRUE(keyboard.focus("Kelvra"));
        keyboard.press(key);
        ASSERT_TRUE(first->wait_presented_above(revision)) << XKeysymToString(key) << "\n" << first->log();
        revision = first->presented();
    }

    // Black goes to the renderer.
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_b);
    ASSERT_TRUE(first->wait_presented_above(revision)) << "Black\n" << first->log();
    revision = first->presented();

    first->signal(SIGKILL);
    EXPECT_EQ(first->wait_exit(10s), 128 + SIGKILL);
    ASSERT_TRUE(alive(renderer_)) << "the renderer outlives its console\n" << first->log() << "\n"
                                  << read_text(first->renderer_log());
    EXPECT_TRUE(fs::exists(profile_ / "renderer.json"));

    ConsoleProcess second(folder_ / "second.log");
    const std::smatch adopted = second.wait_for(std::regex(R"(\[output\] renderer connected \(on air: revision (\d+)\))"));
    ASSERT_FALSE(adopted.empty());
    EXPECT_GE(std::stoull(adopted[1]), revision) << "the audience kept the slide the first console sent";
    second.wait_for(std::regex(R"(\[main\] window open)"));
    EXPECT_EQ(second.log().find("[supervisor] spawned"), std::string::npos) << "taken over, not started again";
    EXPECT_EQ(second.log().find("[seed]"), std::string::npos);

    second.signal(SIGTERM);
    EXPECT_EQ(second.wait_exit(30s), 0) << second.log();
    const std::string log = second.log();
    EXPECT_NE(log.find("[output] shutting the renderer down"), std::string::npos);
    EXPECT_NE(log.find("[app] shut down cleanly"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(profile_ / "renderer.json"));
    for (int i = 0; i < 250 && alive(renderer_); ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(alive(renderer_)) << "the renderer is gone";
}

}
}
