/*
 * Pulls an Ultimate Guitar tab out of a fetched HTML page. data_content finds the tag holding
 * "js-store", takes its data-content attribute and decodes HTML character references in it.
 * tab_from_page parses the result as JSON and reads the tab content, song name and artist name. It
 * tries fixed paths under /store/page/data first and otherwise takes the first matching key found
 * anywhere in the document. Any missing step or blank content yields no tab.
 */
#include "kelvra/songformats/ultimate_guitar.hpp"

#include "numbers.hpp"

#include "kelvra/base/json.hpp"
#include "kelvra/base/json_pointer.hpp"
#include "kelvra/base/json_value.hpp"
#include "kelvra/lyrics/text.hpp"

#include <array>
#include <unicode/utf8.h>

namespace kelvra::songformats::ultimate_guitar {

namespace {

// U8_APPEND_UNSAFE checks nothing, so c must be a Unicode scalar value, which numeric_reference
// ensures; four bytes hold any UTF-8 character.
void append_utf8(std::string& out, char32_t c)
{
    std::array<char, 4> buffer {};
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(buffer.data(), length, static_cast<UChar32>(c));
    out.append(buffer.data(), static_cast<std::size_t>(length));
}

// Accepts an optional '+' and one to eight hex digits, so the value fits in 32 bits; e.g. "+1F"
// gives 31, while "" and "1g" give nothing.
std::optional<std::uint64_t> read_hex(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'             ? c - 'a' + 10
            : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                               : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

// "#65" is read as decimal and "#x41" or "#X41" as hex; values above 0x10FFFF and UTF-16
// surrogates are rejected.
std::optional<char32_t> numeric_reference(std::string_view name)
{
    if (!name.starts_with('#'))
        return std::nullopt;
    name.remove_prefix(1);
    const bool hex = !name.empty() && (name.front() == 'x' || name.front() == 'X');
    const auto value = hex ? read_hex(name.substr(1)) : read_unsigned(name, 0xFFFFFFFF);
    if (!value || *value > 0x10FFFF || (*value >= 0xD800 && *value <= 0xDFFF))
        return std::nullopt;
    return static_cast<char32_t>(*value);
}

// Only the five predefined XML entity names are known; anything else, such as "nbsp", is left in
// place by the caller.
std::optional<std::string_view> named_reference(std::string_view name)
{
    constexpr std::array<std::pair<std::string_view, std::string_view>, 5> names { {
        { "lt", "<" }, { "gt", ">" }, { "amp", "&" }, { "quot", "\"" }, { "apos", "'" } } };
    for (const auto& [known, text] : names)
        if (name == known)
            return text;
    return std::nullopt;
}

// For each '&' it looks for ';' in the 12 bytes starting there, so names of up to ten characters
// are tried; in "a&amp;b" the semicolon is 4 past the '&' and the name is "amp". Unknown or
// invalid references keep the '&', and scanning resumes right after it, so the rest is copied
// literally.
std::string decode_references(std::string_view raw)
{
    std::string out;
    std::size_t at = 0;
    while (at < raw.size()) {
        const std::size_t amp = raw.find('&', at);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(at));
            break;
        }
        out.append(raw.substr(at, amp - at));
        at = amp + 1;
        const std::size_t semicolon = raw.substr(amp, 12).find(';');
        if (semicolon == std::string_view::npos) {
            out += '&';
            continue;
        }
        const std::string_view name = raw.substr(amp + 1, semicolon - 1);
        if (const auto text = named_reference(name)) {
            out.append(*text);
            at = amp + semicolon + 1;
        } else if (const auto c = numeric_reference(name)) {
            append_utf8(out, *c);
            at = amp + semicolon + 1;
        } else {
            out += '&';
        }
    }
    return out;
}

std::optional<std::string> data_content(std::string_view page)
{
    const std::size_t marker = page.find("js-store");
    if (marker == std::string_view::npos)
        return std::nullopt;
    // The tag runs from the last '<' before the marker to the first '>' after it, and the
    // attribute value ends at the next '"'.
    const std::size_t open = page.rfind('<', marker);
    const std::size_t close = page.find('>', marker);
    if (open == std::string_view::npos || close == std::string_view::npos)
        return std::nullopt;
    const std::string_view tag = page.substr(open, close - open);
    constexpr std::string_view attribute = "data-content=\"";
    const std::size_t start = tag.find(attribute);
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::size_t value_start = start + attribute.size();
    const std::size_t value_end = tag.find('"', value_start);
    if (value_end == std::string_view::npos)
        return std::nullopt;
    return decode_references(tag.substr(value_start, value_end - value_start));
}

// Depth-first search: an object's own key wins over anything nested, then members and array items
// are searched in order, and the first match is returned.
const json::Value* find_key(const json::Value& value, std::string_view key)
{
    if (value.kind == json::Kind::Object) {
        if (const json::Value* own = json::find(value, key))
            return own;
        for (const json::Member& member : value.members)
            if (const json::Value* found = find_key(member.value, key))
                return found;
    }
    if (value.kind == json::Kind::Array)
        for (const json::Value& item : value.items)
            if (const json::Value* found = find_key(item, key))
                return found;
    return nullptr;
}

// A missing or non-string value gives an empty string rather than failing.
std::string trimmed_text(const json::Value* value)
{
    if (!value || value->kind != json::Kind::String)
        return {};
    return std::string(lyrics::trim(value->text));
}

}

std::optional<UgTab> tab_from_page(std::string_view page)
{
    const auto decoded = data_content(page);
    if (!decoded)
        return std::nullopt;
    const auto document = json::parse(*decoded);
    if (!document)
        return std::nullopt;
    const json::Value* page_data = json::resolve(*document, "/store/page/data");
    // The fallback uses the first wiki_tab found anywhere, provided it is an object with a content
    // member.
    const json::Value* content = page_data ? json::resolve(*page_data, "/tab_view/wiki_tab/content") : nullptr;
    if (!content) {
        const json::Value* wiki_tab = find_key(*document, "wiki_tab");
        content = wiki_tab && wiki_tab->kind == json::Kind::Object ? json::find(*wiki_tab, "content") : nullptr;
    }
    // Content must be a string with non-blank text; it is kept untrimmed while the names are
    // trimmed.
    if (!content || content->kind != json::Kind::String || lyrics::trim(content->text).empty())
        return std::nullopt;

    // Each name comes from /store/page/data/tab/<key> when that exists, otherwise from the first
    // such key anywhere in the document.
    const auto field = [&](std::string_view key) {
        const json::Value* under_tab = page_data ? json::resolve(*page_data, "/tab/" + std::string(key)) : nullptr;
        return trimmed_text(under_tab ? under_tab : find_key(*document, key));
    };
    return UgTab { field("song_name"), field("artist_name"), content->text };
}

}
