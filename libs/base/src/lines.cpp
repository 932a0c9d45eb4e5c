/*
 * Joins lines with '\n' between them and adds no trailing newline; an empty span gives an empty
 * string.
 */
#include "kelvra/base/lines.hpp"

namespace kelvra::base {

std::string join_lines(std::span<const std::string> lines)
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
