/*
 * Tests start-up: the timing lines of the start-up log, how the renderer program is found, launch
 * with profile and library folders set through environment variables, and seeding of a demo
 * library. The launch tests show a bad machine profile ending with status 1 before the library
 * exists, a first run seeding nothing, and a saved machine profile seeding the library in its
 * language.
 */
#include "startup/launch.hpp"
#include "startup/seed.hpp"
#include "startup/startup_log.hpp"

#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/testing/temp_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace kelvra::console {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(StartupLog, LinesGiveTheTimeSinceStartAndSinceTheStampBefore)
{
    // Times print in milliseconds with one decimal: 12,345 µs is 12.3 ms. The bracket gives the
    // gap since the stamp before: 250,000 − 12,345 = 237,655 µs, printed as 237.7.
    EXPECT_EQ(startup::stamp_line(12'345us, 0us, "machine settings"),
        "[startup]     12.3 ms  (+   12.3)  machine settings");
    EXPECT_EQ(startup::stamp_line(250'000us, 12'345us, "AppCore::open"),
        "[startup]    250.0 ms  (+  237.7)  AppCore::open");
    // A stamp earlier than the one before prints a zero gap, not a negative one.
    EXPECT_EQ(startup::stamp_line(5us, 10us, "x"), "[startup]      0.0 ms  (+    0.0)  x");
}

// Creates the parent folders first, then writes the text, replacing any file already there.
void write_file(const fs::path& path, std::string_view text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(FindRenderer, TakesTheFirstAbsoluteRegularFile)
{
    base::testing::TempFolder folder;
    const fs::path beside = folder / "bin/kelvra-output";
    const fs::path built = folder / "build/kelvra-output";
    write_file(built, "x");
    // A folder at the first path is passed over for the regular file after it.
    fs::create_directories(beside); // a folder does not count
    EXPECT_EQ(find_renderer({ beside, built }), built);
    EXPECT_EQ(find_renderer({ "kelvra-output", "build/kelvra-output" }), std::nullopt)
        << "a relative name is never run";
    EXPECT_EQ(find_renderer({ folder / "none" }), std::nullopt);
}

// Start-up in a profile and library of the test's own.
class LaunchTest : public ::testing::Test {
protected:
    // Each test points the profile and library at its own temporary folders and starts in
    // Norwegian. TearDown sets Norwegian again because a launch can change the language.
    void SetUp() override
    {
        ::setenv("KELVRA_PROFILE_DIR", (folder_ / "profile").c_str(), 1);
        ::setenv("KELVRA_LIBRARY_DIR", library_.c_str(), 1);
        appcore::i18n::set_current_language(appcore::i18n::Lang::Nb);
    }
    void TearDown() override
    {
        ::unsetenv("KELVRA_PROFILE_DIR");
        ::unsetenv("KELVRA_LIBRARY_DIR");
        appcore::i18n::set_current_language(appcore::i18n::Lang::Nb);
    }

    LaunchOptions options() const
    {
        LaunchOptions options;
        options.exe_folder = folder_ / "bin";
        options.built_renderer = folder_ / "build/kelvra-output";
        // A fixed clock keeps launch's dates the same on every run.
        options.now = [] { return show::Now { show::Instant(std::chrono::seconds(1'800'000'000)), nullptr }; };
        return options;
    }

    base::testing::TempFolder folder_;
    // Not created here, so a test can check that launch never created it.
    fs::path library_ = folder_ / "library";
};

TEST_F(LaunchTest, AnUnreadableMachineProfileEndsWithStatusOneBeforeTheLibraryIsTouched)
{
    write_file(folder_ / "profile/machine.json", "{ not json");
    testing::internal::CaptureStderr();
    const auto launched = launch(options());
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(launched);
    EXPECT_EQ(launched.error(), 1);
    EXPECT_NE(log.find("[main] cannot read the machine profile: "), std::string::npos);
    // The library folder is never created and no pid line is logged, as the failure comes before
    // both.
    EXPECT_FALSE(fs::exists(library_));
    EXPECT_EQ(log.find("[main] pid"), std::string::npos);
}

TEST_F(LaunchTest, AFirstRunSeedsNothingAndStaysInNorwegian)
{
    testing::internal::CaptureStderr();
    auto launched = launch(options());
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(launched);
    EXPECT_TRUE(launched->core.songs.list().empty());
    EXPECT_EQ(appcore::i18n::current_language(), appcore::i18n::Lang::Nb);
    EXPECT_NE(log.find("library " + library_.string()), std::string::npos) << log;
    // Without a renderer program the stand-in link reports it on the first poll.
    EXPECT_NE(log.find("[output] ERROR: kelvra-output not found next to "), std::string::npos);
    // That poll yields exactly one event, and it is BinaryNotFound.
    const std::vector<ipc::RendererEvent> events = launched->link->poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ipc::renderer_event::BinaryNotFound>(events[0]));
    // Each successful launch ends its saver with a one-second limit before the folders are
    // removed.
    launched->saver.finish(1s);
}

TEST_F(LaunchTest, AKnownMachineSeedsAnEmptyLibraryInItsLanguage)
{
    appcore::MachineSettings settings;
    settings.language = appcore::i18n::Lang::En;
    // A saved machine profile makes this a known machine, so launch seeds the library and switches
    // to English.
    ASSERT_TRUE(settings.save(folder_ / "profile"));
    testing::internal::CaptureStderr();
    auto launched = launch(options());
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(launched) << log;
    EXPECT_EQ(appcore::i18n::current_language(), appcore::i18n::Lang::En);
    EXPECT_EQ(launched->core.songs.list().size(), 3u);
    ASSERT_EQ(launched->core.services.list().size(), 1u);
    EXPECT_EQ(launched->core.services.list()[0].name, "Sunday Service");
    EXPECT_NE(log.find("[seed] created 3 demo songs and one service"), std::string::npos);
    launched->saver.finish(1s);
}

TEST(Seed, WritesThreeSongsAndAServiceOnceAndNeverIntoALibraryWithSongs)
{
    base::testing::TempFolder folder;
    const model::Library library = model::Library::open(folder.path()).value();
    appcore::i18n::set_current_language(appcore::i18n::Lang::Nb);
    testing::internal::CaptureStderr();
    // The first call seeds and returns true; the second finds songs already there and returns
    // false.
    ASSERT_EQ(seed_if_empty(library, model::Date { 2026, 12, 20 }), true);
    EXPECT_EQ(seed_if_empty(library, model::Date { 2026, 12, 20 }), false);
    testing::internal::GetCapturedStderr();

    const auto listing = library.list_services().value();
    ASSERT_EQ(listing.items.size(), 1u);
    const model::Service& service = listing.items[0];
    EXPECT_EQ(service.name, "Gudstjeneste");
    EXPECT_EQ(service.date, (model::Date { 2026, 12, 20 }));
    // Five entries: headers at 0 and 3, a song item at 1.
    ASSERT_EQ(service.entries.size(), 5u);
    EXPECT_EQ(std::get<model::HeaderEntry>(service.entries[0].value).title, "Lovsang");
    EXPECT_EQ(std::get<model::HeaderEntry>(service.entries[3].value).title, "Respons");
    const auto songs = library.list_songs().value().items;
    ASSERT_EQ(songs.size(), 3u);
    for (const model::Song& song : songs)
        EXPECT_EQ(song.meta.authors, std::vector<std::string> { "Kelvra" });
    const auto first = std::get<model::ItemEntry>(service.entries[1].value).item;
    // The item entry refers by id to one of the three seeded songs.
    const auto morgenlys = std::find_if(songs.begin(), songs.end(), [&](const model::Song& s) { return s.id == first; });
    ASSERT_NE(morgenlys, songs.end());
    EXPECT_EQ(morgenlys->meta.title, "Morgenlys");
}

}
}
