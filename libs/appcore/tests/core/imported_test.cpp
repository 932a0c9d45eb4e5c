/*
 * Checks how the core adopts finished import results: songs whose titles clash, files that failed,
 * decks imported again and Bible translations whose id is taken. Each test builds FileImport
 * values by hand with the file helper, passes them to add_imported, and reads back the summary,
 * the saves in the returned effects and the core's own lists. One test also applies a save to the
 * store to check the file it writes.
 */
#include "bible/bible_fixture.hpp"
#include "core/core_fixture.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore::testing {
namespace {

// Wraps the records into a successful FileImport; the path defaults to in.txt because most tests
// never look at it.
FileImport file(std::vector<Imported> records, std::string path = "in.txt")
{
    return FileImport { std::move(records), path };
}

// A short song with the given title and an optional CCLI number.
model::Song titled(std::string title, std::optional<std::string> ccli = std::nullopt)
{
    model::Song song = short_song(std::move(title));
    song.meta.ccli_number = std::move(ccli);
    return song;
}

class Adoption : public CoreFixture { };

TEST_F(Adoption, AnEmptyListAddsNothing)
{
    AppCore& core = open();
    const auto [effects, summary] = core.add_imported({}, now());
    EXPECT_TRUE(effects.saves.empty());
    EXPECT_EQ(summary, ImportSummary {});
}

TEST_F(Adoption, SongTitlesAreMadeUnique)
{
    AppCore& core = open();
    std::vector<FileImport> files;
    for (int copy = 0; copy < 3; ++copy)
        files.push_back(file({ titled("Amazing Grace") }));
    files.push_back(file({ titled("AMAZING GRACE (2)") }));
    files.push_back(file({ titled("Amazing Grace", "22025") }));
    files.push_back(FileImport { std::unexpected(std::string("Could not read the file")), "broken.txt" });
    const auto [effects, summary] = core.add_imported(std::move(files), now());
    // Three equal titles become Amazing Grace, (2) and (3). AMAZING GRACE (2) clashes with the
    // second copy whatever the case, so it gains its own (2). The song with a CCLI number keeps
    // the plain title even though it is taken. The broken file adds no song and no save, only one
    // failure entry.
    EXPECT_EQ(summary.songs, (std::vector<std::string> { "Amazing Grace", "Amazing Grace (2)", "Amazing Grace (3)",
                                                         "AMAZING GRACE (2) (2)", "Amazing Grace" }));
    EXPECT_EQ(summary.added.size(), 5u);
    EXPECT_EQ(summary.failed.size(), 1u);
    EXPECT_EQ(summary.failed[0].first, "broken.txt");
    EXPECT_EQ(count_saves<SaveOp::Song>(effects), 5u);
    EXPECT_EQ(core.songs.list().size(), 5u);
}

TEST_F(Adoption, NonAsciiTitlesCompareFolded)
{
    AppCore& core = open();
    const auto [effects, summary]
        = core.add_imported({ file({ titled("Så stor er Gud"), titled("SÅ STOR ER GUD") }) }, now());
    // Folding covers Å as well, so the upper-case title counts as a duplicate and gets a number.
    EXPECT_EQ(summary.songs[1], "SÅ STOR ER GUD (2)");
}

TEST_F(Adoption, AReimportedDeckKeepsItsStageFlagsAndAutoAdvance)
{
    model::Deck old = deck(5, 8);
    old.slides[1].stage_only = true;
    old.slides[4].stage_only = true;
    ASSERT_TRUE(store().save_deck(old));
    AppCore& core = open();

    model::Deck again = deck(4, std::nullopt);
    again.id = old.id;
    again.missing_fonts = { "Lato" };
    model::Deck other = deck(2, std::nullopt);
    other.missing_fonts = { "Lato", "Inter" };
    // again has the stored deck's id, four slides and no settings; other is a new deck; both name
    // Lato as a missing font.
    const auto [effects, summary] = core.add_imported({ file({ again, other }) }, now());
    const model::Deck* merged = core.decks.get(old.id);
    ASSERT_TRUE(merged);
    // The merge takes the new slides, keeps stage flags by position and keeps the old auto-advance
    // of 8. Slide 1 stays stage-only, and the flag on slide 4 is gone along with the fifth slide.
    EXPECT_EQ(merged->slides.size(), 4u);
    EXPECT_TRUE(merged->slides[1].stage_only);
    EXPECT_FALSE(merged->slides[3].stage_only);
    EXPECT_EQ(merged->auto_advance, 8);
    // The changed deck is queued for autosave instead of being returned as a save; the new deck is
    // neither, and effects holds no deck saves.
    EXPECT_TRUE(core.autosave.pending.contains(SaveKey { SaveKey::Kind::Deck, old.id }));
    EXPECT_FALSE(core.autosave.pending.contains(SaveKey { SaveKey::Kind::Deck, other.id }));
    // Missing fonts are gathered across decks without repeats, in the order first seen; deck ids
    // follow input order.
    EXPECT_EQ(summary.missing_fonts, (std::vector<std::string> { "Lato", "Inter" }));
    EXPECT_EQ(summary.deck_ids, (std::vector { old.id, other.id }));
    EXPECT_EQ(count_saves<SaveOp::Deck>(effects), 0u);
    EXPECT_EQ(core.decks.list().size(), 2u);
}

TEST_F(Adoption, ADeckWithoutSettingsIsNotSavedAgain)
{
    const model::Deck old = deck(3, std::nullopt);
    ASSERT_TRUE(store().save_deck(old));
    AppCore& core = open();
    model::Deck again = deck(3, std::nullopt);
    again.id = old.id;
    core.add_imported({ file({ again }) }, now());
    // Nothing differs from the deck on disk, so no autosave is queued, but the deck's disk time is
    // still recorded.
    EXPECT_FALSE(core.autosave.pending.contains(SaveKey { SaveKey::Kind::Deck, old.id }));
    EXPECT_TRUE(core.disk_times.contains(SaveKey { SaveKey::Kind::Deck, old.id }));
}

TEST_F(Adoption, TranslationsGetTheirOwnIdAndFile)
{
    AppCore& core = open();
    core.bibles.insert(translation("abc", "First", "en", " first"));
    // abc is already installed, so the imported translation is given abc-2 and the installed one
    // is left as it was.
    const auto [effects, summary]
        = core.add_imported({ file({ translation("abc", "Second", "en", " second") }, "second.xml") }, now());
    EXPECT_EQ(summary.bibles, std::vector<std::string> { "Second" });
    ASSERT_EQ(count_saves<SaveOp::Translation>(effects), 1u);
    const auto written = std::ranges::find_if(effects.saves, [](const SaveOp& op) {
        return std::holds_alternative<SaveOp::Translation>(op.job);
    });
    const auto& job = std::get<SaveOp::Translation>(written->job);
    EXPECT_EQ(job.translation.id, "abc-2");
    EXPECT_EQ(core.bibles.get("abc-2")->name, "Second");
    EXPECT_EQ(core.bibles.get("abc")->name, "First");

    // The save job writes the translation's own file.
    const SaveOutcome outcome = apply(store(), SaveOp { job });
    EXPECT_TRUE(std::holds_alternative<SaveOutcome::Done>(outcome.result));
    const auto read = kelvra::bible::Translation::load(library_.path() / "bibles" / "abc-2.kbib");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "Second");
}

}
}
