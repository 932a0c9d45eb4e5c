/*
 * Tests apply_text, which reads edited song text back into sections, and song_to_text, which
 * writes it. Each test starts from a song with labelled sections, chords and metadata, applies a
 * text, and checks which section ids, chords, arrangement entries and metadata survive. Ids are
 * matched by label first, then by position, and a base song passed as the third argument supplies
 * the ids to match against. Chords stay with lines whose text is unchanged. The helpers build
 * sections, compare them without their kinds, and list their ids.
 */
#include "kelvra/appcore/text/song_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvra::appcore {
namespace {

// Chords are padded to one list per line, matching parsed sections, which carry an empty list for
// each line without chords.
model::Section section(std::string label, std::vector<std::string> lines, std::vector<std::vector<model::ChordAt>> chords = {})
{
    model::Section made;
    made.id = model::SectionId::generate();
    made.label = std::move(label);
    made.lines = std::move(lines);
    made.chords = std::move(chords);
    made.chords.resize(made.lines.size());
    return made;
}

model::Song three_sections()
{
    model::Song song = model::Song::create(model::SongMeta { "Song", {}, "© Old", "111", {}, {} });
    song.sections = { section("Verse 1", { "one", "two" }, { { { 0, "G" } }, { { 1, "D" } } }),
                      section("Chorus", { "sing", "loud" }, { { { 0, "C" } }, {} }),
                      section("Verse 2", { "three", "four" }) };
    // lines_per_slide is not part of the text, so the id test expects it to pass through
    // apply_text untouched.
    song.lines_per_slide = 3;
    return song;
}

// Ids, labels, lines and chords; the parser decides the kinds.
bool same_sections(const model::Song& a, const model::Song& b)
{
    // ranges::equal also returns false when the section counts differ.
    return std::ranges::equal(a.sections, b.sections, [](const model::Section& x, const model::Section& y) {
        return x.id == y.id && x.label == y.label && x.lines == y.lines && x.chords == y.chords;
    });
}

std::vector<model::SectionId> ids_of(const model::Song& song)
{
    std::vector<model::SectionId> ids;
    for (const model::Section& one : song.sections)
        ids.push_back(one.id);
    return ids;
}

TEST(ApplyText, SectionIdsFollowLabelsThenPositions)
{
    const model::Song before = three_sections();
    const model::SectionId v1 = before.sections[0].id;
    const model::SectionId chorus = before.sections[1].id;
    const model::SectionId v2 = before.sections[2].id;
    struct Case {
        std::string text;
        std::vector<std::optional<model::SectionId>> ids; // none: a fresh id
    };
    // In the renamed case, "Refrain" matches no label, so it takes the id of the section at its
    // position, the chorus. In the third case the three old labels claim their ids. Intro at
    // position 0 finds v1 taken, and Bridge at position 4 had no predecessor, so both get fresh
    // ids.
    const Case cases[] {
        // Swapped verses keep their ids by label.
        { "[Verse 2]\nthree\nfour\n\n[Chorus]\nsing\nloud\n\n[Verse 1]\none\ntwo", { v2, chorus, v1 } },
        // A renamed label keeps the id of its position.
        { "[Verse 1]\none\ntwo\n\n[Refrain]\nsing\nloud\n\n[Verse 2]\nthree\nfour", { v1, chorus, v2 } },
        // A new section in front takes the free position id of nobody.
        { "[Intro]\nhum\n\n[Verse 1]\none\n\n[Chorus]\nsing\n\n[Verse 2]\nthree\n\n[Bridge]\nup",
          { std::nullopt, v1, chorus, v2, std::nullopt } },
        // A section taken out leaves its id unused.
        { "[Verse 1]\none\ntwo\n\n[Verse 2]\nthree\nfour", { v1, v2 } },
    };
    for (const Case& one : cases) {
        model::Song song = before;
        apply_text(song, one.text);
        ASSERT_EQ(song.sections.size(), one.ids.size()) << one.text;
        const std::vector<model::SectionId> old_ids = ids_of(before);
        for (std::size_t at = 0; at < one.ids.size(); ++at) {
            if (one.ids[at]) {
                EXPECT_EQ(song.sections[at].id, *one.ids[at]) << one.text << " @" << at;
            } else {
                // A fresh id must not equal any old one.
                EXPECT_EQ(std::ranges::find(old_ids, song.sections[at].id), old_ids.end()) << one.text << " @" << at;
            }
        }
        EXPECT_EQ(song.meta.title, "Song");
        EXPECT_EQ(song.lines_per_slide, 3);
    }
}

TEST(ApplyText, ChordsFollowUnchangedLines)
{
    model::Song song = three_sections();
    // After the swap, "two" keeps D at offset 1 and "one" keeps G at offset 0. The new line gets
    // no chords, and Verse 2 is dropped.
    apply_text(song, "[Verse 1]\ntwo\none\nnew\n\n[Chorus]\nsing out\nloud");
    const std::vector<std::vector<model::ChordAt>> moved { { { 1, "D" } }, { { 0, "G" } }, {} };
    EXPECT_EQ(song.sections[0].chords, moved);
    const std::vector<std::vector<model::ChordAt>> reworded { {}, {} };
    EXPECT_EQ(song.sections[1].chords, reworded); // "sing" became "sing out"
}

TEST(ApplyText, ArrangementFromTheTextOrKept)
{
    const model::Song before = three_sections();
    const model::SectionId v1 = before.sections[0].id;
    const model::SectionId chorus = before.sections[1].id;
    const model::SectionId v2 = before.sections[2].id;

    // Each section once, in order: no arrangement stays none.
    model::Song plain = before;
    // song_to_text writes each section once in order, which reads back as no arrangement.
    apply_text(plain, song_to_text(before));
    EXPECT_TRUE(plain.arrangement.empty());
    EXPECT_TRUE(same_sections(plain, before));

    // An explicit arrangement is kept, cleaned, with new sections at its end.
    model::Song arranged = before;
    arranged.arrangement = { v1, chorus, v2, chorus };
    // Bridge is new, so its fresh id is appended after the kept order v1, chorus, v2, chorus.
    apply_text(arranged, "[Verse 1]\none\n\n[Chorus]\nsing\n\n[Verse 2]\nthree\n\n[Bridge]\nup");
    ASSERT_EQ(arranged.sections.size(), 4u);
    EXPECT_EQ(arranged.arrangement,
              (std::vector<model::SectionId> { v1, chorus, v2, chorus, arranged.sections[3].id }));
    // A section taken out leaves the arrangement.
    apply_text(arranged, "[Verse 1]\none\n\n[Chorus]\nsing");
    EXPECT_EQ(arranged.arrangement, (std::vector<model::SectionId> { v1, chorus, chorus }));

    // A text that repeats a section gives its order.
    model::Song repeated = before;
    // The second [Chorus] reuses the chorus id, so the arrangement lists it twice.
    apply_text(repeated, "[Verse 1]\none\n\n[Chorus]\nsing\n\n[Verse 2]\nthree\n\n[Chorus]\nsing");
    EXPECT_EQ(repeated.arrangement, (std::vector<model::SectionId> { v1, chorus, v2, chorus }));
}

TEST(ApplyText, UnlabelledSectionsSurviveARoundTrip)
{
    model::Song song = model::Song::create(model::SongMeta { "Plain", {}, {}, {}, {}, {} });
    song.sections = { section("", { "first line", "second line" }) };
    // An empty label writes no header line.
    EXPECT_EQ(song_to_text(song), "first line\nsecond line");
    const model::Song before = song;
    apply_text(song, song_to_text(song));
    // The lyrics parser names a block without a header; id and lines stay.
    ASSERT_EQ(song.sections.size(), 1u);
    EXPECT_EQ(song.sections[0].id, before.sections[0].id);
    EXPECT_EQ(song.sections[0].lines, before.sections[0].lines);
    // The position match keeps the id, although the label changes from empty to "Verse 1".
    EXPECT_EQ(song.sections[0].label, "Verse 1");
}

TEST(ApplyText, FooterReplacesCopyrightOnlyWhenGiven)
{
    model::Song song = three_sections();
    apply_text(song, "[Verse 1]\none");
    EXPECT_EQ(song.meta.copyright, std::string("© Old"));
    EXPECT_EQ(song.meta.ccli_number, std::string("111"));
    // A footer line carrying a number replaces the stored number.
    apply_text(song, "[Verse 1]\none\n\nCCLI Song # 7654321\n© 2020 New Music");
    EXPECT_EQ(song.meta.ccli_number, std::string("7654321"));
}

TEST(ApplyText, TheBaseGivesIdsWhenTheSongMovedOn)
{
    const model::Song base = three_sections();
    model::Song song = base;
    // The song now holds only the chorus. The next call matches against base, so Verse 1 gets back
    // the id the current song no longer has.
    apply_text(song, "[Chorus]\nsing");
    apply_text(song, "[Verse 1]\none\n\n[Chorus]\nsing", base);
    EXPECT_EQ(song.sections[0].id, base.sections[0].id);
    EXPECT_EQ(song.sections[1].id, base.sections[1].id);
}

}
}
