/*
 * Checks how the program loads its optional libraries at run time. load_mpv returns false and
 * writes one stderr line naming the reason, both when the library is absent and when it is present
 * but lacks mpv's functions. mpv_library, ffmpeg_library, heif_library and pulse_library each hand
 * back a table of bound functions that can create and free real objects.
 */
#include "libraries/ffmpeg_library.hpp"
#include "libraries/heif_library.hpp"
#include "libraries/mpv_loading.hpp"
#include "libraries/pulse_library.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kelvra::media {
namespace {

TEST(MpvLoading, AMissingLibmpvLeavesVideoOffWithOneLine)
{
    testing::internal::CaptureStderr();
    const auto loaded = load_mpv("libmpv-absent.so.2");
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    // rfind from position 0 can only match at the start, so this checks that the line begins with
    // the prefix.
    EXPECT_EQ(logged.rfind("[media] video playback is off: ", 0), 0u) << logged;
    EXPECT_NE(logged.find("libmpv-absent.so.2"), std::string::npos) << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
}

TEST(MpvLoading, ALibraryWithoutMpvsFunctionsIsRefused)
{
    testing::internal::CaptureStderr();
    const auto loaded = load_mpv("libm.so.6");
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(logged, "[media] video playback is off: libm.so.6 has no mpv_command\n");
}

// The libraries the program loads on first use are all there on a machine
// that builds it, each with every function it takes.
TEST(MediaLibraries, EachLoadsOnFirstUse)
{
    const MpvLibrary* mpv = mpv_library();
    ASSERT_NE(mpv, nullptr);
    // A second call returns the same pointer, so the table is loaded once and kept.
    EXPECT_EQ(mpv, mpv_library());
    mpv_handle* handle = mpv->mpv_create();
    ASSERT_NE(handle, nullptr);
    mpv->mpv_terminate_destroy(handle);

    const FfmpegLibrary* ffmpeg = ffmpeg_library();
    ASSERT_NE(ffmpeg, nullptr);
    AVFrame* frame = ffmpeg->av_frame_alloc();
    ASSERT_NE(frame, nullptr);
    ffmpeg->av_frame_free(&frame);
    EXPECT_EQ(frame, nullptr);

    EXPECT_NE(heif_library(), nullptr);
    EXPECT_NE(pulse_library(), nullptr);
}

}
}
