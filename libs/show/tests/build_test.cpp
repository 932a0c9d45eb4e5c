/*
 * Checks how songs and presentations become slide lists. build_song walks an arrangement of
 * section ids and splits each section's lines into slides of a clamped size. It records a strip
 * entry, with the label and the index of the first slide, for sections that produce slides, and
 * song_slides returns the same slides alone. presentation_slides turns a canvas slide into one
 * slide with trimmed title text, keeping notes only when they are not blank.
 */
#include "kelvra/show/build.hpp"

#include "test_song.hpp"

#include <gtest/gtest.h>

namespace kelvra::show {
namespace {

using testing::ids_of;
using testing::make_song;
using Lines = std::vector<std::string>;

// Reduces slides to their line counts so a whole split can be compared as one vector.
std::vector<std::size_t> line_counts(const std::vector<SlideContent>& slides)
{
    std::vector<std::size_t> counts;
    for (const SlideContent& slide : slides)
        counts.push_back(slide.lines.size());
    return counts;
}

TEST(BuildSong, SectionsInArrangementOrderWithStrip)
{
    const model::Song song = make_song("Song", { { "Verse 1", { "a", "b", "c" } },
                                                 { "Chorus", { "d", "e" } },
                                                 { "Empty", {} },
                                                 { "", { "f" } } });
    model::SectionId unknown = model::SectionId::generate();
    std::vector<model::SectionId> arrangement = ids_of(song, { 0, 1, 2, 0, 1, 3 });
    // The arrangement becomes Verse 1, unknown, Chorus, Empty, Verse 1, Chorus, unnamed; the
    // unknown id and the lineless section add neither slides nor strip entries.
    arrangement.insert(arrangement.begin() + 1, unknown);

    const SongSlides built = build_song(song, arrangement, 2);
    // With two lines per slide, Verse 1's three lines give 2 then 1, Chorus gives 2 and the
    // unnamed section 1, so strip starts fall at slides 0, 2, 3, 5 and 6.
    EXPECT_EQ(line_counts(built.slides), (std::vector<std::size_t> { 2, 1, 2, 2, 1, 2, 1 }));
    const std::vector<StripEntry> strip = {
        { "Verse 1", 0 }, { "Chorus", 2 }, { "Verse 1", 3 }, { "Chorus", 5 }, { "", 6 },
    };
    EXPECT_EQ(built.strip, strip);

    const SlideContent& first = built.slides[0];
    EXPECT_EQ(first.lines, (Lines { "a", "b" }));
    EXPECT_EQ(first.label, "Verse 1");
    EXPECT_EQ(first.notes, std::nullopt);
    EXPECT_EQ(first.section, song.sections[0].id);
    EXPECT_EQ(first.kind, SlideKind::lyric());
    EXPECT_FALSE(first.stage_only);
    // An empty label is still a present label.
    EXPECT_EQ(built.slides.back().label, std::optional<std::string>(""));
    EXPECT_EQ(song_slides(song, arrangement, 2), built.slides);
}

TEST(BuildSong, LinesPerSlideIsClampedAndLinesKept)
{
    const model::Song song = make_song("Song", { { "V", { "1", " 2 ", "", "4", "5" } } });
    const auto order = ids_of(song, { 0 });
    EXPECT_EQ(line_counts(song_slides(song, order, 2)), (std::vector<std::size_t> { 2, 2, 1 }));
    // A size of 0 is raised to 1, giving five one-line slides; 9 is lowered to 4, giving 4 then 1.
    EXPECT_EQ(line_counts(song_slides(song, order, 0)), (std::vector<std::size_t> { 1, 1, 1, 1, 1 }));
    EXPECT_EQ(line_counts(song_slides(song, order, 9)), (std::vector<std::size_t> { 4, 1 }));
    // Lines pass through untouched, padding and empty lines included.
    EXPECT_EQ(song_slides(song, order, 4)[0].lines, (Lines { "1", " 2 ", "", "4" }));
    EXPECT_TRUE(build_song(song, {}, 2).slides.empty());
    EXPECT_TRUE(build_song(song, {}, 2).strip.empty());
}

TEST(BuildSong, StageOnlySections)
{
    model::Song song = make_song("Song", { { "V", { "a" } }, { "Band", { "b", "c" } } });
    // Both one-line slides of Band, a section listed in stage_only, come out marked.
    song.stage_only.push_back(song.sections[1].id);
    const auto slides = song_slides(song, ids_of(song, { 0, 1 }), 1);
    ASSERT_EQ(slides.size(), 3u);
    EXPECT_FALSE(slides[0].stage_only);
    EXPECT_TRUE(slides[1].stage_only);
    EXPECT_TRUE(slides[2].stage_only);
}

TEST(PresentationSlides, OneSlidePerCanvasSlide)
{
    EXPECT_TRUE(presentation_slides(model::Presentation {}).empty());

    model::Presentation presentation;
    // The title's padding is trimmed to give the slide's single line.
    presentation.slides.push_back(model::CanvasSlide::titled("  Welcome  "));
    presentation.slides.push_back(model::CanvasSlide::blank());
    presentation.slides[0].notes = "  Say hello\n";
    // Notes of only whitespace become no notes, while non-blank notes stay verbatim, padding and
    // newline included.
    presentation.slides[1].notes = " \n\t ";

    const auto slides = presentation_slides(presentation);
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_EQ(slides[0].lines, (Lines { "Welcome" }));
    EXPECT_EQ(slides[0].notes, "  Say hello\n");
    EXPECT_EQ(slides[0].kind, SlideKind::designed(presentation.slides[0]));
    EXPECT_FALSE(slides[0].label);
    EXPECT_FALSE(slides[0].section);
    EXPECT_TRUE(slides[1].lines.empty());
    EXPECT_EQ(slides[1].notes, std::nullopt);
}

}
}
