/*
 * Tests the theme palette against a table of expected colours and against the relations between
 * its two schemes. Each table row picks a Palette field through a pointer to member and gives the
 * light and dark RGB values and alpha percentages. expect_colour converts the stored Hsla to a
 * QColor and allows one unit per channel and 0.05 percent of alpha. Other tests cover which
 * appearance numbers give which scheme, fields that must equal each other, and Hsla::faded.
 */
#include "window/kit/palette.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvra::theme {
namespace {

struct Expected {
    const char* name;
    // The pointer to member lets one loop read the same field from the light palette and the dark
    // one.
    Hsla Palette::*field;
    QRgb light_rgb;
    double light_alpha_percent;
    QRgb dark_rgb;
    double dark_alpha_percent;
};

// Each colour as the table gives it in RGB, converted from its stored HSL.
const Expected table[] = {
    {"bg", &Palette::bg, 0xF6F4EF, 100.0, 0x1B1A18, 100.0},
    {"bg_sunken", &Palette::bg_sunken, 0xEEEBE4, 100.0, 0x151413, 100.0},
    {"surface", &Palette::surface, 0xFBFAF7, 100.0, 0x201F1C, 100.0},
    {"border", &Palette::border, 0xE2DED5, 100.0, 0x2F2D29, 100.0},
    {"text", &Palette::text, 0x1C2226, 100.0, 0xE6E1D8, 100.0},
    {"text_muted", &Palette::text_muted, 0x59616A, 100.0, 0xA29D93, 100.0},
    {"text_faint", &Palette::text_faint, 0x8A9098, 100.0, 0x747069, 100.0},
    {"selected", &Palette::selected, 0x1C2226, 7.8, 0xF6F4EF, 10.2},
    {"hover", &Palette::hover, 0x1C2226, 5.1, 0xF6F4EF, 5.1},
    {"control", &Palette::control, 0x1C2226, 5.9, 0xF6F4EF, 7.8},
    {"control_hover", &Palette::control_hover, 0x1C2226, 12.9, 0xF6F4EF, 14.9},
    {"screen", &Palette::screen, 0x0A0C16, 100.0, 0x0A0C16, 100.0},
    {"screen_text", &Palette::screen_text, 0xFFFFFF, 94.9, 0xFFFFFF, 94.9},
    {"screen_chip", &Palette::screen_chip, 0xFFFFFF, 18.0, 0xFFFFFF, 18.0},
    {"live", &Palette::live, 0xC2362B, 100.0, 0xC2362B, 100.0},
    {"accent", &Palette::accent, 0x2E6F7A, 100.0, 0x6E9CA3, 100.0},
    {"paper", &Palette::paper, 0xFFFFFF, 100.0, 0x1B1A18, 100.0},
    {"raised", &Palette::raised, 0xFFFFFF, 100.0, 0xF6F4EF, 16.1},
    {"danger", &Palette::danger, 0xC2362B, 100.0, 0xD77A70, 100.0},
    {"well", &Palette::well, 0xEEEBE4, 100.0, 0x141311, 100.0},
    {"on_live", &Palette::on_live, 0xFFFFFF, 100.0, 0xF6F4EF, 100.0},
    {"success", &Palette::success, 0x3F7D58, 100.0, 0x7A9E84, 100.0},
    {"warning", &Palette::warning, 0xB87800, 100.0, 0xC4A062, 100.0},
    {"elevated", &Palette::elevated, 0xFFFFFF, 100.0, 0x272421, 100.0},
    {"scrim", &Palette::scrim, 0x1C2226, 22.0, 0x000000, 60.0},
    {"sheet", &Palette::sheet, 0xFFFFFF, 100.0, 0x23211E, 100.0},
    {"border_soft", &Palette::border_soft, 0x1C2226, 9.0, 0xF6F4EF, 12.2},
    {"divider", &Palette::divider, 0x1C2226, 5.1, 0xF6F4EF, 5.9},
    {"primary", &Palette::primary, 0x1C2226, 100.0, 0xE6E1D8, 100.0},
    {"on_primary", &Palette::on_primary, 0xFFFFFF, 100.0, 0x1B1A18, 100.0},
    {"warning_text", &Palette::warning_text, 0x8A5200, 100.0, 0xD2B380, 100.0},
    {"warning_soft", &Palette::warning_soft, 0xB87800, 7.8, 0xC4A062, 10.2},
    {"warning_bg", &Palette::warning_bg, 0xFBF1DC, 100.0, 0x2E281E, 100.0},
    {"warning_border", &Palette::warning_border, 0xD6B26A, 100.0, 0xC4A062, 34.9},
    {"highlight", &Palette::highlight, 0xFFD60A, 100.0, 0xCDB562, 100.0},
    {"highlight_text", &Palette::highlight_text, 0x7A5600, 100.0, 0xD2BD78, 100.0},
    {"highlight_soft", &Palette::highlight_soft, 0xFFD60A, 30.2, 0xCDB562, 20.0},
    {"match", &Palette::match, 0xFFD60A, 30.2, 0xCDB562, 25.1},
    {"text_ghost", &Palette::text_ghost, 0x1C2226, 25.1, 0xF6F4EF, 25.1},
    {"inset", &Palette::inset, 0xEEEBE4, 100.0, 0x151413, 100.0},
    {"icon", &Palette::icon, 0x1C2226, 100.0, 0xA29D93, 100.0},
    {"on_accent", &Palette::on_accent, 0xFFFFFF, 100.0, 0x1B1A18, 100.0},
    {"panel", &Palette::panel, 0xFFFFFF, 100.0, 0x141311, 100.0},
    {"accent_soft", &Palette::accent_soft, 0xE3EEEF, 100.0, 0x6E9CA3, 18.0},
    {"accent_text", &Palette::accent_text, 0x1F5560, 100.0, 0x8FC7CF, 100.0},
};

void expect_colour(const char* name, const Hsla& stored, QRgb rgb, double alpha_percent)
{
    const QColor colour = stored.color();
    // Converting HSL to 8-bit RGB rounds, so each channel may be off by one.
    EXPECT_NEAR(colour.red(), qRed(rgb), 1) << name;
    EXPECT_NEAR(colour.green(), qGreen(rgb), 1) << name;
    EXPECT_NEAR(colour.blue(), qBlue(rgb), 1) << name;
    // Alpha is compared as a percentage of the stored a. For example, 7.8 expects a close to
    // 0.078.
    EXPECT_NEAR(stored.a * 100.0, alpha_percent, 0.05) << name;
}

TEST(Palette, EveryColourOfBothSchemesMatchesTheTable)
{
    // The table must have 45 rows, and Palette must be exactly the size of 45 Hsla values. Adding
    // a colour therefore fails the static_assert until both are updated.
    ASSERT_EQ(std::size(table), 45u);
    static_assert(sizeof(Palette) == 45 * sizeof(Hsla));
    // Appearance 0 gives the light scheme and 2 gives the dark one.
    const auto light = Palette::for_appearance(0);
    const auto dark = Palette::for_appearance(2);
    for (const auto& row : table) {
        expect_colour(row.name, light.*row.field, row.light_rgb, row.light_alpha_percent);
        expect_colour(row.name, dark.*row.field, row.dark_rgb, row.dark_alpha_percent);
    }
}

TEST(Palette, AppearancesBelowTwoAreLightAndTheRestDark)
{
    const auto light = Palette::for_appearance(0);
    const auto dark = Palette::for_appearance(2);
    EXPECT_NE(light, dark);
    EXPECT_EQ(Palette::for_appearance(1), light);
    EXPECT_EQ(Palette::for_appearance(3), dark);
    // Every appearance from 2 up, including 255, gives the dark scheme; 0 and 1 give light.
    EXPECT_EQ(Palette::for_appearance(255), dark);
}

// In both schemes primary equals text and inset equals bg_sunken, and live and screen match the
// light scheme.
TEST(Palette, TheSchemesKeepTheirStatedRelations)
{
    for (const auto appearance : {0, 2}) {
        const auto p = Palette::for_appearance(static_cast<std::uint8_t>(appearance));
        EXPECT_EQ(p.primary, p.text);
        EXPECT_EQ(p.inset, p.bg_sunken);
        EXPECT_EQ(p.live, Palette::for_appearance(0).live);
        EXPECT_EQ(p.screen, Palette::for_appearance(0).screen);
    }
    const auto dark = Palette::for_appearance(2);
    EXPECT_EQ(dark.paper, dark.bg);
    EXPECT_EQ(dark.on_accent, dark.bg);
}

// faded scales only the alpha; the hue, saturation and lightness stay exactly as they were.
TEST(Palette, FadingMultipliesTheAlphaAndKeepsTheColour)
{
    const auto control = Palette::for_appearance(0).control;
    const auto faded = control.faded(0.5f);
    EXPECT_FLOAT_EQ(faded.a, control.a * 0.5f);
    EXPECT_EQ(faded.h, control.h);
    EXPECT_EQ(faded.s, control.s);
    EXPECT_EQ(faded.l, control.l);
}

} // namespace
} // namespace kelvra::theme
