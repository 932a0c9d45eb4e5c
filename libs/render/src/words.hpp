#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

// Small text helpers shared by the audience and stage scenes.
namespace kelvra::render::words {

// Empty or only white space.
inline bool blank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// The lines joined with line feeds.
inline std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    return text;
}

}
