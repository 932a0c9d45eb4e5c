#include "kelvra/base/file_io.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using kelvra::base::read_regular_file;
using kelvra::base::ReadError;

namespace {

class ReadRegularFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("kelvra-file-io-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path folder;
};

TEST_F(ReadRegularFile, ReadsAWholeFileUpToTheLimit)
{
    const auto path = write("a.json", "0123456789");
    EXPECT_EQ(read_regular_file(path, 10).value(), "0123456789");
    const auto refused = read_regular_file(path, 9);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ReadError::Kind::TooLarge);
    EXPECT_EQ(to_string(refused.error()), "file is larger than 9 bytes");
}

TEST_F(ReadRegularFile, RefusesWhatIsNotAFileWithoutWaiting)
{
    const fs::path fifo = folder / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socket_path = folder / "socket.json";
    const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    ASSERT_EQ(::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink("/dev/zero", folder / "zero.json");
    fs::create_directory(folder / "folder.json");

    for (const char* name : { "fifo.json", "socket.json", "zero.json", "folder.json" }) {
        const auto result = read_regular_file(folder / name, 1 << 20);
        ASSERT_FALSE(result) << name;
        EXPECT_EQ(result.error().kind, ReadError::Kind::NotRegular) << name;
        EXPECT_EQ(to_string(result.error()), "not a regular file");
    }
    ::close(socket_fd);
}

TEST_F(ReadRegularFile, AMissingFileIsTheSystemsError)
{
    const auto result = read_regular_file(folder / "missing.json", 100);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ReadError::Kind::Io);
    EXPECT_EQ(result.error().error_number, ENOENT);
}

}
