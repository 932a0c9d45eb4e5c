/*
 * Works out the inbox service's address from KELVRA_INBOX_URL. The value counts only if it is
 * well-formed UTF-8; it is then trimmed of whitespace at both ends, and its trailing slashes are
 * removed. When nothing is left, the built-in address is used. inbox_url reads the environment,
 * while inbox_url_from does the work on a given value, so tests can pass any value or null.
 */
#include "kelvra/inbox/inbox_url.hpp"

#include <cstdlib>

namespace kelvra::inbox {
namespace {

bool valid_utf8(std::string_view text)
{
    // Each lead byte sets the length of its sequence. Leads 0xC0, 0xC1 and those above 0xF4 are
    // refused, a sequence running past the end is refused, and every following byte must match
    // 10xxxxxx.
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        if (lead < 0x80)
            length = 1;
        else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2)
            length = 2;
        else if ((lead & 0xF0) == 0xE0)
            length = 3;
        else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4)
            length = 4;
        else
            return false;
        if (at + length > text.size())
            return false;
        for (std::size_t next = 1; next < length; ++next) {
            if ((static_cast<unsigned char>(text[at + next]) & 0xC0) != 0x80)
                return false;
        }
        at += length;
    }
    return true;
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}

std::string inbox_url_from(const char* environment_value)
{
    if (!environment_value || !valid_utf8(environment_value))
        return std::string(default_inbox_url);
    std::string_view root(environment_value);
    while (!root.empty() && is_space(root.front()))
        root.remove_prefix(1);
    while (!root.empty() && is_space(root.back()))
        root.remove_suffix(1);
    while (!root.empty() && root.back() == '/')
        root.remove_suffix(1);
    return root.empty() ? std::string(default_inbox_url) : std::string(root);
}

std::string inbox_url()
{
    return inbox_url_from(std::getenv("KELVRA_INBOX_URL"));
}

}
