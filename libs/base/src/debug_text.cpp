/*
 * Renders values for diagnostics: debug_quoted wraps bytes in double quotes with backslash
 * escapes, and debug_duration writes a length of time in the largest unit it reaches.
 */
#include "kelvra/base/debug_text.hpp"

#include <algorithm>
#include <cstdint>

namespace kelvra::base {

std::string debug_quoted(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\u{";
                if (byte >= 0x10)
                    out.push_back(hex[byte >> 4]);
                out.push_back(hex[byte & 0x0F]);
                out.push_back('}');
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
    return out;
}

}

namespace kelvra::base {

std::string debug_duration(std::chrono::nanoseconds duration)
{
    struct Unit {
        std::int64_t nanos;
        int digits;
        const char* name;
    };
    static constexpr Unit units[] = { { 1'000'000'000, 9, "s" }, { 1'000'000, 6, "ms" }, { 1'000, 3, "µs" } };
    // Negative durations clamp to zero and so print as "0ns".
    const std::int64_t count = std::max<std::int64_t>(duration.count(), 0);
    for (const Unit& unit : units) {
        if (count < unit.nanos)
            continue;
        std::string text = std::to_string(count / unit.nanos);
        std::string fraction = std::to_string(count % unit.nanos);
        // The remainder is padded to the unit's digit count before trailing zeros go. For
        // 1'002'000'000 ns the fraction "2000000" becomes "002000000", then "002", giving
        // "1.002s"; 1'500'000 ns gives "1.5ms".
        fraction.insert(0, static_cast<std::size_t>(unit.digits) - fraction.size(), '0');
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
        if (!fraction.empty())
            text += "." + fraction;
        return text + unit.name;
    }
    return std::to_string(count) + "ns";
}

}
