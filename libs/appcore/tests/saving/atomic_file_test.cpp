/*
 * Checks write_atomic, which replaces a file through a temporary file, and is_evicted, which looks
 * for a cloud placeholder next to a file. The tests cover replacing content, permission bits,
 * failure kinds and messages, and that a failure leaves no temporary file behind.
 */
#include "kelvra/appcore/saving/atomic_file.hpp"

#include "temp_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra::appcore {
namespace {

using testing::names_in;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

TEST(WriteAtomic, WritesAndReplacesWithoutLeavingTemporaryFiles)
{
    TempFolder folder;
    const auto target = folder / "library.json";

    ASSERT_TRUE(write_atomic(target, "first"));
    EXPECT_EQ(read_file(target), "first");

    ASSERT_TRUE(write_atomic(target, std::string(100000, 'x')));
    EXPECT_EQ(read_file(target), std::string(100000, 'x'));
    // Only the target remains, so no temporary file is left after a replace.
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string> { "library.json" });
}

TEST(WriteAtomic, CreatesTheFileReadableByOthersUnderTheUmask)
{
    TempFolder folder;
    const auto target = folder / "machine.json";
    // The umask is changed for the write alone and restored before any assertion can return early.
    const mode_t old_mask = ::umask(022);
    const auto written = write_atomic(target, "{}");
    ::umask(old_mask);
    ASSERT_TRUE(written);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // Under umask 022 the new file is 0644, readable by other users.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(WriteAtomic, MissingFolderFailsAsInputOutputAndLeavesNothing)
{
    TempFolder folder;
    const auto written = write_atomic(folder / "missing" / "renderer.json", "{}");
    ASSERT_FALSE(written);
    EXPECT_EQ(to_string(written.error()), "i/o error: No such file or directory (os error 2)");
    EXPECT_TRUE(names_in(folder.path()).empty());
}

TEST(WriteAtomic, FailedRenameKeepsTheOldTargetAndRemovesTheTemporaryFile)
{
    TempFolder folder;
    // A non-empty folder cannot be replaced by a file.
    std::filesystem::create_directories(folder / "target" / "inside");
    // The replace fails, the temporary file is gone, and the folder and its contents stay as they
    // were.
    const auto written = write_atomic(folder / "target", "new");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, CoreError::Kind::Io);
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string> { "target" });
    EXPECT_TRUE(std::filesystem::is_directory(folder / "target" / "inside"));
}

TEST(WriteAtomic, PathWithoutFolderFailsAsSettingsError)
{
    // Neither / nor the empty path has a parent folder, and this is reported as a settings error
    // rather than an i/o error.
    const auto root = write_atomic("/", "x");
    ASSERT_FALSE(root);
    EXPECT_EQ(to_string(root.error()), "settings: / has no parent");
    const auto empty = write_atomic("", "x");
    ASSERT_FALSE(empty);
    EXPECT_EQ(to_string(empty.error()), "settings:  has no parent");
}

TEST(IsEvicted, SeesOnlyThePlaceholderOfThatFile)
{
    TempFolder folder;
    const auto target = folder / "library.json";
    EXPECT_FALSE(is_evicted(target));
    // A placeholder for another name, or one without the leading dot, does not count. Only
    // .<name>.icloud in the same folder does.
    write_file(folder / ".other.json.icloud", "");
    write_file(folder / "library.json.icloud", "");
    EXPECT_FALSE(is_evicted(target));
    write_file(folder / ".library.json.icloud", "");
    EXPECT_TRUE(is_evicted(target));
    EXPECT_FALSE(is_evicted("/"));
    write_file(folder / ".caf\xef\xbf\xbd.json.icloud", "");
    EXPECT_TRUE(is_evicted(folder / "caf\xe9.json")) << "bytes that are not UTF-8 read as U+FFFD";
    EXPECT_FALSE(is_evicted(""));
}

}
}
