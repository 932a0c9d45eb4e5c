#include "kelvra/bible/import.hpp"

#include "../text/unicode_text.hpp"

#include <array>

namespace kelvra::bible::import {

namespace {

char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Compares case-insensitively for ASCII letters only; other bytes must match exactly.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t index = 0; index < a.size(); ++index) {
        if (ascii_lower(a[index]) != ascii_lower(b[index]))
            return false;
    }
    return true;
}

// Drops a namespace prefix: "osis:type" becomes "type".
std::string_view after_prefix(std::string_view name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool has_white_space(std::string_view text)
{
    while (!text.empty()) {
        const Decoded first = decode_first(text);
        if (is_white_space(first.c))
            return true;
        text.remove_prefix(first.length);
    }
    return false;
}

// Lower-cased alphanumeric runs are joined by single dashes, with trailing dashes removed: "KJV
// 1769!" gives "kjv-1769". A key with nothing alphanumeric gives "imported".
std::string id_from(std::string_view key)
{
    std::string id;
    while (!key.empty()) {
        const Decoded first = decode_first(key);
        if (is_alphanumeric(first.c))
            id += to_lower(key.substr(0, first.length));
        else if (!id.empty() && id.back() != '-')
            id.push_back('-');
        key.remove_prefix(first.length);
    }
    while (!id.empty() && id.back() == '-')
        id.pop_back();
    return id.empty() ? "imported" : id;
}

// Takes the first alphanumeric of each white-space word, upper-cased, and stops at six characters:
// "King James Version" gives "KJV". A word opening with punctuation still counts: "(New)
// Testament" gives "NT". No letters at all gives "BIBLE".
std::string initials(std::string_view name)
{
    std::string out;
    std::string_view rest = name;
    bool in_word = false;
    bool word_done = false;
    while (!rest.empty() && char_count(out) < 6) {
        const Decoded first = decode_first(rest);
        if (is_white_space(first.c)) {
            in_word = false;
            word_done = false;
        } else {
            if (!in_word) {
                in_word = true;
                word_done = false;
            }
            if (!word_done && is_alphanumeric(first.c)) {
                out += to_upper(rest.substr(0, first.length));
                word_done = true;
            }
        }
        rest.remove_prefix(first.length);
    }
    return out.empty() ? "BIBLE" : out;
}

struct LanguageCode {
    std::string_view from;
    std::string_view to;
};

constexpr std::array<LanguageCode, 11> language_codes { {
    { "nob", "nb" }, { "nor", "nb" }, { "nno", "nn" }, { "eng", "en" }, { "swe", "sv" }, { "dan", "da" },
    { "deu", "de" }, { "ger", "de" }, { "fra", "fr" }, { "fre", "fr" }, { "spa", "es" },
} };

// Trims, turns '_' into '-' and lower-cases. A three-letter primary tag listed below is shortened:
// "NOB_no" gives "nb-no". Unlisted codes stay as written.
std::string language_tag(std::string_view written)
{
    std::string tag(trim(written));
    for (char& c : tag)
        c = c == '_' ? '-' : ascii_lower(c);
    const std::size_t dash = tag.find('-');
    std::string primary = tag.substr(0, dash);
    const std::string rest = dash == std::string::npos ? std::string() : tag.substr(dash + 1);
    if (primary.size() == 3) {
        for (const LanguageCode& code : language_codes) {
            if (code.from == primary)
                primary = code.to;
        }
    }
    return rest.empty() ? primary : primary + "-" + rest;
}

// What a verse text adds to the file: its escapes, quotes and comma.
std::uint64_t json_size(std::string_view text)
{
    std::uint64_t size = text.size() + 3;
    for (const char c : text) {
        if (c == '"' || c == '\\')
            size += 1;
        else if (static_cast<unsigned char>(c) < 0x20)
            size += 5;
    }
    return size;
}

}

std::string to_string(const ImportError& error)
{
    switch (error.kind) {
    case ImportError::Kind::Xml: return "invalid XML: " + error.message;
    case ImportError::Kind::NotA: return "not a " + error.message + " document";
    case ImportError::Kind::NoVerses: return "no verses found";
    case ImportError::Kind::TooLarge: return "file is too large to be a translation";
    }
    return {};
}

// All names live in one string, with `ends_` holding each name's end offset; a name's start is the
// previous end.
void Path::push(std::string_view name)
{
    names_ += name;
    ends_.push_back(names_.size());
}

// Popping an empty path does nothing.
void Path::pop()
{
    if (ends_.empty())
        return;
    ends_.pop_back();
    names_.resize(ends_.empty() ? 0 : ends_.back());
}

// `index` must be below the depth; it is not checked.
std::string_view Path::at(std::size_t index) const
{
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(names_).substr(begin, ends_[index] - begin);
}

bool Path::contains(std::string_view name) const
{
    for (std::size_t index = 0; index < ends_.size(); ++index) {
        if (at(index) == name)
            return true;
    }
    return false;
}

// The element enclosing the current one, or empty when the path holds fewer than two names.
std::string_view Path::parent() const
{
    return ends_.size() < 2 ? std::string_view() : at(ends_.size() - 2);
}

// The first non-empty value wins. Later calls, and text that collapses to nothing, leave the slot
// as it is.
void Meta::set(std::optional<std::string>& slot, std::string_view text)
{
    if (slot)
        return;
    std::string collapsed = collapse(text);
    if (!collapsed.empty())
        slot = std::move(collapsed);
}

void Meta::set_named(std::string_view element, std::string_view text)
{
    if (element == "title")
        set(title, text);
    else if (element == "rights")
        set(rights, text);
    else if (element == "language")
        set(language, text);
    else if (element == "identifier")
        set(identifier, text);
}

// The name falls back from title to `alt_name` to "Imported Bible". The id comes from the
// identifier, else the name. The identifier becomes the abbreviation only if it is one word of at
// most 10 characters; otherwise the name's initials are used. A missing language becomes "und".
void Meta::apply(Translation& translation) const
{
    translation.name = title ? *title : alt_name ? *alt_name : "Imported Bible";
    translation.id = id_from(identifier ? *identifier : translation.name);
    const bool short_identifier = identifier && !has_white_space(*identifier) && char_count(*identifier) <= 10;
    translation.abbrev = short_identifier ? *identifier : initials(translation.name);
    translation.language = language ? language_tag(*language) : "und";
    translation.copyright = rights.value_or("");
}

// The first attribute whose unprefixed name matches, ignoring ASCII case; the view points into the
// parser's attribute data.
std::optional<std::string_view> attr(Attributes element, std::string_view name)
{
    for (const xml::Attribute& attribute : element) {
        if (equal_ignoring_ascii_case(after_prefix(attribute.name), name))
            return attribute.value;
    }
    return std::nullopt;
}

// Made into valid UTF-8 first, then only ASCII letters are lower-cased; other code points stay as
// written.
void set_name(std::string& buffer, std::string_view raw)
{
    buffer = valid_utf8(raw);
    for (char& c : buffer)
        c = ascii_lower(c);
}

// Reads leading digits after trimming, clamping at 65536 so long runs cannot overflow. "12a" gives
// 12. "0", "70000" and "a1" give nothing.
std::optional<std::uint16_t> leading_number(std::string_view text)
{
    const std::string_view trimmed = trim(text);
    std::uint32_t value = 0;
    std::size_t digits = 0;
    while (digits < trimmed.size() && trimmed[digits] >= '0' && trimmed[digits] <= '9') {
        value = std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(trimmed[digits] - '0'), 65536);
        ++digits;
    }
    if (digits == 0 || value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

namespace {

// Chapter and verse are 1-based; the result is null for anything outside what is stored so far.
const std::string* stored_text(const Translation& translation, VerseRef at)
{
    const Book* book = translation.find(at.book);
    if (book == nullptr || at.chapter == 0 || at.chapter > book->chapters.size())
        return nullptr;
    const Chapter& chapter = book->chapters[at.chapter - 1];
    return at.verse == 0 || at.verse > chapter.size() ? nullptr : &chapter[at.verse - 1];
}

}

// New text is appended with a space to text already stored. True only when the verse went from
// empty to non-empty, so fragments of one verse count once.
bool put_verse(Translation& translation, VerseRef at, std::string_view text)
{
    std::string collapsed = collapse(text);
    if (collapsed.empty())
        return false;
    const std::string* old = stored_text(translation, at);
    const bool was_empty = old == nullptr || old->empty();
    translation.set_verse(at, was_empty ? std::move(collapsed) : *old + " " + collapsed);
    const std::string* now = stored_text(translation, at);
    return was_empty && now != nullptr && !now->empty();
}

// `stored_bytes` grows by the JSON size added and never shrinks, even if a verse's stored size
// drops.
void Collected::store(VerseRef at, std::string_view text)
{
    const std::string* before = stored_text(translation, at);
    const std::uint64_t old_size = before == nullptr ? 0 : json_size(*before);
    if (put_verse(translation, at, text))
        ++verses;
    const std::string* after = stored_text(translation, at);
    const std::uint64_t new_size = after == nullptr ? 0 : json_size(*after);
    stored_bytes += new_size > old_size ? new_size - old_size : 0;
}

}
