/*
 * Resolves a JSON Pointer such as "/a~1b/0" against a parsed Value. Each "/"-separated token is
 * unescaped and then used as a member name in an object or as an index into an array. A bad
 * escape, bad index, missing member or scalar along the way gives null.
 */
#include "kelvra/base/json_pointer.hpp"

#include "kelvra/base/json_value.hpp"

#include <optional>
#include <string>

namespace kelvra::json {

namespace {

// A reference token with its escapes undone; none for a "~" that is not
// followed by "0" or "1".
std::optional<std::string> unescape(std::string_view token)
{
    std::string out;
    out.reserve(token.size());
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] != '~') {
            out += token[i];
            continue;
        }
        // A single left-to-right pass maps "~0" to "~" and "~1" to "/", so "~01" becomes "~1", not
        // "/".
        if (i + 1 == token.size() || (token[i + 1] != '0' && token[i + 1] != '1'))
            return std::nullopt;
        out += token[i + 1] == '0' ? '~' : '/';
        ++i;
    }
    return out;
}

// An array index is "0" or digits without a leading zero.
std::optional<std::size_t> array_index(std::string_view token)
{
    // A limit of 19 digits keeps the sum below from wrapping a 64-bit size_t; "-" and "01" are
    // refused.
    if (token.empty() || token.size() > 19 || (token.size() > 1 && token[0] == '0'))
        return std::nullopt;
    std::size_t index = 0;
    for (const char c : token) {
        if (c < '0' || c > '9')
            return std::nullopt;
        index = index * 10 + static_cast<std::size_t>(c - '0');
    }
    return index;
}

const Value* step(const Value& value, const std::string& token)
{
    if (value.kind == Kind::Object)
        return find(value, token);
    if (value.kind != Kind::Array)
        return nullptr;
    const auto index = array_index(token);
    if (!index || *index >= value.items.size())
        return nullptr;
    return &value.items[*index];
}

}

const Value* resolve(const Value& document, std::string_view pointer)
{
    const Value* at = &document;
    // An empty pointer names the whole document. "/" alone yields the empty token, which is looked
    // up as an empty member name.
    while (!pointer.empty()) {
        if (pointer.front() != '/')
            return nullptr;
        pointer.remove_prefix(1);
        const std::size_t end = std::min(pointer.find('/'), pointer.size());
        const auto token = unescape(pointer.substr(0, end));
        if (!token)
            return nullptr;
        at = step(*at, *token);
        if (!at)
            return nullptr;
        pointer.remove_prefix(end);
    }
    return at;
}

}
