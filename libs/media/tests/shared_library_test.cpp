/*
 * Tests SharedLibrary, which opens a shared library by name and binds its functions into typed
 * pointers. A missing library gives an error naming it. A missing function nulls its pointer and
 * is reported by missing(), which keeps only the first name lacked. The same file checks
 * load_mpv's one-line refusals and that each media library table loads.
 */
#include "libraries/ffmpeg_library.hpp"
#include "libraries/heif_library.hpp"
#include "libraries/mpv_loading.hpp"
#include "libraries/pulse_library.hpp"
#include "libraries/shared_library.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kelvra::media {
namespace {

TEST(SharedLibrary, AMissingLibraryIsAnErrorNamingIt)
{
    const auto library = SharedLibrary::open("libkelvra-absent.so.7");
    ASSERT_FALSE(library);
    // The error is a string, searched here for the library's name.
    EXPECT_NE(library.error().find("libkelvra-absent.so.7"), std::string::npos) << library.error();
}

TEST(SharedLibrary, BindsWhatItHasAndNamesTheFirstFunctionItLacks)
{
    auto library = SharedLibrary::open("libm.so.6");
    ASSERT_TRUE(library) << library.error();
    double (*cosine)(double) = nullptr;
    library->bind("cos", cosine);
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    // An empty missing() means every bind so far found its function.
    EXPECT_EQ(library->missing(), "");

    // The pointer starts non-null so the check below shows that bind clears it when the symbol is
    // absent.
    double (*absent)(double) = &std::sqrt;
    double (*also_absent)(double) = nullptr;
    library->bind("kelvra_no_such_function", absent);
    library->bind("kelvra_nor_this_one", also_absent);
    EXPECT_EQ(absent, nullptr);
    // The second absent function is not added; only the first is named.
    EXPECT_EQ(library->missing(), "libm.so.6 has no kelvra_no_such_function");
}

TEST(MpvLoading, AMissingLibmpvLeavesVideoOffWithOneLine)
{
    testing::internal::CaptureStderr();
    const auto loaded = load_mpv("libmpv-absent.so.2");
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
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
    // libm.so.6 opens, so the refusal names the first mpv function it lacks.
    EXPECT_EQ(logged, "[media] video playback is off: libm.so.6 has no mpv_command\n");
}

// The libraries the program loads on first use are all there on a machine
// that builds it, each with every function it takes.
TEST(MediaLibraries, EachLoadsOnFirstUse)
{
    const MpvLibrary* mpv = mpv_library();
    ASSERT_NE(mpv, nullptr);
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
