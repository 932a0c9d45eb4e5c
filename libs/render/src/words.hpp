#pragma once

#include <algorithm>
#include <cctype>
#include <string>

// Small text helpers shared by the audience and stage scenes.
namespace kelvra::render::words {

// Empty or only white space.
inline bool blank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}
