// The settings window of the real console on two displays, driven by clicks
// on its elements through the X test extension: a church name typed with
// spaces and closed by Ctrl+W lands trimmed in "library.json" and shows when
// the window opens again; "Show Display Numbers" shows the numbers on the
// displays and hides them three seconds later; giving display 2 the audience
// moves the renderer's audience window there.

#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/base/testing/temp_folder.hpp"

#include "console_driver.hpp"

namespace kelvra::console {
namespace {

using namespace testing;

class SettingsEndToEnd : public DrivenConsole {
protected:
    // Opens the settings window from the main window with Ctrl+comma and
    // shows the pane whose tab has that id and whose window title is `title`.
    void open_pane(Keyboard& x, const std::string& pane, const std::string& title)
    {
        ASSERT_TRUE(x.focus("Kelvra"));
        x.press(XK_comma, true);
        ASSERT_TRUE(x.focus("General")) << "the settings window";
        ASSERT_TRUE(wait_for_element(map_, "settings-pane-general")) << read_text(map_);
        // On a busy machine a click may come while the window is still
        // settling; a tab clicked again is only chosen again.
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            ASSERT_TRUE(x.click_element("General", map_, "settings-tab-" + pane));
            shown = eventually([&] { return x.find(title).has_value(); }, 10s);
        }
        ASSERT_TRUE(shown) << "the " << pane << " pane\n" << read_text(map_);
        ASSERT_TRUE(x.focus(title));
        ASSERT_TRUE(wait_for_element(map_, "settings-pane-" + pane)) << read_text(map_);
    }

    // Clicks into the church name field, at the right end of its row.
    void click_church_field(Keyboard& x)
    {
        const std::optional<Element> row = wait_for_element(map_, "settings-church-row");
        ASSERT_TRUE(row) << read_text(map_);
        ASSERT_TRUE(x.click("Church", row->x + row->width - 60, row->y + row->height / 2));
    }

};

TEST_F(SettingsEndToEnd, AChurchNameIsStoredTrimmedAndShownAgainDisplayNumbersShowThenHideAndDisplay2GetsTheAudience)
{
    ConsoleProcess console(folder_ / "console.log");
    ASSERT_GT(console.pid(), 0);
    const fs::path renderer_log = console.renderer_log();
    ASSERT_TRUE(console.says("[output] renderer connected")) << console.log();
    ASSERT_TRUE(console.says("[main] window open")) << console.log();

    Keyboard x;
    ASSERT_TRUE(x.open());
    ASSERT_NO_FATAL_FAILURE(open_pane(x, "church", "Church"));
    ASSERT_NO_FATAL_FAILURE(click_church_field(x));
    for (const KeySym key : {XK_space, XK_g, XK_r, XK_a, XK_c, XK_e, XK_space, XK_space})
        x.press(key);
    x.press(XK_w, true);
    EXPECT_TRUE(holds(library_ / "library.json", "\"grace\"")) << read_text(library_ / "library.json");

    // A new window shows the stored name: typed on at its end, the name grows.
    ASSERT_TRUE(eventually([&] { return !x.find("Church"); })) << "the window closed";
    ASSERT_NO_FATAL_FAILURE(open_pane(x, "church", "Church"));
    ASSERT_NO_FATAL_FAILURE(click_church_field(x));
    x.press(XK_End);
    x.press(XK_s);
    x.press(XK_w, true);
    EXPECT_TRUE(holds(library_ / "library.json", "\"graces\"")) << read_text(library_ / "library.json");

    ASSERT_TRUE(eventually([&] { return !x.find("Church"); })) << "the window closed";
    ASSERT_NO_FATAL_FAILURE(open_pane(x, "screens", "Displays"));
    ASSERT_TRUE(x.click_element("Displays", map_, "identify"));
    EXPECT_TRUE(holds(renderer_log, "[identify] on: 2 panels")) << read_text(renderer_log);
    EXPECT_TRUE(holds(renderer_log, "[identify] off")) << read_text(renderer_log);

    // The console's window is on the first display; the second one's row
    // offers the audience.
    const auto window = x.origin("Kelvra");
    ASSERT_TRUE(window);
    ASSERT_LT(window->first, 1920);
    ASSERT_TRUE(x.click_element("Displays", map_, "edit-screens"));
    ASSERT_TRUE(x.click_element("Displays", map_, "screen-role-1", 1.0 / 6));
    // The renderer put the audience on a display, now the machine's choice,
    // and its window fills the second display.
    const std::optional<std::string> placed = audience_display(renderer_log);
    ASSERT_TRUE(placed) << read_text(renderer_log) << console.log() << x.shown_windows();
    EXPECT_TRUE(eventually([&] { return audience_chosen(profile_, *placed); })) << read_text(profile_ / "machine.json");
    EXPECT_TRUE(eventually([&] { return x.audience_at(1920, 0); })) << "the audience window fills display 2\n"
                                                                  << x.shown_windows();
}

}
}
