/*
 * Turns lists of verse ranges into slides whose text fits a box of a given size at one type size.
 * verse_slides fetches each range's verses, and a RangePacker adds them one by one to a pending
 * list. Each time, it asks a Fitter whether the pending text still lays out without overflow. When
 * a verse does not fit, the pending verses become a slide through build, and the verse is tried
 * again alone. A verse too long even alone is cut by Fitter::split into sentences, then clauses,
 * then words.
 */
#include "kelvra/bible/slides.hpp"

#include "text/unicode_text.hpp"

#include <utility>

namespace kelvra::bible {

namespace {

bool is_closing(char32_t c)
{
    return c == U'"' || c == U'\'' || c == U')' || c == U']' || c == U'»' || c == U'’' || c == U'”';
}

// Level 0 looks for sentence ends; any other level looks for clause marks, including the en and em
// dash. Level 2 never reaches here, because units handles it before calling ends_group.
bool is_terminator(char32_t c, int level)
{
    if (level == 0)
        return c == U'.' || c == U'!' || c == U'?';
    return c == U',' || c == U';' || c == U':' || c == U'\u2013' || c == U'\u2014';
}

std::vector<char32_t> characters(std::string_view text)
{
    std::vector<char32_t> out;
    while (!text.empty()) {
        const Decoded first = decode_first(text);
        out.push_back(first.c);
        text.remove_prefix(first.length);
    }
    return out;
}

// Whether the word ends a sentence (level 0) or a clause (level 1), closing
// quotes and brackets after the mark not counting.
bool ends_group(std::string_view word, int level)
{
    // Example: for the word `end."` the trailing quote is skipped, the period is found, and level
    // 0 returns true. A word made only of closing marks runs past the start and returns false.
    const std::vector<char32_t> chars = characters(word);
    auto last = chars.rbegin();
    while (last != chars.rend() && is_closing(*last))
        ++last;
    return last != chars.rend() && is_terminator(*last, level);
}


// Cuts text into sentences (level 0), clauses (level 1) or single words (level 2). Words are
// rejoined with single spaces, so runs of white space shrink to one. A last group with no closing
// mark is still returned. Example: at level 1, "In the beginning, God created." gives "In the
// beginning," and "God created.".
std::vector<std::string> units(std::string_view text, int level)
{
    std::vector<std::string> out;
    std::string group;
    for (const std::string_view word : white_space_words(text)) {
        if (level == 2) {
            out.emplace_back(word);
            continue;
        }
        if (!group.empty())
            group.push_back(' ');
        group += word;
        if (ends_group(word, level))
            out.push_back(std::exchange(group, {}));
    }
    if (!group.empty())
        out.push_back(std::move(group));
    return out;
}

std::string joined(const std::string& current, const std::string& unit)
{
    return current.empty() ? unit : current + " " + unit;
}

}

Fitter::Fitter(layout::Layouter& layouter, const layout::TextStyle& style, float width, float height)
    : layouter_(layouter), style_(style), width_(width), height_(height)
{
    // With the minimum equal to the size, the style leaves the layouter only one size. A fit check
    // therefore measures the text at that size.
    style_.min_size_pt = style_.size_pt;
}

// Builds the text as build would, but also writes each numbered piece's verse number with a space
// in front of its text. This means room is kept for the number label, even though build stores
// numbers apart from the text.
bool Fitter::fits(std::span<const Piece> pieces) const
{
    std::string text;
    for (const Piece& piece : pieces) {
        if (!text.empty())
            text.push_back(' ');
        if (piece.numbered)
            text += std::to_string(piece.verse.verse) + " ";
        text += piece.text;
    }
    if (style_.uppercase)
        text = to_upper(text);
    return !layouter_.fit_prose_cased(text, style_, width_, height_).overflow;
}

// Packs the units of one level greedily into parts that each fit alone. Past level 2 the text is
// returned whole, even if it overflows. Example: for sentences S1, S2 and S3, where "S1 S2" fits
// but "S1 S2 S3" does not, the result is "S1 S2" and "S3".
std::vector<std::string> Fitter::split(VerseRef verse, std::string_view text, int level, bool numbered) const
{
    if (level >= 3)
        return { std::string(text) };
    std::vector<std::string> result;
    std::string current;
    // Only the first part of a verse carries its number, so only a candidate that would be that
    // first part is measured with it.
    const auto fits_alone = [&](const std::string& candidate) {
        const Piece piece { candidate, verse, numbered && result.empty() };
        return fits(std::span(&piece, 1));
    };
    for (const std::string& unit : units(text, level)) {
        if (const std::string longer = joined(current, unit); fits_alone(longer)) {
            current = longer;
            continue;
        }
        if (!current.empty())
            result.push_back(std::exchange(current, {}));
        if (fits_alone(unit)) {
            current = unit;
            continue;
        }
        // A unit too long alone is cut one level finer. All its parts but the last are finished.
        // The last becomes current so the units after it can still join it.
        std::vector<std::string> parts = split(verse, unit, level + 1, numbered && result.empty());
        current = std::move(parts.back());
        parts.pop_back();
        for (std::string& part : parts)
            result.push_back(std::move(part));
    }
    if (!current.empty())
        result.push_back(std::move(current));
    return result;
}

// Joins the pieces with spaces. Each numbered piece's verse number is recorded at the byte offset
// where its text starts. The range runs from the first piece's verse to the last, in the first
// piece's book. The title is the formatted range, followed by the abbreviation in brackets when
// there is one.
BibleSlide build(const Translation& translation, std::span<const Piece> pieces)
{
    BibleSlide slide;
    for (const Piece& piece : pieces) {
        if (!slide.text.empty())
            slide.text.push_back(' ');
        if (piece.numbered)
            slide.numbers.push_back(VerseNumber { slide.text.size(), piece.verse.chapter, piece.verse.verse });
        slide.text += piece.text;
    }
    const VerseRef first = pieces.front().verse;
    const VerseRef last = pieces.back().verse;
    slide.range
        = RefRange { first.book, Position { first.chapter, first.verse }, Position { last.chapter, last.verse } };
    const std::string label = format_reference_with(slide.range, lang_from_tag(translation.language), true);
    slide.title = translation.abbrev.empty() ? label : label + " (" + translation.abbrev + ")";
    return slide;
}

namespace {

// Packs the verses of one range; a verse too long for a slide of its own is
// split, its first part numbered and its last part left open for the next
// verses to join.
class RangePacker {
public:
    RangePacker(const Translation& translation, const Fitter& fitter, std::vector<BibleSlide>& slides)
        : translation_(translation), fitter_(fitter), slides_(slides)
    {
    }

    // Keeps the verse pending while the pending verses still fit together. Otherwise it closes the
    // pending verses into a slide before placing this verse.
    void add(VerseRef verse, std::string_view text)
    {
        Piece piece { std::string(trim(text)), verse, true };
        pending_.push_back(piece);
        if (fitter_.fits(pending_))
            return;
        pending_.pop_back();
        // Alone, the verse was just tried: only after others is it worth a new try.
        const bool after_others = !pending_.empty();
        flush();
        if (after_others && fitter_.fits(std::span(&piece, 1))) {
            pending_.push_back(std::move(piece));
            return;
        }
        // The parts before the last become slides of their own. The last stays pending so the
        // following verses can share its slide. Only part 0 is numbered.
        std::vector<std::string> parts = fitter_.split(verse, piece.text, 0, true);
        for (std::size_t index = 0; index < parts.size(); ++index) {
            Piece part { std::move(parts[index]), verse, index == 0 };
            if (index + 1 == parts.size())
                pending_.push_back(std::move(part));
            else
                slides_.push_back(build(translation_, std::span(&part, 1)));
        }
    }

    // A slide of the pending pieces, when there are any.
    void flush()
    {
        if (pending_.empty())
            return;
        slides_.push_back(build(translation_, pending_));
        pending_.clear();
    }

private:
    const Translation& translation_;
    const Fitter& fitter_;
    // The caller's vector; slides are appended in reading order.
    std::vector<BibleSlide>& slides_;
    // Pieces not yet on a slide, in verse order.
    std::vector<Piece> pending_;
};

}

std::expected<std::vector<BibleSlide>, RefError> verse_slides(const Translation& translation,
                                                              const std::vector<RefRange>& ranges,
                                                              layout::Layouter& layouter,
                                                              const layout::TextStyle& style, float width,
                                                              float height)
{
    const Fitter fitter(layouter, style, width, height);
    std::vector<BibleSlide> slides;
    for (const RefRange& range : ranges) {
        // The first range that fails ends the call with its error, and the slides already built
        // are dropped.
        const auto verses = range_verses(translation, range);
        if (!verses)
            return std::unexpected(verses.error());
        // A new packer for each range, flushed at the end, so no slide holds verses of two ranges.
        RangePacker packer(translation, fitter, slides);
        for (const auto& [verse, text] : *verses)
            packer.add(verse, text);
        packer.flush();
    }
    return slides;
}

}
