/*
 * These tests check how verse_slides packs the verses of each range onto slides that fit a box,
 * measured by a real font layouter. They also check how Fitter tests that fit and splits text too
 * long for one slide. Verses share a slide while they fit, and a verse that does not fit starts
 * the next slide. A verse too long for any slide is cut at sentence, then clause, then word
 * boundaries. Each slide records where its verse numbers fall and gets a title in the
 * translation's language. An unresolved range fails the whole call.
 */
#include "kelvra/bible/slides.hpp"

#include "kelvra/layout/builtin_fonts.hpp"

#include <gtest/gtest.h>

namespace kelvra::bible {
namespace {

using std::nullopt;

// A function-local static loads the font database once and shares it among every test.
layout::Layouter& test_layouter()
{
    static layout::Layouter layouter = layout::Layouter::from_db(layout::system_fonts(), layout::builtin_fonts());
    return layouter;
}

layout::TextStyle scripture_style(bool uppercase = false)
{
    layout::TextStyle style;
    style.family = "Inter";
    style.size_pt = 72;
    style.min_size_pt = 32; // the slides never shrink below the size
    style.line_height = 1.2f;
    style.uppercase = uppercase;
    return style;
}

// The box height that holds this many lines of the style.
float lines_high(int lines, float width = 1600)
{
    const layout::TextStyle style = scripture_style();
    // Shaping "Ag" gives the height of one line at the style's size and line height, with both
    // ascender and descender present.
    const float one = test_layouter().shape("Ag", style, style.size_pt, style.line_height, width).height;
    // The extra half line keeps rounding from losing the last line while leaving too little room
    // for another. Two lines give 2.5 line heights: two fit, three do not.
    return one * static_cast<float>(lines) + one / 2;
}

Translation translation_with(std::string_view language, std::string_view abbrev,
                             std::vector<std::pair<VerseRef, std::string>> verses)
{
    Translation translation = Translation::create("t", "T", abbrev, language);
    for (auto& [at, text] : verses)
        translation.set_verse(at, std::move(text));
    return translation;
}

// Builds a range within one chapter of John, from verse first to verse last.
RefRange john(std::uint16_t chapter, std::uint16_t first, std::uint16_t last)
{
    return RefRange { BookId::John, Position { chapter, first }, Position { chapter, last } };
}

const std::string short_verses[] = { "Gud er kjærlighet.", "Han er god.", "Amen." };

TEST(VerseSlides, PutsVersesThatFitTogetherOnOneSlide)
{
    struct Case {
        std::string_view language, abbrev, title;
    };
    const Case cases[] = {
        { "nb", "NO30", "Joh 3,16–18 (NO30)" },
        { "en", "WEB", "John 3:16–18 (WEB)" },
        { "nn", "", "Joh 3,16–18" },
    };
    for (const Case& c : cases) {
        // Verse 17 carries a leading space and a trailing newline. The expected text shows each
        // verse trimmed and the verses joined by a single space.
        const Translation translation = translation_with(c.language, c.abbrev,
                                                         { { { BookId::John, 3, 16 }, short_verses[0] },
                                                           { { BookId::John, 3, 17 }, " " + short_verses[1] + "\n" },
                                                           { { BookId::John, 3, 18 }, short_verses[2] } });
        const auto slides = verse_slides(translation, { john(3, 16, 18) }, test_layouter(), scripture_style(), 1600,
                                         lines_high(3));
        ASSERT_TRUE(slides);
        ASSERT_EQ(slides->size(), 1u);
        const BibleSlide& slide = slides->front();
        EXPECT_EQ(slide.text, "Gud er kjærlighet. Han er god. Amen.");
        // Offsets are byte positions in the slide text. "Gud er kjærlighet." is 19 bytes, because
        // "æ" takes two, so verse 17 starts at 20. 20 + 11 + 1 gives 32 for verse 18.
        EXPECT_EQ(slide.numbers,
                  (std::vector<VerseNumber> { { 0, 3, 16 }, { 20, 3, 17 }, { 32, 3, 18 } }));
        EXPECT_EQ(slide.range, john(3, 16, 18));
        // With an empty abbreviation the title drops the parenthesised part.
        EXPECT_EQ(slide.title, c.title);
    }
}

TEST(VerseSlides, StartsANewSlideForAVerseThatDoesNotFit)
{
    const std::string longer = "Og dette er et vers som fyller nesten hele lysbildet alene, med mange ord i seg.";
    const Translation translation = translation_with("nb", "NO30",
                                                     { { { BookId::John, 3, 16 }, "Kort." },
                                                       { { BookId::John, 3, 17 }, "Kort." },
                                                       { { BookId::John, 3, 18 }, longer } });
    const float height = lines_high(2);
    const Fitter fitter(test_layouter(), scripture_style(), 1600, height);
    const VerseRef v16 { BookId::John, 3, 16 }, v17 { BookId::John, 3, 17 }, v18 { BookId::John, 3, 18 };
    // The third field is set as in the loop further down, from whether a slide carries a verse
    // number.
    const Piece all[] = { { "Kort.", v16, true }, { "Kort.", v17, true }, { longer, v18, true } };
    // The long verse fits alone but not after the two short ones. It should therefore open its own
    // slide rather than be split.
    ASSERT_TRUE(fitter.fits(std::span(all + 2, 1)));
    ASSERT_FALSE(fitter.fits(all));

    const auto slides = verse_slides(translation, { john(3, 16, 18) }, test_layouter(), scripture_style(), 1600, height);
    ASSERT_TRUE(slides);
    ASSERT_EQ(slides->size(), 2u);
    EXPECT_EQ((*slides)[0].text, "Kort. Kort.");
    EXPECT_EQ((*slides)[0].range, john(3, 16, 17));
    EXPECT_EQ((*slides)[1].text, longer);
    // The second slide's title covers only the verse it shows.
    EXPECT_EQ((*slides)[1].title, "Joh 3,18 (NO30)");
}

TEST(VerseSlides, DividesALongVerseAtSentenceEnds)
{
    std::string long_verse;
    for (int sentence = 1; sentence <= 8; ++sentence)
        long_verse += (sentence > 1 ? " " : "") + std::string("Dette er setning nummer ") + std::to_string(sentence) + ".";
    const Translation translation = translation_with("nb", "NO30",
                                                     { { { BookId::John, 3, 1 }, long_verse },
                                                       { { BookId::John, 3, 2 }, "Neste." } });
    const float height = lines_high(2);
    const auto slides = verse_slides(translation, { john(3, 1, 2) }, test_layouter(), scripture_style(), 1600, height);
    ASSERT_TRUE(slides);
    // Eight sentences cannot fit in two lines, so the verse spreads over several slides.
    ASSERT_GE(slides->size(), 3u);

    const BibleSlide& first = slides->front();
    EXPECT_EQ(first.numbers, (std::vector<VerseNumber> { { 0, 3, 1 } }));
    EXPECT_TRUE(first.text.ends_with(".")) << first.text;
    for (std::size_t index = 1; index + 1 < slides->size(); ++index)
        EXPECT_TRUE((*slides)[index].numbers.empty()) << index;
    const BibleSlide& last = slides->back();
    EXPECT_TRUE(last.text.ends_with(" Neste.")) << last.text;
    // The tail of verse 1 shares the last slide with verse 2. Verse 2's number sits 6 bytes from
    // the end, the length of "Neste.".
    EXPECT_EQ(last.numbers, (std::vector<VerseNumber> { { last.text.size() - 6, 3, 2 } }));
    EXPECT_EQ(last.range, john(3, 1, 2));

    // Every slide must fit on its own. Joining the slide texts with single spaces must give back
    // the source exactly, so splitting loses and adds nothing.
    std::string rejoined;
    const Fitter fitter(test_layouter(), scripture_style(), 1600, height);
    for (const BibleSlide& slide : *slides) {
        rejoined += (rejoined.empty() ? "" : " ") + slide.text;
        const Piece piece { slide.text, { BookId::John, 3, 1 }, !slide.numbers.empty() };
        EXPECT_TRUE(fitter.fits(std::span(&piece, 1))) << slide.text;
    }
    EXPECT_EQ(rejoined, long_verse + " Neste.");
}

TEST(Fitter, SplitsAtSentencesThenClausesThenWords)
{
    const float height = lines_high(1, 700);
    const Fitter fitter(test_layouter(), scripture_style(), 700, height);
    const VerseRef at { BookId::Acts, 1, 1 };
    struct Case {
        std::string_view text;
        std::vector<std::string> pieces;
    };
    // The cases pin the break rules. A sentence end stays with a closing quote, and a comma inside
    // brackets keeps the closing bracket. Among clause marks the break falls at the colon, the
    // last one that fits. Without marks the line takes as many words as fit. A word wider than the
    // line stands alone, and blank text gives no pieces.
    const Case cases[] = {
        { "Han sa: «Kom.» Så gikk de.", { "Han sa: «Kom.»", "Så gikk de." } },
        { "Ordet (som er,) lyset her", { "Ordet (som er,)", "lyset her" } },
        { "Eple, pære; plomme: druer – kirsebær", { "Eple, pære; plomme:", "druer – kirsebær" } },
        { "en to tre fire fem seks sju åtte", { "en to tre fire fem", "seks sju åtte" } },
        { "Uttrykkeligeuttrykkeligeuttrykkelige ord", { "Uttrykkeligeuttrykkeligeuttrykkelige", "ord" } },
        { " \n ", {} },
    };
    for (const Case& c : cases) {
        const std::vector<std::string> pieces = fitter.split(at, c.text, 0, false);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
    // Text that fits comes back as one piece, exactly as written, with its leading, doubled and
    // trailing spaces.
    EXPECT_EQ(fitter.split(at, "  stays  as written ", 3, true), std::vector<std::string> { "  stays  as written " });
}

TEST(VerseSlides, TestsTheUpperCasedTextButKeepsItAsWritten)
{
    const std::string narrow(14, 'i');
    std::string sharp;
    for (int count = 0; count < 12; ++count)
        sharp += "ß";
    const VerseRef v1 { BookId::John, 1, 1 }, v2 { BookId::John, 1, 2 };
    const Translation translation = translation_with("en", "WEB", { { v1, sharp }, { v2, sharp } });
    const float height = lines_high(1, 1600);
    const Piece both[] = { { sharp, v1, true }, { sharp, v2, true } };
    // Fitter measures the upper-cased text. Two runs of twelve "ß" fit on one line as written but
    // not once upper-cased.
    ASSERT_TRUE(Fitter(test_layouter(), scripture_style(false), 1600, height).fits(both));
    ASSERT_FALSE(Fitter(test_layouter(), scripture_style(true), 1600, height).fits(both));

    const auto slides = verse_slides(translation, { john(1, 1, 2) }, test_layouter(), scripture_style(true), 1600, height);
    ASSERT_TRUE(slides);
    ASSERT_EQ(slides->size(), 2u);
    // The split follows the upper-cased width, but the slide keeps the text as written.
    EXPECT_EQ((*slides)[0].text, sharp);
}

TEST(VerseSlides, KeepsRangesApartAndFailsOnTheFirstUnresolvedRange)
{
    const Translation translation = translation_with("en", "WEB",
                                                     { { { BookId::John, 3, 16 }, "One." },
                                                       { { BookId::John, 3, 17 }, "Two." },
                                                       { { BookId::John, 3, 19 }, "Four." } });
    // Adjacent ranges are never merged, even when their verses would fit together. Each gets its
    // own slide and title.
    const auto slides = verse_slides(translation, { john(3, 16, 16), john(3, 17, 17) }, test_layouter(),
                                     scripture_style(), 1600, lines_high(3));
    ASSERT_TRUE(slides);
    ASSERT_EQ(slides->size(), 2u);
    EXPECT_EQ((*slides)[0].title, "John 3:16 (WEB)");
    EXPECT_EQ((*slides)[1].title, "John 3:17 (WEB)");

    const auto failed = verse_slides(translation, { john(3, 16, 16), john(4, 1, 1) }, test_layouter(),
                                     scripture_style(), 1600, lines_high(3));
    ASSERT_FALSE(failed);
    EXPECT_EQ(to_string(failed.error()), "John has 3 chapters, not 4");
}

TEST(VerseSlides, GivesNoSlideForARangeWithoutText)
{
    const Translation translation = translation_with("en", "WEB",
                                                     { { { BookId::Luke, 17, 35 }, "Two will be grinding." },
                                                       { { BookId::Luke, 17, 37 }, "They asked." } });
    const RefRange gap { BookId::Luke, Position { 17, 36 }, Position { 17, 36 } };
    // Luke 17:36 has no text while its neighbours do. That is a success with no slides, not an
    // error.
    const auto slides = verse_slides(translation, { gap }, test_layouter(), scripture_style(), 1600, lines_high(3));
    ASSERT_TRUE(slides);
    EXPECT_TRUE(slides->empty());
}

}
}
