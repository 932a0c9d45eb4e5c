// The first run end to end on two monitors: the real console on an empty
// profile, with the real renderer, driven by clicks on the wizard's elements
// and keys through the X test extension; then a sample song goes live over
// the chosen look's motion loop, or the songs go into a new folder of the
// operator's choosing; a second start goes straight to the main window, on
// that library.

#include "kelvra/base/testing/temp_folder.hpp"

#include "console_driver.hpp"

namespace kelvra::console {
namespace {

using namespace testing;

// The look with a built-in motion loop that the operator picks: "Fjord".
constexpr const char* fjord = "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1008";

// Whether a renderer runs that reads its pictures and loops from `folder`.
bool renderer_reading(const fs::path& folder)
{
    const std::string wanted = std::string("--assets") + '\0' + folder.string() + '\0';
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        if (read_text(entry.path() / "cmdline").find(wanted) != std::string::npos)
            return true;
    }
    return false;
}

class SetupEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* tmp = std::getenv("TMPDIR"))
            tmpdir_ = tmp;
        fs::create_directories(folder_ / "runtime");
        fs::permissions(folder_ / "runtime", fs::perms::owner_all);
        fs::create_directories(home_);
        ::setenv("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str(), 1);
        ::setenv("TMPDIR", folder_.path().c_str(), 1);
        // A new computer: no machine settings, and the library goes where it
        // goes by default, in a home folder that holds nothing yet.
        ::setenv("HOME", home_.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("KELVRA_LIBRARY_DIR");
        // The program's own folder chooser, which keys can drive.
        ::unsetenv("QT_QPA_PLATFORMTHEME");
        ::setenv("KELVRA_PROFILE_DIR", profile_.c_str(), 1);
        ::setenv("KELVRA_AUDIO_OUTPUT", "null", 1);
        ::setenv("KELVRA_ELEMENT_MAP", map_.c_str(), 1);
    }

    // The next test's folder is made where the temporary files went before.
    void TearDown() override
    {
        if (tmpdir_)
            ::setenv("TMPDIR", tmpdir_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    // Waits for the page to be shown and its elements mapped.
    void on_page(const ConsoleProcess& console, int page)
    {
        ASSERT_TRUE(console.says("[setup] showing page " + std::to_string(page))) << console.log();
        ASSERT_TRUE(wait_for_element(map_, "setup-page-" + std::to_string(page))) << read_text(map_);
    }

    bool press(Keyboard& x, const std::string& id, double across = 0.5)
    {
        return x.click_element("Kelvra", map_, id, across);
    }

    // From the start to the look page: the audience on the second display.
    void to_the_look_page(Keyboard& x, const ConsoleProcess& console)
    {
        ASSERT_TRUE(console.says("[setup] first run: showing the setup wizard")) << console.log();
        ASSERT_TRUE(console.says("[output] renderer connected")) << console.log();
        ASSERT_TRUE(x.focus("Kelvra"));
        // The console's window is on the first display, so the second one's
        // roles can be chosen.
        const auto window = x.origin("Kelvra");
        ASSERT_TRUE(window);
        ASSERT_LT(window->first, 1920);
        on_page(console, 0);
        ASSERT_TRUE(press(x, "setup-start"));
        on_page(console, 1);
        // The audience on the second display: its row's Audience segment.
        ASSERT_TRUE(press(x, "screen-role-1", 1.0 / 6));
        ASSERT_TRUE(press(x, "setup-confirm")) << console.log();
        on_page(console, 2);
    }

    std::optional<std::string> tmpdir_;
    base::testing::TempFolder folder_;
    fs::path home_ = folder_ / "home";
    fs::path profile_ = folder_ / "profile";
    fs::path map_ = folder_ / "elements.txt";
};

TEST_F(SetupEndToEnd, ANewOperatorSetsUpTheRoomASampleSongGoesLiveOverTheLooksLoopAndTheWizardDoesNotComeBack)
{
    Keyboard x;
    ASSERT_TRUE(x.open());
    fs::path library;
    {
        ConsoleProcess console(folder_ / "first.log");
        ASSERT_GT(console.pid(), 0);
        library = console.wait_for(std::regex(R"(\[main\] pid \d+ profile \S+ library (\S+))"))[1].str();
        ASSERT_TRUE(library.string().starts_with(home_.string())) << library;
        const fs::path renderer_log = console.renderer_log();
        ASSERT_NO_FATAL_FAILURE(to_the_look_page(x, console));
        // The display numbers showed on both monitors, one over the console's
        // window, which still took the clicks.
        ASSERT_TRUE(holds(renderer_log, "[identify] on: 2 panels")) << read_text(renderer_log);
        ASSERT_TRUE(press(x, std::string("setup-theme-") + fjord));
        ASSERT_TRUE(press(x, "setup-next"));
        on_page(console, 3);
        ASSERT_TRUE(press(x, "songs-samples"));
        ASSERT_TRUE(press(x, "setup-next"));
        on_page(console, 4);
        ASSERT_TRUE(console.says("[setup] library " + library.string())) << console.log();
        ASSERT_TRUE(press(x, "setup-open"));
        ASSERT_TRUE(console.says("[setup] finished")) << console.log();
        EXPECT_TRUE(holds(renderer_log, "[identify] off")) << "the numbers go when the screens are set\n"
                                                           << read_text(renderer_log);

        // The renderer put the audience on a display, now the machine's choice,
        // and its window fills the second display.
        const std::optional<std::string> placed = audience_display(renderer_log);
        ASSERT_TRUE(placed) << read_text(renderer_log) << console.log() << x.shown_windows();
        EXPECT_TRUE(eventually([&] { return audience_chosen(profile_, *placed); })) << read_text(profile_ / "machine.json");
        EXPECT_TRUE(eventually([&] { return x.audience_at(1920, 0); })) << "the audience window fills display 2\n"
                                                                      << x.shown_windows();

        // The library holds the sample songs and the look.
        std::size_t songs = 0;
        for (const auto& entry : fs::directory_iterator(library / "songs"))
            songs += entry.path().extension() == ".json" ? 1 : 0;
        EXPECT_EQ(songs, 3u) << "the sample songs";
        EXPECT_TRUE(eventually([&] { return read_text(library / "library.json").find(fjord) != std::string::npos; }))
            << read_text(library / "library.json");
        // The look's loop is put in the library, where the renderer finds it.
        ASSERT_TRUE(console.says("[motion] installed " + (library / "media" / "kelvra" / "kelvra-fjord.mp4").string()))
            << console.log();

        // The sample service's first song: its first slide goes live.
        ASSERT_TRUE(x.focus("Kelvra"));
        x.press(XK_5, true);
        const std::uint64_t revision = console.presented();
        x.press(XK_Right);
        ASSERT_TRUE(console.wait_presented_above(revision)) << console.log();
        // A slide shown before the loop was in place is tried again, and opens.
        const std::string loop = (library / "media" / "kelvra" / "kelvra-fjord.mp4").string();
        const std::string rendered = read_text(renderer_log);
        const bool missed = rendered.find("[render] video " + loop + ": file not found") != std::string::npos;
        EXPECT_TRUE(!missed || holds(renderer_log, "[render] video " + loop + ": opened")) << "the loop opened\n"
                                                                                          << rendered;
        EXPECT_EQ(std::regex_search(rendered, std::regex(R"(\[render\] video [^\n]*: (?!file not found|opened))")), false)
            << rendered;
    }
    ConsoleProcess again(folder_ / "second.log");
    ASSERT_TRUE(again.says("[main] window open")) << again.log();
    EXPECT_NE(again.log().find("library " + library.string()), std::string::npos) << again.log();
    EXPECT_EQ(again.log().find("[setup] first run"), std::string::npos) << again.log();
}

TEST_F(SetupEndToEnd, TheSongsGoIntoANewFolderOfTheOperatorsChoosingWhichTheNextStartOpens)
{
    Keyboard x;
    ASSERT_TRUE(x.open());
    // An empty folder the operator made for the church's songs.
    const fs::path chosen = folder_ / "church-songs";
    fs::create_directories(chosen);
    fs::path first_library;
    {
        ConsoleProcess console(folder_ / "first.log");
        ASSERT_GT(console.pid(), 0);
        first_library = console.wait_for(std::regex(R"(\[main\] pid \d+ profile \S+ library (\S+))"))[1].str();
        ASSERT_NE(first_library.string(), chosen.string());
        ASSERT_NO_FATAL_FAILURE(to_the_look_page(x, console));
        ASSERT_TRUE(press(x, std::string("setup-theme-") + fjord));
        ASSERT_TRUE(press(x, "setup-next"));
        on_page(console, 3);

        // The shared-folder card opens the folder chooser over the window;
        // the folder is typed into it.
        ASSERT_TRUE(press(x, "songs-shared"));
        ASSERT_TRUE(x.focus("Find Directory")) << x.shown_windows();
        x.type(chosen.string() + "/");
        x.press(XK_Return);
        ASSERT_TRUE(eventually([&] { return !x.find("Find Directory"); })) << x.shown_windows();
        ASSERT_TRUE(wait_for_element(map_, "songs-folder-path")) << read_text(map_);
        ASSERT_TRUE(x.focus("Kelvra"));
        ASSERT_TRUE(press(x, "setup-next"));
        on_page(console, 4);
        ASSERT_TRUE(console.says("[setup] library " + chosen.string())) << console.log();
        ASSERT_TRUE(press(x, "setup-open"));
        ASSERT_TRUE(console.says("[setup] finished")) << console.log();

        // The library is made in the chosen folder, with the look; the
        // machine settings name it; nothing was seeded.
        EXPECT_TRUE(eventually([&] { return read_text(chosen / "library.json").find(fjord) != std::string::npos; }))
            << read_text(chosen / "library.json");
        EXPECT_TRUE(eventually([&] { return read_text(profile_ / "machine.json").find(chosen.string()) != std::string::npos; }))
            << read_text(profile_ / "machine.json");
        EXPECT_TRUE(fs::is_directory(chosen / "songs"));
        EXPECT_TRUE(fs::is_empty(chosen / "songs"));
        // The look's loop is put in the new library, and the renderer now
        // reads its pictures and loops from there.
        EXPECT_TRUE(console.says("[motion] installed " + (chosen / "media" / "kelvra" / "kelvra-fjord.mp4").string()))
            << console.log();
        EXPECT_TRUE(eventually([&] { return renderer_reading(chosen); })) << console.log();
        const auto connections = [&] {
            const std::string log = console.log();
            std::size_t count = 0;
            for (auto at = log.find("[output] renderer connected"); at != std::string::npos;
                at = log.find("[output] renderer connected", at + 1))
                ++count;
            return count;
        };
        EXPECT_TRUE(eventually([&] { return connections() >= 2; })) << "connected again\n" << console.log();
    }
    ConsoleProcess again(folder_ / "second.log");
    ASSERT_TRUE(again.says("[main] window open")) << again.log();
    EXPECT_NE(again.log().find("library " + chosen.string()), std::string::npos) << again.log();
    EXPECT_EQ(again.log().find("[setup] first run"), std::string::npos) << again.log();
}

}
}
