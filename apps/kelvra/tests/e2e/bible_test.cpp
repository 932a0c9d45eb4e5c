// The Bible panel of the real console with the real renderer on two
// displays, with keys alone: on the operate screen a typed reference and
// Return put its first verse on the audience display and Right steps to the
// next; while preparing, Ctrl+Return adds a passage to the service.

#include "kelvra/ipc/display_id.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/store.hpp"

#include "console_driver.hpp"

namespace kelvra::console {
namespace {

using namespace testing;

constexpr const char* audience = audience_titles[0];

class BibleEndToEnd : public DrivenConsole {
protected:
    // The audience on the monitor beside the console's window; the test
    // server's monitors tell only their names.
    void machine(appcore::MachineSettings& settings) override
    {
        settings.screens.audience = { ipc::display_id({ "DP-2", "", "", "" }) };
    }

    // The audience window's pixels once they differ from `before` and show
    // text; empty when that does not happen within a minute.
    std::vector<std::uint32_t> audience_showing_text(Keyboard& keyboard, const std::vector<std::uint32_t>& before)
    {
        std::vector<std::uint32_t> now;
        if (!eventually([&] {
                now = keyboard.grab(audience, renderer_program);
                return now != before && text_pixels(now) > 200;
            }))
            now.clear();
        return now;
    }

    bool service_holds_psalm_23() const
    {
        const auto listing = model::Library::open(library_).value().list_services();
        if (!listing)
            return false;
        for (const model::Service& service : listing->items)
            for (const model::ServiceEntry& entry : service.entries)
                if (const auto* scripture = std::get_if<model::ScriptureEntry>(&entry.value))
                    if (!scripture->ranges.empty() && scripture->ranges.front().book == "Ps"
                        && scripture->ranges.front().start.chapter == 23)
                        return true;
        return false;
    }

};

TEST_F(BibleEndToEnd, AReferenceTypedOnTheOperateScreenReachesTheAudienceAndCtrlReturnAddsAPassageWhilePreparing)
{
    const std::unique_ptr<ConsoleProcess> started = start();
    const ConsoleProcess& console = *started;
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.open());
    // The audience window stands on its own monitor, so nothing covers it.
    const auto on_second_monitor = [&] {
        const std::optional<std::pair<int, int>> at = keyboard.audience_origin();
        return at.has_value() && at->first >= 1920;
    };
    ASSERT_TRUE(eventually(on_second_monitor)) << "the audience window on DP-2\n" << console.log();
    const std::vector<std::uint32_t> empty = keyboard.grab(audience, renderer_program);
    ASSERT_FALSE(empty.empty());
    EXPECT_LT(text_pixels(empty), 200u) << "nothing is on the screen yet";

    // The operate screen, then Ctrl+B: the keyboard goes to the Bible search.
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_5, true);
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_b, true);
    ASSERT_TRUE(wait_for_element(map_, "bible-search")) << read_text(map_);
    // Keys typed before the field shows wait for it; should the console
    // have given up waiting on a very busy machine, Ctrl+B asks again and the
    // reference is typed over the field's whole text.
    bool recognised = false;
    for (int attempt = 0; attempt < 3 && !recognised; ++attempt) {
        ASSERT_TRUE(keyboard.focus("Kelvra"));
        if (attempt > 0)
            keyboard.press(XK_b, true);
        keyboard.press(XK_a, true);
        keyboard.type("Joh 3,16-18");
        recognised = wait_for_element(map_, "bible-chip", 20s).has_value();
    }
    ASSERT_TRUE(recognised) << "the reference is recognised\n" << read_text(map_) << console.log();
    ASSERT_TRUE(wait_for_element(map_, "bible-hit-0")) << read_text(map_);
    std::uint64_t revision = console.presented();
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_Return);
    ASSERT_TRUE(console.wait_presented_above(revision)) << "the first verse went live\n" << console.log();
    EXPECT_TRUE(wait_for_element(map_, "bible-passage")) << "the passage pane shows\n" << read_text(map_);
    EXPECT_TRUE(wait_for_element(map_, "bible-slide-2")) << "a slide a verse\n" << read_text(map_);
    const std::vector<std::uint32_t> first = audience_showing_text(keyboard, empty);
    ASSERT_FALSE(first.empty()) << "the verse's text on the audience display";

    // Return gave the keyboard back to the window: Right steps to the next verse.
    revision = console.presented();
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_Right);
    ASSERT_TRUE(console.wait_presented_above(revision)) << "the next verse\n" << console.log();
    const std::vector<std::uint32_t> second = audience_showing_text(keyboard, first);
    EXPECT_FALSE(second.empty()) << "another verse's text";

    // "Show Now" puts the passage's first verse on the screen again.
    const std::optional<Element> show_now = wait_for_element(map_, "bible-show");
    ASSERT_TRUE(show_now) << read_text(map_);
    revision = console.presented();
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    ASSERT_TRUE(keyboard.click("Kelvra", show_now->x + show_now->width / 2, show_now->y + show_now->height / 2));
    ASSERT_TRUE(console.wait_presented_above(revision)) << "Show Now\n" << console.log() << read_text(map_);
    EXPECT_FALSE(audience_showing_text(keyboard, second).empty()) << "the first verse again";

    // Preparing, Ctrl+Return adds the passage to the open service.
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_4, true);
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_b, true);
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_a, true);
    keyboard.type("Sal 23");
    keyboard.press(XK_Return, true);
    EXPECT_TRUE(eventually([&] { return service_holds_psalm_23(); })) << "the service file holds Psalm 23\n" << console.log();
}

}
}
