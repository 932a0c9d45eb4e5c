#pragma once

#include <string>

namespace kelvra::appcore {

// Lower case for the ASCII letters A to Z only; every other byte stays.
inline char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ascii_lower(std::string text)
{
    for (char& c : text)
        c = ascii_lower(c);
    return text;
}

}
