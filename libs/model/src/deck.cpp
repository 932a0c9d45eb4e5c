/*
 * Maps decks and their parts to and from JSON. The enum kinds are stored as fixed name strings,
 * DeckSource and DeckSlide as records, and Deck as a record that holds both. Each reader describes
 * its record with a field table and a RecordShape, and passes read_fresh a callback that reads the
 * field at a given index of that table. Writers emit the keys in the same order and leave out
 * optional members that are unset or empty. slide_image_path builds the numbered image path of a
 * slide.
 */
#include "kelvra/model/deck.hpp"

#include "record_read.hpp"

namespace kelvra::model {

namespace {

using json::Field;
using json::RecordShape;
using json::Shape;
using json::Status;
using json::Value;

// Each enum value is used directly as an index into its name table, both here and in read_enum.
// The order of the names must therefore match the order of the enumerators.
constexpr std::string_view kind_names[] = { "pdf", "pptx", "html" };
constexpr std::string_view renderer_names[] = { "pdfium", "power_point", "keynote", "libre_office", "builtin", "webkit" };
constexpr std::string_view warning_names[] = { "simplified" };

constexpr Field source_fields[] = { { "path" }, { "sha256" }, { "kind", true, &json::plain_name_shape },
                                    { "imported_with", true, &json::plain_name_shape } };
constexpr RecordShape source_shape { "struct DeckSource", source_fields, 4 };
constexpr Shape source_record { Shape::Form::Record, &source_shape };

constexpr Field slide_fields[] = { { "image" }, { "text", false }, { "notes", false },
                                   { "width" }, { "height" },       { "stage_only", false } };
constexpr RecordShape slide_shape { "struct DeckSlide", slide_fields, 5 };
constexpr Shape slide_record { Shape::Form::Record, &slide_shape };
constexpr Shape slide_list { Shape::Form::List, nullptr, &slide_record };

constexpr Field deck_fields[] = { { "schema" },         { "id" },           { "title" },
                                  { "source", true, &source_record }, { "slides", false, &slide_list }, { "warning", false, &json::plain_name_shape },
                                  { "missing_fonts", false }, { "auto_advance", false } };
constexpr RecordShape deck_shape { "struct Deck", deck_fields, 4 };

}

// Slide numbers are one-based and zero-padded to at least three digits: index 0 gives
// "decks/<id>/001.png", and index 1233 gives ".../1234.png".
std::string Deck::slide_image_path(const ItemId& deck, std::size_t index)
{
    std::string number = std::to_string(index + 1);
    if (number.size() < 3)
        number.insert(0, 3 - number.size(), '0');
    return "decks/" + to_string(deck) + "/" + number + ".png";
}

Status read(const Value& value, DeckKind& out)
{
    return read_enum(value, out, kind_names, "enum DeckKind");
}

Status read(const Value& value, DeckRenderer& out)
{
    return read_enum(value, out, renderer_names, "enum DeckRenderer");
}

Status read(const Value& value, DeckWarning& out)
{
    return read_enum(value, out, warning_names, "enum DeckWarning");
}

Status read(const Value& value, DeckSource& out)
{
    return read_fresh(value, source_shape, out, [](DeckSource& source, std::size_t field, const Value& v) {
        // Case numbers are positions in source_fields, and the last field falls to default. A new
        // field therefore needs its own case placed before the default.
        switch (field) {
        case 0: return json::read(v, source.path);
        case 1: return json::read(v, source.sha256);
        case 2: return read(v, source.kind);
        default: return read(v, source.imported_with);
        }
    });
}

Status read(const Value& value, DeckSlide& out)
{
    return read_fresh(value, slide_shape, out, [](DeckSlide& slide, std::size_t field, const Value& v) {
        switch (field) {
        case 0: return json::read(v, slide.image);
        case 1: return json::read(v, slide.text);
        case 2: return json::read(v, slide.notes);
        case 3: return json::read(v, slide.width);
        case 4: return json::read(v, slide.height);
        default: return json::read(v, slide.stage_only);
        }
    });
}

json::RecordShape shape_of(std::type_identity<Deck>)
{
    return deck_shape;
}

Status read(const Value& value, Deck& out)
{
    // The index picks the member to fill. The id and source use this namespace's readers; the
    // others use json::read.
    return read_fresh(value, deck_shape, out, [](Deck& deck, std::size_t field, const Value& v) {
        switch (field) {
        case 0: return json::read(v, deck.schema);
        case 1: return read(v, deck.id);
        case 2: return json::read(v, deck.title);
        case 3: return read(v, deck.source);
        case 4: return json::read(v, deck.slides);
        case 5: return json::read(v, deck.warning);
        case 6: return json::read(v, deck.missing_fonts);
        default: return json::read(v, deck.auto_advance);
        }
    });
}

void write(json::Writer& writer, DeckKind kind)
{
    // kind must be one of the declared enumerators, because its value indexes kind_names.
    writer.string(kind_names[static_cast<std::size_t>(kind)]);
}

void write(json::Writer& writer, DeckRenderer renderer)
{
    writer.string(renderer_names[static_cast<std::size_t>(renderer)]);
}

void write(json::Writer& writer, DeckWarning warning)
{
    writer.string(warning_names[static_cast<std::size_t>(warning)]);
}

void write(json::Writer& writer, const DeckSource& source)
{
    writer.begin_object();
    writer.key("path");
    writer.path(source.path);
    writer.key("sha256");
    writer.string(source.sha256);
    writer.key("kind");
    write(writer, source.kind);
    writer.key("imported_with");
    write(writer, source.imported_with);
    writer.end_object();
}

void write(json::Writer& writer, const DeckSlide& slide)
{
    writer.begin_object();
    writer.key("image");
    writer.string(slide.image);
    writer.key("text");
    writer.string(slide.text);
    writer.key("notes");
    writer.string(slide.notes);
    writer.key("width");
    writer.unsigned_number(slide.width);
    writer.key("height");
    writer.unsigned_number(slide.height);
    // stage_only is written only when it is true; a false value leaves the key out.
    if (slide.stage_only) {
        writer.key("stage_only");
        writer.boolean(true);
    }
    writer.end_object();
}

void write(json::Writer& writer, const Deck& deck)
{
    writer.begin_object();
    writer.key("schema");
    writer.unsigned_number(deck.schema);
    writer.key("id");
    write(writer, deck.id);
    writer.key("title");
    writer.string(deck.title);
    writer.key("source");
    write(writer, deck.source);
    writer.key("slides");
    // slides is always written, even when empty. warning, missing_fonts and auto_advance are left
    // out when unset or empty.
    json::write(writer, deck.slides);
    if (deck.warning) {
        writer.key("warning");
        write(writer, *deck.warning);
    }
    if (!deck.missing_fonts.empty()) {
        writer.key("missing_fonts");
        json::write(writer, deck.missing_fonts);
    }
    if (deck.auto_advance) {
        writer.key("auto_advance");
        writer.unsigned_number(*deck.auto_advance);
    }
    writer.end_object();
}

}
