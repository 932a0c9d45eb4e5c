// The settings window of the real console on two displays: a church name
// typed with spaces and closed by Ctrl+W lands trimmed in "library.json",
// and "Show Display Numbers" shows the numbers on the displays and hides them
// three seconds later.

#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/base/testing/temp_folder.hpp"

#include "console_driver.hpp"

namespace kelvra::console {
namespace {

using namespace testing;

// Places in the 620 × 470 settings window: the tabs are 62 wide, 2 apart,
// centred in the strip; the church field ends 34 from the right edge.
constexpr int tab_y = 30;
int tab_x(int index)
{
    return 87 + index * 64 + 31;
}
constexpr int church_field_x = 486;
constexpr int church_field_y = 104;
constexpr int identify_x = 456;
constexpr int identify_y = 103;

class SettingsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        use_test_folders(folder_.path(), profile_, library_);
        appcore::MachineSettings settings;
        settings.language = appcore::i18n::Lang::En;
        ASSERT_TRUE(settings.save(profile_));
    }

    bool library_holds(const std::string& text, std::chrono::seconds limit) const
    {
        return wait_until([&] { return read_text(library_ / "library.json").find(text) != std::string::npos; }, limit);
    }

    base::testing::TempFolder folder_;
    fs::path profile_ = folder_ / "profile";
    fs::path library_ = folder_ / "library";
};

TEST_F(SettingsEndToEnd, AChurchNameClosedByCtrlWIsStoredTrimmedAndDisplayNumbersShowThenHide)
{
    ConsoleProcess console(folder_ / "console.log");
    ASSERT_GT(console.pid(), 0);
    const std::string renderer_log
        = console.wait_for(std::regex(R"(\[output\] starting renderer on \S+ \(log (\S+)\))"))[1];
    console.wait_for(std::regex(R"(\[output\] renderer connected)"));
    console.wait_for(std::regex(R"(\[main\] window open)"));

    Keyboard keyboard;
    ASSERT_TRUE(keyboard.open());
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_comma, true);
    ASSERT_TRUE(keyboard.focus("General")) << "the settings window\n" << console.log();
    ASSERT_TRUE(keyboard.click("General", tab_x(2), tab_y));
    ASSERT_TRUE(keyboard.focus("Church"));
    ASSERT_TRUE(keyboard.click("Church", church_field_x, church_field_y));
    for (const KeySym key : {XK_space, XK_g, XK_r, XK_a, XK_c, XK_e, XK_space, XK_space})
        keyboard.press(key);
    keyboard.press(XK_w, true);
    EXPECT_TRUE(library_holds("\"grace\"", 10s)) << read_text(library_ / "library.json");

    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_comma, true);
    ASSERT_TRUE(keyboard.focus("General")) << "a new window after the last one closed";
    ASSERT_TRUE(keyboard.click("General", tab_x(1), tab_y));
    ASSERT_TRUE(keyboard.focus("Displays"));
    ASSERT_TRUE(keyboard.click("Displays", identify_x, identify_y));
    // The renderer writes its own lines to its log file.
    const auto renderer_says = [&](const std::string& line) {
        for (int i = 0; i < 1000; ++i) {
            if (read_text(renderer_log).find(line) != std::string::npos)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    };
    EXPECT_TRUE(renderer_says("[identify] on: 2 panels")) << read_text(renderer_log);
    EXPECT_TRUE(renderer_says("[identify] off")) << read_text(renderer_log);
}

}
}
