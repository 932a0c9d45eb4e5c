/*
 * Tests still(), which takes one frame of a clip scaled to fit a box, against prepared clips: the
 * frame at half a second, the clip's shape kept, its rotation applied, no enlarging, and the error
 * texts for files without a picture. A loopback Listener then checks that HLS playlists, whether
 * named .mp4 or .m3u8 and whether their segments are remote or local, are refused by probe, still,
 * audio_peaks and PreviewVideo::open without any of them connecting out.
 */
#include "kelvra/media/audio.hpp"
#include "kelvra/media/media.hpp"
#include "kelvra/media/preview_video.hpp"

#include "clips.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvra::media {
namespace {

namespace fs = std::filesystem;
using testing::pixel;

::testing::AssertionResult near(std::array<std::uint8_t, 4> actual, std::array<std::uint8_t, 4> expected)
{
    // Each channel, red, green, blue and alpha, may stray by at most 12 either way; on failure the
    // whole actual pixel is printed.
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::abs(int(actual[i]) - int(expected[i])) > 12)
            return ::testing::AssertionFailure() << "the pixel is " << int(actual[0]) << ", " << int(actual[1])
                                                 << ", " << int(actual[2]) << ", " << int(actual[3]);
    }
    return ::testing::AssertionSuccess();
}

TEST(Still, TakesTheFrameAtHalfASecondFittedIntoTheBox)
{
    const auto image = still(testing::red_video(), 480, 480);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->width, 480u);
    // A 480 x 480 box keeps the clip's shape: 480 wide, so 270 high for a 16:9 frame.
    EXPECT_EQ(image->height, 270u);
    EXPECT_EQ(image->pixels.size(), 480u * 270u * 4u);
    EXPECT_TRUE(near(pixel(*image, 240, 135), { 0, 255, 0, 255 })) << "the green frame shown at 0.5 s";
}

TEST(Still, TurnsTheFrameUprightAndNeverEnlargesIt)
{
    const auto image = still(testing::turned_video(), 1000, 1000);
    ASSERT_TRUE(image) << image.error().message;
    // The 1000 x 1000 box is larger than the upright frame, so the frame keeps its own 180 x 320
    // rather than being scaled up.
    EXPECT_EQ(image->width, 180u);
    EXPECT_EQ(image->height, 320u);
    // Turned a quarter counter-clockwise, the blue right half is on top.
    EXPECT_TRUE(near(pixel(*image, 90, 40), { 0, 0, 255, 255 }));
    EXPECT_TRUE(near(pixel(*image, 90, 280), { 255, 0, 0, 255 }));
}

TEST(Still, FailsWithoutAPicture)
{
    struct Case {
        fs::path path;
        std::string error;
    };
    // /dev/zero, though it exists, is expected to fail with the same text as a path that does not.
    const Case cases[] = {
        { testing::long_tone(), "no picture in the file" },
        { testing::folder() / "missing.mp4", "file not found" },
        { "/dev/zero", "file not found" },
    };
    for (const Case& c : cases) {
        const auto image = still(c.path, 480, 480);
        ASSERT_FALSE(image) << c.path;
        EXPECT_EQ(to_string(image.error()), c.error);
    }
}

// A listener on 127.0.0.1 that can tell whether anyone called.
class Listener {
public:
    Listener()
    {
        // Non-blocking, so called() answers at once instead of waiting for a caller.
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        // The port is left at 0, so the system picks a free one, which getsockname reads back
        // below.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_socket, 8);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(m_socket); }

    int port() const { return m_port; }
    bool called() const
    {
        // Takes one connection off the backlog; with none waiting, the non-blocking accept fails
        // and the answer is false. Connections made earlier by the code under test wait in the
        // backlog until this call.
        const int connection = ::accept(m_socket, nullptr, nullptr);
        if (connection < 0)
            return false;
        ::close(connection);
        return true;
    }

private:
    int m_socket { -1 };
    int m_port { 0 };
};

TEST(Still, APlaylistInDisguiseOpensNothingElse)
{
    const Listener listener;
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.port());
    // A minimal HLS playlist whose two segments point at the listener, so any reader that followed
    // them would connect.
    const std::string playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + url
        + "/one.ts\n#EXTINF:2.0,\n" + url + "/two.ts\n#EXT-X-ENDLIST\n";
    // The same text under a video name and a playlist name, so the refusal cannot rest on the file
    // extension.
    for (const char* name : { "clip.mp4", "list.m3u8" }) {
        const fs::path clip = testing::write_file(name, playlist);
        EXPECT_FALSE(probe(clip)) << name;
        EXPECT_FALSE(still(clip, 480, 480)) << name;
        EXPECT_FALSE(audio_peaks(clip, 10)) << name;
        EXPECT_FALSE(PreviewVideo::open(clip, 640)) << name;
    }
    // Checked once, after all eight calls; any attempt would still be waiting in the backlog.
    EXPECT_FALSE(listener.called());
}

TEST(Still, APlaylistOfLocalSegmentsOpensNothingElse)
{
    // FFmpeg's own defaults would play this one: the segment is a local file.
    const fs::path segment = testing::make_clip("segment.ts",
        "-f lavfi -i color=c=red:s=320x180:r=10:d=1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p");
    const fs::path clip = testing::write_file("local.mp4",
        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + segment.string() + "\n#EXT-X-ENDLIST\n");
    // The segment is a real local clip, yet probing must still find neither picture nor sound.
    const auto probed = probe(clip);
    ASSERT_FALSE(probed);
    EXPECT_EQ(probed.error().message, "no picture or sound in the file");
    EXPECT_FALSE(still(clip, 480, 480));
    EXPECT_FALSE(PreviewVideo::open(clip, 640));
}

}
}
