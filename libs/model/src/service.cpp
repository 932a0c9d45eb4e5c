/*
 * Reads and writes a service and its ordered entries, and edits an entry's notes. Each entry is
 * one of five cases held in ServiceEntry::value. It is read either from an object whose "type" key
 * names the case or from an array that starts with that name, and in both forms the case's index
 * picks the record reader in read_body. Writing always produces the object form, and the "type"
 * name is taken from the variant index, so entry_names, entry_cases, the read_body switch and the
 * variant's alternatives must all share one order. The EntryNotes methods treat text that is only
 * white space as blank when deciding what to keep, show or write.
 */
#include "kelvra/model/service.hpp"

#include "record_read.hpp"
#include "record_shapes.hpp"
#include "kelvra/base/utf8.hpp"

#include <algorithm>

namespace kelvra::model {

namespace {

using json::Field;
using json::RecordShape;
using json::Shape;
using json::Status;
using json::Value;

constexpr Field section_note_fields[] = { { "section" }, { "note" } };
constexpr RecordShape section_note_shape { "struct SectionNote", section_note_fields, 2 };
constexpr Shape section_note_record { Shape::Form::Record, &section_note_shape };
// A list of section note records; it is the shape of the notes record's "sections" field.
constexpr Shape section_note_list { Shape::Form::List, nullptr, &section_note_record };

constexpr Field notes_fields[] = { { "operator", false }, { "stage", false }, { "sections", false, &section_note_list } };
constexpr RecordShape notes_shape { "struct EntryNotes", notes_fields, 0 };
constexpr Shape notes_record { Shape::Form::Record, &notes_shape };

constexpr Field header_fields[] = { { "title" } };
constexpr RecordShape header_shape { "struct variant ServiceEntry::Header", header_fields, 1 };

constexpr Field item_fields[] = { { "item" }, { "arrangement_override", false }, { "theme_override", false },
                                  { "notes", false, &notes_record } };
constexpr RecordShape item_shape { "struct variant ServiceEntry::Item", item_fields, 1 };

constexpr Field scripture_fields[] = { { "translation" }, { "ranges", true, &scripture_range_list }, { "text", false, &stored_scripture_record },
                                       { "notes", false, &notes_record } };
constexpr RecordShape scripture_shape { "struct variant ServiceEntry::Scripture", scripture_fields, 2 };

constexpr Field presentation_fields[] = { { "item" }, { "notes", false, &notes_record } };
constexpr RecordShape presentation_shape { "struct variant ServiceEntry::Presentation", presentation_fields, 1 };

constexpr Field media_fields[] = { { "item" }, { "cue", false, &cue_settings_record }, { "notes", false, &notes_record } };
constexpr RecordShape media_shape { "struct variant ServiceEntry::Media", media_fields, 1 };

// Positions 0 to 4 are the case indexes used by read_body and by write(ServiceEntry).
constexpr std::string_view entry_names[] = { "header", "item", "scripture", "presentation", "media" };
// Parallel to entry_names, so each name's position selects the record shape for that case.
constexpr const RecordShape* entry_cases[] = { &header_shape, &item_shape, &scripture_shape, &presentation_shape,
                                               &media_shape };
// The internally tagged union: a case name chosen from entry_names picks the record shape at the
// same position in entry_cases.
constexpr Shape entry_union { Shape::Form::InternalTag, nullptr, nullptr, entry_names, entry_cases };
constexpr Shape entry_list { Shape::Form::List, nullptr, &entry_union };

constexpr Field service_fields[] = { { "schema" },  { "id" },       { "name" },
                                     { "date", false }, { "entries", true, &entry_list }, { "duplicated_from", false } };
constexpr RecordShape service_shape { "struct Service", service_fields, 5 };

// The description of the expected value that the tag readers receive for their error messages.
constexpr std::string_view entry_expected = "internally tagged enum ServiceEntry";

// For example "  \n" counts as blank and "a " does not.
bool blank_text(std::string_view text)
{
    return base::trim_white_space(text).empty();
}

Status read_header(const Value& value, HeaderEntry& out)
{
    // A header has a single field, so the index is ignored.
    return read_fresh(value, header_shape, out, [](HeaderEntry& header, std::size_t, const Value& v) {
        return json::read(v, header.title);
    });
}

Status read_item(const Value& value, ItemEntry& out)
{
    return read_fresh(value, item_shape, out, [](ItemEntry& item, std::size_t field, const Value& v) {
        switch (field) {
        case 0: return read(v, item.item);
        case 1: return json::read(v, item.arrangement_override);
        case 2: return json::read(v, item.theme_override);
        default: return read(v, item.notes);
        }
    });
}

Status read_scripture(const Value& value, ScriptureEntry& out)
{
    return read_fresh(value, scripture_shape, out, [](ScriptureEntry& scripture, std::size_t field, const Value& v) {
        switch (field) {
        case 0: return json::read(v, scripture.translation);
        case 1: return json::read(v, scripture.ranges);
        case 2: return json::read(v, scripture.text);
        default: return read(v, scripture.notes);
        }
    });
}

Status read_presentation(const Value& value, PresentationEntry& out)
{
    return read_fresh(value, presentation_shape, out, [](PresentationEntry& entry, std::size_t field, const Value& v) {
        return field == 0 ? read(v, entry.item) : read(v, entry.notes);
    });
}

Status read_media(const Value& value, MediaEntry& out)
{
    return read_fresh(value, media_shape, out, [](MediaEntry& media, std::size_t field, const Value& v) {
        switch (field) {
        case 0: return read(v, media.item);
        case 1: return read(v, media.cue);
        default: return read(v, media.notes);
        }
    });
}

// The case is read into a local and moved into out.value only on success, so a failed read leaves
// the entry's previous case in place.
template <typename Case>
Status read_case(const Value& body, ServiceEntry& out, Status (*read_body)(const Value&, Case&))
{
    Case entry;
    if (Status status = read_body(body, entry); !status)
        return status;
    out.value = std::move(entry);
    return {};
}

// The body is the entry object itself ("type" is skipped as a key no kind
// names) or the array of the kind's values after the type name.
Status read_body(std::size_t kind, const Value& body, ServiceEntry& out)
{
    // Index 4, media, is reached through the default case.
    switch (kind) {
    case 0: return read_case(body, out, read_header);
    case 1: return read_case(body, out, read_item);
    case 2: return read_case(body, out, read_scripture);
    case 3: return read_case(body, out, read_presentation);
    default: return read_case(body, out, read_media);
    }
}

// [type name, the kind's values...]
Status read_entry_array(const Value& value, ServiceEntry& out)
{
    // An empty array fails with a missing "type" field; otherwise the name is matched and dropped,
    // and the remaining items become the case's values.
    const auto tagged = read_tagged_array(value, entry_names, entry_expected);
    if (!tagged)
        return std::unexpected(tagged.error());
    return read_body(tagged->index, tagged->values, out);
}

// When every note is blank, the "notes" key is left out entirely.
void write_notes_if_any(json::Writer& writer, const EntryNotes& notes)
{
    if (notes.is_blank())
        return;
    writer.key("notes");
    write(writer, notes);
}

}

// Parts are joined in a fixed order: the given note, then the note of the requested section, then
// the stage note. Each part is trimmed, and empty parts are skipped. For example, " A ", no
// section and "B" give "A\n\nB". If all parts are blank the result is nullopt. Only the first
// section note with a matching id is used.
std::optional<std::string> EntryNotes::stage_text(std::optional<std::string_view> own_note,
                                                  std::optional<SectionId> section) const
{
    std::vector<std::string_view> parts;
    if (own_note)
        parts.push_back(base::trim_white_space(*own_note));
    if (section) {
        const auto note = std::find_if(sections.begin(), sections.end(),
                                       [&](const SectionNote& n) { return n.section == *section; });
        if (note != sections.end())
            parts.push_back(base::trim_white_space(note->note));
    }
    // The stage note is always a candidate, even when neither an own note nor a section is given.
    parts.push_back(base::trim_white_space(stage));

    std::string text;
    for (const std::string_view part : parts) {
        if (part.empty())
            continue;
        if (!text.empty())
            text += "\n\n";
        text += part;
    }
    if (text.empty())
        return std::nullopt;
    return text;
}

// Blank text removes every note for that section. Other text replaces the first matching note, or
// is appended as a new note when none matches.
void EntryNotes::set_section(SectionId section, std::string text)
{
    const auto note
        = std::find_if(sections.begin(), sections.end(), [&](const SectionNote& n) { return n.section == section; });
    if (blank_text(text)) {
        std::erase_if(sections, [&](const SectionNote& n) { return n.section == section; });
        return;
    }
    if (note != sections.end())
        note->note = std::move(text);
    else
        sections.push_back(SectionNote { section, std::move(text) });
}

// An empty sections list passes the all_of check, so notes with blank operator and stage text
// count as blank.
bool EntryNotes::is_blank() const
{
    return blank_text(operator_note) && blank_text(stage)
        && std::all_of(sections.begin(), sections.end(), [](const SectionNote& n) { return blank_text(n.note); });
}

Status read(const Value& value, SectionNote& out)
{
    return read_fresh(value, section_note_shape, out, [](SectionNote& note, std::size_t field, const Value& v) {
        // Index 0 reads the section id, and the other index reads the note text.
        return field == 0 ? read(v, note.section) : json::read(v, note.note);
    });
}

Status read(const Value& value, EntryNotes& out)
{
    return read_fresh(value, notes_shape, out, [](EntryNotes& notes, std::size_t field, const Value& v) {
        switch (field) {
        case 0: return json::read(v, notes.operator_note);
        case 1: return json::read(v, notes.stage);
        default: return json::read(v, notes.sections);
        }
    });
}

Status read(const Value& value, ServiceEntry& out)
{
    // An array entry takes the [name, values...] form; any other value goes through the object
    // reader, which looks for the "type" key.
    if (value.kind == json::Kind::Array)
        return read_entry_array(value, out);
    const auto kind = json::read_internal_tag(value, entry_names, entry_expected);
    if (!kind)
        return std::unexpected(kind.error());
    // The object is passed on whole, and its "type" key is not one of the case's fields.
    return read_body(*kind, value, out);
}

json::RecordShape shape_of(std::type_identity<Service>)
{
    return service_shape;
}

Status read(const Value& value, Service& out)
{
    return read_fresh(value, service_shape, out, [](Service& service, std::size_t field, const Value& v) {
        switch (field) {
        case 0: return json::read(v, service.schema);
        case 1: return read(v, service.id);
        case 2: return json::read(v, service.name);
        case 3: return json::read(v, service.date);
        // Entries are read in order into a list, each through read(ServiceEntry).
        case 4: return json::read(v, service.entries);
        default: return json::read(v, service.duplicated_from);
        }
    });
}

void write(json::Writer& writer, const SectionNote& note)
{
    writer.begin_object();
    writer.key("section");
    write(writer, note.section);
    writer.key("note");
    writer.string(note.note);
    writer.end_object();
}

// Each member is written only when non-empty, so text made only of white space is still written
// even though is_blank treats it as blank.
void write(json::Writer& writer, const EntryNotes& notes)
{
    writer.begin_object();
    if (!notes.operator_note.empty()) {
        writer.key("operator");
        writer.string(notes.operator_note);
    }
    if (!notes.stage.empty()) {
        writer.key("stage");
        writer.string(notes.stage);
    }
    if (!notes.sections.empty()) {
        writer.key("sections");
        json::write(writer, notes.sections);
    }
    writer.end_object();
}

void write(json::Writer& writer, const ServiceEntry& entry)
{
    writer.begin_object();
    writer.key("type");
    // The name comes from the variant index, so the order of the variant's alternatives must match
    // entry_names.
    writer.string(entry_names[entry.value.index()]);
    if (const auto* header = std::get_if<HeaderEntry>(&entry.value)) {
        writer.key("title");
        writer.string(header->title);
    } else if (const auto* item = std::get_if<ItemEntry>(&entry.value)) {
        writer.key("item");
        write(writer, item->item);
        // Both overrides are always keyed and go through the generic optional writer.
        writer.key("arrangement_override");
        json::write(writer, item->arrangement_override);
        writer.key("theme_override");
        json::write(writer, item->theme_override);
        write_notes_if_any(writer, item->notes);
    } else if (const auto* scripture = std::get_if<ScriptureEntry>(&entry.value)) {
        writer.key("translation");
        writer.string(scripture->translation);
        writer.key("ranges");
        json::write(writer, scripture->ranges);
        // Stored text is optional and is written only when present.
        if (scripture->text) {
            writer.key("text");
            write(writer, *scripture->text);
        }
        write_notes_if_any(writer, scripture->notes);
    } else if (const auto* presentation = std::get_if<PresentationEntry>(&entry.value)) {
        writer.key("item");
        write(writer, presentation->item);
        write_notes_if_any(writer, presentation->notes);
    } else if (const auto* media = std::get_if<MediaEntry>(&entry.value)) {
        writer.key("item");
        write(writer, media->item);
        writer.key("cue");
        write(writer, media->cue);
        write_notes_if_any(writer, media->notes);
    }
    writer.end_object();
}

void write(json::Writer& writer, const Service& service)
{
    writer.begin_object();
    writer.key("schema");
    // Always stamps current_schema and not the value read into service.schema.
    writer.unsigned_number(current_schema);
    writer.key("id");
    write(writer, service.id);
    writer.key("name");
    writer.string(service.name);
    writer.key("date");
    // date is always keyed, while duplicated_from is written only when set.
    json::write(writer, service.date);
    writer.key("entries");
    json::write(writer, service.entries);
    if (service.duplicated_from) {
        writer.key("duplicated_from");
        write(writer, *service.duplicated_from);
    }
    writer.end_object();
}

}
