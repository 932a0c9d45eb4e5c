/*
 * Turns a passage's HTML into numbered verse texts with a small tag scanner instead of a full
 * parser. passage_verses cuts the input into text runs, comments, start tags and end tags and
 * feeds them in order to a Scanner. The Scanner skips elements with a dropped class, opens a verse
 * at each "yv-v" marker, sends text to the current verse or to loose text before any marker, and
 * adds a space at block elements. result() collapses whitespace in each verse and, when no verse
 * has text, may use the loose text for a single requested verse. decode, tag_name and attr serve
 * both the scanner and callers.
 */
#include "kelvra/bible/youversion_html.hpp"

#include "text/unicode_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace kelvra::bible::youversion::html {
namespace {

// An element carrying any of these classes is skipped with all its content, unless it is also a
// readable verse marker.
constexpr std::array<std::string_view, 27> dropped_classes {
    "c",  "f",  "r",  "s",   "x",   "ft",   "fr",    "fq",      "xt",   "xo",
    "s1", "s2", "s3", "s4",  "ms",  "mr",   "sr",    "cl",      "ms1",  "ms2",
    "yv-n", "yv-h", "yv-c", "note", "label", "yv-vlbl", "heading",
};
// These have no end tag, so they must not raise the skip depth.
constexpr std::array<std::string_view, 7> void_elements {"br", "hr", "img", "wbr", "meta", "link", "input"};
// A space is added at each of these so words either side of a paragraph or line break don't run
// together; collapse later merges repeated spaces.
constexpr std::array<std::string_view, 13> block_elements {
    "p", "br", "li", "td", "tr", "h1", "h2", "h3", "h4", "h5", "h6", "div",
};

struct NamedEntity {
    std::string_view name;
    char32_t c;
};
// Only these names are known; any other named entity is kept as written by decode.
constexpr std::array<NamedEntity, 22> named_entities {{
    {"amp", U'&'},         {"lt", U'<'},          {"gt", U'>'},          {"quot", U'"'},
    {"apos", U'\''},       {"nbsp", U' '},        {"lsquo", U'\u2018'},  {"rsquo", U'\u2019'},
    {"ldquo", U'\u201C'},  {"rdquo", U'\u201D'},  {"laquo", U'\u00AB'},  {"raquo", U'\u00BB'},
    {"ndash", U'\u2013'},  {"mdash", U'\u2014'},  {"hellip", U'\u2026'}, {"aelig", U'\u00E6'},
    {"AElig", U'\u00C6'},  {"aring", U'\u00E5'},  {"Aring", U'\u00C5'},  {"oslash", U'\u00F8'},
    {"Oslash", U'\u00D8'}, {"eacute", U'\u00E9'},
}};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name)
{
    return std::ranges::find(names, name) != names.end();
}

bool is_ascii_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool is_hex_digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Takes the text after '#': "x41" reads as hex and "65" as decimal, one '+' after the base mark is
// skipped, and a bare "x", a value above 0x10FFFF or a surrogate gives none.
std::optional<char32_t> numeric_entity(std::string_view body)
{
    int base = 10;
    if (!body.empty() && (body.front() == 'x' || body.front() == 'X')) {
        base = 16;
        body.remove_prefix(1);
    }
    if (!body.empty() && body.front() == '+')
        body.remove_prefix(1);
    if (body.empty())
        return std::nullopt;
    const bool digits_only = std::ranges::all_of(body, [base](char c) {
        return base == 16 ? is_hex_digit(c) : (c >= '0' && c <= '9');
    });
    if (!digits_only)
        return std::nullopt;
    std::uint32_t value = 0;
    // Too many digits for uint32 makes from_chars report out of range, giving none.
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value, base);
    if (error != std::errc {} || end != body.data() + body.size())
        return std::nullopt;
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return static_cast<char32_t>(value);
}

std::optional<char32_t> entity(std::string_view body)
{
    // Names are matched case-sensitively, so "AElig" and "aelig" differ and "AMP" is unknown.
    if (!body.empty() && body.front() == '#')
        return numeric_entity(body.substr(1));
    for (const NamedEntity& named : named_entities) {
        if (named.name == body)
            return named.c;
    }
    return std::nullopt;
}

// Splits on ASCII whitespace only; the views point into value, which must outlive the result.
std::vector<std::string_view> split_classes(std::string_view value)
{
    std::vector<std::string_view> classes;
    std::size_t at = 0;
    while (at < value.size()) {
        while (at < value.size() && is_ascii_space(value[at]))
            ++at;
        std::size_t end = at;
        while (end < value.size() && !is_ascii_space(value[end]))
            ++end;
        if (end > at)
            classes.push_back(value.substr(at, end - at));
        at = end;
    }
    return classes;
}

// The verse number a marker's attribute names: the leading digits of its
// part after the last full stop ("JHN.3.16+17" is 16).
std::optional<std::uint16_t> marker_number(std::string_view value)
{
    // A value with no full stop is read from its start, so "7" gives 7; a part starting with a
    // non-digit, or above 65535, gives none.
    if (const std::size_t dot = value.rfind('.'); dot != std::string_view::npos)
        value.remove_prefix(dot + 1);
    std::size_t digits = 0;
    while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9')
        ++digits;
    std::uint16_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + digits, number);
    if (digits == 0 || error != std::errc {})
        return std::nullopt;
    return number;
}

// Punctuation that attaches to the word before it: collapse puts no space before these, so "word
// ," from a tag break becomes "word,".
bool no_space_before(char32_t c)
{
    switch (c) {
    case U',': case U'.': case U':': case U';': case U'!': case U'?': case U')':
    case U'\u00BB': case U'\u2019': case U'\u201D':
        return true;
    default:
        return false;
    }
}

// verses_ holds verses in first-marker order and current_ indexes it, unset before the first
// marker so text goes to loose_; skip_depth_ counts open elements inside a dropped one. Calls must
// come in document order.
class Scanner {
public:
    void text(std::string_view raw)
    {
        // Text inside a dropped element is discarded.
        if (skip_depth_ > 0 || raw.empty())
            return;
        target() += decode(raw);
    }

    void end_tag(std::string_view tag)
    {
        const int before = skip_depth_;
        // Any end tag lowers the depth by one without checking its name, never below zero.
        skip_depth_ = std::max(0, skip_depth_ - 1);
        // before at most 1 covers both text outside any dropped element and the close of a dropped
        // element itself, e.g. a dropped p's "</p>" at depth 1 still adds its space.
        if (before <= 1 && contains(block_elements, tag_name(tag.substr(1))))
            target() += ' ';
    }

    void start_tag(std::string_view tag)
    {
        const std::string name = tag_name(tag);
        // A tag ending in '/' counts as void whatever its name.
        const bool is_void = contains(void_elements, name) || (!tag.empty() && tag.back() == '/');
        if (skip_depth_ > 0) {
            // Nested non-void starts deepen the skip so their own end tags don't end it early.
            if (!is_void)
                ++skip_depth_;
            return;
        }
        // Owned here because split_classes returns views into it.
        const std::string classes_value = attr(tag, "class").value_or("");
        const std::vector<std::string_view> classes = split_classes(classes_value);
        // Markers are checked before the dropped classes, so a marker that also carries one still
        // opens its verse; a "yv-v" without a readable number falls through to the checks below.
        if (std::ranges::find(classes, "yv-v") != classes.end() && start_verse(tag))
            return;
        // A void element with a dropped class has no content to skip and adds nothing.
        if (!is_void && std::ranges::any_of(classes, [](std::string_view c) { return contains(dropped_classes, c); })) {
            skip_depth_ = 1;
            return;
        }
        if (contains(block_elements, name))
            target() += ' ';
    }

    // Verses whose text collapses to nothing are left out. Loose text is used only when no verse
    // has text and single is set; otherwise none, which fetch reports as "no verses".
    std::optional<std::vector<Verse>> result(bool single, std::uint16_t verse) const
    {
        std::vector<Verse> verses;
        for (const Verse& found : verses_) {
            std::string text = collapse(found.second);
            if (!text.empty())
                verses.emplace_back(found.first, std::move(text));
        }
        if (!verses.empty())
            return verses;
        std::string loose = collapse(loose_);
        if (single && !loose.empty())
            return std::vector<Verse> {{verse, std::move(loose)}};
        return std::nullopt;
    }

private:
    std::string& target() { return current_ ? verses_[*current_].second : loose_; }

    bool start_verse(std::string_view tag)
    {
        // "v" is tried first and "data-usfm" only when "v" is absent.
        std::optional<std::string> value = attr(tag, "v");
        if (!value)
            value = attr(tag, "data-usfm");
        const std::optional<std::uint16_t> number = value ? marker_number(*value) : std::nullopt;
        if (!number)
            return false;
        // A marker for a number already seen reopens that entry, so later text is appended to it
        // rather than making a duplicate.
        const auto known = std::ranges::find(verses_, *number, &Verse::first);
        if (known == verses_.end()) {
            verses_.emplace_back(*number, std::string {});
            current_ = verses_.size() - 1;
        } else {
            current_ = static_cast<std::size_t>(known - verses_.begin());
        }
        skip_depth_ = 0;
        return true;
    }

    std::vector<Verse> verses_;
    std::optional<std::size_t> current_;
    std::string loose_;
    int skip_depth_ = 0;
};

}

std::optional<std::vector<Verse>> passage_verses(std::string_view html, bool single, std::uint16_t verse)
{
    Scanner scanner;
    while (!html.empty()) {
        const std::size_t open = html.find('<');
        if (open == std::string_view::npos) {
            scanner.text(html);
            break;
        }
        scanner.text(html.substr(0, open));
        html.remove_prefix(open);
        // A comment is skipped whole; an unclosed comment or '<' with no '>' ends the scan, and
        // text after it is lost.
        if (html.starts_with("<!--")) {
            const std::size_t close = html.find("-->", 4);
            if (close == std::string_view::npos)
                break;
            html.remove_prefix(close + 3);
            continue;
        }
        const std::size_t close = html.find('>', 1);
        if (close == std::string_view::npos)
            break;
        // The text between the brackets, e.g. span class="v"; a leading '/' marks an end tag.
        const std::string_view tag = html.substr(1, close - 1);
        html.remove_prefix(close + 1);
        if (tag.starts_with('/'))
            scanner.end_tag(tag);
        else
            scanner.start_tag(tag);
    }
    return scanner.result(single, verse);
}

// Lowercases ASCII letters and stops at whitespace or '/', so "BR/" gives "br"; end tags are
// passed without their '/', so "/P " gives "p".
std::string tag_name(std::string_view tag)
{
    std::size_t at = 0;
    while (at < tag.size() && is_ascii_space(tag[at]))
        ++at;
    std::string name;
    for (; at < tag.size() && !is_ascii_space(tag[at]) && tag[at] != '/'; ++at) {
        const char c = tag[at];
        name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return name;
}

// Finds name after whitespace and followed by '=', matching case-sensitively. For span class="v
// yv-v" v="16", the 'v's inside the class value follow a quote, 'y' or '-' and are passed over,
// and "16" is returned. A quote with no close runs to the tag's end; the value is entity-decoded.
std::optional<std::string> attr(std::string_view tag, std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    for (std::size_t found = tag.find(name, 1); found != std::string_view::npos; found = tag.find(name, found + 1)) {
        if (!is_ascii_space(tag[found - 1]))
            continue;
        std::size_t at = found + name.size();
        while (at < tag.size() && is_ascii_space(tag[at]))
            ++at;
        if (at >= tag.size() || tag[at] != '=')
            continue;
        ++at;
        while (at < tag.size() && is_ascii_space(tag[at]))
            ++at;
        if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) {
            const std::size_t end = tag.find(tag[at], at + 1);
            const std::size_t stop = end == std::string_view::npos ? tag.size() : end;
            return decode(tag.substr(at + 1, stop - at - 1));
        }
        std::size_t end = at;
        while (end < tag.size() && !is_ascii_space(tag[end]) && tag[end] != '/')
            ++end;
        return decode(tag.substr(at, end - at));
    }
    return std::nullopt;
}

std::string decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '&') {
            out += text[at++];
            continue;
        }
        // An entity is tried only when ';' falls within the next 11 bytes.
        const std::size_t semicolon = text.substr(at + 1, 11).find(';');
        const std::optional<char32_t> c =
            semicolon == std::string_view::npos ? std::nullopt : entity(text.substr(at + 1, semicolon));
        // An unreadable or unknown entity keeps its '&' and scanning resumes at the next byte, so
        // "&foo;" stays as written.
        if (!c) {
            out += '&';
            ++at;
            continue;
        }
        append_utf8(out, *c);
        // Skips the '&', the entity body and the ';': "&#233;" becomes the UTF-8 "é".
        at += semicolon + 2;
    }
    return out;
}

// Whitespace runs become one space, leading and trailing whitespace is dropped, and no space goes
// before closing punctuation: "  In  the\n beginning ," gives "In the beginning,".
std::string collapse(std::string_view text)
{
    std::string out;
    bool gap = false;
    while (!text.empty()) {
        const Decoded first = decode_first(text);
        // Advancing at least one byte keeps the loop moving even if decode_first reports zero
        // length.
        const std::size_t length = std::max<std::size_t>(first.length, 1);
        if (is_white_space(first.c)) {
            gap = true;
        } else {
            if (gap && !out.empty() && !no_space_before(first.c))
                out += ' ';
            gap = false;
            out += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    return out;
}

}
