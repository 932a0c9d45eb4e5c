/*
 * Makes test media by running the ffmpeg command-line tool into one temporary folder per test
 * program. Each clip is made only when its file is absent, so later calls reuse it.
 */
#include "clips.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace kelvra::media::testing {

namespace fs = std::filesystem;

namespace {

// Removed with everything in it when the test program ends.
struct TemporaryFolder {
    fs::path path;

    TemporaryFolder()
    {
        // mkdtemp replaces the X's in place, so `pattern` ends up holding the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "kelvra-media-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        path = pattern;
    }
    ~TemporaryFolder()
    {
        // Errors are ignored so the destructor never throws.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

}

fs::path folder()
{
    // A function-local static, made on the first call and removed at program exit.
    static const TemporaryFolder made;
    return made.path;
}

fs::path make_clip(const std::string& name, const std::string& arguments)
{
    const fs::path path = folder() / name;
    // Any file already there is reused as it is.
    if (fs::exists(path))
        return path;
    // -y overwrites and -nostdin keeps ffmpeg from reading the test's input. The arguments are
    // passed as they are, and the path is single-quoted for the shell.
    const std::string command
        = "ffmpeg -hide_banner -loglevel error -nostdin -y " + arguments + " '" + path.string() + "'";
    // EXPECT rather than ASSERT: a failed command is recorded, but the path is still returned.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

fs::path red_video()
{
    // At 10 frames a second the frames fall at 0.4, 0.5 and 0.6 s, so only the frame at 0.5 s lies
    // inside the green box's time window.
    return make_clip("red.mp4",
        "-f lavfi -i \"color=c=red:s=1920x1080:r=10:d=1,drawbox=c=lime:t=fill:enable='between(t,0.45,0.55)'\" "
        "-c:v libx264 -preset ultrafast -g 10 -pix_fmt yuv420p -colorspace smpte170m");
}

fs::path turned_video()
{
    // The blue box fills the right half, from x = 160.
    const fs::path plain = make_clip("plain.mp4",
        "-f lavfi -i \"color=c=red:s=320x180:r=10:d=1,drawbox=c=blue:x=160:w=160:h=180:t=fill\" "
        "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -colorspace smpte170m");
    // The muxer stores this as a display matrix turning the picture a
    // quarter counter-clockwise (ffprobe: "rotation of 90.00 degrees").
    return make_clip("turned.mp4", "-i '" + plain.string() + "' -c copy -metadata:s:v:0 rotate=90");
}

fs::path long_tone()
{
    return make_clip("tone.wav", "-f lavfi -i sine=frequency=440:sample_rate=8000:duration=180 -ac 1");
}

std::array<std::uint8_t, 4> pixel(const Image& image, std::uint32_t x, std::uint32_t y)
{
    // e.g. x = 2, y = 1 in a 4-wide image starts at byte (1 × 4 + 2) × 4 = 24.
    const std::size_t at = (std::size_t { y } * image.width + x) * 4;
    return { image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3] };
}

fs::path write_file(const std::string& name, const std::string& content)
{
    const fs::path path = folder() / name;
    // Binary mode writes the content unchanged, and the temporary stream closes at the end of the
    // statement.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

}
