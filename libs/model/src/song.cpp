/*
 * Reads and writes songs: their metadata, sections with a kind, lines and optional chords,
 * arrangement order, slide settings and style. Section kinds and backgrounds are adjacently
 * tagged, written as {"type": name, "value": content}; their readers take the case from the name's
 * index, then check whether that case carries content. A case index is used both to cast a name's
 * index to the enum and to look the name up when writing, so the name tables must follow the case
 * declarations. Song also builds new songs, resolves the play order and limits lines per slide.
 */
#include "kelvra/model/song.hpp"

#include "record_read.hpp"

#include <algorithm>

namespace kelvra::model {

namespace {

using json::Field;
using json::RecordShape;
using json::Shape;
using json::Status;
using json::Value;

// Order must follow SectionKind::Case, because reading casts a name's index to the case, and
// has_number relies on verse, pre_chorus, chorus and bridge coming first.
constexpr std::string_view kind_names[] = {
    "verse", "pre_chorus", "chorus", "bridge", "intro", "outro", "tag", "ending", "other",
};
// Order must follow SongBackground::Case; only plain carries no path.
constexpr std::string_view background_names[] = { "plain", "image", "video" };

constexpr Field meta_fields[] = {
    { "title" }, { "authors" }, { "copyright", false }, { "ccli_number", false }, { "key", false }, { "tags" },
};
constexpr RecordShape meta_shape { "struct SongMeta", meta_fields, 6 };
constexpr Shape meta_record { Shape::Form::Record, &meta_shape };

constexpr Field chord_fields[] = { { "offset" }, { "name" } };
constexpr RecordShape chord_shape { "struct ChordAt", chord_fields, 2 };
constexpr Shape chord_record { Shape::Form::Record, &chord_shape };
constexpr Shape chord_list { Shape::Form::List, nullptr, &chord_record };
// A list whose elements are chord lists, which is the shape of a section's "chords" field.
constexpr Shape chord_lines { Shape::Form::List, nullptr, &chord_list };

// kind uses the adjacent tag shape, matching the {"type", "value"} object that read(SectionKind)
// expects.
constexpr Field section_fields[] = { { "id" }, { "kind", true, &json::adjacent_tag_shape }, { "label" }, { "lines" },
                                     { "chords", false, &chord_lines } };
constexpr RecordShape section_shape { "struct Section", section_fields, 4 };
constexpr Shape section_record { Shape::Form::Record, &section_shape };
constexpr Shape section_list { Shape::Form::List, nullptr, &section_record };

// align is read as a plain name and background as an adjacent tag, matching how read(SongStyle)
// reads each one.
constexpr Field style_fields[] = { { "align", false, &json::plain_name_shape }, { "shadow", false }, { "size_pt", false },
                                   { "background", false, &json::adjacent_tag_shape } };
constexpr RecordShape style_shape { "struct SongStyle", style_fields, 0 };
constexpr Shape style_record { Shape::Form::Record, &style_shape };

constexpr Field song_fields[] = {
    { "schema" },
    { "id" },
    { "meta", true, &meta_record },
    { "sections", true, &section_list },
    { "arrangement" },
    { "lines_per_slide" },
    { "style", false, &style_record },
    { "stage_only", false },
};
constexpr RecordShape song_shape { "struct Song", song_fields, 6 };

// Cases from the first up to Bridge carry a number; the remaining cases carry none except Other,
// which carries text.
bool has_number(SectionKind::Case kind)
{
    return kind <= SectionKind::Case::Bridge;
}

}

// Only the id and meta are set; every other member keeps its default, with a newly generated id.
Song Song::create(SongMeta meta)
{
    Song song;
    song.id = ItemId::generate();
    song.meta = std::move(meta);
    return song;
}

// An empty arrangement plays every section in stored order. Otherwise the arrangement is kept in
// its own order, repeats included, with ids that match no section dropped. For example, sections A
// and B with arrangement A, C, A, B give A, A, B.
std::vector<SectionId> Song::effective_arrangement() const
{
    std::vector<SectionId> order;
    if (arrangement.empty()) {
        for (const Section& section : sections)
            order.push_back(section.id);
        return order;
    }
    for (const SectionId& id : arrangement) {
        const bool known = std::any_of(sections.begin(), sections.end(),
                                       [&](const Section& section) { return section.id == id; });
        if (known)
            order.push_back(id);
    }
    return order;
}

// Only 1 to 4 is accepted; 0 or 5 returns an error carrying the rejected value and leaves
// lines_per_slide unchanged.
std::expected<void, ModelError> Song::set_lines_per_slide(std::uint8_t lines)
{
    if (lines < 1 || lines > 4)
        return std::unexpected(ModelError { ModelError::Kind::LinesPerSlideOutOfRange, lines });
    lines_per_slide = lines;
    return {};
}

Status read(const Value& value, SongMeta& out)
{
    return read_fresh(value, meta_shape, out, [](SongMeta& out, std::size_t field, const Value& v) -> Status {
        switch (field) {
        case 0: return json::read(v, out.title);
        case 1: return json::read(v, out.authors);
        case 2: return json::read(v, out.copyright);
        case 3: return json::read(v, out.ccli_number);
        case 4: return json::read(v, out.key);
        default: return json::read(v, out.tags);
        }
    });
}

Status read(const Value& value, SectionKind& out)
{
    const auto tag = json::read_adjacent(value, kind_names, "adjacently tagged enum SectionKind");
    if (!tag)
        return std::unexpected(tag.error());
    // out takes the new case, with number 0 and empty text, before the content is checked, so on a
    // content error out already holds that case.
    out = SectionKind { static_cast<SectionKind::Case>(tag->index), 0, {} };
    // Cases without content accept a missing or null value. For example {"type":"intro"} gives
    // Intro, while {"type":"chorus"} fails with a missing "value" field.
    if (!has_number(out.kind) && out.kind != SectionKind::Case::Other)
        return expect_unit_content(tag->value);
    if (!tag->value)
        return std::unexpected(json::missing_field("value", value.end));
    // Other reads its text, and numbered cases read their number, as in
    // {"type":"verse","value":2}.
    if (out.kind == SectionKind::Case::Other)
        return json::read(*tag->value, out.other);
    return json::read(*tag->value, out.number);
}

Status read(const Value& value, ChordAt& out)
{
    return read_fresh(value, chord_shape, out, [](ChordAt& out, std::size_t field, const Value& v) -> Status {
        return field == 0 ? json::read(v, out.offset) : json::read(v, out.name);
    });
}

Status read(const Value& value, Section& out)
{
    return read_fresh(value, section_shape, out, [](Section& out, std::size_t field, const Value& v) -> Status {
        switch (field) {
        case 0: return read(v, out.id);
        case 1: return read(v, out.kind);
        case 2: return json::read(v, out.label);
        case 3: return json::read(v, out.lines);
        default: return json::read(v, out.chords);
        }
    });
}

Status read(const Value& value, SongBackground& out)
{
    const auto tag = json::read_adjacent(value, background_names, "adjacently tagged enum SongBackground");
    if (!tag)
        return std::unexpected(tag.error());
    // As with section kinds, out is replaced before the content is checked; plain accepts only a
    // missing or null value, and image or video require a path in "value".
    out = SongBackground { static_cast<SongBackground::Case>(tag->index), {} };
    if (out.kind == SongBackground::Case::Plain)
        return expect_unit_content(tag->value);
    if (!tag->value)
        return std::unexpected(json::missing_field("value", value.end));
    return json::read(*tag->value, out.path);
}

Status read(const Value& value, SongStyle& out)
{
    return read_fresh(value, style_shape, out, [](SongStyle& out, std::size_t field, const Value& v) -> Status {
        switch (field) {
        case 0: return json::read(v, out.align);
        case 1: return json::read(v, out.shadow);
        case 2: return json::read(v, out.size_pt);
        default: return json::read(v, out.background);
        }
    });
}

json::RecordShape shape_of(std::type_identity<Song>)
{
    return song_shape;
}

Status read(const Value& value, Song& out)
{
    // Index 7, stage_only, is reached through the default case.
    return read_fresh(value, song_shape, out, [](Song& out, std::size_t field, const Value& v) -> Status {
        switch (field) {
        case 0: return json::read(v, out.schema);
        case 1: return read(v, out.id);
        case 2: return read(v, out.meta);
        case 3: return json::read(v, out.sections);
        case 4: return json::read(v, out.arrangement);
        case 5: return json::read(v, out.lines_per_slide);
        case 6: return read(v, out.style);
        default: return json::read(v, out.stage_only);
        }
    });
}

void write(json::Writer& writer, const SongMeta& meta)
{
    writer.begin_object();
    writer.key("title");
    write(writer, meta.title);
    writer.key("authors");
    write(writer, meta.authors);
    writer.key("copyright");
    write(writer, meta.copyright);
    writer.key("ccli_number");
    write(writer, meta.ccli_number);
    writer.key("key");
    write(writer, meta.key);
    writer.key("tags");
    write(writer, meta.tags);
    writer.end_object();
}

void write(json::Writer& writer, const SectionKind& kind)
{
    writer.begin_object();
    writer.key("type");
    writer.string(kind_names[static_cast<std::size_t>(kind.kind)]);
    // The value key is written only for cases that carry content, mirroring what read(SectionKind)
    // requires.
    if (has_number(kind.kind)) {
        writer.key("value");
        writer.unsigned_number(kind.number);
    } else if (kind.kind == SectionKind::Case::Other) {
        writer.key("value");
        writer.string(kind.other);
    }
    writer.end_object();
}

void write(json::Writer& writer, const ChordAt& chord)
{
    writer.begin_object();
    writer.key("offset");
    writer.unsigned_number(chord.offset);
    writer.key("name");
    writer.string(chord.name);
    writer.end_object();
}

void write(json::Writer& writer, const Section& section)
{
    writer.begin_object();
    writer.key("id");
    write(writer, section.id);
    writer.key("kind");
    write(writer, section.kind);
    writer.key("label");
    writer.string(section.label);
    writer.key("lines");
    write(writer, section.lines);
    // Chords are left out when empty, and read back as the fresh section's default.
    if (!section.chords.empty()) {
        writer.key("chords");
        write(writer, section.chords);
    }
    writer.end_object();
}

void write(json::Writer& writer, const SongBackground& background)
{
    writer.begin_object();
    writer.key("type");
    writer.string(background_names[static_cast<std::size_t>(background.kind)]);
    // Plain gets no value key, which read(SongBackground) accepts as unit content.
    if (background.kind != SongBackground::Case::Plain) {
        writer.key("value");
        writer.string(background.path);
    }
    writer.end_object();
}

void write(json::Writer& writer, const SongStyle& style)
{
    writer.begin_object();
    if (style.align) {
        writer.key("align");
        write(writer, *style.align);
    }
    if (style.shadow) {
        writer.key("shadow");
        writer.boolean(*style.shadow);
    }
    if (style.size_pt) {
        writer.key("size_pt");
        writer.unsigned_number(*style.size_pt);
    }
    if (style.background) {
        writer.key("background");
        write(writer, *style.background);
    }
    writer.end_object();
}

void write(json::Writer& writer, const Song& song)
{
    writer.begin_object();
    writer.key("schema");
    // Always stamps current_schema and not the value read into song.schema.
    writer.unsigned_number(current_schema);
    writer.key("id");
    write(writer, song.id);
    writer.key("meta");
    write(writer, song.meta);
    writer.key("sections");
    write(writer, song.sections);
    writer.key("arrangement");
    write(writer, song.arrangement);
    writer.key("lines_per_slide");
    writer.unsigned_number(song.lines_per_slide);
    // style and stage_only are written only when non-empty, while every other key is always
    // present.
    if (!song.style.empty()) {
        writer.key("style");
        write(writer, song.style);
    }
    if (!song.stage_only.empty()) {
        writer.key("stage_only");
        write(writer, song.stage_only);
    }
    writer.end_object();
}

}
