#include "kelvra/base/debug_text.hpp"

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
