/*
 * Tests opening shared libraries by name and binding their functions. A failed open reports an
 * error naming the library. bind fills a function pointer, or sets it to null when the symbol is
 * absent. missing reports the first absent symbol together with its library.
 */
#include "kelvra/base/shared_library.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvra::base {
namespace {

TEST(SharedLibrary, AMissingLibraryIsAnErrorNamingIt)
{
    const auto library = SharedLibrary::open("libkelvra-absent.so.7");
    ASSERT_FALSE(library);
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
    EXPECT_EQ(library->missing(), "");

    double (*absent)(double) = &std::sqrt;
    double (*also_absent)(double) = nullptr;
    // absent starts non-null so that the test can show bind clears it. The second failed bind does
    // not replace the first name in the message.
    library->bind("kelvra_no_such_function", absent);
    library->bind("kelvra_nor_this_one", also_absent);
    EXPECT_EQ(absent, nullptr);
    EXPECT_EQ(library->missing(), "libm.so.6 has no kelvra_no_such_function");
}

TEST(SharedLibrary, AMissingLibraryIsLoggedInOneLineUnderItsArea)
{
    testing::internal::CaptureStderr();
    log_missing_library("[area]", "doing a thing", "libthing.so.1 has no thing_do");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[area] doing a thing is off: libthing.so.1 has no thing_do\n");
}

}
}
