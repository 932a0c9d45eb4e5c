/*
 * Checks the plain output types on their own. It covers the default label texts and how their
 * placeholders are filled, and the short codes made from section labels. It also checks which
 * fields take part in equality, and the JSON form of stage state, labels and layout through
 * json::write_text and json::read_text. compact writes a record as one-line JSON. On failure it
 * returns the error text instead, so a failed write shows up in the comparison.
 */
#include "kelvra/show/state.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvra::show {
namespace {

TEST(OutputLabels, DefaultsAreTheNorwegianTexts)
{
    const OutputLabels labels;
    EXPECT_EQ(labels.message, "MELDING");
    EXPECT_EQ(labels.clock, "KLOKKA");
    EXPECT_EQ(labels.next, "NESTE");
    EXPECT_EQ(labels.notes, "NOTATER");
    EXPECT_EQ(labels.now_slide, "N\xC3\x85 \xC2\xB7 LYSBILDE {n} AV {total}");
    EXPECT_EQ(labels.slide_of, "Lysbilde {n} av {total}");
    EXPECT_EQ(labels.meta, "{title} \xC2\xB7 {n} av {total}");
    EXPECT_EQ(labels.order, "Rekkef\xC3\xB8lge");
    EXPECT_EQ(labels.timer_of, "igjen av {total}");
    EXPECT_EQ(labels.starts_in, "Gudstjenesten starter om");
    EXPECT_EQ(labels.welcome, "Velkommen");
    // church is the only label here with no default text.
    EXPECT_EQ(labels.church, std::nullopt);
}

TEST(OutputLabels, FillReplacesPlaceholdersInOrder)
{
    const OutputLabels labels;
    // fill replaces every {n} and the {total} and {title} placeholders, and leaves other braces as
    // they stand. The title is inserted without being scanned again, so "Song {n}" survives.
    EXPECT_EQ(OutputLabels::fill(labels.now_slide, 3, 7, ""), "N\u00C5 \u00B7 LYSBILDE 3 AV 7");
    EXPECT_EQ(OutputLabels::fill(labels.meta, 1, 4, "Song {n}"), "Song {n} \u00B7 1 av 4");
    EXPECT_EQ(OutputLabels::fill("plain", 1, 2, "t"), "plain");
    EXPECT_EQ(OutputLabels::fill("{n}/{n} {other}", 2, 9, ""), "2/2 {other}");
}

TEST(ShortLabel, Table)
{
    struct Case {
        const char* label;
        const char* code;
    };
    // Each word gives its first letter, uppercased, and all digits follow the letters, so "1.
    // vers" gives V1 and "Vers 1 og 2" gives VO12. "a b c d e" stops at ABC, and "Tag 10 11" keeps
    // three digits, 101. Hyphens and slashes split words, and inner letters are skipped, so V2b3
    // gives V23. A word opening with a bracket gives nothing, and ß uppercases to SS.
    const Case cases[] = {
        { "Verse 1", "V1" },        { "Chorus", "C" },     { "Pre-Chorus", "PC" }, { "Vers 12", "V12" },
        { "Bridge/Outro 2", "BO2" }, { "1. vers", "V1" },  { "Vers 1 og 2", "VO12" },
        { "Tag 10 11", "T101" },    { "a b c d e", "ABC" }, { "", "" },            { "- / -", "" },
        { "(Refreng)", "" },        { "\u00E9lan", "\u00C9" }, { "stra\u00DFe \u00DF", "SSS" }, { "V2b3", "V23" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(short_label(c.label), c.code) << c.label;
}

TEST(OutputState, EqualityCoversEveryVisibleField)
{
    AudienceState audience;
    AudienceState suppressed = audience;
    suppressed.background_suppressed = true;
    // Every field a screen can show takes part, including background_suppressed and each timer's
    // remaining_ms.
    EXPECT_NE(audience, suppressed);

    StageState stage;
    stage.timers.push_back(TimerView { TimerId { 1 }, "T", 1000, std::nullopt, false, true });
    StageState ticked = stage;
    ticked.timers[0].remaining_ms = 0;
    EXPECT_NE(stage, ticked);

    OutputState a;
    OutputState b;
    b.revision = 5;
    EXPECT_EQ(a, b); // the revision is not part of equality

    model::CanvasSlide canvas = model::CanvasSlide::blank();
    // A NaN frame coordinate makes a designed kind unequal even to itself, because the comparison
    // reaches the floating-point values. Deck images compare by path, and lyric differs from
    // scripture.
    canvas.elements.push_back(model::Element::create(model::Frame { NAN, 0, 10, 10 }, model::ElementKind {}));
    const SlideKind kind = SlideKind::designed(canvas);
    EXPECT_FALSE(kind == kind);
    EXPECT_EQ(SlideKind::deck_image("a.png"), SlideKind::deck_image("a.png"));
    EXPECT_NE(SlideKind::deck_image("a.png"), SlideKind::deck_image("b.png"));
    EXPECT_NE(SlideKind::lyric(), SlideKind::scripture());
}

std::string compact(const auto& record)
{
    const auto text = json::write_text(record, json::Layout::Compact);
    return text ? *text : text.error().text();
}

TEST(StageJson, EmptyStageState)
{
    // Every field is written even when empty: absent optionals as null, empty lists as [], and the
    // default layout by its name, Lyrics.
    EXPECT_EQ(compact(StageState {}),
              R"({"current":null,"next":null,"stage_message":null,"timers":[],"clock":"","layout":"Lyrics",)"
              R"("arrangement_strip":[],"arrangement_live":null,"title":null,"position":null,"theme":null,"media":null})");
}

TEST(StageJson, FilledStageState)
{
    StageState stage;
    SlideContent slide;
    slide.lines = { "Morning light" };
    slide.label = "Verse 1";
    // The two id bytes fill the start of the UUID text and the remaining bytes print as zeros.
    slide.section = model::SectionId { { 0x12, 0x34 } };
    stage.current = slide;
    SlideContent deck;
    // A kind without data is written as its bare name, as Lyric is, and one with data as an object
    // keyed by the variant. position goes out as a two-element array.
    deck.kind = SlideKind::deck_image("decks/x/001.png");
    stage.next = deck;
    stage.timers.push_back(TimerView { TimerId { 2 }, "Preken", -1000, 60000, false, true });
    stage.clock = "10:05";
    stage.layout = StageLayout::Band;
    stage.arrangement_strip = { "V1", "C" };
    stage.arrangement_live = 1;
    stage.position = std::pair<std::uint64_t, std::uint64_t> { 2, 5 };
    stage.media = StageMedia { "Intro", 3000 };
    EXPECT_EQ(compact(stage),
              R"({"current":{"lines":["Morning light"],"label":"Verse 1","notes":null,"stage_only":false,)"
              R"("section":"12340000-0000-0000-0000-000000000000","kind":"Lyric"},)"
              R"("next":{"lines":[],"label":null,"notes":null,"stage_only":false,"section":null,)"
              R"("kind":{"DeckImage":{"image":"decks/x/001.png"}}},"stage_message":null,)"
              R"("timers":[{"id":2,"name":"Preken","remaining_ms":-1000,"total_ms":60000,"counts_up":false,)"
              R"("on_stage":true}],"clock":"10:05","layout":"Band","arrangement_strip":["V1","C"],)"
              R"("arrangement_live":1,"title":null,"position":[2,5],"theme":null,)"
              R"("media":{"title":"Intro","remaining_ms":3000}})");

    SlideContent designed;
    designed.kind = SlideKind::designed(model::CanvasSlide::blank());
    const std::string text = compact(designed);
    // Only the opening of the Canvas object is compared.
    EXPECT_NE(text.find(R"("kind":{"Canvas":{"id":)"), std::string::npos) << text;
}

TEST(StageJson, LabelsRoundTripAndDefaults)
{
    OutputLabels labels;
    labels.church = "Domkirken";
    // Labels come back equal after a write and a read, with church set.
    const auto read_back = json::read_text<OutputLabels>(compact(labels));
    ASSERT_TRUE(read_back) << read_back.error().text();
    EXPECT_EQ(*read_back, labels);

    // welcome and church may be left out and then take their defaults. Every other field is
    // required, and the error names the missing clock field.
    const auto without = json::read_text<OutputLabels>(
        R"({"message":"M","clock":"C","next":"N","notes":"O","now_slide":"S","slide_of":"F","meta":"T",)"
        R"("order":"R","timer_of":"I","starts_in":"B"})");
    ASSERT_TRUE(without) << without.error().text();
    EXPECT_EQ(without->welcome, "Velkommen");
    EXPECT_EQ(without->church, std::nullopt);

    const auto missing = json::read_text<OutputLabels>(R"({"message":"M"})");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("missing field `clock`"), std::string::npos);
}

TEST(StageJson, LayoutNames)
{
    // A layout reads from its bare name or from an object keyed by the name with null. Names are
    // case-sensitive, the error lists the three accepted names, and null reads as an empty
    // optional.
    EXPECT_EQ(json::read_text<StageLayout>(R"("Speaker")"), StageLayout::Speaker);
    EXPECT_EQ(json::read_text<StageLayout>(R"({"Band":null})"), StageLayout::Band);
    const auto wrong = json::read_text<StageLayout>(R"("lyrics")");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().message, "unknown variant `lyrics`, expected one of `Lyrics`, `Speaker`, `Band`");
    const auto absent = json::read_text<std::optional<StageLayout>>("null");
    ASSERT_TRUE(absent);
    EXPECT_FALSE(absent->has_value());
}

}
}
