/*
 * Tests reading and writing themes as JSON, and the exact messages the reader gives for bad input.
 * Most cases start from the minimal compact theme and change one piece of its text with edited or
 * replaced. They then either read it and compare its compact rewrite with the minimal text, or
 * collect the error through error_of. Together the tests pin the written key order and the leaving
 * out of defaults, the array forms, the skipping of unknown keys, free key order on reading, value
 * equality of floats, and the refusal of numbers that JSON or f32 cannot hold.
 */
#include "kelvra/model/theme.hpp"

#include "record_testing.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvra::model {
namespace {

using record_testing::fixture;

// A theme with one body style and every optional key left out, in the
// compact form the writer gives it.
constexpr std::string_view minimal
    = R"({"schema":1,"id":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001","name":"Kveld","styles":{"body":{"family":"Inter",)"
      R"("size_pt":64.0,"min_size_pt":40.0,"line_height":1.3,"bold":false,"color":[245,247,250,255],"shadow":true,)"
      R"("align":"center"}},"background":{"type":"color","value":[10,12,22,255]},"safe_area_pct":5.0,)"
      R"("transition":{"type":"crossfade","ms":500}})";

// The text with the first `from` in it replaced.
std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    // Only the first occurrence is replaced. An absent piece fails the calling test and comes back
    // unchanged, so a case cannot quietly run against the wrong input.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The minimal theme with one piece of its text replaced.
std::string edited(std::string_view from, std::string_view to)
{
    return replaced(std::string(minimal), from, to);
}

Theme read_theme(std::string_view text)
{
    return record_testing::read_ok<Theme>(text);
}

std::string compact(const Theme& theme)
{
    return record_testing::compact(theme);
}

// The reader's message without its place.
std::string error_of(std::string_view text)
{
    const auto theme = json::read_text<Theme>(text);
    // Returns the bare message without the line and column that error().text() adds, so cases can
    // match it exactly. A read that succeeds gives "no error", so the mismatch shows in the
    // failure.
    return theme ? std::string("no error") : theme.error().message;
}

TEST(Theme, FileWithEveryKeyReadsAndWritesBackByteForByteInBothLayouts)
{
    const std::string pretty = fixture("theme_full.json");
    const Theme theme = read_theme(pretty);

    // The name holds escaped quotes and non-ASCII text. The compact write below keeps the
    // non-ASCII characters as they are and escapes only the quotes.
    EXPECT_EQ(theme.name, "Arena \"live\" – ø");
    ASSERT_EQ(theme.styles.size(), 2u);
    const TextStyleSpec& lyric = theme.styles.at(TextRole::Lyric);
    EXPECT_EQ(lyric.weight, 800);
    EXPECT_TRUE(lyric.italic);
    EXPECT_TRUE(lyric.uppercase);
    EXPECT_EQ(lyric.tracking, -0.02f);
    EXPECT_EQ(lyric.color, (Color { 255, 255, 255, 255 }));
    EXPECT_EQ(theme.styles.at(TextRole::Body).align, Align::Left);
    EXPECT_EQ(theme.background, (ThemeBackground { ThemeBackground::Case::Video, {}, "kelvra/kelvra-arena.mp4" }));
    EXPECT_EQ(theme.transition, (Transition { Transition::Case::FadeThroughBlack, 750 }));
    EXPECT_EQ(theme.lyric_position, LyricPosition::Bottom);
    EXPECT_EQ(theme.backdrop, (Color { 7, 8, 12, 255 }));

    // The pretty writer must reproduce the fixture file byte for byte.
    EXPECT_EQ(*json::write_text(theme, json::Layout::Pretty), pretty);
    // Shows the written key order: the required keys first, then lyric_position and backdrop only
    // when set. Within a style, the optional weight, italic, uppercase and tracking come after
    // align.
    EXPECT_EQ(compact(theme),
              R"({"schema":1,"id":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1006","name":"Arena \"live\" – ø","styles":{)"
              R"("lyric":{"family":"Barlow Condensed","size_pt":96.0,"min_size_pt":56.0,"line_height":1.08,"bold":true,)"
              R"("color":[255,255,255,255],"shadow":true,"align":"center","weight":800,"italic":true,"uppercase":true,)"
              R"("tracking":-0.02},"body":{"family":"Inter","size_pt":56.5,"min_size_pt":36.0,"line_height":1.4,)"
              R"("bold":false,"color":[255,255,255,230],"shadow":false,"align":"left"}},"background":{"type":"video",)"
              R"("value":"kelvra/kelvra-arena.mp4"},"safe_area_pct":5.0,"transition":{"type":"fade_through_black",)"
              R"("ms":750},"lyric_position":"bottom","backdrop":[7,8,12,255]})");
}

TEST(Theme, AbsentAndDefaultValuesAreLeftOutOnWriting)
{
    const Theme theme = read_theme(minimal);
    // Left out, lyric_position reads as Center and backdrop as unset. In the style, weight stays
    // unset, italic and uppercase read as false, and tracking as zero.
    EXPECT_EQ(theme.lyric_position, LyricPosition::Center);
    EXPECT_FALSE(theme.backdrop);
    const TextStyleSpec& body = theme.styles.at(TextRole::Body);
    EXPECT_FALSE(body.weight);
    EXPECT_FALSE(body.italic);
    EXPECT_FALSE(body.uppercase);
    EXPECT_EQ(body.tracking, 0.0f);
    EXPECT_EQ(compact(theme), minimal);

    // Values equal to their defaults, given outright, are not written back.
    const std::string spelled_out = edited(R"("align":"center"})", R"("align":"center","weight":null,)"
                                                                    R"("italic":false,"uppercase":false,"tracking":-0.0})");
    EXPECT_EQ(compact(read_theme(spelled_out)), minimal);
    // An explicit center position and a null backdrop are dropped the same way.
    const std::string centred = edited(R"("ms":500}})", R"("ms":500},"lyric_position":"center","backdrop":null})");
    EXPECT_EQ(compact(read_theme(centred)), minimal);

    // Sizes given as plain integers read as floats and are written with ".0".
    EXPECT_EQ(compact(read_theme(edited(R"("size_pt":64.0)", R"("size_pt":64)"))), minimal);
}

// Every value that has an object form may also be given as an array, with its fields in the same
// order as the object's keys.
TEST(Theme, ArrayFormsReadLikeTheObjectForms)
{
    const Theme expected = read_theme(minimal);
    // A style array: family, size, minimum size, line height, bold, colour, shadow and align, in
    // that order.
    const std::string style = R"(["Inter", 64, 40, 1.3, false, [245, 247, 250, 255], true, "center"])";
    // A theme array starts with schema, id, name and styles; background, safe area and transition
    // follow.
    const std::string head = R"([1, "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "Kveld", {"body": )" + style + "}, ";

    // Seven elements are enough, since lyric_position and backdrop may be left off the end.
    EXPECT_EQ(read_theme(head + R"(["color", [10, 12, 22, 255]], 5, ["crossfade", 500]])"), expected);
    EXPECT_EQ(read_theme(head + R"(["color", [10, 12, 22, 255]], 5, ["crossfade", 500], "center", null])"), expected);

    // All nine elements. ["cut"] carries no duration and equals a default Transition.
    const Theme full = read_theme(head + R"(["image", "a.png"], 5, ["cut"], "bottom", [1, 2, 3, 4]])");
    EXPECT_EQ(full.background, (ThemeBackground { ThemeBackground::Case::Image, {}, "a.png" }));
    EXPECT_EQ(full.transition, Transition {});
    EXPECT_EQ(full.lyric_position, LyricPosition::Bottom);
    EXPECT_EQ(full.backdrop, (Color { 1, 2, 3, 4 }));

    // The four optional style fields follow align in the array: weight, italic, uppercase and
    // tracking.
    const auto long_style = json::read_text<TextStyleSpec>(
        R"(["Inter", 64, 40, 1.3, false, [245, 247, 250, 255], true, "right", 300, true, false, 0.05])");
    ASSERT_TRUE(long_style) << long_style.error().text();
    EXPECT_EQ(long_style->weight, 300);
    EXPECT_TRUE(long_style->italic);
    EXPECT_EQ(long_style->tracking, 0.05f);

    // A transition array is its case name followed by its payload.
    const auto fade = json::read_text<Transition>(R"(["fade_through_black", 250])");
    ASSERT_TRUE(fade);
    EXPECT_EQ(*fade, (Transition { Transition::Case::FadeThroughBlack, 250 }));
}

TEST(Theme, FaultsNameWhatWentWrong)
{
    struct Case {
        std::string text;
        const char* error;
    };
    // Each case breaks the minimal theme in one place and expects the reader's exact message.
    // Removing both family and bold reports family alone, so the first missing field is named. A
    // seven-element style array is reported against the twelve elements a full style holds. An
    // array transition counts only the elements after its case name, so ["crossfade"] has length
    // 0. Several cases move the original body under an unknown "x" key so the rest of the text
    // still reads.
    const Case cases[] = {
        // Required and repeated keys.
        { edited(R"("min_size_pt":40.0,)", ""), "missing field `min_size_pt`" },
        { replaced(edited(R"("family":"Inter",)", ""), R"("bold":false,)", ""), "missing field `family`" },
        { edited(R"("bold":false,)", ""), "missing field `bold`" },
        { edited(R"("name":"Kveld",)", R"("name":"Kveld","name":"x",)"), "duplicate field `name`" },
        { edited(R"(,"safe_area_pct":5.0)", ""), "missing field `safe_area_pct`" },
        { R"({"schema":1})", "missing field `id`" },
        // Styles.
        { edited(R"("body":)", R"("lyrics":)"),
          "unknown variant `lyrics`, expected one of `lyric`, `scripture_text`, `scripture_ref`, `title`, `body`, "
          "`copyright`, `message`" },
        { edited(R"("styles":{)", R"("styles":{"Body":{},)"),
          "unknown variant `Body`, expected one of `lyric`, `scripture_text`, `scripture_ref`, `title`, `body`, "
          "`copyright`, `message`" },
        { edited(R"("align":"center")", R"("align":"middle")"),
          "unknown variant `middle`, expected one of `left`, `center`, `right`" },
        { edited(R"("align":"center")", R"("align":"center","weight":70000)"),
          "invalid value: integer `70000`, expected u16" },
        { edited(R"("align":"center")", R"("align":"center","weight":400.0)"),
          "invalid type: floating point `400.0`, expected u16" },
        { edited(R"("size_pt":64.0)", R"("size_pt":"64")"), "invalid type: string \"64\", expected f32" },
        { edited(R"("bold":false)", R"("bold":0)"), "invalid type: integer `0`, expected a boolean" },
        { edited(R"("styles":{"body":)", R"("styles":{"body":["Inter",64,40,1.3,false,[0,0,0,255],true],"x":)"),
          "invalid length 7, expected struct TextStyleSpec with 12 elements" },
        { edited(R"("styles":{)", R"("styles":[],"x":{)"), "invalid type: sequence, expected a map" },
        // Colours.
        { edited("[245,247,250,255]", "[245,247,250]"), "invalid length 3, expected an array of length 4" },
        { edited("[245,247,250,255]", "[245,247,256,255]"), "invalid value: integer `256`, expected u8" },
        { edited("[245,247,250,255]", "[245,247,250,255.0]"), "invalid type: floating point `255.0`, expected u8" },
        // Backgrounds.
        { edited(R"({"type":"color","value":[10,12,22,255]})", R"({"type":"image"})"), "missing field `value`" },
        { edited(R"({"type":"color","value":[10,12,22,255]})", R"({"value":"a.png"})"), "missing field `type`" },
        { edited(R"("type":"color",)", R"("type":"color","type":"image",)"), "duplicate field `type`" },
        { edited(R"("type":"color")", R"("type":"gradient")"),
          "unknown variant `gradient`, expected one of `color`, `image`, `video`" },
        { edited(R"({"type":"color","value":[10,12,22,255]})", R"({"type":"video","value":7})"),
          "invalid type: integer `7`, expected a string" },
        { edited(R"({"type":"color","value":[10,12,22,255]})", R"({"type":"color","value":"#fff"})"),
          "invalid type: string \"#fff\", expected an array of length 4" },
        { edited(R"({"type":"color","value":[10,12,22,255]})", "1"),
          "invalid type: integer `1`, expected adjacently tagged enum ThemeBackground" },
        // Transitions.
        { edited(R"("ms":500)", R"("duration":500)"), "missing field `ms`" },
        { edited(R"("ms":500)", R"("ms":500,"ms":600)"), "duplicate field `ms`" },
        { edited(R"({"type":"crossfade","ms":500})", R"({"ms":500})"), "missing field `type`" },
        { edited(R"("type":"crossfade")", R"("type":"dissolve")"),
          "unknown variant `dissolve`, expected one of `cut`, `crossfade`, `fade_through_black`" },
        { edited(R"("ms":500)", R"("ms":-5)"), "invalid value: integer `-5`, expected u32" },
        { edited(R"("ms":500)", R"("ms":1.5)"), "invalid type: floating point `1.5`, expected u32" },
        { edited(R"({"type":"crossfade","ms":500})", R"(["crossfade"])"),
          "invalid length 0, expected struct variant Transition::Crossfade with 1 element" },
        { edited(R"({"type":"crossfade","ms":500})", R"(["crossfade",5,6])"),
          "invalid length 2, expected struct variant Transition::Crossfade with 1 element" },
        { edited(R"({"type":"crossfade","ms":500})", R"([])"), "missing field `type`" },
        { edited(R"({"type":"crossfade","ms":500})", R"("cut")"),
          "invalid type: string \"cut\", expected internally tagged enum Transition" },
        // The theme's own keys.
        { edited(R"("schema":1)", R"("schema":-1)"), "invalid value: integer `-1`, expected u32" },
        { edited(R"("schema":1)", R"("schema":4294967296)"), "invalid value: integer `4294967296`, expected u32" },
        { edited(R"("id":"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001")", R"("id":"kveld")"),
          "UUID parsing failed: invalid character: found `k` at 1" },
        { edited(R"("ms":500}})", R"("ms":500},"lyric_position":"top"})"),
          "unknown variant `top`, expected `center` or `bottom`" },
        { edited(R"("ms":500}})", R"("ms":500},"lyric_position":null})"),
          "invalid type: null, expected enum LyricPosition" },
        { edited(R"("ms":500}})", R"("ms":500},"backdrop":[1,2,3]})"),
          "invalid length 3, expected an array of length 4" },
        { R"([1, "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "Kveld", {}, ["color", [0, 0, 0, 255]], 5])",
          "invalid length 6, expected struct Theme with 9 elements" },
        { R"("Kveld")", "invalid type: string \"Kveld\", expected struct Theme" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(c.text), c.error) << c.text;

    // The place of a fault comes with it.
    EXPECT_EQ(json::read_text<Theme>("{\n  \"schema\": 1,\n  \"schema\": 2\n}").error().text(),
              "duplicate field `schema` at line 3 column 10");
}

TEST(Theme, ReadersSkipKeysTheyDoNotName)
{
    // Unknown keys are skipped whatever shape their value has (an object, a string or null) at
    // each level: a style, the theme, a background and a transition.
    std::string text = edited(R"({"family":"Inter",)", R"({"font":{"a":[1]},"family":"Inter",)");
    text = replaced(text, R"({"schema")", R"({"comment":"x","schema")");
    text = replaced(text, R"("value":[10,12,22,255]})", R"("value":[10,12,22,255],"note":null})");
    text = replaced(text, R"("ms":500})", R"("ms":500,"easing":"in"})");
    EXPECT_EQ(compact(read_theme(text)), minimal);
}

TEST(Theme, UnionsAndStylesReadInAnyKeyOrder)
{
    // "value" before "type" is held until the case is known.
    const Theme value_first = read_theme(edited(R"({"type":"color","value":[10,12,22,255]})",
                                                R"({"value":[10,12,22,255],"type":"color"})"));
    EXPECT_EQ(compact(value_first), minimal);
    // The case name may come in a plain name's object form.
    const Theme object_name = read_theme(edited(R"({"type":"color","value":[10,12,22,255]})",
                                                R"({"type":{"image":null},"value":"a.png"})"));
    EXPECT_EQ(object_name.background, (ThemeBackground { ThemeBackground::Case::Image, {}, "a.png" }));

    // A cut passes over its "ms"; it is gone on the next write.
    const Theme cut = read_theme(edited(R"("type":"crossfade","ms":500)", R"("ms":300,"type":"cut")"));
    EXPECT_EQ(cut.transition, Transition {});
    EXPECT_NE(compact(cut).find(R"("transition":{"type":"cut"})"), std::string::npos);

    // Styles are written in role order, a role named twice keeps its last style.
    const std::string body = R"({"family":"Inter","size_pt":64.0,"min_size_pt":40.0,"line_height":1.3,"bold":false,)"
                             R"("color":[245,247,250,255],"shadow":true,"align":"center"})";
    const std::string title = R"({"family":"Fraunces","size_pt":96.0,"min_size_pt":56.0,"line_height":1.1,)"
                              R"("bold":true,"color":[0,0,0,255],"shadow":false,"align":{"right":null}})";
    // Roles come in the order message, body, title, body. The second body entry, which is the
    // minimal style, replaces the first, so the theme holds three styles and body keeps the
    // minimal family.
    const Theme reversed = read_theme(edited(R"("styles":{"body":)" + body,
                                             R"("styles":{"message":)" + title + R"(,"body":)" + title
                                                 + R"(,"title":)" + title + R"(,"body":)" + body));
    ASSERT_EQ(reversed.styles.size(), 3u);
    EXPECT_EQ(reversed.styles.at(TextRole::Title).align, Align::Right);
    EXPECT_EQ(reversed.styles.at(TextRole::Body).family, "Inter");
    const std::string written = compact(reversed);
    // Styles are written back in role order (title, body, message), whatever order they were read
    // in.
    EXPECT_LT(written.find(R"("title":)"), written.find(R"("body":)"));
    EXPECT_LT(written.find(R"("body":)"), written.find(R"("message":)"));
}

TEST(Theme, SchemaIsKeptAsReadAndEmptyStylesOnlyFailTheBodyCheck)
{
    // A schema other than 1 is read and written unchanged, not refused.
    const Theme newer = read_theme(edited(R"("schema":1)", R"("schema":7)"));
    EXPECT_EQ(newer.schema, 7u);
    EXPECT_NE(compact(newer).find(R"({"schema":7,)"), std::string::npos);

    // An empty styles map. The original body is moved under an unknown key so that the rest of the
    // text stays the same.
    const Theme bare = read_theme(edited(R"("styles":{"body":)", R"("styles":{},"x":{"body":)"));
    EXPECT_TRUE(bare.styles.empty());
    EXPECT_NE(compact(bare).find(R"("styles":{},)"), std::string::npos);
    // An empty map is written as {} in both layouts.
    EXPECT_NE(json::write_text(bare, json::Layout::Pretty)->find("\"styles\": {},\n"), std::string::npos);
    // Reading accepts the empty map, and only validate reports the missing body.
    EXPECT_EQ(bare.validate(), std::unexpected(ModelError { ModelError::Kind::ThemeMissingBody }));
    EXPECT_TRUE(read_theme(minimal).validate());
}

TEST(Theme, EqualityComparesValuesAsNumbers)
{
    const Theme theme = read_theme(fixture("theme_full.json"));
    const Theme copy = theme;
    EXPECT_EQ(copy, theme);
    EXPECT_EQ(read_theme(compact(theme)), theme);
    // Removes "schema":1 from the front and puts it back at the end, with spaces, a tab and CRLF
    // between the tokens. Neither key order nor whitespace may change the result.
    const std::string reordered = replaced(edited(R"("schema":1,"id")", R"( "id")"), R"("ms":500}})",
                                           "\"ms\" : 500 } ,\n\t\"schema\" :1\r\n}");
    EXPECT_EQ(read_theme(reordered), read_theme(minimal));

    Theme zero = read_theme(minimal);
    Theme negative_zero = zero;
    // -0.0 compares equal to 0.0 as a float.
    negative_zero.styles.at(TextRole::Body).tracking = -0.0f;
    EXPECT_EQ(zero, negative_zero);

    Theme not_a_number = zero;
    // NaN is unequal to itself, so even an exact copy compares unequal.
    not_a_number.styles.at(TextRole::Body).size_pt = std::numeric_limits<float>::quiet_NaN();
    const Theme nan_copy = not_a_number;
    EXPECT_NE(nan_copy, not_a_number);

    // Payloads count only for the case that holds them.
    EXPECT_EQ((Transition { Transition::Case::Cut, 300 }), Transition {});
    // Within a case that holds a duration the duration counts, and the case itself always counts.
    EXPECT_NE((Transition { Transition::Case::Crossfade, 300 }), (Transition { Transition::Case::Crossfade, 500 }));
    EXPECT_NE((Transition { Transition::Case::Crossfade, 500 }),
              (Transition { Transition::Case::FadeThroughBlack, 500 }));
    // The colour is ignored for an image background, while the case still decides equality below.
    EXPECT_EQ((ThemeBackground { ThemeBackground::Case::Image, Color { 1, 2, 3, 4 }, "a.png" }),
              (ThemeBackground { ThemeBackground::Case::Image, {}, "a.png" }));
    EXPECT_NE((ThemeBackground { ThemeBackground::Case::Image, {}, "a.png" }),
              (ThemeBackground { ThemeBackground::Case::Video, {}, "a.png" }));
}

TEST(Theme, NumbersThatJsonCannotHoldAreRefusedOnWriting)
{
    Theme theme = read_theme(minimal);
    // An infinite safe area makes write_text give no text in the compact layout, and a NaN
    // tracking does the same in the pretty layout.
    theme.safe_area_pct = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(json::write_text(theme, json::Layout::Compact));
    theme.safe_area_pct = 5;
    theme.styles.at(TextRole::Body).tracking = std::nanf("");
    EXPECT_FALSE(json::write_text(theme, json::Layout::Pretty));

    // 1e40 lies above the largest float, so reading refuses it instead of producing infinity.
    EXPECT_EQ(error_of(edited(R"("safe_area_pct":5.0)", R"("safe_area_pct":1e40)")),
              "invalid value: floating point `1e40`, expected f32");
}

}
}
