/*
 * Tests detect_header, which recognises section headings in English and Norwegian with optional
 * brackets, colon, number and trailing dot. It returns the section kind and a display label.
 */
#include "kelvra/lyrics/headers.hpp"

#include <gtest/gtest.h>

namespace kelvra::lyrics {
namespace {

using Case = model::SectionKind::Case;

TEST(DetectHeader, RecognisedHeadings)
{
    struct Expected {
        const char* line;
        Case kind;
        std::uint8_t number;
        const char* other;
        const char* label;
    };
    // Labels keep the written word but drop brackets, colons and leading zeros. Single-letter
    // forms expand to the English name. Numbers run from 1 to 255 and default to 1, intro and
    // ending take 0, and only Other keeps the word in its kind.
    const Expected cases[] = {
        { "Verse", Case::Verse, 1, "", "Verse" },
        { "vers 2:", Case::Verse, 2, "", "Vers 2" },
        { "[Pre chorus 2]", Case::PreChorus, 2, "", "Pre-chorus 2" },
        { "Verse 02", Case::Verse, 2, "", "Verse 2" },
        { "Verse 1.", Case::Verse, 1, "", "Verse 1" },
        { "CHORUS", Case::Chorus, 1, "", "Chorus" },
        { "  [ Refreng ]:", Case::Chorus, 1, "", "Refreng" },
        { "[Chorus:]", Case::Chorus, 1, "", "Chorus" },
        { "C", Case::Chorus, 1, "", "Chorus" },
        { "V3", Case::Verse, 3, "", "Verse 3" },
        { "Bro 255", Case::Bridge, 255, "", "Bro 255" },
        { "Pre-refreng", Case::PreChorus, 1, "", "Pre-refreng" },
        { "Mellomspill", Case::Other, 0, "Mellomspill", "Mellomspill" },
        { "Interlude", Case::Other, 0, "Interlude", "Interlude" },
        { "Avslutning", Case::Ending, 0, "", "Avslutning" },
        { "Intro:", Case::Intro, 0, "", "Intro" },
    };
    for (const Expected& c : cases) {
        const auto header = detect_header(c.line);
        ASSERT_TRUE(header) << c.line;
        EXPECT_EQ(header->kind, (model::SectionKind { c.kind, c.number, c.other })) << c.line;
        EXPECT_EQ(header->label, c.label) << c.line;
    }
}

TEST(DetectHeader, NotHeadings)
{
    // Rejected inputs: a number on a kind that takes none, a number outside 1 to 255, trailing
    // text, parentheses, a dot without a number, empty brackets, and doubled spaces.
    for (const char* line : { "Intro 2", "Verse 0", "Verse 256", "Verse 1a", "Chorus.", "(Chorus)", "Chorus: Sing",
                              "", "[]", "[ ]", "[", "12", "Morning light", "Verse 1 2", "pre  chorus" })
        EXPECT_FALSE(detect_header(line)) << line;
}

}
}
