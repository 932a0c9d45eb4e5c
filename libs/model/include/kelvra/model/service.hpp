#pragma once

// Services: running orders of headings, songs, Bible passages, presentations
// and media clips, each row but a heading with its notes.

#include "kelvra/model/date.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/media.hpp"
#include "kelvra/model/schema.hpp"
#include "kelvra/model/scripture.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace kelvra::model {

struct SectionNote {
    SectionId section;
    std::string note;

    friend bool operator==(const SectionNote&, const SectionNote&) = default;
};

// Texts are kept exactly as set; white space is trimmed only to decide
// whether a note is blank and when composing the stage text.
struct EntryNotes {
    std::string operator_note; // for the operator only, never on the stage screen
    std::string stage;
    std::vector<SectionNote> sections; // at most one per section

    // What the stage screen shows with one slide of the entry: the slide's
    // own note, the note of the slide's song section and the stage note,
    // each trimmed, the blank ones left out, joined by a blank line; none
    // when all are blank.
    std::optional<std::string> stage_text(std::optional<std::string_view> own_note,
                                          std::optional<SectionId> section) const;

    // Sets or replaces the section's note; a blank text removes every note
    // of that section.
    void set_section(SectionId section, std::string text);

    // Operator note, stage note and every section note blank once trimmed.
    bool is_blank() const;

    friend bool operator==(const EntryNotes&, const EntryNotes&) = default;
};

// The five kinds of row (ServiceEntry::Header, ::Item, ::Scripture,
// ::Presentation and ::Media).
struct HeaderEntry {
    std::string title;

    friend bool operator==(const HeaderEntry&, const HeaderEntry&) = default;
};

// A song.
struct ItemEntry {
    ItemId item;
    std::optional<std::vector<SectionId>> arrangement_override; // none: the song's own
    std::optional<ItemId> theme_override;
    EntryNotes notes;

    friend bool operator==(const ItemEntry&, const ItemEntry&) = default;
};

struct ScriptureEntry {
    std::string translation;
    std::vector<ScriptureRange> ranges;
    std::optional<StoredScripture> text;
    EntryNotes notes;

    friend bool operator==(const ScriptureEntry&, const ScriptureEntry&) = default;
};

// Designed slides or an imported deck.
struct PresentationEntry {
    ItemId item;
    EntryNotes notes;

    friend bool operator==(const PresentationEntry&, const PresentationEntry&) = default;
};

struct MediaEntry {
    ItemId item;
    MediaCueSettings cue;
    EntryNotes notes;

    friend bool operator==(const MediaEntry&, const MediaEntry&) = default;
};

struct ServiceEntry {
    using Header = HeaderEntry;
    using Item = ItemEntry;
    using Scripture = ScriptureEntry;
    using Presentation = PresentationEntry;
    using Media = MediaEntry;

    std::variant<Header, Item, Scripture, Presentation, Media> value;

    friend bool operator==(const ServiceEntry&, const ServiceEntry&) = default;
};

struct Service {
    std::uint32_t schema = current_schema;
    ItemId id;
    std::string name;
    std::optional<Date> date;
    std::vector<ServiceEntry> entries;
    // The date of the service this one was duplicated from.
    std::optional<Date> duplicated_from;

    friend bool operator==(const Service&, const Service&) = default;
};

json::Status read(const json::Value& value, SectionNote& out);
json::Status read(const json::Value& value, EntryNotes& out);
json::Status read(const json::Value& value, ServiceEntry& out);
json::Status read(const json::Value& value, Service& out);
// The fields of its file's top level; the store builds no others.
json::RecordShape shape_of(std::type_identity<Service>);

void write(json::Writer& writer, const SectionNote& note);
// Leaves out the empty texts and an empty section list.
void write(json::Writer& writer, const EntryNotes& notes);
// Leaves out blank notes.
void write(json::Writer& writer, const ServiceEntry& entry);
// Always writes "schema" 3, whatever the service was read with.
void write(json::Writer& writer, const Service& service);

}
