/*
 * Keeps the library's list of saved passages and builds the Bible screen from that list, the
 * installed translations and the chosen passage. Saved passages hold their ranges in the model
 * form; save and remove change the list in place and report whether they did. screen turns each
 * saved passage back into a row and marks the one equal to the chosen passage. The passage text
 * comes from Bibles::passage_text, which gives none for a remote passage not yet fetched.
 */
#include "kelvra/appcore/bible/bible_view.hpp"

#include "kelvra/appcore/bible/bibles.hpp"
#include "kelvra/appcore/settings/library_settings.hpp"
#include "kelvra/base/utf8.hpp"

#include <algorithm>

namespace kelvra::appcore::bible_view {

namespace {

constexpr json::Field passage_fields[] = { { "translation" }, { "ranges" } };
constexpr json::RecordShape passage_shape { "struct SavedPassage", passage_fields, 2 };

}

json::Status read(const json::Value& value, SavedPassage& out)
{
    // Reset first so nothing that out held before survives the read.
    out = SavedPassage {};
    return json::read_record(value, passage_shape, [&](std::size_t field, const json::Value& v) -> json::Status {
        if (field == 0)
            return json::read(v, out.translation);
        return json::read(v, out.ranges);
    });
}

void write(json::Writer& writer, const SavedPassage& passage)
{
    writer.begin_object();
    writer.key("translation");
    json::write(writer, passage.translation);
    writer.key("ranges");
    json::write(writer, passage.ranges);
    writer.end_object();
}

SavedPassage SavedPassage::create(std::string_view translation, const std::vector<kelvra::bible::RefRange>& ranges)
{
    return SavedPassage { std::string(translation), bible::to_model(ranges) };
}

bool save(std::vector<SavedPassage>& saved, SavedPassage passage)
{
    // A passage with no ranges, or one equal to a passage already saved, is not stored and gives
    // false.
    if (passage.ranges.empty() || std::ranges::find(saved, passage) != saved.end())
        return false;
    saved.push_back(std::move(passage));
    return true;
}

bool remove(std::vector<SavedPassage>& saved, std::size_t index)
{
    if (index >= saved.size())
        return false;
    // The index was checked above, so the erase stays inside the list.
    saved.erase(saved.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

namespace {

SavedRow saved_row(const bible::Bibles& bibles, const SavedPassage& passage, const std::optional<ChosenPassage>& chosen)
{
    // from_model drops any range whose book code it does not know, so the label and the match
    // below use only the rest.
    const std::vector<kelvra::bible::RefRange> ranges = bible::from_model(passage.ranges);
    const kelvra::bible::Translation* translation = bibles.get(passage.translation);
    SavedRow row;
    // A translation that is not installed gets a Bokmål label, and its row shows the stored id in
    // place of a name or abbreviation.
    const kelvra::bible::Lang lang
        = translation ? kelvra::bible::lang_from_tag(translation->language) : kelvra::bible::Lang::Nb;
    row.label = kelvra::bible::format_references(ranges, lang, true);
    if (!translation)
        row.translation = passage.translation;
    else
        row.translation = translation->abbrev.empty() ? translation->name : translation->abbrev;
    row.installed = translation != nullptr;
    // A row is current only when both the translation id and the converted ranges equal those of
    // the chosen passage.
    row.current = chosen && chosen->first == passage.translation && chosen->second == ranges;
    return row;
}

std::array<std::uint8_t, 4> swatch(const model::Theme& look)
{
    // The swatch is the colour background, else the backdrop colour, else opaque black.
    if (look.background.kind == model::ThemeBackground::Case::Color) {
        const model::Color& c = look.background.color;
        return { c.r, c.g, c.b, c.a };
    }
    if (look.backdrop)
        return { look.backdrop->r, look.backdrop->g, look.backdrop->b, look.backdrop->a };
    return { 0, 0, 0, 255 };
}

}

BibleScreen screen(const bible::Bibles& bibles, const LibrarySettings& settings,
                   const std::optional<ChosenPassage>& chosen, LibraryCounts counts, const model::Theme* look)
{
    BibleScreen made;
    for (const SavedPassage& passage : settings.saved_passages)
        made.saved.push_back(saved_row(bibles, passage, chosen));
    if (chosen) {
        made.passage = bibles.passage_text(chosen->first, chosen->second);
        // The choice is put in saved form so it compares with the list exactly as save compares.
        const SavedPassage as_saved = SavedPassage::create(chosen->first, chosen->second);
        made.is_saved = std::ranges::find(settings.saved_passages, as_saved) != settings.saved_passages.end();
    }
    if (look)
        made.look = LookSwatch { look->name, swatch(*look) };
    made.counts = counts;
    made.verse_numbers = settings.verse_numbers;
    made.default_look = !settings.scripture_theme.has_value();
    return made;
}

}

namespace kelvra::appcore::bible {

std::optional<bible_view::PassageText> Bibles::passage_text(std::string_view id, const std::vector<RefRange>& ranges) const
{
    const Translation* translation = get(id);
    // An unknown translation and a remote passage that has not been fetched both give no text.
    if (!translation || !has_passage(id, ranges))
        return std::nullopt;
    bible_view::PassageText text { translation->name, translation->abbrev, {} };
    for (const RefRange& range : ranges) {
        const auto verses = kelvra::bible::range_verses(*translation, range);
        // One range that cannot be listed gives no text at all, not a partial one.
        if (!verses)
            return std::nullopt;
        for (const auto& [verse, body] : *verses) {
            // A blank verse gives no line: verses 1 to 3 with verse 2 empty give two lines.
            const std::string_view trimmed = base::trim_white_space(body);
            if (!trimmed.empty())
                text.lines.push_back({ verse.chapter, verse.verse, std::string(trimmed) });
        }
    }
    return text;
}

}
