// Settings and profile files that are not plain files, or are far too large,
// are refused at once; nothing waits on a FIFO or reads a device without end.

#include "kelvra/appcore/settings/library_settings.hpp"
#include "kelvra/appcore/live/live_timers.hpp"
#include "kelvra/appcore/live/route.hpp"
#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/base/testing/odd_files.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace kelvra::appcore {
namespace {

using base::testing::OddFile;
using testing::TempFolder;

constexpr std::uint64_t limit = 64 * 1024 * 1024;

std::string reason(OddFile kind)
{
    return kind == OddFile::OverLimit ? "file is larger than 67108864 bytes" : "not a regular file";
}

struct ProfileFile {
    const char* name;
    // Reads the file from the folder and checks that it was refused.
    std::function<void(const std::filesystem::path& folder, OddFile kind)> check;
};

TEST(ProfileFiles, EntriesThatAreNotPlainFilesAreRefusedAtOnce)
{
    const ProfileFile files[] = {
        { "library.json",
          [](const std::filesystem::path& folder, OddFile kind) {
              EXPECT_EQ(LibraryFile::read(folder).state, LibraryFile::State::Unreadable);
              ::testing::internal::CaptureStderr();
              EXPECT_EQ(LibrarySettings::load(folder), LibrarySettings {});
              EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                        "[library] ignoring " + (folder / "library.json").string() + ": " + reason(kind) + "\n");
          } },
        { "machine.json",
          [](const std::filesystem::path& folder, OddFile kind) {
              const auto settings = MachineSettings::load(folder);
              ASSERT_FALSE(settings);
              EXPECT_EQ(to_string(settings.error()), "i/o error: " + reason(kind));
          } },
        { "live-timers.json",
          [](const std::filesystem::path& folder, OddFile) { EXPECT_FALSE(load_live_timers(folder)); } },
        { "last-live.txt",
          [](const std::filesystem::path& folder, OddFile) { EXPECT_FALSE(load_last_live(folder)); } },
    };
    for (const ProfileFile& file : files) {
        for (const OddFile kind : base::testing::every_odd_file) {
            SCOPED_TRACE(std::string(file.name) + " as a " + std::string(name_of(kind)));
            TempFolder folder;
            ASSERT_TRUE(base::testing::make_odd_file(folder / file.name, kind, limit));
            const auto started = std::chrono::steady_clock::now();
            file.check(folder.path(), kind);
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        }
    }
}

}
}
