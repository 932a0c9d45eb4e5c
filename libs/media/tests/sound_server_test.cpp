/*
 * Tests the sound server queries. sink_device turns a renderer driver name and a sink name into a
 * device string, or none. default_sink asks the server at a given address for its default sink
 * within a time limit. It gives none when no server is there, when one never answers, or when one
 * hangs up. The fixture makes a private temporary folder with a socket path that each test leaves
 * empty or listens on.
 */
#include "kelvra/media/sound_server.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace kelvra::media {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

TEST(SoundServer, TheDefaultSinkIsNamedAsTheRenderersDriverNamesIt)
{
    struct Case {
        std::optional<std::string> driver;
        std::string sink;
        std::optional<std::string> device;
    };
    // No driver is treated as pulse. pulse and pipewire prefix the sink with their own name, while
    // alsa, null and an empty sink give none.
    const Case cases[] = {
        { std::nullopt, "alsa_output.pci-0000_00_1f.3.analog-stereo", "pulse/alsa_output.pci-0000_00_1f.3.analog-stereo" },
        { "pulse", "speakers", "pulse/speakers" },
        { "pipewire", "speakers", "pipewire/speakers" },
        { "alsa", "speakers", std::nullopt },
        { "null", "speakers", std::nullopt },
        { std::nullopt, "", std::nullopt },
    };
    for (const Case& one : cases)
        EXPECT_EQ(sink_device(one.driver, one.sink), one.device) << one.driver.value_or("(none)") << " " << one.sink;
}

// A private folder with a socket path in it.
class SoundServerTest : public ::testing::Test {
protected:
    SoundServerTest()
    {
        // mkdtemp replaces the XXXXXX inside the buffer, so the string's own writable data is
        // passed.
        std::string pattern = (fs::temp_directory_path() / "kelvra-pulse-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        socket_path = folder / "native";
    }
    ~SoundServerTest() override
    {
        if (listener >= 0)
            ::close(listener);
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing in the destructor.
        fs::remove_all(folder, ignored);
    }
    // A socket that takes connections and never says a word.
    void listen_silently()
    {
        listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(listener, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const std::string path = socket_path.string();
        // sun_path needs room for a terminating zero, which the zero-filled address supplies after
        // the copy.
        ASSERT_LT(path.size(), sizeof(address.sun_path));
        path.copy(address.sun_path, path.size());
        ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        // With a backlog, a client's connect completes without accept, so the server seems up but
        // never says anything.
        ASSERT_EQ(::listen(listener, 4), 0);
    }
    std::string server() const { return "unix:" + socket_path.string(); }

    fs::path folder;
    fs::path socket_path;
    int listener = -1;
};

TEST_F(SoundServerTest, NoServerAnswersNone)
{
    EXPECT_EQ(default_sink(milliseconds(2000), server()), std::nullopt);
}

TEST_F(SoundServerTest, AServerThatNeverAnswersIsGivenUpAtTheLimit)
{
    listen_silently();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(default_sink(milliseconds(150), server()), std::nullopt);
    // Well within a generous bound, whatever the machine's load.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(SoundServerTest, AServerThatHangsUpAnswersNone)
{
    listen_silently();
    // The connection is taken and closed at once, before any answer.
    std::thread server_side([this] {
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection >= 0)
            ::close(connection);
    });
    EXPECT_EQ(default_sink(milliseconds(5000), server()), std::nullopt);
    ::shutdown(listener, SHUT_RDWR); // wakes the accept should nothing have come
    server_side.join();
}

}
}
