#pragma once

// Clips and pictures the tests make for themselves, in one temporary folder
// per test program, each made once.

#include "kelvra/media/media.hpp"

#include <filesystem>
#include <string>

namespace kelvra::media::testing {

std::filesystem::path folder();

// Runs ffmpeg with the arguments (a shell word list) writing `name` in the
// folder, unless it is there already; the clip's path.
std::filesystem::path make_clip(const std::string& name, const std::string& arguments);

// 1 s of 1920 × 1080 H.264 at 10 frames a second, red but green at 0.5 s,
// with a key frame every second.
std::filesystem::path red_video();
// 320 × 180, left half red and right half blue, shown turned a quarter
// counter-clockwise.
std::filesystem::path turned_video();
// A 3-minute mono sine tone.
std::filesystem::path long_tone();

// The RGBA pixel at x, y.
std::array<std::uint8_t, 4> pixel(const Image& image, std::uint32_t x, std::uint32_t y);

// Writes text to a file in the folder.
std::filesystem::path write_file(const std::string& name, const std::string& content);

}
