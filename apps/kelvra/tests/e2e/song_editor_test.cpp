// The song editor end to end on an X display, with the real console and
// renderer: the song on air is opened in the editor, a word typed on its
// slide reaches the audience (a newer presented revision) and, after an
// immediate quit, the song's file; keys typed at a person's pace each get
// their picture, and the typing log sums them up.

#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/base/testing/temp_folder.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/store.hpp"

#include "console_driver.hpp"

#include <csignal>
#include <cstdlib>
#include <iostream>

namespace kelvra::console {
namespace {

using namespace testing;

// Where the first of the slide's two lines stands on the editor's canvas,
// as parts of its width and height.
constexpr double first_line_across = 0.5;
constexpr double first_line_down = 0.47;

class SongEditorEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* tmpdir = std::getenv("TMPDIR"))
            tmpdir_ = tmpdir;
        use_own_folders(folder_.path(), profile_, library_);
        ::setenv("KELVRA_TYPING_LOG", "", 1);
        ::setenv("KELVRA_PICTURE_LOG", "1", 1);
        appcore::MachineSettings settings;
        settings.language = appcore::i18n::Lang::En;
        ASSERT_TRUE(settings.save(profile_));
    }
    void TearDown() override
    {
        // The next test makes its folder where this one's was made.
        if (tmpdir_)
            ::setenv("TMPDIR", tmpdir_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        for (const char* name : { "XDG_RUNTIME_DIR", "KELVRA_TYPING_LOG", "KELVRA_PICTURE_LOG", "KELVRA_ELEMENT_MAP" })
            ::unsetenv(name);
    }

    // Some song file of the library holds the text, within `limit`.
    bool songs_hold(const std::string& text, std::chrono::seconds limit) const
    {
        return eventually(
            [&] {
                for (const auto& entry : fs::recursive_directory_iterator(library_ / "songs")) {
                    if (entry.is_regular_file() && read_text(entry.path()).find(text) != std::string::npos)
                        return true;
                }
                return false;
            },
            limit);
    }

    // The labels of the sung order of the song of that title, as stored.
    std::vector<std::string> stored_order(const std::string& title) const
    {
        std::vector<std::string> labels;
        const auto songs = model::Library::open(library_).value().list_songs();
        if (!songs)
            return labels;
        for (const model::Song& song : songs->items) {
            if (song.meta.title != title)
                continue;
            for (const model::SectionId& id : song.arrangement) {
                for (const model::Section& section : song.sections) {
                    if (section.id == id)
                        labels.push_back(section.label);
                }
            }
        }
        return labels;
    }

    // The pixels of an area once they show text and have held still for a
    // while; nothing when that does not happen within a minute.
    static std::optional<Picture> text_shown(Keyboard& keyboard, const Element& area)
    {
        auto [last, shown] = still_area(keyboard, area, [](const Picture& now) { return text_pixels(now.pixels) > 500; });
        if (!shown)
            return std::nullopt;
        return last;
    }

    // A click into the first line of the slide on the editor's canvas, once
    // the canvas shows the slide's picture: the caret is placed by the
    // picture's text.
    static bool click_first_line(Keyboard& keyboard, const fs::path& map)
    {
        const std::optional<Element> canvas = wait_for_element(map, "lys-canvas");
        if (!canvas) {
            ADD_FAILURE() << "no slide canvas in\n" << read_text(map);
            return false;
        }
        if (!text_shown(keyboard, *canvas)) {
            ADD_FAILURE() << "the canvas shows no slide text";
            return false;
        }
        return keyboard.focus("Kelvra")
            && keyboard.click("Kelvra", canvas->x + static_cast<int>(canvas->width * first_line_across),
                canvas->y + static_cast<int>(canvas->height * first_line_down));
    }

    bool order_becomes(const std::vector<std::string>& labels, std::chrono::seconds limit) const
    {
        return eventually([&] { return stored_order("Morgenlys") == labels; }, limit);
    }

    std::optional<std::string> tmpdir_;
    base::testing::TempFolder folder_;
    fs::path profile_ = folder_ / "profile";
    fs::path library_ = folder_ / "library";
};

TEST_F(SongEditorEndToEnd, AWordTypedOnTheSlideOnAirReachesTheAudienceAndTheSongFileAndEveryKeyGetsItsPicture)
{
    const fs::path map = folder_ / "elements.txt";
    ::setenv("KELVRA_ELEMENT_MAP", map.c_str(), 1);
    ConsoleProcess console(folder_ / "console.log");
    ASSERT_GT(console.pid(), 0);
    console.wait_for(std::regex(R"(\[seed\] created 3 demo songs and one service)"));
    console.wait_for(std::regex(R"(\[output\] renderer connected)"));
    console.wait_for(std::regex(R"(\[main\] window open)"));
    console.settle();

    // The operate screen shows the demo's first song; its first slide goes
    // on air.
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.open());
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_5, true);
    ASSERT_TRUE(wait_for_element(map, "slide:0")) << read_text(map);
    console.settle();
    std::uint64_t revision = console.presented();
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    ASSERT_TRUE(keyboard.click_element("Kelvra", map, "slide:0"));
    ASSERT_TRUE(console.wait_presented_above(revision)) << "the first tile\n" << console.log();
    console.settle();

    // Ctrl+E opens the song in the editor on its slides; a click into the
    // text starts typing there, and each key asks for the slide's picture.
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_e, true);
    ASSERT_TRUE(click_first_line(keyboard, map));
    for (const KeySym key : { XK_End, XK_space, XK_q, XK_u, XK_i, XK_l, XK_t })
        keyboard.press(key);
    console.wait_for(std::regex(R"(\[typing\] keystroke -> picture)"));
    EXPECT_TRUE(songs_hold("Morgenlyset bryter frem quilt", 30s)) << "the fix is saved while the editor is open";

    // Escape stops typing, a second leaves the editor: the slide on air no
    // longer shows its text, and the layer bar offers to update the screen.
    // The audience gets the fixed line from it, at once.
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_Escape);
    keyboard.press(XK_Escape);
    ASSERT_TRUE(wait_for_element(map, "refresh-live")) << "the live slide is stale\n" << read_text(map) << console.log();
    const auto frame = wait_for_element(map, "audience-frame");
    ASSERT_TRUE(frame) << read_text(map);
    const std::optional<Picture> before = text_shown(keyboard, *frame);
    ASSERT_TRUE(before) << "the first slide's text on the audience";
    revision = console.presented();
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    ASSERT_TRUE(keyboard.click_element("Kelvra", map, "refresh-live"));
    ASSERT_TRUE(console.wait_presented_above(revision, 20s)) << "the fixed line on air\n" << console.log();
    Picture after;
    EXPECT_TRUE(eventually([&] {
        after = keyboard.grab("Kelvra", *frame);
        return after != *before && text_pixels(after.pixels) > text_pixels(before->pixels);
    }, 20s)) << "the audience shows the longer line: " << text_pixels(before->pixels) << " text pixels before, "
             << text_pixels(after.pixels) << " after";
    console.settle();

    // Keys at a person's pace: each waits for its picture, and every 50 the
    // typing log writes their spread.
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_e, true);
    ASSERT_TRUE(click_first_line(keyboard, map));
    keyboard.press(XK_End);
    for (int key = 0; key < 60; ++key) {
        keyboard.press(key % 2 ? XK_e : XK_w);
        std::this_thread::sleep_for(80ms);
    }
    const std::smatch summary = console.wait_for(
        std::regex(R"(\[typing\] 50 keys: p50 ([0-9.]+) ms, p95 ([0-9.]+) ms, max ([0-9.]+) ms)"), 60s);
    ASSERT_FALSE(summary.empty()) << "every key got its picture";
    std::cout << "typing log: p50 " << summary[1] << " ms, p95 " << summary[2] << " ms, max " << summary[3]
              << " ms\n";

    // Quit at once: what was typed is in the song's file.
    console.signal(SIGTERM);
    EXPECT_EQ(console.wait_exit(30s), 0) << console.log();
    EXPECT_NE(console.log().find("[app] shut down cleanly"), std::string::npos);
    EXPECT_TRUE(songs_hold("Morgenlyset bryter frem quiltwewewewewe", 0s)) << "the fix and the keys typed last";
    if (HasFailure())
        std::cout << console.log();
}

// Chips dragged with the mouse, found by the element map: one moved to the
// front of the sung order, one taken from the palette to the order's end.
TEST_F(SongEditorEndToEnd, ChipsDraggedWithTheMouseReorderAndExtendTheSungOrder)
{
    const fs::path map = folder_ / "elements.txt";
    ::setenv("KELVRA_ELEMENT_MAP", map.c_str(), 1);
    ConsoleProcess console(folder_ / "console.log");
    ASSERT_GT(console.pid(), 0);
    console.wait_for(std::regex(R"(\[main\] window open)"));
    console.settle();
    ASSERT_EQ(stored_order("Morgenlys"), (std::vector<std::string> { "Vers 1", "Refreng", "Vers 2", "Refreng" }));

    Keyboard keyboard;
    ASSERT_TRUE(keyboard.open());
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_e, true);
    console.wait_for(std::regex(R"(\[pictures\] 256x144 in)"));
    const auto third = wait_for_element(map, "arrangement-chip-2");
    const auto first = wait_for_element(map, "arrangement-chip-0");
    ASSERT_TRUE(third && first) << read_text(map);
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    ASSERT_TRUE(keyboard.drag("Kelvra", third->middle(), { first->x + 8, first->middle().second }));
    EXPECT_TRUE(order_becomes({ "Vers 2", "Vers 1", "Refreng", "Refreng" }, 30s))
        << "the third chip dropped on the first\n" << read_text(map);

    // The palette's third chip (Vers 2) onto the free space after the order.
    const auto verse_two = wait_for_element(map, "section-chip-2");
    const auto last = wait_for_element(map, "arrangement-chip-3");
    const auto row = wait_for_element(map, "arrangement-row");
    ASSERT_TRUE(verse_two && last && row) << read_text(map);
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    ASSERT_TRUE(keyboard.drag("Kelvra", verse_two->middle(), { row->x + row->width - 6, last->middle().second }));
    EXPECT_TRUE(order_becomes({ "Vers 2", "Vers 1", "Refreng", "Refreng", "Vers 2" }, 30s))
        << "the palette's chip dropped after the order\n" << read_text(map);

    console.signal(SIGTERM);
    EXPECT_EQ(console.wait_exit(30s), 0);
    ::unsetenv("KELVRA_ELEMENT_MAP");
    if (HasFailure())
        std::cout << console.log();
}

}
}
