/*
 * Checks that motion::loop_name accepts only one plain file name under the kelvra/ prefix. It also
 * checks that motion::install_loop copies such a loop from its search folders into the library's
 * media/kelvra folder on a thread it returns. install_loop returns no thread when the path is
 * rejected, the destination already exists or no search folder is found. The tests join any thread
 * they get before checking the files and the stderr log.
 */
#include "output/motion.hpp"

#include "kelvra/base/testing/temp_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace kelvra::console {
namespace {

namespace fs = std::filesystem;

TEST(LoopName, OnlyOnePlainFileNameAfterThePrefixNamesALoop)
{
    // Rejected: a bare prefix, anything outside kelvra/, parent steps, subfolders and names
    // starting with a dot.
    const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
        { "kelvra/kelvra-fjord.mp4", "kelvra-fjord.mp4" },
        { "kelvra/", std::nullopt },
        { "kelvr", std::nullopt },
        { "clips/kelvra-fjord.mp4", std::nullopt },
        { "kelvra/../secret.mp4", std::nullopt },
        { "kelvra/sub/loop.mp4", std::nullopt },
        { "kelvra/.hidden.mp4", std::nullopt },
        { "kelvra/..", std::nullopt },
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(motion::loop_name(path), name) << path;
}

class MotionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(loops_);
        // The loop's source, with known content to compare after the copy.
        std::ofstream(loops_ / "kelvra-fjord.mp4") << "fjord loop";
    }

    base::testing::TempFolder folder_;
    fs::path library_ = folder_ / "library";
    // The folder the bundled loops are searched in.
    fs::path loops_ = folder_ / "share/kelvra/motion";
    // Where an installed kelvra/kelvra-fjord.mp4 ends up.
    fs::path destination_ = library_ / "media/kelvra/kelvra-fjord.mp4";
};

TEST_F(MotionTest, CopiesTheLoopIntoTheLibrarysMediaFolderAndLeavesNoPartFile)
{
    testing::internal::CaptureStderr();
    // The first search folder does not exist, so the loop comes from loops_.
    std::optional<std::thread> copier
        = motion::install_loop(library_, "kelvra/kelvra-fjord.mp4", { folder_ / "missing", loops_ }, false);
    ASSERT_TRUE(copier);
    // The copy runs on the returned thread; join it before checking the file.
    copier->join();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[motion] installed " + destination_.string()),
        std::string::npos);
    std::ifstream copied(destination_);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "fjord loop");
    // No .part file is left next to the copy.
    EXPECT_FALSE(fs::exists(library_ / "media/kelvra/kelvra-fjord.mp4.part"));
}

TEST_F(MotionTest, AnExistingDestinationIsLeftAloneWhateverItHolds)
{
    fs::create_directories(destination_.parent_path());
    // An empty file is enough to count as installed.
    std::ofstream(destination_) << "";
    EXPECT_FALSE(motion::install_loop(library_, "kelvra/kelvra-fjord.mp4", { loops_ }, false));
    // Still empty, so it was not overwritten.
    EXPECT_EQ(fs::file_size(destination_), 0u);
}

TEST_F(MotionTest, PathsOutsideTheBuiltInLoopsAreNeverCopied)
{
    // A path without the prefix, one climbing out of it, and one that only returns to it through a
    // subfolder.
    for (const std::string_view path : { "fjord.mp4", "kelvra/../../etc/passwd", "kelvra/x/../kelvra-fjord.mp4" })
        EXPECT_FALSE(motion::install_loop(library_, path, { loops_ }, false)) << path;
    // Rejected before any folder is made.
    EXPECT_FALSE(fs::exists(library_ / "media"));
}

TEST_F(MotionTest, WithoutALoopFolderOneLineSaysSo)
{
    testing::internal::CaptureStderr();
    // No search folder exists, so no thread is started.
    EXPECT_FALSE(motion::install_loop(library_, "kelvra/kelvra-fjord.mp4", { folder_ / "none" }, false));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[motion] no bundled loops found for kelvra/kelvra-fjord.mp4\n");
}

TEST_F(MotionTest, AMissingSourceFileNamesItAndLeavesNothingBehind)
{
    testing::internal::CaptureStderr();
    // The loop folder exists but this file does not, so a thread still starts and fails inside it.
    std::optional<std::thread> copier = motion::install_loop(library_, "kelvra/kelvra-arena.mp4", { loops_ }, false);
    ASSERT_TRUE(copier);
    copier->join();
    const std::string log = testing::internal::GetCapturedStderr();
    // The log names the missing source path.
    EXPECT_NE(log.find("[motion] cannot install " + (loops_ / "kelvra-arena.mp4").string() + ": "), std::string::npos);
    EXPECT_FALSE(fs::exists(library_ / "media/kelvra/kelvra-arena.mp4"));
    EXPECT_FALSE(fs::exists(library_ / "media/kelvra/kelvra-arena.mp4.part"));
}

TEST_F(MotionTest, TwoCallsForTheSameLoopCopyItOnce)
{
    testing::internal::CaptureStderr();
    std::vector<std::thread> copiers;
    // Eight calls in a row; not every call has to return a thread.
    for (int i = 0; i < 8; ++i) {
        if (auto copier = motion::install_loop(library_, "kelvra/kelvra-fjord.mp4", { loops_ }, false))
            copiers.push_back(std::move(*copier));
    }
    for (std::thread& copier : copiers)
        copier.join();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_GE(copiers.size(), 1u);
    // No copy failed, even with several threads possibly running at once.
    EXPECT_EQ(log.find("cannot install"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(destination_));
    // No .part file is left behind.
    EXPECT_FALSE(fs::exists(library_ / "media/kelvra/kelvra-fjord.mp4.part"));
}

}
}
