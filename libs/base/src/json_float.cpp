#include "json_float.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace kelvra::json::detail {

namespace {

// `scientific` is what std::to_chars gives in its shortest scientific form,
// such as "-1.25e-07"; `plain_limit` is how many digits before the decimal
// point are still written out in full.
std::string format_shortest(std::string_view scientific, int plain_limit)
{
    std::string out;
    if (scientific.front() == '-') {
        out.push_back('-');
        scientific.remove_prefix(1);
    }
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (const char c : scientific.substr(0, e)) {
        if (c != '.')
            digits.push_back(c);
    }
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    const int length = static_cast<int>(digits.size());
    // The value is 0.digits x 10^point.
    const int point = exponent + 1;

    if (length <= point && point <= plain_limit) {
        out += digits;
        out.append(static_cast<std::size_t>(point - length), '0');
        out += ".0";
    } else if (0 < point && point <= plain_limit) {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out.push_back('.');
        out += digits.substr(static_cast<std::size_t>(point));
    } else if (-5 < point && point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out.push_back(digits.front());
        if (length > 1) {
            out.push_back('.');
            out += digits.substr(1);
        }
        out.push_back('e');
        out += std::to_string(point - 1);
    }
    return out;
}

template <typename Number>
std::string format(Number value, int plain_limit)
{
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return format_shortest(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), plain_limit);
}

}

std::string format_float(float value)
{
    return format(value, 13);
}

std::string format_double(double value)
{
    return format(value, 16);
}

}
