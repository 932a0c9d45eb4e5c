/*
 * Checks which reported audio devices listed_devices offers for a driver and in what order, and
 * that a SystemAudio made for the null driver offers none.
 */
#include "kelvra/media/audio_devices.hpp"

#include <gtest/gtest.h>

#include <clocale>

namespace kelvra::media {
namespace {

using show::AudioDevice;

TEST(AudioDevices, TheDriversDevicesSortedByLowerCasedNameKeepingTheReportedOrderOfEquals)
{
    const std::vector<AudioDevice> reported {
        { "auto", "Autoselect device" },
        { "pulse/b", "b-speaker" },
        { "pulse/apple-1", "Apple" },
        { "alsa", "Default (alsa)" },
        { "pulse/apple-2", "apple" },
        { "pulse/unnamed", "" },
        { "", "A device without an id" },
        { "pulse", "Default (pulse)" },
        { "pulse/eee", "Éclair" },
        { "pulseaudio-other/x", "Another driver" },
        { "pulse/zed", "zed" },
    };
    // Only ids that are exactly "pulse" or start with "pulse/" remain, so "pulseaudio-other/x",
    // "auto" and the empty id are dropped. The empty name sorts first, "Apple" stays before
    // "apple" as reported, and "Éclair" comes after "zed".
    EXPECT_EQ(listed_devices(reported, "pulse"), (std::vector<AudioDevice> {
                                                     { "pulse/unnamed", "" },
                                                     { "pulse/apple-1", "Apple" },
                                                     { "pulse/apple-2", "apple" },
                                                     { "pulse/b", "b-speaker" },
                                                     { "pulse", "Default (pulse)" },
                                                     { "pulse/zed", "zed" },
                                                     { "pulse/eee", "Éclair" },
                                                 }));
    // Nine of the eleven, since "auto" and the empty id are dropped.
    EXPECT_EQ(listed_devices(reported, std::nullopt).size(), 9u) << "every driver's devices but auto and the nameless";
    // A list holding only "auto" gives nothing.
    EXPECT_EQ(listed_devices({ { "auto", "Autoselect device" } }, std::nullopt), std::vector<AudioDevice> {});
}

TEST(AudioDevices, TheNullDriverListsNothingToChoose)
{
    // mpv needs the C numeric locale before it can be started.
    std::setlocale(LC_NUMERIC, "C");
    // mpv itself lists "auto" and other drivers' defaults, none of them
    // the null driver's.
    EXPECT_EQ(SystemAudio(std::string("null")).output_devices(), std::vector<AudioDevice> {});
}

}
}
