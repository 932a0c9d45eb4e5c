// What the operator types turned into passages, and passages into titles
// and scripture slides.

#include "kelvra/appcore/bible/bibles.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/utf8.hpp"
#include "kelvra/bible/book.hpp"
#include "kelvra/bible/slides.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace kelvra::appcore::bible {

namespace {

using kelvra::bible::Lang;

std::string with_abbrev(std::string label, const Translation& translation)
{
    if (translation.abbrev.empty())
        return label;
    // For example "John 3:16" with abbreviation "KJV" gives "John 3:16 (KJV)".
    return fmt::format("{} ({})", label, translation.abbrev);
}

std::string_view verse_text(const Translation& translation, kelvra::bible::VerseRef at)
{
    const kelvra::bible::Book* book = translation.find(at.book);
    // A missing book, chapter or verse, or a zero one, gives an empty view rather than failing.
    if (!book || at.chapter == 0 || book->chapters.size() < at.chapter)
        return {};
    const kelvra::bible::Chapter& chapter = book->chapters[at.chapter - 1u];
    if (at.verse == 0 || chapter.size() < at.verse)
        return {};
    // The view points into the translation's text, so it holds only while that translation is
    // unchanged.
    return chapter[at.verse - 1u];
}

RefRange single(kelvra::bible::VerseRef verse)
{
    const kelvra::bible::Position at { verse.chapter, verse.verse };
    // A range whose start and end are the same verse.
    return RefRange { verse.book, at, at };
}

std::string superscript(std::uint16_t number)
{
    // Superscript digits indexed by value, so 12 gives "¹²".
    static constexpr std::string_view digits[] = { "\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                                   "\u2075", "\u2076", "\u2077", "\u2078", "\u2079" };
    std::string out;
    for (const char digit : std::to_string(number))
        out += digits[digit - '0'];
    return out;
}

bool on_character_boundary(std::string_view text, std::size_t offset)
{
    // An offset at a UTF-8 continuation byte, or past the end, is not a boundary; a number there
    // is skipped rather than splitting a character.
    return offset == text.size() || (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80);
}

std::string numbered_text(const kelvra::bible::BibleSlide& slide)
{
    std::string text = slide.text;
    // Inserting from the back leaves earlier offsets unshifted when the numbers run in rising
    // offset order.
    for (auto number = slide.numbers.rbegin(); number != slide.numbers.rend(); ++number)
        if (on_character_boundary(text, number->offset))
            text.insert(number->offset, superscript(number->verse));
    return text;
}

}

std::vector<RefRange> per_verse(const Translation& translation, const std::vector<RefRange>& ranges)
{
    std::vector<RefRange> verses;
    for (const RefRange& range : ranges) {
        const auto listed = kelvra::bible::range_verses(translation, range);
        // A range that cannot be listed verse by verse is kept whole rather than dropped.
        if (!listed) {
            verses.push_back(range);
            continue;
        }
        for (const auto& [verse, text] : *listed)
            verses.push_back(single(verse));
    }
    return verses;
}

model::ScriptureRange to_model(const RefRange& range)
{
    return { std::string(kelvra::bible::osis_code(range.book)), range.start, range.end };
}

std::optional<RefRange> from_model(const model::ScriptureRange& range)
{
    // An unknown book code gives none, and the vector form below then leaves that range out.
    for (const kelvra::bible::BookId book : kelvra::bible::all_books())
        if (kelvra::bible::osis_code(book) == range.book)
            return RefRange { book, range.start, range.end };
    return std::nullopt;
}

std::vector<model::ScriptureRange> to_model(const std::vector<RefRange>& ranges)
{
    std::vector<model::ScriptureRange> out;
    for (const RefRange& range : ranges)
        out.push_back(to_model(range));
    return out;
}

std::vector<RefRange> from_model(const std::vector<model::ScriptureRange>& ranges)
{
    std::vector<RefRange> out;
    for (const model::ScriptureRange& range : ranges)
        if (std::optional<RefRange> converted = from_model(range))
            out.push_back(*converted);
    return out;
}

std::vector<BibleEntry> Bibles::typeahead(std::string_view id, std::string_view query, std::size_t limit)
{
    const Translation* translation = get(id);
    // An unknown translation or a blank query gives no entries.
    if (!translation || base::trim_white_space(query).empty())
        return {};
    // A remote translation gets no index here: only a parsed reference is offered, and
    // parse_reference does not check it against the text.
    if (is_remote(id)) {
        std::optional<BibleEntry> reference = parse_reference(id, query);
        if (!reference)
            return {};
        return { std::move(*reference) };
    }
    const kelvra::bible::SearchIndex& index = index_for(*translation);
    const Lang lang = kelvra::bible::lang_from_tag(translation->language);
    std::vector<BibleEntry> entries;
    for (kelvra::bible::Suggestion& suggestion : index.typeahead(*translation, query, limit)) {
        BibleHit hit;
        // A reference suggestion keeps its own ranges and label; a verse hit becomes a
        // single-verse entry with its text and match highlights.
        if (suggestion.kind == kelvra::bible::Suggestion::Kind::Reference) {
            hit.label = with_abbrev(std::move(suggestion.label), *translation);
            hit.is_reference = true;
            entries.emplace_back(std::move(hit), std::move(suggestion.ranges));
            continue;
        }
        const RefRange verse = single(suggestion.hit.verse);
        hit.label = kelvra::bible::format_reference_with(verse, lang, true);
        hit.text = std::string(verse_text(*translation, suggestion.hit.verse));
        hit.highlights = std::move(suggestion.hit.highlights);
        entries.emplace_back(std::move(hit), std::vector<RefRange> { verse });
    }
    return entries;
}

std::optional<BibleEntry> Bibles::parse_reference(std::string_view id, std::string_view text) const
{
    const Translation* translation = get(id);
    if (!translation || base::trim_white_space(text).empty())
        return std::nullopt;
    auto ranges = kelvra::bible::parse_reference(text);
    if (!ranges)
        return std::nullopt;
    // A local translation must hold each range; one range that does not resolve rejects the whole
    // reference.
    if (!is_remote(id))
        for (const RefRange& range : *ranges)
            if (!kelvra::bible::resolve(range, *translation))
                return std::nullopt;
    BibleHit hit;
    hit.label = with_abbrev(
        kelvra::bible::format_references(*ranges, kelvra::bible::lang_from_tag(translation->language), true),
        *translation);
    hit.is_reference = true;
    return BibleEntry { std::move(hit), std::move(*ranges) };
}

std::string Bibles::title(std::string_view id, const std::vector<RefRange>& ranges) const
{
    const Translation* translation = get(id);
    // With the translation unknown, the label is in Bokmål and carries no abbreviation.
    if (!translation)
        return kelvra::bible::format_references(ranges, Lang::Nb, true);
    return with_abbrev(
        kelvra::bible::format_references(ranges, kelvra::bible::lang_from_tag(translation->language), true),
        *translation);
}

std::expected<std::vector<show::SlideContent>, std::string> Bibles::slides(std::string_view id,
    const std::vector<RefRange>& ranges, const model::Theme& theme, bool verse_numbers)
{
    const Translation* translation = get(id);
    if (!translation)
        return std::unexpected(fmt::format("translation `{}` is not installed", id));
    // An unfetched remote passage gives the catalogue notice in the current language instead of
    // slides.
    if (!has_passage(id, ranges))
        return std::unexpected(
            std::string(i18n::t_in(i18n::current_language(), "bible.youversion.not_fetched")));

    const layout::TextStyle style = layout::text_style(model::style_for(theme, model::TextRole::ScriptureText));
    // The safe area is held to 0 to 25 percent per side: at 5 the text box is 1920 - 192 = 1728
    // wide and 1080 - 108, less the reference band and its gap, high.
    const float margin = std::clamp(theme.safe_area_pct, 0.0f, 25.0f) / 100.0f;
    const model::ReferenceBand band = theme.scripture_reference_band();

    // Only the last request is cached; the key holds the whole theme and the verse-number choice,
    // and put and set_remote reset it.
    SlidesKey key { std::string(id), ranges, theme, verse_numbers };
    if (m_slides_cache && m_slides_cache->first == key)
        return m_slides_cache->second;

    const std::vector<RefRange> verses = per_verse(*translation, ranges);
    const float width = std::max(0.0f, 1920.0f - 2.0f * 1920.0f * margin);
    const float height = std::max(0.0f, 1080.0f - 2.0f * 1080.0f * margin - band.height - band.gap);
    std::expected<std::vector<kelvra::bible::BibleSlide>, kelvra::bible::RefError> fitted;
    {
        // The layouter stays locked only while fitting, since it may be shared through
        // share_layouter.
        const SharedLayouter::Locked layouter = m_layouter.lock();
        fitted = kelvra::bible::verse_slides(*translation, verses, *layouter, style, width, height);
    }
    if (!fitted)
        return std::unexpected(kelvra::bible::to_string(fitted.error()));

    std::vector<show::SlideContent> slides;
    for (const kelvra::bible::BibleSlide& slide : *fitted) {
        show::SlideContent content;
        // Each slide carries its fitted text as one line, with superscript verse numbers when
        // asked.
        content.lines = { verse_numbers ? numbered_text(slide) : slide.text };
        content.label = slide.title;
        content.kind = show::SlideKind::scripture();
        slides.push_back(std::move(content));
    }
    m_slides_cache.emplace(std::move(key), slides);
    return slides;
}

}
