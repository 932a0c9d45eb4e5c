#pragma once

// Bibles in OSIS XML and Zefania XML turned into translations. The reader
// walks the document's elements and text and hands them to a format's
// handler, which fills the translation verse by verse and collects the
// header's metadata.

#include "kelvra/base/xml.hpp"
#include "kelvra/bible/model.hpp"

#include <cstdint>
#include <expected>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::bible::import {

struct ImportError {
    enum class Kind : std::uint8_t { Xml, NotA, NoVerses, TooLarge };
    Kind kind = Kind::Xml;
    std::string message; // Xml: the reader's message; NotA: the format's name

    static ImportError of(Kind kind, std::string message = {})
    {
        ImportError error;
        error.kind = kind;
        error.message = std::move(message);
        return error;
    }

    friend bool operator==(const ImportError&, const ImportError&) = default;
};

// "invalid XML: {}", "not a {} document", "no verses found", "file is too
// large to be a translation".
std::string to_string(const ImportError& error);

// The names of the open elements, outermost first, in one text.
class Path {
public:
    void push(std::string_view name);
    void pop();

    std::size_t depth() const { return ends_.size(); }
    bool contains(std::string_view name) const;
    // The name of the element that encloses the innermost one; empty at the root.
    std::string_view parent() const;

private:
    std::string_view at(std::size_t index) const;

    std::string names_;
    std::vector<std::size_t> ends_;
};

// Metadata from a document's header; the first non-empty value of each wins.
struct Meta {
    std::optional<std::string> title;
    std::optional<std::string> alt_name;
    std::optional<std::string> identifier;
    std::optional<std::string> language;
    std::optional<std::string> rights;

    // Stores the collapsed text when the slot is empty and the text is not.
    static void set(std::optional<std::string>& slot, std::string_view text);

    // Sets the slot a header element names ("title", "rights", "language",
    // "identifier"), as both formats' headers name them; other names are ignored.
    void set_named(std::string_view element, std::string_view text);

    // The translation's id, name, abbreviation, language and copyright.
    void apply(Translation& translation) const;

    friend bool operator==(const Meta&, const Meta&) = default;
};

using Attributes = std::span<const xml::Attribute>;

// The attribute's value; the name matches after any prefix, ASCII case ignored.
std::optional<std::string_view> attr(Attributes element, std::string_view name);

// The raw name decoded as UTF-8 with ASCII letters lower-cased.
void set_name(std::string& buffer, std::string_view raw);

// The digits at the start of the trimmed text, when they make 1 to 65,535.
std::optional<std::uint16_t> leading_number(std::string_view text);

// Stores the collapsed text, after any text already there; gives whether the
// position went from empty to filled.
bool put_verse(Translation& translation, VerseRef at, std::string_view text);

// What both handlers share: the translation being filled, the metadata,
// the verse positions filled and an estimate of the file's size.
struct Collected {
    Translation translation;
    Meta meta;
    std::size_t verses = 0;
    std::uint64_t stored_bytes = 0;

    void store(VerseRef at, std::string_view text);
};

namespace osis {

// The book of an OSIS code, else of a name that names one book only.
std::optional<BookId> book_of(std::string_view code);

// The first word of an osisID, cut before its first '-': "Gen.1.1-Gen.1.3"
// and "Gen.1.1 Gen.1.2" both give "Gen.1.1".
std::optional<std::string_view> first_id(std::string_view value);

class Osis {
public:
    std::expected<void, ImportError> start(std::string_view name, Attributes element, const Path& path);
    void end(std::string_view name, const Path& path);
    void text(std::string_view text, const Path& path);

    Collected collected;

    // Bytes held that the translation file will take up.
    std::uint64_t size_estimate() const;

private:
    void start_outside_header(std::string_view name, Attributes element, const Path& path);
    void start_verse(Attributes element, std::size_t depth, bool milestone);
    void set_book_chapter(std::string_view id);
    void commit();

    bool skipping_ = false;
    std::size_t skip_depth_ = 0;
    bool contained_ = false;
    std::size_t verse_depth_ = 0;
    std::string verse_text_;
    std::string header_text_;
    std::size_t works_ = 0;
    std::optional<VerseRef> current_;
    std::uint16_t chapter_ = 0;
    std::optional<BookId> book_;
};

}

namespace zefania {

class Zefania {
public:
    std::expected<void, ImportError> start(std::string_view name, Attributes element, const Path& path);
    void end(std::string_view name, const Path& path);
    void text(std::string_view text, const Path& path);

    Collected collected;

    std::uint64_t size_estimate() const;

private:
    bool skipping_ = false;
    std::size_t skip_depth_ = 0;
    std::string verse_text_;
    std::string info_text_;
    std::uint16_t chapter_ = 0;
    std::uint16_t verse_ = 0;
    bool in_verse_ = false;
    std::optional<BookId> book_;
};

}

// Reads a whole document from the stream and gives the finished translation.
std::expected<Translation, ImportError> read_osis(std::istream& in);
std::expected<Translation, ImportError> read_zefania(std::istream& in);

}
