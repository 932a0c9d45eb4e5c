/*
 * Checks clone_file against a real folder. Where the file system can clone, the copy holds the
 * same bytes. Where it cannot, the destination name is left free for the caller to copy into. An
 * existing destination is refused with file_exists and keeps its old bytes. A missing source, or a
 * path holding a NUL, fails with the matching errno code before any file appears.
 */
#include "kelvra/media/media.hpp"

#include "clips.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kelvra::media {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path)
{
    std::ostringstream out;
    // Streams the whole file in binary mode, so the bytes compare exactly.
    out << std::ifstream(path, std::ios::binary).rdbuf();
    return out.str();
}

TEST(CloneFile, ClonesWhereItCanAndLeavesNothingWhereItCannot)
{
    const fs::path from = testing::write_file("source.bin", "the bytes of a video");
    const fs::path to = testing::folder() / "clone.bin";
    const auto cloned = clone_file(from, to);
    if (cloned) {
        EXPECT_EQ(contents(to), "the bytes of a video");
        return;
    }
    // This file system has no clones (ext4, tmpfs): the caller copies, so
    // the name must still be free.
    EXPECT_FALSE(fs::exists(to)) << cloned.error().message();
}

TEST(CloneFile, NeverTouchesAnExistingDestination)
{
    const fs::path from = testing::write_file("source.bin", "new");
    const fs::path to = testing::write_file("taken.bin", "old");
    const auto cloned = clone_file(from, to);
    ASSERT_FALSE(cloned);
    EXPECT_TRUE(cloned.error() == std::errc::file_exists) << cloned.error().message();
    EXPECT_EQ(contents(to), "old");
}

TEST(CloneFile, AMissingSourceOrANulInAPathFailsBeforeCreatingAnything)
{
    const fs::path to = testing::folder() / "never.bin";
    const auto missing = clone_file(testing::folder() / "missing.bin", to);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error() == std::errc::no_such_file_or_directory);
    // The explicit length of 10 keeps the embedded NUL inside the path; built from a plain C
    // string, the name would end at "nev".
    const auto nul = clone_file(testing::write_file("a.bin", "a"), fs::path(std::string("nev\0er.bin", 10)));
    ASSERT_FALSE(nul);
    EXPECT_TRUE(nul.error() == std::errc::invalid_argument);
    EXPECT_FALSE(fs::exists(to));
}

}
}
