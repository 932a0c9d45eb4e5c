// Applying the first-run setup on an Operator without a renderer: the
// console moves to the chosen library with a fresh core, seeded when asked,
// and keeps its own library when the chosen one cannot be opened.

#include "operator/operator.hpp"
#include "../operator/operator_fixture.hpp"
#include "runtime/local_time.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/base/testing/temp_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace kelvra::console {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each test gets a fresh temporary folder holding three paths: the profile, the library the
// console starts on, and the library the setup may choose. now_ is read once, so the core and the
// Operator share one clock.
class ApplySetup : public ::testing::Test {
protected:
    // Builds a first-run core over profile_ and first_, and an Operator on it with a clock fixed
    // at now_ and no loops running. Its save worker writes into first_. Whatever the constructor
    // prints to stderr is captured and dropped. With no link there is no renderer.
    std::unique_ptr<Operator> open(std::unique_ptr<RendererLink> link = nullptr)
    {
        appcore::i18n::set_current_language(appcore::i18n::Lang::En);
        auto core = appcore::AppCore::open_with(profile_, first_, now_, false);
        EXPECT_TRUE(core);
        // Each test relies on a first run, which needs a profile folder that is still fresh; the
        // loop in the renderer test deletes profile_ between cases for this reason.
        EXPECT_TRUE(core->first_run);
        Operator::Options options;
        options.now = [this] { return now_; };
        options.run_loops = false;
        ::testing::internal::CaptureStderr();
        // The save worker is opened on first_, so saves reach the starting library until
        // apply_setup replaces the worker.
        Saver saver = Saver::start(model::Library::open(first_).value(), Signal {});
        auto controller = std::make_unique<Operator>(std::move(*core), std::move(link), std::move(saver), Signal {}, std::move(options));
        ::testing::internal::GetCapturedStderr();
        return controller;
    }

    // Counts only the .json files lying directly in library/songs. The folder must exist, because
    // fs::directory_iterator throws on a missing path.
    std::size_t songs_in(const fs::path& library) const
    {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(library / "songs"))
            count += entry.path().extension() == ".json" ? 1 : 0;
        return count;
    }

    base::testing::TempFolder folder_;
    fs::path profile_ = folder_ / "profile";
    fs::path first_ = folder_ / "first";
    fs::path chosen_ = folder_ / "chosen";
    show::Now now_ = now_local();
};

TEST_F(ApplySetup, MovesToTheChosenLibrarySeededWhenAsked)
{
    auto controller = open();
    EXPECT_TRUE(controller->setup_open());
    // A core opened at first run starts without built-in Bible translations; the new core built by
    // apply_setup is expected to have three.
    EXPECT_TRUE(controller->core().bibles.builtin_ids().empty());
    ::testing::internal::CaptureStderr();
    controller->apply_setup(chosen_, true);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(controller->core().library_dir, chosen_);
    // Seeding writes three song files into the chosen library.
    EXPECT_EQ(songs_in(chosen_), 3u);
    EXPECT_EQ(controller->core().settings.library_path, chosen_);
    EXPECT_NE(log.find("[setup] library " + chosen_.string()), std::string::npos) << log;
    ASSERT_TRUE(controller->core().open_service_record()) << "the newest service of the new library opens";
    EXPECT_EQ(controller->core().bibles.builtin_ids().size(), 3u)
        << "the new core has the built-in translations, as one opened at start-up does";

    // The new save worker writes into the new library.
    controller->dispatch(appcore::command::SetChurchName { "St. Olav" });
    // library.json is read only after shutdown, so the save made by the dispatched command has
    // reached the new library's folder by then.
    controller->shutdown();
    std::ifstream settings(chosen_ / "library.json");
    const std::string text((std::istreambuf_iterator<char>(settings)), {});
    EXPECT_NE(text.find("St. Olav"), std::string::npos) << text;

    controller->close_setup();
    EXPECT_FALSE(controller->setup_open());
}

TEST_F(ApplySetup, TheSameFolderWithoutSeedingStaysEmpty)
{
    auto controller = open();
    ::testing::internal::CaptureStderr();
    // Choosing the running library with seeding off adds no songs, so songs_in stays at zero.
    controller->apply_setup(first_, false);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(controller->core().library_dir, first_);
    EXPECT_EQ(songs_in(first_), 0u);
}

TEST_F(ApplySetup, AFolderThatCannotBeALibraryLeavesTheRunningOneInUse)
{
    auto controller = open();
    // The temporary folder is created before a plain file is written into it. That file stands
    // where a library folder would have to be.
    fs::create_directories(folder_.path());
    std::ofstream(folder_ / "not-a-folder") << "a file";
    ::testing::internal::CaptureStderr();
    controller->apply_setup(folder_ / "not-a-folder", true);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(controller->core().library_dir, first_);
    // A failed switch logs the error and then logs the library still in use, first_, in the usual
    // "[setup] library" line.
    EXPECT_NE(log.find("[setup] could not open the chosen library: "), std::string::npos) << log;
    EXPECT_NE(log.find("[setup] library " + first_.string()), std::string::npos) << log;
    ASSERT_TRUE(controller->toasts().transient);
    // The machine settings keep naming the library in use, so the next start
    // opens it.
    EXPECT_EQ(controller->core().settings.library_path, first_);

    // Saves of the running library still reach a worker.
    controller->dispatch(appcore::command::SetChurchName { "St. Olav" });
    controller->shutdown();
    std::ifstream settings(first_ / "library.json");
    const std::string text((std::istreambuf_iterator<char>(settings)), {});
    EXPECT_NE(text.find("St. Olav"), std::string::npos) << text;
    // load returns a nested result; both levels must be set before the stored library path can be
    // compared.
    const auto machine = appcore::MachineSettings::load(profile_);
    ASSERT_TRUE(machine && *machine);
    EXPECT_EQ((*machine)->library_path, first_);
}

// The renderer reads pictures and loops from the library in use: a switch to
// another folder moves it there once; the same folder or a failed switch
// leaves it as it is.
TEST_F(ApplySetup, TheRendererFollowsTheLibraryOnlyToAnotherFolder)
{
    fs::create_directories(folder_.path());
    std::ofstream(folder_ / "not-a-folder") << "a file";
    // assets lists the folders the renderer link is told to read from: one message for another
    // folder, none otherwise.
    const struct {
        const char* name;
        fs::path folder;
        std::vector<fs::path> assets;
    } cases[] = {
        {"another folder", chosen_, {chosen_}},
        {"the same folder", first_, {}},
        {"a folder that cannot be a library", folder_ / "not-a-folder", {}},
    };
    // Each case builds its own Operator. Removing chosen_ and profile_ afterwards lets the next
    // open() see a first run again; first_ stays in place.
    for (const auto& c : cases) {
        auto link = std::make_unique<RecordingLink>();
        RecordingLink* recording = link.get();
        auto controller = open(std::move(link));
        ::testing::internal::CaptureStderr();
        controller->apply_setup(c.folder, false);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(recording->assets, c.assets) << c.name;
        controller->shutdown();
        fs::remove_all(chosen_);
        fs::remove_all(profile_);
    }
}

}
}
