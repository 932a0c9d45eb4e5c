// Building a service in the real console on an X display, with the real
// renderer: a new service made from the library by dragging songs in, a
// heading named and dragged to the top, kept across a restart; the test
// sound answered within 4 s; a song of the service shown on the screens.

#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/base/testing/temp_folder.hpp"

#include "console_driver.hpp"

#include <algorithm>
#include <csignal>

namespace kelvra::console {
namespace {

using namespace testing;

bool alive(pid_t pid)
{
    return ::kill(pid, 0) == 0;
}

// The service files of the library, read whole.
std::vector<std::string> service_files(const fs::path& library)
{
    std::vector<std::string> texts;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(library, ignored))
        if (entry.path().extension() == ".json" && entry.path().parent_path().filename() == "services")
            texts.push_back(read_text(entry.path()));
    return texts;
}

class BuilderEndToEnd : public DrivenConsole {
protected:
    void SetUp() override
    {
        DrivenConsole::SetUp();
        ::setenv("KELVRA_BUILDER_MAP", "1", 1);
        // No sound server here: the default output is asked of none.
        ::setenv("PULSE_SERVER", ("unix:" + (folder_ / "no-pulse").string()).c_str(), 1);
    }
    void TearDown() override
    {
        if (renderer_ > 0 && alive(renderer_))
            ::kill(renderer_, SIGKILL);
    }

    // The element once the map shows it and has settled: the console
    // rewrites the map at every paint, and a place read while the window
    // still lays out (the list header moves when the first entry comes in)
    // may be gone when the click comes.
    std::optional<Element> element(const std::string& id, std::chrono::milliseconds limit = 60s)
    {
        const std::optional<Element> found = wait_for_element(map_, id, limit);
        if (!found)
            ADD_FAILURE() << "no element " << id << " in\n" << read_text(map_);
        return found;
    }

    bool click(Keyboard& keyboard, const std::string& id)
    {
        const auto found = element(id);
        if (!found)
            return false;
        const auto [x, y] = found->middle();
        return keyboard.focus("Kelvra") && keyboard.click("Kelvra", x, y);
    }

    pid_t renderer_ = -1;
};

TEST_F(BuilderEndToEnd, AServiceBuiltByDraggingIsKeptAndTheTestSoundAnswers)
{
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.open());
    {
        ConsoleProcess console(folder_ / "first.log");
        ASSERT_GT(console.pid(), 0);
        renderer_ = std::stoi(console.wait_for(std::regex(R"(\[supervisor\] spawned renderer pid (\d+))"))[1]);
        console.wait_for(std::regex(R"(\[output\] renderer connected)"));
        console.wait_for(std::regex(R"(\[main\] window open)"));

        // A new service, empty.
        ASSERT_TRUE(keyboard.focus("Kelvra"));
        keyboard.press(XK_n, true);
        ASSERT_TRUE(element("program-empty"));
        ASSERT_TRUE(keyboard.focus("Kelvra"));
        keyboard.press(XK_2, true); // the library beside it
        const auto first_song = wait_element(map_, "song-");
        ASSERT_TRUE(first_song) << read_text(map_);
        // The library's lines are laid out as they come: their places are
        // read once the map has settled.
        ASSERT_TRUE(element(first_song->first));

        // Two songs dragged from the library: onto the empty area, then onto the drop box.
        std::vector<std::pair<std::string, Element>> songs;
        for (const auto& [id, found] : elements(map_))
            if (id.starts_with("song-"))
                songs.emplace_back(id, found);
        ASSERT_GE(songs.size(), 2u);
        std::sort(songs.begin(), songs.end(), [](const auto& a, const auto& b) { return a.second.y < b.second.y; });
        ASSERT_TRUE(keyboard.focus("Kelvra"));
        ASSERT_TRUE(keyboard.drag("Kelvra", songs[0].second.middle(), element("program-empty")->middle()));
        ASSERT_TRUE(element("program-row-0")) << console.log();
        ASSERT_TRUE(keyboard.focus("Kelvra"));
        ASSERT_TRUE(keyboard.drag("Kelvra", songs[1].second.middle(), element("program-drop")->middle()));
        ASSERT_TRUE(element("program-row-1")) << console.log();

        // A heading, named Worship, added at the end through the add popover.
        ASSERT_TRUE(click(keyboard, "program-add"));
        ASSERT_TRUE(element("add-filter"));
        keyboard.type("Heading");
        keyboard.press(XK_Return);
        ASSERT_TRUE(element("heading"));
        keyboard.press(XK_a, true);
        keyboard.type("Worship");
        keyboard.press(XK_Return);
        ASSERT_TRUE(element("program-row-2")) << console.log();

        // Dragged to the top.
        const auto heading = element("program-row-2");
        const auto top = element("program-row-0");
        ASSERT_TRUE(heading && top);
        ASSERT_TRUE(keyboard.focus("Kelvra"));
        ASSERT_TRUE(keyboard.drag("Kelvra", { heading->x + 60, heading->y + heading->height / 2 },
            { top->x + 60, top->y + top->height / 2 }));
        ASSERT_TRUE(element("program-heading-0")) << read_text(map_) << console.log();

        // The test sound: pending at first, then where it went or why not, within 4 s.
        // A click on the list below its rows shows the summary with the day's checklist.
        const auto drop = element("program-drop");
        ASSERT_TRUE(drop);
        ASSERT_TRUE(keyboard.focus("Kelvra"));
        ASSERT_TRUE(keyboard.click("Kelvra", drop->middle().first, drop->y + drop->height + 60));
        ASSERT_TRUE(click(keyboard, "check-test-tone"));
        const auto clicked = std::chrono::steady_clock::now();
        const auto answered = wait_element(map_, "audio-check-done", 4s);
        EXPECT_TRUE(answered) << read_text(map_) << console.log();
        EXPECT_LE(std::chrono::steady_clock::now() - clicked, 4s);

        // Moved to tomorrow (the day's checklist is for today's service only):
        // the newest service is the one the console opens at its start, and
        // the demo's service is dated today too.
        ASSERT_TRUE(click(keyboard, "program-date-later"));

        ASSERT_TRUE(keyboard.focus("Kelvra"));
        keyboard.press(XK_q, true);
        EXPECT_EQ(console.wait_exit(30s), 0) << console.log();
    }

    // Started again: the builder and the service file show Worship above the two songs.
    ConsoleProcess again(folder_ / "second.log");
    again.wait_for(std::regex(R"(\[main\] window open)"));
    ASSERT_TRUE(element("program-heading-0"));
    ASSERT_TRUE(element("program-item-1"));
    ASSERT_TRUE(element("program-item-2"));
    EXPECT_FALSE(elements(map_).contains("program-row-3")) << read_text(map_);
    bool kept = false;
    std::string read;
    for (std::string text : service_files(library_)) {
        read += text + "\n";
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
        // The demo's own service has a Worship heading too.
        const auto heading = text.find(R"("type":"header","title":"Worship")");
        if (heading == std::string::npos || text.find(R"("name":"NewService")") == std::string::npos)
            continue;
        const auto first_item = text.find(R"("type":"item")");
        const auto second_item = text.find(R"("type":"item")", first_item + 1);
        kept = heading < first_item && second_item != std::string::npos
            && text.find(R"("type":"item")", second_item + 1) == std::string::npos;
    }
    EXPECT_TRUE(kept) << "Worship, then the two songs, in the service file; the files:\n" << read;

    // A song of the service goes live: the renderer presents a new revision.
    const std::uint64_t revision = again.presented();
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    const auto song = element("program-row-1");
    ASSERT_TRUE(song);
    ASSERT_TRUE(keyboard.click("Kelvra", song->middle().first, song->middle().second));
    keyboard.press(XK_5, true);
    ASSERT_TRUE(keyboard.focus("Kelvra"));
    keyboard.press(XK_Return);
    EXPECT_TRUE(again.wait_presented_above(revision)) << again.log();
    again.signal(SIGTERM);
    EXPECT_EQ(again.wait_exit(30s), 0) << again.log();
}

}
}
