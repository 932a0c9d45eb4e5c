/*
 * Tests loading libcurl at run time: load_curl fails for a library that is missing or lacks
 * curl_global_init and writes exactly one stderr line naming the cause, while curl_library loads
 * on first use and hands back the same pointer on every call.
 */
#include "youversion/curl_library.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kelvra::bible::youversion {
namespace {

TEST(CurlLoading, AMissingLibcurlLeavesTheBibleServiceOffWithOneLine)
{
    testing::internal::CaptureStderr();
    const auto loaded = load_curl("libcurl-absent.so.4");
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    // rfind from position 0 returns 0 only when the log starts with the prefix.
    EXPECT_EQ(logged.rfind("[youversion] the Bible service is off: ", 0), 0u) << logged;
    EXPECT_NE(logged.find("libcurl-absent.so.4"), std::string::npos) << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
}

TEST(CurlLoading, ALibraryWithoutCurlsFunctionsIsRefused)
{
    testing::internal::CaptureStderr();
    const auto loaded = load_curl("libm.so.6");
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(logged, "[youversion] the Bible service is off: libm.so.6 has no curl_global_init\n");
}

// A machine that builds the program has libcurl, with every call taken.
TEST(CurlLoading, LoadsOnFirstUse)
{
    const CurlLibrary* curl = curl_library();
    ASSERT_NE(curl, nullptr);
    EXPECT_EQ(curl, curl_library());
    CURL* handle = curl->easy_init();
    ASSERT_NE(handle, nullptr);
    curl->easy_cleanup(handle);
}

}
}
