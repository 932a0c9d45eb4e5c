#pragma once

// Imported decks: slide shows from PowerPoint, PDF or HTML files, kept as one
// picture per slide in the library's media folder.

#include "kelvra/model/ids.hpp"
#include "kelvra/model/schema.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace kelvra::model {

enum class DeckKind { Pdf, Pptx, Html };

// What made the slide pictures.
enum class DeckRenderer { Pdfium, PowerPoint, Keynote, LibreOffice, Builtin, WebKit };

// The pictures come from the simplified import (text, pictures and solid
// fills only), so the layout may differ from the source file's.
enum class DeckWarning { Simplified };

struct DeckSource {
    std::string path; // the file last imported from
    std::string sha256; // of its bytes, 64 lower-case hex digits
    DeckKind kind = DeckKind::Pdf;
    DeckRenderer imported_with = DeckRenderer::Pdfium;

    friend bool operator==(const DeckSource&, const DeckSource&) = default;
};

struct DeckSlide {
    // The PNG picture, relative to the library's media folder.
    std::string image;
    std::string text;
    std::string notes; // for the stage screen
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool stage_only = false; // shown on the stage screen only

    friend bool operator==(const DeckSlide&, const DeckSlide&) = default;
};

struct Deck {
    std::uint32_t schema = current_schema;
    ItemId id;
    std::string title;
    DeckSource source;
    std::vector<DeckSlide> slides;
    std::optional<DeckWarning> warning;
    std::vector<std::string> missing_fonts; // not installed at import
    std::optional<std::uint16_t> auto_advance; // seconds; none or 0 advances by hand

    // "decks/<id>/001.png" for index 0; the number is never cut ("1000.png"
    // for index 999).
    static std::string slide_image_path(const ItemId& deck, std::size_t index);

    friend bool operator==(const Deck&, const Deck&) = default;
};

json::Status read(const json::Value& value, DeckKind& out);
json::Status read(const json::Value& value, DeckRenderer& out);
json::Status read(const json::Value& value, DeckWarning& out);
json::Status read(const json::Value& value, DeckSource& out);
json::Status read(const json::Value& value, DeckSlide& out);
json::Status read(const json::Value& value, Deck& out);
// The fields of its file's top level; the store builds no others.
json::RecordShape shape_of(std::type_identity<Deck>);

void write(json::Writer& writer, DeckKind kind);
void write(json::Writer& writer, DeckRenderer renderer);
void write(json::Writer& writer, DeckWarning warning);
// Fails, through the writer, when the path is not UTF-8.
void write(json::Writer& writer, const DeckSource& source);
void write(json::Writer& writer, const DeckSlide& slide);
// Writes the deck's own schema number.
void write(json::Writer& writer, const Deck& deck);

}
