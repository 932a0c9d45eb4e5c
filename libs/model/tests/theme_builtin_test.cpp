/*
 * Checks the ten themes that bundled_themes returns against a table of their expected names, ids,
 * backgrounds and derived scripture sizes, then probes the style details that set single themes
 * apart. Further tests check that each call builds a fresh list equal to the last, and that every
 * theme writes to compact JSON with no whitespace outside strings and reads back equal in both
 * layouts. The last test checks that read_bundled_theme ends the process with a message saying
 * whether the text failed to parse or failed validation.
 */
#include "kelvra/model/builtin_themes.hpp"

#include <gtest/gtest.h>

namespace kelvra::model {
namespace {

// One row per bundled theme, in the order the list must have. shadow is the flag that every style
// of the theme must share, and band is what scripture_reference_band must return.
struct Expected {
    const char* name;
    const char* id;
    ThemeBackground background;
    std::optional<Color> backdrop;
    LyricPosition lyric_position;
    bool shadow;
    float scripture_max_pt;
    ReferenceBand band;
};

// Builds an opaque colour background and leaves the path empty.
ThemeBackground color(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return ThemeBackground { ThemeBackground::Case::Color, Color { r, g, b, 255 }, {} };
}

// Builds a video background and leaves the colour defaulted, since only the path belongs to this
// case.
ThemeBackground video(const char* path)
{
    return ThemeBackground { ThemeBackground::Case::Video, {}, path };
}

// The band pairs follow the reference style's size times its line height, and 0.6 times its size.
// For example, 42 * 1.2 = 50.4 and 42 * 0.6 = 25.2, while { 48, 24 } fits a size of 40 at a line
// height of 1.2.
const Expected expected_themes[] = {
    { "Kveld", "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", color(10, 12, 22), std::nullopt, LyricPosition::Center, true,
      84, { 48, 24 } },
    { "Lys", "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1002", color(248, 247, 243), std::nullopt, LyricPosition::Center, false,
      84, { 48, 24 } },
    { "Skrift", "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1003", color(24, 18, 14), std::nullopt, LyricPosition::Center, true,
      80, { 42 * 1.2f, 42 * 0.6f } },
    { "Tavle", "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1004", color(0, 0, 0), std::nullopt, LyricPosition::Center, false,
      92, { 44 * 1.2f, 44 * 0.6f } },
    { "Stillhet", "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1005", video("kelvra/kelvra-stillhet.mp4"),
      Color { 233, 227, 224, 255 }, LyricPosition::Bottom, false, 88, { 72, 36 } },
    { "Arena", "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1006", video("kelvra/kelvra-arena.mp4"), Color { 7, 8, 12, 255 },
      LyricPosition::Bottom, true, 96, { 48, 24 } },
    { "Kontrast", "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1007", video("kelvra/kelvra-kontrast.mp4"),
      Color { 0, 0, 0, 255 }, LyricPosition::Center, false, 92, { 48, 24 } },
    { "Fjord", "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1008", video("kelvra/kelvra-fjord.mp4"), Color { 23, 58, 67, 255 },
      LyricPosition::Center, true, 84, { 48, 24 } },
    { "Bjørk", "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1009", video("kelvra/kelvra-bjork.mp4"),
      Color { 243, 241, 236, 255 }, LyricPosition::Center, false, 84, { 48, 24 } },
    { "Advent", "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d100a", video("kelvra/kelvra-advent.mp4"),
      Color { 36, 19, 41, 255 }, LyricPosition::Center, true, 84, { 48, 24 } },
};

// Walks the list by index, so a missing, extra or reordered theme fails.
TEST(BuiltinThemes, TenThemesInTheirOrderWithTheirOwnLook)
{
    const std::vector<Theme> themes = bundled_themes();
    // ASSERT rather than EXPECT, because with a length mismatch the loop would index past the end
    // of the table.
    ASSERT_EQ(themes.size(), std::size(expected_themes));
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const Theme& theme = themes[i];
        const Expected& expected = expected_themes[i];
        // Labels every failure below with the theme's name.
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(theme.name, expected.name);
        // to_string gives the id's text form, so it can be compared with the table's string.
        EXPECT_EQ(to_string(theme.id), expected.id);
        // Schema, safe area, transition and the count of seven styles are the same for every
        // bundled theme; only the table's columns vary.
        EXPECT_EQ(theme.schema, 1u);
        EXPECT_EQ(theme.background, expected.background);
        EXPECT_EQ(theme.backdrop, expected.backdrop);
        EXPECT_EQ(theme.lyric_position, expected.lyric_position);
        EXPECT_EQ(theme.safe_area_pct, 5.0f);
        EXPECT_EQ(theme.transition, (Transition { Transition::Case::Crossfade, 500 }));
        EXPECT_EQ(theme.styles.size(), 7u);
        // Every style of the theme, whatever its role, must carry the row's shadow flag.
        for (const auto& [role, style] : theme.styles)
            EXPECT_EQ(style.shadow, expected.shadow);
        EXPECT_EQ(theme.scripture_max_pt(), expected.scripture_max_pt);
        EXPECT_EQ(theme.scripture_reference_band(), expected.band);
    }
}

TEST(BuiltinThemes, StyleDetailsThatSetThemesApart)
{
    const std::vector<Theme> themes = bundled_themes();
    // Counts italic styles over all themes and all roles. Exactly one is expected, and the lines
    // below pin it to Stillhet's scripture reference.
    std::size_t italic = 0;
    for (const Theme& theme : themes) {
        for (const auto& [role, style] : theme.styles)
            italic += style.italic ? 1 : 0;
    }
    EXPECT_EQ(italic, 1u);

    // Index 4 is Stillhet, by the order checked in the test above.
    const Theme& stillhet = themes[4];
    const TextStyleSpec& reference = stillhet.styles.at(TextRole::ScriptureRef);
    EXPECT_TRUE(reference.italic);
    EXPECT_EQ(reference.family, "Cormorant Garamond");
    EXPECT_EQ(reference.weight, 500);
    for (const auto& [role, style] : stillhet.styles)
        EXPECT_EQ(style.align, role == TextRole::Message ? Align::Center : Align::Left);
    EXPECT_EQ(stillhet.styles.at(TextRole::Lyric).tracking, -0.01f);
    EXPECT_EQ(stillhet.styles.at(TextRole::Copyright).color, (Color { 26, 26, 26, 150 }));

    const TextStyleSpec& kontrast_title = themes[6].styles.at(TextRole::Title);
    EXPECT_EQ(kontrast_title.family, "Archivo SemiCondensed");
    EXPECT_EQ(kontrast_title.size_pt, 230.0f);
    EXPECT_EQ(kontrast_title.min_size_pt, 96.0f);
    EXPECT_EQ(kontrast_title.line_height, 0.9f);
    EXPECT_EQ(kontrast_title.weight, 900);
    EXPECT_TRUE(kontrast_title.uppercase);
    EXPECT_EQ(kontrast_title.tracking, -0.02f);

    // weight is optional, so EXPECT_FALSE holds only when Kveld's lyric style sets no weight.
    EXPECT_FALSE(themes[0].styles.at(TextRole::Lyric).weight);
    EXPECT_EQ(themes[5].styles.at(TextRole::ScriptureRef).tracking, 0.06f);
    EXPECT_EQ(themes[9].styles.at(TextRole::Body).family, "Inter");
    EXPECT_EQ(themes[9].styles.at(TextRole::Lyric).family, "Fraunces");
}

TEST(BuiltinThemes, EveryCallGivesANewEqualList)
{
    // first is changed below while second must stay as it was, showing that the two lists share no
    // state.
    std::vector<Theme> first = bundled_themes();
    const std::vector<Theme> second = bundled_themes();
    EXPECT_EQ(first, second);
    first[0].name = "Changed";
    first[0].styles.clear();
    EXPECT_EQ(second[0].name, "Kveld");
    EXPECT_EQ(second[0].styles.size(), 7u);
    // A third call made after the change still equals the untouched list, so editing a returned
    // list does not alter later results.
    EXPECT_EQ(bundled_themes(), second);
}

TEST(BuiltinThemes, WriteCompactlyAndReadBackEqualInBothLayouts)
{
    for (const Theme& theme : bundled_themes()) {
        SCOPED_TRACE(theme.name);
        // Dereferences the write result, because writing a bundled theme is expected to succeed.
        const std::string compact = *json::write_text(theme, json::Layout::Compact);
        // Scans the compact text while tracking whether the current character lies inside a string
        // literal, so spaces inside names and font families are not counted as layout.
        bool in_string = false;
        bool escaped = false;
        for (const char c : compact) {
            if (in_string) {
                escaped = !escaped && c == '\\';
                in_string = escaped || c != '"';
                continue;
            }
            // Outside a string a quote opens one. Any whitespace character outside a string fails
            // the test and prints the whole text.
            in_string = c == '"';
            EXPECT_TRUE(c != ' ' && c != '\n' && c != '\t' && c != '\r') << compact;
        }
        // value() throws if reading fails, and gtest reports that as a failure of this test.
        EXPECT_EQ(json::read_text<Theme>(compact).value(), theme);
        EXPECT_EQ(json::read_text<Theme>(*json::write_text(theme, json::Layout::Pretty)).value(), theme);
    }
    // Pins the compact form of Kveld's lyric style: the key order, and whole sizes written with a
    // trailing ".0".
    const std::string kveld = *json::write_text(bundled_themes()[0], json::Layout::Compact);
    EXPECT_NE(kveld.find(R"("lyric":{"family":"Inter","size_pt":84.0,"min_size_pt":44.0,"line_height":1.25,)"),
              std::string::npos);
}

using BuiltinThemesDeathTest = ::testing::Test;

TEST_F(BuiltinThemesDeathTest, ATextThatFailsStopsTheProgram)
{
    // The threadsafe style runs the test binary again for each death check instead of forking the
    // running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // This text parses, with every required key present, but its styles map is empty, so only
    // validation fails.
    const std::string text = R"({"schema": 1, "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "name": "X",)"
                             R"( "styles": {}, "background": {"type": "color", "value": [0, 0, 0, 255]},)"
                             R"( "safe_area_pct": 5.0, "transition": {"type": "cut"}})";
    // The message carries the model error's kind name after the "is valid" label.
    EXPECT_DEATH(read_bundled_theme(text), "bundled theme is valid: ThemeMissingBody");
    // A parse failure reports the reader's message together with its place.
    EXPECT_DEATH(read_bundled_theme(R"({"schema": 1})"), "bundled theme parses: missing field `id` at line 1");
    // Text following a complete theme is refused as trailing characters.
    EXPECT_DEATH(read_bundled_theme(text + " x"), "bundled theme parses: trailing characters");
}

}
}
