/*
 * Tests read_regular_file and read_regular_file_dated against real files in a temporary folder:
 * the size limit, the modification time, entries that are not regular files, and a missing path.
 */
#include "kelvra/base/file_io.hpp"

#include <gtest/gtest.h>

#include "kelvra/base/testing/odd_files.hpp"

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using kelvra::base::read_regular_file;
using kelvra::base::ReadError;

namespace {

class ReadRegularFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name carries the process id, and SetUp removes any leftovers before each
        // test.
        folder = fs::temp_directory_path() / ("kelvra-file-io-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder / name;
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path folder;
};

TEST_F(ReadRegularFile, ReadsAWholeFileUpToTheLimit)
{
    const auto path = write("a.json", "0123456789");
    // The limit is inclusive: 10 bytes pass a limit of 10 and fail a limit of 9.
    EXPECT_EQ(read_regular_file(path, 10).value(), "0123456789");
    const auto refused = read_regular_file(path, 9);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ReadError::Kind::TooLarge);
    EXPECT_EQ(to_string(refused.error()), "file is larger than 9 bytes");
}

TEST_F(ReadRegularFile, GivesTheFilesModificationTimeWithItsBytes)
{
    const auto path = write("dated.json", "{}");
    // A time with nanoseconds checks that the modification time comes back exactly, not rounded to
    // seconds.
    const std::chrono::sys_time<std::chrono::nanoseconds> written { std::chrono::seconds(1'650'000'000)
                                                                   + std::chrono::nanoseconds(123'456'789) };
    fs::last_write_time(path, std::chrono::file_clock::from_sys(written));
    const auto dated = kelvra::base::read_regular_file_dated(path, 10);
    ASSERT_TRUE(dated);
    EXPECT_EQ(dated->bytes, "{}");
    EXPECT_EQ(dated->modified, written);
    const auto refused = kelvra::base::read_regular_file_dated(path, 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ReadError::Kind::TooLarge);
}

TEST_F(ReadRegularFile, RefusesWhatIsNotAFileWithoutWaiting)
{
    using kelvra::base::testing::OddFile;
    // The same limit is given to make_odd_file, which uses it for the OverLimit kind.
    constexpr std::uint64_t limit = 1 << 20;
    for (const OddFile kind : kelvra::base::testing::every_odd_file) {
        const fs::path path = folder / "entry.json";
        // Clears the entry the previous kind made at the same path.
        fs::remove_all(path);
        ASSERT_TRUE(kelvra::base::testing::make_odd_file(path, kind, limit)) << name_of(kind);
        const auto result = read_regular_file(path, limit);
        ASSERT_FALSE(result) << name_of(kind);
        // An over-limit file is the one odd kind refused as too large rather than as not regular.
        if (kind == OddFile::OverLimit) {
            EXPECT_EQ(result.error().kind, ReadError::Kind::TooLarge);
            continue;
        }
        EXPECT_EQ(result.error().kind, ReadError::Kind::NotRegular) << name_of(kind);
        EXPECT_EQ(to_string(result.error()), "not a regular file");
    }
}

TEST_F(ReadRegularFile, AMissingFileIsTheSystemsError)
{
    const auto result = read_regular_file(folder / "missing.json", 100);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ReadError::Kind::Io);
    // The system's errno value is kept alongside the Io kind.
    EXPECT_EQ(result.error().error_number, ENOENT);
}

}
