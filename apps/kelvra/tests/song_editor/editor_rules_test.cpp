/*
 * Checks the pure rules behind the song editor and the arrangement row by feeding each function
 * small inline inputs and comparing the results. The rules covered are text parsing, headings,
 * size steps, style overrides, background naming and paths, canvas sizing and drop order. No state
 * is shared between tests except the global i18n language, which BackgroundNamesAndKinds sets
 * because one of its results is translated text.
 */
#include "views/arrangement/dragged_section.hpp"
#include "views/song_editor/editor_rules.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace kelvra::views {
namespace {

using namespace song_editor;

TEST(EditorRules, AuthorsSplitAtCommasAndBars)
{
    const model::SongMeta base { "Old", {}, std::string("c"), std::string("1"), std::string("G"), { "tag" } };
    const model::SongMeta meta = meta_from_texts({ "  ", "Ann Lee , Bo Berg| Cy Dahl,, ", "", " 77 " }, base);
    EXPECT_EQ(meta.authors, (std::vector<std::string> { "Ann Lee", "Bo Berg", "Cy Dahl" }));
    EXPECT_EQ(meta.title, "Old") << "an empty title keeps the song's";
    EXPECT_EQ(meta.copyright, std::nullopt);
    EXPECT_EQ(meta.ccli_number, "77");
    EXPECT_EQ(meta.key, "G");
    EXPECT_EQ(meta.tags, base.tags);
    // meta_texts joins the authors back with ", ", so a round trip normalises the mixed
    // separators.
    EXPECT_EQ(meta_texts(meta).authors, "Ann Lee, Bo Berg, Cy Dahl");
    // Leading and trailing white space outside ASCII is stripped along with the newline, while the
    // single inner space stays.
    EXPECT_EQ(trimmed("\xC2\xA0 x y\xE3\x80\x80\n"), "x y") << "Unicode white space";
}

TEST(EditorRules, NewSectionHeadings)
{
    const NewSection empty = with_new_section("", "Verse 1");
    EXPECT_EQ(empty.text, "[Verse 1]\n");
    EXPECT_EQ(empty.caret_line, 1u);
    const NewSection after = with_new_section("[Chorus]\nla\n\n\n  \n", "Verse 3");
    EXPECT_EQ(after.text, "[Chorus]\nla\n\n[Verse 3]\n");
    EXPECT_EQ(after.caret_line, 4u);
}

TEST(EditorRules, FirstLyricLineAndSections)
{
    // Heading lines are skipped; text with no lyric line yields nullopt.
    EXPECT_EQ(first_lyric_line("[Verse 1]\nAmazing grace\nhow sweet"), "Amazing grace");
    EXPECT_EQ(first_lyric_line(""), std::nullopt);
    // Each heading is paired with its count of non-blank lyric lines, in text order; the blank
    // line before [Chorus] is not counted.
    const auto counts = section_counts("[Verse 1]\nfirst line\nsecond line\n\n[Chorus]\nsing it\n");
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0], (std::pair<std::string, std::size_t> { "Verse 1", 2 }));
    EXPECT_EQ(counts[1].second, 1u);
}

TEST(EditorRules, SizeSteps)
{
    // size is the shown size, base the lyric base size, and sent the size_pt expected in the
    // result, where nullopt means no override.
    struct Case {
        float size;
        float base;
        int step;
        std::optional<std::uint16_t> sent;
    };
    // With base 30: 26 - 4 = 22 is raised to 24, and 24 - 4 = 20 also stays 24; 26 + 4 = 30 equals
    // the base, so no size is stored; 158 + 4 = 162 is capped at 160; 40.5 + 4 = 44.5 becomes 45.
    for (const Case& c : std::vector<Case> {
             { 26, 30, -4, 24 }, { 26, 30, 4, std::nullopt }, { 24, 30, -4, 24 }, { 158, 30, 4, 160 },
             { 40.5f, 30, 4, 45 } }) {
        model::SongStyle style;
        style.align = model::Align::Left;
        // The alignment set beforehand must survive the step, so size_step touches only size_pt.
        const model::SongStyle next = size_step(style, c.size, c.base, c.step);
        EXPECT_EQ(next.size_pt, c.sent) << c.size << " " << c.step;
        EXPECT_EQ(next.align, model::Align::Left);
    }
    // The shown points round halves to the even integer: 40.5 gives 40, while 41.5 and 31.5 give
    // 42 and 32. This differs from size_step, where 44.5 became 45.
    EXPECT_EQ(points(40.5f), "40");
    EXPECT_EQ(points(41.5f), "42");
    EXPECT_EQ(points(31.5f), "32");
}

TEST(EditorRules, FollowingTheLookKeepsTheBackground)
{
    model::SongStyle style;
    // A default style follows the look; setting shadow alone is enough to count as an override.
    EXPECT_FALSE(overrides_look(style));
    style.shadow = true;
    style.background = model::SongBackground { model::SongBackground::Case::Image, "songs/x/a.png" };
    EXPECT_TRUE(overrides_look(style));
    // following_look drops the look overrides such as shadow but keeps the song's own background.
    const model::SongStyle next = following_look(style);
    EXPECT_FALSE(next.shadow);
    EXPECT_EQ(next.background, style.background);
}

TEST(EditorRules, BackgroundNamesAndKinds)
{
    // Set first because background_name returns translated text for a plain background.
    appcore::i18n::set_current_language(appcore::i18n::Lang::En);
    // The "Still" theme has an empty path, so only "Fjord" can be matched by a video path.
    const std::vector<ThemeBackground> themes { { "Still", "" }, { "Fjord", "kelvra/kelvra-fjord.mp4" } };
    EXPECT_EQ(background_name({ model::SongBackground::Case::Plain, "" }, themes), "None");
    // Images show only their file name, not the library path.
    EXPECT_EQ(background_name({ model::SongBackground::Case::Image, "songs/a/b/sky.png" }, themes), "sky.png");
    // A video whose path equals a theme's path shows that theme's name; any other video falls back
    // to its file name.
    EXPECT_EQ(background_name({ model::SongBackground::Case::Video, "kelvra/kelvra-fjord.mp4" }, themes), "Fjord");
    EXPECT_EQ(background_name({ model::SongBackground::Case::Video, "plain.mp4" }, themes), "plain.mp4");
    // Extension matching ignores case: .mov and .m4v count as video, .webm and .gif do not, and
    // neither does a name without an extension.
    EXPECT_TRUE(is_video_file("clip.MOV"));
    EXPECT_TRUE(is_video_file("a.m4v"));
    EXPECT_FALSE(is_video_file("a.webm"));
    EXPECT_FALSE(is_video_file("a.gif"));
    EXPECT_FALSE(is_video_file("noext"));
}

TEST(EditorRules, LookPictureStaysInsideTheMediaFolder)
{
    // The library is wiped and rebuilt so that files from an earlier run cannot change the
    // outcome.
    const std::filesystem::path library = std::filesystem::path(::testing::TempDir()) / "editor-look-library";
    std::filesystem::remove_all(library);
    std::filesystem::create_directories(library / "media");
    std::ofstream(library / "media" / "sky.JPG") << "x";
    std::ofstream(library / "secret.png") << "x";
    // A link inside media that points at a file outside it, so that link resolution is part of the
    // folder check.
    std::filesystem::create_symlink(library / "secret.png", library / "media" / "out.png");
    // A plain name resolves to the file under media, keeping the name's case.
    EXPECT_EQ(look_picture(std::string("sky.JPG"), library), library / "media" / "sky.JPG");
    // clip.mov has no file in media and carries a video name; either way no picture comes back.
    EXPECT_EQ(look_picture(std::string("clip.mov"), library), std::nullopt);
    // Neither a ".." step nor an absolute path may reach a file outside media, even when that file
    // exists.
    EXPECT_EQ(look_picture(std::string("../secret.png"), library), std::nullopt);
    EXPECT_EQ(look_picture((library / "secret.png").string(), library), std::nullopt);
    // This name sits inside media but resolves outside it, so it is refused as well.
    EXPECT_EQ(look_picture(std::string("out.png"), library), std::nullopt) << "a link out";
    EXPECT_EQ(look_picture(std::nullopt, library), std::nullopt);
}

TEST(EditorRules, CanvasSizes)
{
    // The scale is width over 1920: 320 / 1920 = 1/6 at width 900, and 768 / 1920 = 0.4 at width
    // 1700.
    const CanvasSize narrow = canvas_size(900);
    EXPECT_FLOAT_EQ(narrow.centre, 330);
    EXPECT_FLOAT_EQ(narrow.width, 320);
    EXPECT_FLOAT_EQ(narrow.scale, 1.0f / 6.0f);
    EXPECT_FALSE(narrow.labels);
    const CanvasSize wide = canvas_size(1700);
    EXPECT_FLOAT_EQ(wide.width, 768);
    EXPECT_FLOAT_EQ(wide.scale, 0.4f);
    EXPECT_TRUE(wide.labels);
    // Labels switch on at exactly 1190; 1189 still has none.
    EXPECT_FALSE(canvas_size(570 + 619).labels);
    EXPECT_TRUE(canvas_size(570 + 620).labels);
}

TEST(EditorRules, StageOnlyLook)
{
    appcore::SlideLook look;
    look.background_color = { 1, 2, 3, 4 };
    // With the flag set, the background turns opaque dark grey and the picture is dropped; with it
    // clear, the look and the picture pass through untouched.
    const auto [grey, picture] = stage_only_look(look, std::filesystem::path("a.png"), true);
    EXPECT_EQ(grey.background_color, (model::Color { 0x1A, 0x1A, 0x1A, 255 }));
    EXPECT_EQ(picture, std::nullopt);
    const auto [same, kept] = stage_only_look(look, std::filesystem::path("a.png"), false);
    EXPECT_EQ(same, look);
    EXPECT_EQ(kept, std::filesystem::path("a.png"));
}

TEST(EditorRules, PaletteChipsTakeIdsInOrder)
{
    const model::SectionId first = model::SectionId::generate();
    const model::SectionId second = model::SectionId::generate();
    // Two chips share the label "Chorus" and differ only by id.
    const std::vector<appcore::SectionChip> chips { { "Chorus", first }, { "Chorus", second } };
    // Entries take chips with their label in order, each chip used once; "Bridge" has no chip, and
    // an empty chip list matches nothing, so both yield nullopt.
    const auto ids = palette_ids({ { "Chorus", 1 }, { "Chorus", 1 }, { "Bridge", 2 } }, chips);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], first);
    EXPECT_EQ(ids[1], second);
    EXPECT_EQ(ids[2], std::nullopt);
    EXPECT_EQ(palette_ids({ { "Chorus", 1 } }, {})[0], std::nullopt);
}

TEST(ArrangementRules, ApplyDrop)
{
    using namespace arrangement;
    const model::SectionId a = model::SectionId::generate(), b = model::SectionId::generate(),
                           c = model::SectionId::generate(), d = model::SectionId::generate();
    const std::vector<model::SectionId> abc { a, b, c };
    // The label "x" plays no part; only the Moved index or the Added id matters.
    const auto moved = [](std::size_t from) { return DraggedSection { "x", Moved { from } }; };
    const auto added = [](model::SectionId id) { return DraggedSection { "x", Added { id } }; };
    struct Case {
        const char* name;
        std::vector<model::SectionId> order;
        DraggedSection dragged;
        std::size_t to;
        std::vector<model::SectionId> expected;
    };
    // `to` names the item dropped onto. A moved item is taken out first and placed before that
    // item, so A (0) onto C (2) gives b, a, c, while A onto B leaves the order as it was. A `to`
    // equal to the row's length appends.
    for (const Case& cs : std::vector<Case> {
             { "A onto C", abc, moved(0), 2, { b, a, c } },
             { "C onto A", abc, moved(2), 0, { c, a, b } },
             { "A onto B", abc, moved(0), 1, { a, b, c } },
             { "A onto the free space", abc, moved(0), 3, { b, c, a } },
             { "D onto position 1", abc, added(d), 1, { a, d, b, c } },
             { "D onto the free space", abc, added(d), 3, { a, b, c, d } },
             { "D onto an empty row", {}, added(d), 0, { d } },
             { "a move from a place gone", abc, moved(5), 0, abc },
             { "a move into an empty row", {}, moved(0), 0, {} },
         }) {
        // An out-of-range source index, or a move in an empty row, returns the order unchanged.
        EXPECT_EQ(apply_drop(cs.order, cs.dragged, cs.to), cs.expected) << cs.name;
    }
    // removed drops only the entry at the given index, the last c, not every equal id.
    EXPECT_EQ(removed({ a, c, a, c }, 3), (std::vector<model::SectionId> { a, c, a }));
}

}
}
