/*
 * Tests ImportSteps and DeckSteps, which turn ImportProgress reports into checklist rows, plus the
 * helpers that format sizes, tallies, button labels, failure rows and the final ImportOutcome.
 * ImportSteps receives one report at a time through apply. It keeps the names of finished files,
 * the active file, and a DeckSteps for the current deck file, which is dropped when the next
 * file's report arrives. Rows are Step values made of a text and a Waiting, Active or Done state.
 * The tests compare whole row lists, so any change in wording or state shows up.
 */
#include "kelvra/appcore/import/import_steps.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

using S = StepState;

class ImportStepsTest : public ::testing::Test {
protected:
    void SetUp() override { i18n::set_current_language(i18n::Lang::En); }
    void TearDown() override { i18n::set_current_language(i18n::Lang::En); }
};

// Builds a report with only index, total and name set; kind, size and stage stay at their
// defaults, which is how a non-deck file is reported.
ImportProgress report(std::size_t index, std::size_t total, std::string name)
{
    ImportProgress progress;
    progress.index = index;
    progress.total = total;
    progress.name = std::move(name);
    return progress;
}

TEST_F(ImportStepsTest, FileChecklistFollowsTheRun)
{
    ImportSteps steps;
    // Before any report arrives there are no rows at all.
    EXPECT_TRUE(steps.file_steps().empty());
    steps.apply(report(0, 3, "a.cho"));
    // At index 0 of 3 the first file is active, and the two files left are folded into one waiting
    // row.
    EXPECT_EQ(steps.file_steps(), (std::vector<Step> { { "a.cho", S::Active }, { "2 more files", S::Waiting } }));
    steps.apply(report(1, 3, "b.cho"));
    // Applying the same report twice adds no second row for b.cho; a new index marks the previous
    // file as done.
    steps.apply(report(1, 3, "b.cho"));
    EXPECT_EQ(steps.file_steps(),
        (std::vector<Step> { { "a.cho", S::Done }, { "b.cho", S::Active }, { "1 more file", S::Waiting } }));
    // Once finished is set the waiting row disappears, even though the counter said one file
    // remained; b.cho stays active.
    steps.finished = true;
    EXPECT_EQ(steps.file_steps(), (std::vector<Step> { { "a.cho", S::Done }, { "b.cho", S::Active } }));
}

TEST_F(ImportStepsTest, ADeckFileKeepsItsOwnStepsUntilTheNextFile)
{
    ImportSteps steps;
    auto deck = report(0, 2, "talk.pdf");
    // A report that carries a kind starts deck steps for this file, and the second report appends
    // its slide_file to deck->slides.
    deck.kind = model::DeckKind::Pdf;
    deck.size = 3'400'000;
    steps.apply(deck);
    deck.slide_file = "/tmp/slide-1.png";
    steps.apply(deck);
    ASSERT_TRUE(steps.deck.has_value());
    EXPECT_EQ(steps.deck->slides, (std::vector<std::filesystem::path> { "/tmp/slide-1.png" }));
    EXPECT_EQ(steps.deck->size, 3'400'000u);
    steps.deck->total = 12;
    steps.deck->rendered = 5;
    // With 5 of 12 slides rendered, the file row shows the slide progress after the file name.
    EXPECT_EQ(steps.file_steps().front(), (Step { "talk.pdf \u00B7 Slide 5 of 12", S::Active }));
    // The next file's report drops the deck steps and moves talk.pdf into done.
    steps.apply(report(1, 2, "b.cho"));
    EXPECT_FALSE(steps.deck.has_value());
    EXPECT_EQ(steps.done, (std::vector<std::string> { "talk.pdf" }));
}

TEST_F(ImportStepsTest, DeckStagesMoveThePowerPointChecklistOn)
{
    ImportSteps steps;
    auto progress = report(0, 1, "talk.pptx");
    progress.kind = model::DeckKind::Pptx;
    // Each call sets a new stage on the same report, applies it, and returns the deck rows as they
    // stand afterwards.
    const auto apply = [&](model::Stage stage) {
        progress.stage = std::move(stage);
        steps.apply(progress);
        return steps.deck->steps();
    };
    // A PowerPoint deck starts with three rows, for finding the converter, rendering images and
    // fetching notes; only the first is active.
    steps.apply(progress);
    EXPECT_EQ(steps.deck->steps(), (std::vector<Step> { { "Looking for LibreOffice…", S::Active },
                                       { "Making images of the slides…", S::Waiting },
                                       { "Fetching speaker notes for the stage", S::Waiting } }));
    apply({ model::Stage::Opened { 4 } });
    // A second Opened stage with a smaller count leaves total at 4.
    apply({ model::Stage::Opened { 3 } });
    EXPECT_EQ(steps.deck->total, 4u);
    EXPECT_EQ(apply({ model::Stage::RendererChosen { model::DeckRenderer::LibreOffice } })[0],
        (Step { "Converting with LibreOffice …", S::Active }));
    // Slide {2, 5} shows "2 of 5" in the render row and marks the converter row as found.
    EXPECT_EQ(apply({ model::Stage::Slide { 2, 5 } }),
        (std::vector<Step> { { "Found LibreOffice on this computer", S::Done },
            { "Making images of the slides… 2 of 5", S::Active },
            { "Fetching speaker notes for the stage", S::Waiting } }));
    // The Notes stage makes the third row active and closes the render row as done, using the 5
    // slides from the last Slide stage.
    EXPECT_EQ(apply({ model::Stage::Notes {} })[2], (Step { "Fetching speaker notes for the stage", S::Active }));
    EXPECT_EQ(steps.deck->steps()[1], (Step { "Made images of 5 slides", S::Done }));

    // Choosing the builtin renderer afterwards replaces the first row with the simplified-import
    // text, already marked done.
    EXPECT_EQ(apply({ model::Stage::RendererChosen { model::DeckRenderer::Builtin } })[0],
        (Step { "Using Kelvra’s simplified import", S::Done }));
}

TEST_F(ImportStepsTest, CommittedPicturesReplaceTheStagedOnes)
{
    ImportSteps steps;
    // With no deck steps present, committing does nothing and creates none.
    steps.commit_images({}, "/media");
    EXPECT_FALSE(steps.deck.has_value());

    steps.deck = DeckSteps {};
    steps.deck->slides = { "/staging/1.png" };
    const auto slide = [](std::string image) {
        model::DeckSlide slide;
        slide.image = std::move(image);
        return slide;
    };
    model::Deck first;
    first.slides = { slide("decks/a/001.png"), slide("/abs/2.png") };
    model::Deck second;
    second.slides = { slide("decks/b/001.png") };
    std::vector<FileImport> results;
    // Of these results only the first successful deck counts: the error and the song are skipped,
    // and b.pdf is ignored. Relative image paths are joined under "/media", and absolute ones are
    // kept as they are.
    results.push_back({ std::unexpected(std::string("No slides found")), "x.pdf" });
    results.push_back({ std::vector<Imported> { model::Song {} }, "a.cho" });
    results.push_back({ std::vector<Imported> { first }, "a.pdf" });
    results.push_back({ std::vector<Imported> { second }, "b.pdf" });
    steps.commit_images(results, "/media");
    EXPECT_EQ(steps.deck->slides, (std::vector<std::filesystem::path> { "/media/decks/a/001.png", "/abs/2.png" }));

    // Committing results that hold no deck leaves the slides from the previous commit in place.
    steps.commit_images({ results[1] }, "/media");
    EXPECT_EQ(steps.deck->slides.size(), 2u);
}

TEST_F(ImportStepsTest, DeckChecklists)
{
    using C = ConverterPhase::Kind;
    // A default DeckSteps is a PDF deck, with two rows: opening the file and rendering images.
    DeckSteps pdf;
    pdf.total = 12;
    pdf.rendered = 5;
    pdf.size = 3'400'000;
    EXPECT_EQ(pdf.steps(), (std::vector<Step> { { "Opening the PDF", S::Done },
                               { "Making images of the slides… 5 of 12", S::Active } }));
    // detail joins the slide count and the formatted size, so 3,400,000 bytes becomes "3.4 MB". In
    // Norwegian it uses a decimal comma and the Norwegian word for slides.
    EXPECT_EQ(pdf.detail(), "12 slides \u00B7 3.4 MB");
    i18n::set_current_language(i18n::Lang::Nb);
    EXPECT_EQ(pdf.detail(), "12 lysbilder \u00B7 3,4 MB");
    i18n::set_current_language(i18n::Lang::En);

    DeckSteps waiting;
    EXPECT_EQ(waiting.steps(), (std::vector<Step> { { "Opening the PDF", S::Active },
                                   { "Making images of the slides…", S::Waiting } }));
    // When nothing is known yet, the detail is empty.
    EXPECT_EQ(waiting.detail(), "");

    DeckSteps simplified;
    simplified.kind = model::DeckKind::Pptx;
    simplified.converter = { C::Simplified, model::DeckRenderer::Builtin };
    simplified.total = 1;
    simplified.rendered = 1;
    // Simplified conversion with every slide rendered leaves the notes row active; detail uses the
    // singular for one slide and shows no size because none was set.
    EXPECT_EQ(simplified.steps(), (std::vector<Step> { { "Using Kelvra’s simplified import", S::Done },
                                      { "Made images of 1 slides", S::Done },
                                      { "Fetching speaker notes for the stage", S::Active } }));
    EXPECT_EQ(simplified.detail(), "1 slide");

    DeckSteps converting;
    converting.kind = model::DeckKind::Pptx;
    converting.converter = { C::Converting, model::DeckRenderer::LibreOffice };
    EXPECT_EQ(converting.steps()[0], (Step { "Converting with LibreOffice …", S::Active }));
    // Moving from Converting to Converted marks the converter row done and makes rendering the
    // active row.
    converting.converter.kind = C::Converted;
    EXPECT_EQ(converting.steps()[0], (Step { "Found LibreOffice on this computer", S::Done }));
    EXPECT_EQ(converting.steps()[1], (Step { "Making images of the slides…", S::Active }));

    DeckSteps page;
    page.kind = model::DeckKind::Html;
    // finished marks every row of an HTML deck as done, whatever the counters say.
    page.finished = true;
    EXPECT_EQ(page.steps(), (std::vector<Step> { { "Opened the page", S::Done },
                                { "Making images of the slides…", S::Done },
                                { "Fetching speaker notes for the stage", S::Done } }));
}

TEST_F(ImportStepsTest, FormatSize)
{
    // Units are decimal, and under 1000 bytes the size stays in bytes. Below 10 of a unit one
    // decimal is shown, so 9999 gives "10.0 kB" while 10000 gives "10 kB". From 10 upward whole
    // numbers are shown, so 10,500 gives "11 kB", and 999,999,999 stays at "1000 MB" instead of
    // moving to GB. The Norwegian column uses a decimal comma.
    const std::tuple<std::uint64_t, const char*, const char*> cases[] = {
        { 0, "0 byte", "0 byte" },
        { 999, "999 byte", "999 byte" },
        { 1000, "1.0 kB", "1,0 kB" },
        { 9999, "10.0 kB", "10,0 kB" },
        { 10000, "10 kB", "10 kB" },
        { 1'500'000, "1.5 MB", "1,5 MB" },
        { 999'999'999, "1000 MB", "1000 MB" },
        { 2'250'000'000, "2.3 GB", "2,3 GB" },
        { 10'500, "11 kB", "11 kB" },
    };
    for (const auto& [bytes, english, norwegian] : cases) {
        EXPECT_EQ(format_size(bytes, true), english) << bytes;
        EXPECT_EQ(format_size(bytes, false), norwegian) << bytes;
    }
}

TEST_F(ImportStepsTest, TallyAndButtonLabels)
{
    // The tally says "need" for several failures and "needs" for one, leaves out the attention
    // part at zero failures, and is empty when both counts are zero.
    EXPECT_EQ(import_tally(3, 2), "3 imported \u00B7 2 need attention");
    EXPECT_EQ(import_tally(0, 1), "0 imported \u00B7 1 needs attention");
    EXPECT_EQ(import_tally(4, 0), "4 imported");
    EXPECT_EQ(import_tally(0, 0), "");
    // With one item the label leaves out the count; with no service name it names a new service.
    EXPECT_EQ(add_label(1, "Sunday"), "Add to Sunday");
    EXPECT_EQ(add_label(1, std::nullopt), "Add to a New Service");
    EXPECT_EQ(add_label(3, "Sunday"), "Add 3 to Sunday");
    EXPECT_EQ(add_label(3, std::nullopt), "Add 3 to a New Service");
}

TEST_F(ImportStepsTest, FailureRowsSayWhetherToRetryOrAskForAccess)
{
    // Each message decides whether the row offers a retry or asks for access. Cancelled runs,
    // missing files and read errors offer a retry. The permission error asks for access.
    // Unsupported types and songs with no lyrics offer neither.
    const std::tuple<std::string, bool, bool> cases[] = {
        { "Cancelled", true, false },
        { "File not found", true, false },
        { "Could not read the file: it is not a regular file", true, false },
        { "Could not read the Bible: invalid XML: at 3", true, false },
        { "Could not read the video or audio file: broken", true, false },
        { "Kelvra is not allowed to read the file", false, true },
        { "Kelvra cannot import this file type yet", false, false },
        { "No lyrics found", false, false },
    };
    for (const auto& [message, retry, access] : cases) {
        // name is the file name from the path, while path and message are kept whole.
        const auto row = failure_row("/songs/a.cho", message);
        EXPECT_EQ(row.retry, retry) << message;
        EXPECT_EQ(row.needs_access, access) << message;
        EXPECT_EQ(row.name, "a.cho");
        EXPECT_EQ(row.path, "/songs/a.cho");
        EXPECT_EQ(row.message, message);
    }
}


TEST_F(ImportStepsTest, OutcomeOfAFinishedRun)
{
    const auto song = model::ItemId::generate();
    const auto deck = model::ItemId::generate();
    const auto clip = model::ItemId::generate();
    ImportSummary many;
    many.songs = { "Amazing Grace" };
    many.song_ids = { song };
    many.bibles = { "King James" };
    many.decks = { { "Notices", std::nullopt } };
    many.deck_ids = { deck };
    many.media = { "Intro" };
    many.added = { song, deck, clip };
    many.failed = { { "/in/a.cho", "No lyrics found" }, { "/in/b.cho", "Kelvra is not allowed to read the file" } };

    ImportSummary one;
    one.media = { "Intro" };
    one.added = { clip };

    // Both variants copy one's media and added ids; one_failed adds a failure and closing is
    // marked cancelled.
    ImportSummary one_failed = one;
    one_failed.failed = { { "/in/c.mp4", "File not found" } };

    ImportSummary closing = one;
    closing.cancelled = true;

    // The expected outcomes show item names listed as songs, decks, media, then Bibles. Added ids
    // are offered only when the run is not cancelled. The last field names the single item only
    // when exactly one was imported, with no failure and no cancel.
    const struct {
        const char* name;
        const ImportSummary& summary;
        bool cancelled;
        ImportOutcome expected;
    } cases[] = {
        { "several of each", many, false,
            { "4 imported \u00B7 2 need attention", { "Amazing Grace", "Notices", "Intro", "King James" },
                { song, deck, clip }, { failure_row("/in/a.cho", "No lyrics found"),
                    failure_row("/in/b.cho", "Kelvra is not allowed to read the file") },
                std::nullopt } },
        { "a cancelled run offers nothing", many, true,
            { "4 imported \u00B7 2 need attention", { "Amazing Grace", "Notices", "Intro", "King James" }, {},
                { failure_row("/in/a.cho", "No lyrics found"),
                    failure_row("/in/b.cho", "Kelvra is not allowed to read the file") },
                std::nullopt } },
        { "one clean item", one, false, { "1 imported", { "Intro" }, { clip }, {}, "Intro" } },
        { "one item beside a failure", one_failed, false,
            { "1 imported \u00B7 1 needs attention", { "Intro" }, { clip },
                { failure_row("/in/c.mp4", "File not found") }, std::nullopt } },
        { "a summary marked cancelled", closing, true, { "1 imported", { "Intro" }, {}, {}, std::nullopt } },
        { "nothing at all", ImportSummary {}, false, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(import_outcome(c.summary, c.cancelled), c.expected) << c.name;
    const auto rows = import_outcome(many, false).failures;
    // The row for the permission failure asks for access and offers no retry.
    EXPECT_TRUE(rows[1].needs_access);
    EXPECT_FALSE(rows[1].retry);
}
}
}
