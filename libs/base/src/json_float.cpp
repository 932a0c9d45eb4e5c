/*
 * Converts between floating-point numbers and JSON number text. format_float and format_double
 * both go through format, which asks std::to_chars for the shortest scientific text that reads
 * back to the same value; format_shortest then rewrites that text in plain or exponent notation.
 * decimal_magnitude finds a number's scale from its text alone, so float_from_text can tell an
 * overflow from an underflow when from_chars reports either one. halfway_between_floats picks out
 * the doubles where rounding through a double could land on the wrong float.
 */
#include "json_float.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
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

    // All digits fit before the point. For example, 1e2 arrives as "1e+02" with digits "1" and
    // point 3, which gives "1" plus two zeros plus ".0", that is "100.0".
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
    // Both zeros compare equal to 0, so the sign bit alone picks the text.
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
    // Doubles stay plain up to 16 digits before the point, so 1e15 gives "1000000000000000.0"
    // while 1e16 gives "1e16".
    return format(value, 16);
}

std::int64_t decimal_magnitude(std::string_view number)
{
    // With a bound of 2^40, exponent * 10 stays far below the int64 range. The zero result, -2^41,
    // lies below the saturated exponent, so zero ranks smallest.
    constexpr std::int64_t bound = std::int64_t(1) << 40;
    if (!number.empty() && number.front() == '-')
        number.remove_prefix(1);
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    std::int64_t exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
            digits.remove_prefix(1);
        // Saturates: an exponent of a trillion digits is as good as infinite.
        for (const char c : digits)
            exponent = std::min(bound, exponent * 10 + (c - '0'));
        if (negative)
            exponent = -exponent;
    }
    // For example, "123.4e2" has exponent 2 and whole part "123" with three significant digits, so
    // it gives 5; indeed 12340 lies in [10^4, 10^5).
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::size_t first = whole.find_first_not_of('0');
    if (first != std::string_view::npos)
        return static_cast<std::int64_t>(whole.size() - first) + exponent;
    // When no nonzero digit comes before the point, the zeros after it lower the scale: "0.05" has
    // one leading zero and gives -1, since 0.05 lies in [10^-2, 10^-1).
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    const std::size_t leading = fraction.find_first_not_of('0');
    if (leading == std::string_view::npos)
        return -bound * 2;
    return exponent - static_cast<std::int64_t>(leading);
}

bool halfway_between_floats(double value)
{
    if (!std::isfinite(value))
        return false;
    const double largest = std::numeric_limits<float>::max();
    // Past the largest float, rounding turns to infinity at half its step.
    const double overflow_point = largest + std::ldexp(1.0, 103);
    // At or beyond the largest float there is no next float to average with, so only the overflow
    // point itself counts as halfway.
    if (std::fabs(value) >= largest)
        return std::fabs(value) == overflow_point;
    const float nearest = static_cast<float>(value);
    if (static_cast<double>(nearest) == value)
        return false;
    // The neighbour on the far side of value is the other float that brackets it, and value is
    // halfway only if it equals their average.
    const float other = std::nextafter(nearest, value > nearest ? std::numeric_limits<float>::infinity()
                                                                : -std::numeric_limits<float>::infinity());
    // Two adjacent floats add up exactly in a double.
    return (static_cast<double>(nearest) + static_cast<double>(other)) / 2 == value;
}

std::optional<float> float_from_text(std::string_view number)
{
    float value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // A positive scale means the text is at least 1 in magnitude, so the out-of-range result
        // was an overflow.
        if (decimal_magnitude(number) > 0)
            return std::nullopt;
        // An underflow keeps the text's sign, so "-1e-50" gives -0.0f.
        return number.front() == '-' ? -0.0f : 0.0f;
    }
    if (error != std::errc() || std::isinf(value))
        return std::nullopt;
    return value;
}

}
