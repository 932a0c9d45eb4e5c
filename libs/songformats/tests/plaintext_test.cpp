/*
 * Checks the plain-text writer and its language guess. `write_in` renders the title, the sections
 * in sung order each under a header, and a licensing footer, with English or Norwegian labels;
 * `detect_lang` picks between them from the section labels. The round trip parses the written text
 * with the lyrics parser to show that sections, kinds, order and the CCLI number survive.
 */
#include "kelvra/songformats/plaintext.hpp"

#include "kelvra/lyrics/parse.hpp"

#include "song_builder.hpp"

#include <gtest/gtest.h>

namespace kelvra::songformats {
namespace {

using plaintext::LabelLang;
using testing::Kind;
using testing::section;

TEST(PlainTextWrite, WritesSectionsInSungOrderWithFooter)
{
    model::Song song = testing::song_of("Amazing Grace", {
        section(Kind::Verse, 1, "Verse 1", { "a1", "a2" }),
        section(Kind::Chorus, 1, "Chorus", { "c1" }),
        section(Kind::Verse, 2, "Verse 2", { "b1" }),
    });
    const auto& s = song.sections;
    // The chorus is sung twice, and its second appearance is written as the header alone, with no
    // lines.
    song.arrangement = { s[0].id, s[1].id, s[2].id, s[1].id };
    song.meta.authors = { "A", "B" };
    song.meta.copyright = "2001 X";
    song.meta.ccli_number = "123";
    EXPECT_EQ(plaintext::write_in(song, LabelLang::En),
        "Amazing Grace\n\nVerse 1\na1\na2\n\nChorus\nc1\n\nVerse 2\nb1\n\nChorus\n\nA | B\n\xC2\xA9 2001 X\nCCLI Song #123\n");
    EXPECT_EQ(plaintext::write_in(song, LabelLang::Nb),
        "Amazing Grace\n\nVers 1\na1\na2\n\nRefreng\nc1\n\nVers 2\nb1\n\nRefreng\n\nA | B\n\xC2\xA9 2001 X\nCCLI Song #123\n");

    song.meta.ccli_number.reset();
    for (const char* copyright : { "\xC2\xA9 2001", "Copyright 2001", "COPYRIGHT x" }) {
        song.meta.copyright = copyright;
        EXPECT_TRUE(plaintext::write_in(song, LabelLang::En).ends_with(std::string("\n") + copyright + "\n")) << copyright;
    }
    song.meta.copyright.reset();
    EXPECT_TRUE(plaintext::write_in(song, LabelLang::En).ends_with("\nChorus\n"));
    // With no sections and no metadata, only the title line remains.
    EXPECT_EQ(plaintext::write_in(testing::song_of("T", {}), LabelLang::En), "T\n");
}

TEST(PlainTextWrite, HeadsEachKind)
{
    // The header comes from kind and number, never from the label. Number 0 reads as 1, number 1
    // is left off, and only Other uses its label. An Other with an empty label gets no header line
    // at all.
    const std::pair<model::Section, const char*> cases[] = {
        { section(Kind::Verse, 0, "x", { "L" }), "Verse 1" },
        { section(Kind::Chorus, 1, "x", { "L" }), "Chorus" },
        { section(Kind::Chorus, 2, "x", { "L" }), "Chorus 2" },
        { section(Kind::PreChorus, 3, "x", { "L" }), "Pre-chorus 3" },
        { section(Kind::Bridge, 1, "x", { "L" }), "Bridge" },
        { section(Kind::Intro, 0, "x", { "L" }), "Intro" },
        { section(Kind::Outro, 0, "x", { "L" }), "Outro" },
        { section(Kind::Tag, 0, "x", { "L" }), "Tag" },
        { section(Kind::Ending, 0, "x", { "L" }), "Ending" },
        { section(Kind::Other, 0, "Solo", { "L" }), "Solo" },
    };
    for (const auto& [written, header] : cases)
        EXPECT_EQ(plaintext::write_in(testing::song_of("T", { written }), LabelLang::En), std::string("T\n\n") + header + "\nL\n");
    EXPECT_EQ(plaintext::write_in(testing::song_of("T", { section(Kind::Other, 0, "", { "L" }) }), LabelLang::En), "T\n\nL\n");
}

TEST(PlainTextWrite, DetectsNorwegianLabels)
{
    // Matching ignores case and is loose enough that "Versjon" and "Brother" count as Norwegian,
    // while "Verse 1" does not.
    const std::pair<const char*, LabelLang> cases[] = {
        { "Vers 2", LabelLang::Nb }, { "Versjon", LabelLang::Nb }, { "Brother", LabelLang::Nb },
        { "REFRENG", LabelLang::Nb }, { "Slutt", LabelLang::Nb }, { "Pre-refreng", LabelLang::Nb },
        { "Verse 1", LabelLang::En }, { "Bridge", LabelLang::En }, { "Chorus", LabelLang::En }, { "Intro", LabelLang::En },
    };
    for (const auto& [label, language] : cases)
        EXPECT_EQ(plaintext::detect_lang(testing::song_of("T", { section(Kind::Verse, 1, label, { "L" }) })), language) << label;
    EXPECT_EQ(plaintext::detect_lang(testing::song_of("T", {})), LabelLang::En);
    // One Norwegian label is enough, even after an English one.
    EXPECT_EQ(plaintext::detect_lang(testing::song_of("T", {
                  section(Kind::Chorus, 1, "Chorus", { "L" }), section(Kind::Verse, 1, "Vers 1", { "L" }) })),
        LabelLang::Nb);
}

TEST(PlainTextRoundTrip, ParsesBackToTheSameSectionsAndOrder)
{
    model::Song song = testing::song_of("Amazing Grace", {
        section(Kind::Verse, 1, "Verse 1", { "Amazing grace how sweet the sound", "That saved a wretch like me" }),
        section(Kind::Chorus, 1, "Chorus", { "My chains are gone", "I've been set free" }),
        section(Kind::Verse, 2, "Verse 2", { "Twas grace that taught my heart to fear", "And grace my fears relieved" }),
        section(Kind::Bridge, 1, "Bridge", { "The earth shall soon dissolve like snow" }),
    });
    const auto& s = song.sections;
    // The header-only repeats must read back as arrangement indices 0 1 2 1 3 1 into four parsed
    // sections.
    song.arrangement = { s[0].id, s[1].id, s[2].id, s[1].id, s[3].id, s[1].id };
    song.meta.copyright = "2006 worshiptogether.com";
    song.meta.ccli_number = "4768151";
    for (const LabelLang language : { LabelLang::En, LabelLang::Nb }) {
        const lyrics::ParsedSong parsed = lyrics::parse_with(plaintext::write_in(song, language), true);
        EXPECT_EQ(parsed.title, "Amazing Grace");
        ASSERT_EQ(parsed.sections.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(parsed.sections[i].lines, s[i].lines);
            EXPECT_EQ(parsed.sections[i].kind.kind, s[i].kind.kind);
        }
        EXPECT_EQ(parsed.arrangement, (std::vector<std::size_t> { 0, 1, 2, 1, 3, 1 }));
        EXPECT_EQ(parsed.ccli_number, "4768151");
    }
}

}
}
