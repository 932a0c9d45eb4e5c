/*
 * Tests how a song becomes slide sources and how edited slide text is written back, plus the look
 * and the styled variant derived from a theme. slide_sources walks the arrangement's section ids
 * and splits each section into chunks of lines_per_slide lines. set_chunk_lines replaces the lines
 * of one such chunk in place and keeps chords lined up with their lines.
 */
#include "kelvra/appcore/slides/slide_fitting.hpp"
#include "kelvra/appcore/slides/styled_theme.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

using model::ChordAt;
using Chords = std::vector<ChordAt>;

model::Section section(std::uint8_t id, std::string label, std::vector<std::string> lines, std::vector<Chords> chords = {})
{
    model::Section s;
    s.id = model::SectionId { { id } };
    s.label = std::move(label);
    s.lines = std::move(lines);
    s.chords = std::move(chords);
    return s;
}

Chords chord(const char* name)
{
    return { ChordAt { 0, name } };
}

TEST(SlideSources, FollowTheArrangementWithRepeats)
{
    model::Song song;
    song.lines_per_slide = 2;
    song.sections = { section(1, "Verse 1", { "a", "b", "c" }), section(2, "Chorus", { "x" }) };
    const model::SectionId ids[] = { song.sections[1].id, song.sections[0].id, model::SectionId { { 9 } },
        song.sections[1].id };
    // The third id names no section and gives no slide; a repeated id repeats its slides.
    const auto slides = slide_sources(song, ids);
    ASSERT_EQ(slides.size(), 4u);
    EXPECT_EQ(slides[0], (SlideSource { "Chorus", { "x" }, ids[0], 0, true }));
    EXPECT_EQ(slides[1], (SlideSource { "Verse 1", { "a", "b" }, ids[1], 0, true }));
    // Verse 1's second chunk has index 1, and its last field is true only on a section's first
    // chunk.
    EXPECT_EQ(slides[2], (SlideSource { "Verse 1", { "c" }, ids[1], 1, false }));
    EXPECT_EQ(slides[3], slides[0]);
}

TEST(SlideSources, LinesPerSlideCountsZeroAsOneAndCapsAtFour)
{
    model::Song song;
    song.sections = { section(1, "V", { "1", "2", "3", "4", "5" }) };
    const model::SectionId ids[] = { song.sections[0].id };
    song.lines_per_slide = 0;
    // Zero is taken as one line per slide: five lines give five slides.
    EXPECT_EQ(slide_sources(song, ids).size(), 5u);
    song.lines_per_slide = 7;
    // Seven is capped at four: four lines and then one, so two slides.
    EXPECT_EQ(slide_sources(song, ids).size(), 2u);
}

TEST(SetChunkLines, ReplacesTheSlidesRangeOrAppends)
{
    const struct {
        std::size_t slide;
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        { 1, "X\nY", { "1", "2", "3", "X", "Y", "7" } },
        { 5, "X", { "1", "2", "3", "4", "5", "6", "7", "X" } },
        { 2, "  Z  \n\n", { "1", "2", "3", "4", "5", "6", "Z" } },
    };
    for (const auto& c : cases) {
        model::Song song;
        song.lines_per_slide = 3;
        song.sections = { section(1, "V", { "1", "2", "3", "4", "5", "6", "7" }) };
        EXPECT_TRUE(set_chunk_lines(song, song.sections[0].id, c.slide, c.text)) << c.text;
        EXPECT_EQ(song.sections[0].lines, c.lines) << c.text;
        EXPECT_TRUE(song.sections[0].chords.empty()) << "a section without chords gets none";
    }
}

TEST(SetChunkLines, RetypingTheSameLinesChangesNothing)
{
    model::Song song;
    song.lines_per_slide = 2;
    song.sections = { section(1, "V", { "a b", "c" }, { chord("G"), chord("D") }) };
    const auto before = song;
    // The typed text trims to the same lines, so nothing changes and false is returned; an unknown
    // section also returns false.
    EXPECT_FALSE(set_chunk_lines(song, song.sections[0].id, 0, "  a b \n\n c  \n"));
    EXPECT_FALSE(set_chunk_lines(song, model::SectionId { { 7 } }, 0, "new"));
    EXPECT_EQ(song, before);
}

TEST(SetChunkLines, ChordsStayWithTheLinesTheyBelongTo)
{
    // Over A, B, C with chords a, b, c: kept lines keep their chords, and a line typed in place of
    // another takes that line's chord. A removed line takes its chord away, and lines inserted
    // before kept ones get none.
    const struct {
        const char* text;
        std::vector<Chords> chords;
    } cases[] = {
        { "A\nX\nC", { chord("a"), chord("b"), chord("c") } },
        { "A\nC", { chord("a"), chord("c") } },
        { "X\nY\nA\nB\nC", { {}, {}, chord("a"), chord("b"), chord("c") } },
        { "P\nQ\nR\nS", { chord("a"), chord("b"), chord("c"), {} } },
    };
    for (const auto& c : cases) {
        model::Song song;
        song.lines_per_slide = 4;
        song.sections = { section(1, "V", { "A", "B", "C" }, { chord("a"), chord("b"), chord("c") }) };
        EXPECT_TRUE(set_chunk_lines(song, song.sections[0].id, 0, c.text)) << c.text;
        EXPECT_EQ(song.sections[0].chords, c.chords) << c.text;
    }
}

TEST(SetChunkLines, ChordListsAreMadeAsLongAsTheLines)
{
    model::Song song;
    song.lines_per_slide = 1;
    song.sections = { section(1, "V", { "A", "B", "C" }, { chord("a") }) };
    EXPECT_TRUE(set_chunk_lines(song, song.sections[0].id, 2, "Z"));
    // Slide 2 is line C, so the one-entry chord list is padded with empty lists to the three
    // lines.
    EXPECT_EQ(song.sections[0].chords, (std::vector<Chords> { chord("a"), {}, {} }));
}

TEST(SlideLook, VideoBackgroundWithoutBackdropIsOnBlack)
{
    model::Theme theme;
    theme.background = { model::ThemeBackground::Case::Video, {}, "loops/blue.mp4" };
    theme.safe_area_pct = 10;
    model::TextStyleSpec body;
    body.family = "Inter";
    body.bold = true;
    theme.styles[model::TextRole::Body] = body;
    const SlideLook result = look(theme);
    EXPECT_EQ(result.media, "loops/blue.mp4");
    // With no backdrop, the colour behind a video background is black.
    EXPECT_EQ(result.background_color, (model::Color { 0, 0, 0, 255 }));
    // A bold body style with no weight given gives weight 700.
    EXPECT_EQ(result.weight, 700);
    EXPECT_FLOAT_EQ(result.safe_rect[0], 192);
    EXPECT_FLOAT_EQ(result.safe_rect[3], 864);
    theme.backdrop = model::Color { 10, 20, 30, 255 };
    // A backdrop replaces the black behind the video; a colour background uses its own colour and
    // has no media.
    EXPECT_EQ(look(theme).background_color, (model::Color { 10, 20, 30, 255 }));
    theme.background = { model::ThemeBackground::Case::Color, { 5, 6, 7, 255 }, {} };
    EXPECT_EQ(look(theme).background_color, (model::Color { 5, 6, 7, 255 }));
    EXPECT_EQ(look(theme).media, std::nullopt);
}

TEST(StyledTheme, DerivedIdsAreFixedAndDifferPerOverride)
{
    const model::ItemId theme { { 0x11, 0x22, 0x33 } };
    model::SongStyle size48;
    size48.size_pt = 48;
    model::SongStyle size49;
    size49.size_pt = 49;
    EXPECT_EQ(derived_id(theme, size48), derived_id(theme, size48));
    EXPECT_NE(derived_id(theme, size48), derived_id(theme, size49));
    EXPECT_EQ(model::uuid_text(derived_id(theme, size48).bytes), "5be5aad9-74e2-83a1-a061-cf8c107a8434");
}

TEST(StyledTheme, PlainBackgroundIsBlackWithoutBackdrop)
{
    model::Theme theme;
    theme.id = model::ItemId { { 5 } };
    theme.backdrop = model::Color { 1, 1, 1, 255 };
    theme.background = { model::ThemeBackground::Case::Image, {}, "a.jpg" };
    model::SongStyle plain;
    plain.background = model::SongBackground {};
    const auto styled = styled_theme(theme, plain);
    // A song style with a plain background gives solid black and drops the theme's backdrop and
    // image.
    EXPECT_EQ(styled.background, (model::ThemeBackground { model::ThemeBackground::Case::Color, { 0, 0, 0, 255 }, {} }));
    EXPECT_EQ(styled.backdrop, std::nullopt);
    EXPECT_NE(styled.id, theme.id);
    // A style that overrides nothing keeps the theme's own id, while any override gives a derived
    // one.
    EXPECT_EQ(styled_theme(theme, model::SongStyle {}).id, theme.id);
}

}
}
