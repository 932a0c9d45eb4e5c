/*
 * Runs Imports against a real AppCore opened in a temporary folder. InPlace either runs the import
 * body at once or keeps it for the test to run later. A test starts an import, may change the
 * running import's state, then pumps. The pump applies what the body produced to the core, logs a
 * one-line tally to stderr and leaves a FinishedImport for the result to show. The tests cover
 * partial failure, a refused second start, single-song offers, adding to the running order,
 * cancelling, a thread that cannot start, checklist copies and deck imports.
 */
#include "runtime/imports.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/testing/temp_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace kelvra::console {
namespace {

namespace fs = std::filesystem;
using appcore::ImportJob;

// A fixed instant shared by the core and every pump, so nothing here depends on the wall clock.
const show::Now now { show::Instant(std::chrono::seconds(2'000'000'000)), nullptr };

// Runs the import in place, or keeps the body for the test to run.
struct InPlace {
    // The body from the last start while keep is set; calling it finishes that import.
    std::function<void()> kept;
    bool keep = false;
    bool fail = false;

    // The lambda holds this, so InPlace must outlive Imports; thread_ is declared before imports_,
    // so it is built first and destroyed last.
    ImportThreadStart start()
    {
        return [this](std::function<void()> body) -> std::expected<void, std::string> {
            // Acts as a thread that cannot start; the message reappears in the import's log line.
            if (fail)
                return std::unexpected(std::string("Resource temporarily unavailable"));
            // A kept body leaves the import running until the test calls kept; otherwise the
            // import completes before start returns.
            if (keep)
                kept = std::move(body);
            else
                body();
            return {};
        };
    }
};

class ImportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        appcore::i18n::set_current_language(appcore::i18n::Lang::En);
        fs::create_directories(folder_ / "in");
        // value() throws if the core cannot open, which fails SetUp.
        core_.emplace(appcore::AppCore::open_with(folder_ / "profile", folder_ / "library", now, false,
            appcore::BibleLoading::Foreground)
                          .value());
        // The core takes the profile's language; these tests read English.
        appcore::i18n::set_current_language(appcore::i18n::Lang::En);
    }

    fs::path write(const std::string& name, const std::string& text)
    {
        const fs::path path = folder_ / "in" / name;
        // Binary, so the bytes land exactly as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Three songs, the middle one not a song at all.
    std::vector<fs::path> three_songs()
    {
        // b.cho holds three raw control bytes; Gamma.txt has no title line, and the tests show its
        // title taken from the file name.
        return { write("a.cho", "{title: Alpha}\n[C]First line\n"), write("b.cho", std::string("\x01\x02\x03", 3)),
            write("Gamma.txt", "First verse line\n\nSecond verse line\n") };
    }

    bool start(const std::vector<fs::path>& paths)
    {
        // Returns false while another import is running, as the second-import test shows.
        return imports_.start(ImportJob { ImportJob::Files { paths } }, folder_ / "library", wake_);
    }

    // One pump pass; its log lines.
    std::string pump(bool* changed = nullptr)
    {
        ::testing::internal::CaptureStderr();
        // Saves from every effect are counted, so a test can check how many were written.
        const bool moved = imports_.pump({ *core_, [] { return now; }, [this](appcore::Effects effects) {
                                              saves_ += effects.saves.size();
                                          } });
        if (changed)
            *changed = moved;
        // Everything the pass wrote to stderr.
        return ::testing::internal::GetCapturedStderr();
    }

    std::vector<std::string> song_titles() const
    {
        std::vector<std::string> titles;
        for (const appcore::SongEntry& song : core_->songs.list())
            titles.push_back(song.meta.title);
        return titles;
    }

    // Declared first, so the folder outlives the core and the imports that use it.
    base::testing::TempFolder folder_;
    std::optional<appcore::AppCore> core_;
    InPlace thread_;
    Imports imports_ { thread_.start() };
    // The import signals it when it starts; the first test counts these wakes through set_waiter.
    Signal wake_;
    std::size_t saves_ = 0;
};

TEST_F(ImportsTest, AnImportWithOneUnreadableFileAddsTheRestAndKeepsAResult)
{
    int woken = 0;
    wake_.set_waiter([&] { ++woken; });
    ASSERT_TRUE(start(three_songs()));
    ASSERT_TRUE(imports_.running());
    // The in-place body ran and signalled wake_ before start returned.
    EXPECT_GT(woken, 0);
    bool changed = false;
    EXPECT_EQ(pump(&changed), "[import] 2 imported, 1 failed\n");
    EXPECT_TRUE(changed);
    EXPECT_FALSE(imports_.running());
    EXPECT_EQ(song_titles(), (std::vector<std::string> { "Alpha", "Gamma" }));
    // One save per imported song.
    EXPECT_EQ(saves_, 2u);
    ASSERT_TRUE(imports_.finished());
    const FinishedImport& finished = *imports_.finished();
    EXPECT_EQ(finished.outcome.tally, "2 imported \u00B7 1 needs attention");
    ASSERT_EQ(finished.outcome.failures.size(), 1u);
    EXPECT_EQ(finished.outcome.failures[0].name, "b.cho");
    EXPECT_EQ(finished.outcome.new_items, finished.summary.added);
    // Two new songs are not offered for the running order; the next test shows a single one is.
    EXPECT_FALSE(finished.offer);
    EXPECT_TRUE(finished.steps.finished);
    EXPECT_EQ(finished.steps.done, (std::vector<std::string> { "a.cho", "b.cho" }));
    // The result was taken up once; another pump has nothing to report.
    EXPECT_EQ(pump(&changed), "");
    EXPECT_FALSE(changed);
}

TEST_F(ImportsTest, ASecondImportWaitsForTheFirst)
{
    thread_.keep = true;
    ASSERT_TRUE(start({ write("a.cho", "{title: Alpha}\nline\n") }));
    // Refused while the first body is still kept, so Beta is never imported.
    EXPECT_FALSE(start({ write("b.cho", "{title: Beta}\nline\n") }));
    // Finishing the first body now leaves only Alpha.
    thread_.kept();
    pump();
    EXPECT_EQ(song_titles(), std::vector<std::string> { "Alpha" });
}

TEST_F(ImportsTest, OneSongIsOfferedForTheRunningOrder)
{
    ASSERT_TRUE(start({ write("a.cho", "{title: Alpha}\nline\n") }));
    pump();
    ASSERT_TRUE(imports_.finished());
    EXPECT_TRUE(imports_.finished()->offer);
    // The offer points at the one new song.
    EXPECT_EQ(imports_.finished()->offered, core_->songs.list().front().id);
    EXPECT_EQ(imports_.finished()->outcome.single, "Alpha");
}

TEST_F(ImportsTest, ImportsIntoTheRunningOrderAddEveryItemInOrder)
{
    // Once with only readable files, once with the unreadable one in the middle.
    for (const bool with_failure : { false, true }) {
        SCOPED_TRACE(with_failure);
        // A fresh running order on each pass, so only this pass's entries count.
        core_->dispatch(appcore::command::NewService {}, now);
        ASSERT_TRUE(core_->open_service_record());
        std::vector<fs::path> paths = three_songs();
        if (!with_failure)
            paths.erase(paths.begin() + 1);
        ASSERT_TRUE(start(paths));
        // Set after the body ran but before the pump, which is where it takes effect.
        imports_.running()->add_to_service = true;
        pump();
        const model::Service& service = *core_->open_service_record();
        ASSERT_EQ(service.entries.size(), 2u);
        const std::vector<appcore::SongEntry>& songs = core_->songs.list();
        // Songs pile up across passes, so this pass's two are the last two in the list.
        EXPECT_EQ(std::get<model::ItemEntry>(service.entries[0].value).item, songs[songs.size() - 2].id);
        EXPECT_EQ(std::get<model::ItemEntry>(service.entries[1].value).item, songs.back().id);
        // Without failures there is nothing to show; with one, the result
        // shows it but does not offer the items again.
        EXPECT_EQ(imports_.finished().has_value(), with_failure);
        if (imports_.finished()) {
            EXPECT_TRUE(imports_.finished()->outcome.new_items.empty());
            EXPECT_FALSE(imports_.finished()->offer);
        }
    }
}

TEST_F(ImportsTest, ACancelledImportKeepsWhatCameButAddsAndOffersNothing)
{
    core_->dispatch(appcore::command::NewService {}, now);
    thread_.keep = true;
    ASSERT_TRUE(start({ write("a.cho", "{title: Alpha}\nline\n") }));
    imports_.running()->add_to_service = true;
    // The body finishes first; the cancel flag is then raised before the pump sees the result.
    thread_.kept();
    imports_.running()->cancel->store(true);
    EXPECT_EQ(pump(), "[import] 1 imported, 0 failed, cancelled\n");
    EXPECT_EQ(song_titles(), std::vector<std::string> { "Alpha" });
    // A cancelled import adds nothing to the running order, even with add_to_service set.
    EXPECT_TRUE(core_->open_service_record()->entries.empty());
    ASSERT_TRUE(imports_.finished());
    EXPECT_TRUE(imports_.finished()->summary.cancelled);
    EXPECT_TRUE(imports_.finished()->outcome.new_items.empty());
    EXPECT_FALSE(imports_.finished()->offer);
    EXPECT_FALSE(imports_.finished()->outcome.single);
}

TEST_F(ImportsTest, AThreadThatCannotStartEndsAsAnEmptyImport)
{
    thread_.fail = true;
    ::testing::internal::CaptureStderr();
    // start still succeeds: the failure is logged, and the import ends empty on the next pump.
    ASSERT_TRUE(start({ write("a.cho", "{title: Alpha}\nline\n") }));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[import] cannot start: Resource temporarily unavailable\n");
    EXPECT_EQ(pump(), "[import] 0 imported, 0 failed\n");
    EXPECT_FALSE(imports_.running());
    ASSERT_TRUE(imports_.finished());
    // An empty import has an empty tally.
    EXPECT_EQ(imports_.finished()->outcome.tally, "");
}

TEST_F(ImportsTest, TheChecklistIsCopiedOnlyWhenItMoved)
{
    thread_.keep = true;
    ASSERT_TRUE(start({ write("a.cho", "{title: Alpha}\nline\n") }));
    // The checklist the body writes under its lock; the pump copies it into running()->steps.
    SharedSteps& shared = *imports_.running()->progress;
    bool changed = true;
    pump(&changed);
    EXPECT_FALSE(changed) << "nothing reported yet";
    {
        // Written under the shared lock, as the import thread would.
        const std::lock_guard guard(shared.lock);
        appcore::ImportProgress report;
        report.name = "a.cho";
        report.total = 1;
        shared.steps.apply(report);
    }
    pump(&changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(imports_.running()->steps.current_name, "a.cho");
    // Nothing moved since the last copy, so the pump reports no change.
    pump(&changed);
    EXPECT_FALSE(changed);

    // A checklist that a failed report left half changed is not used.
    shared.broken = true;
    // Finishing with the checklist marked broken leaves the result an empty, finished checklist
    // with a total of 0.
    thread_.kept();
    pump();
    ASSERT_TRUE(imports_.finished());
    EXPECT_EQ(imports_.finished()->steps.total, 0u);
    EXPECT_TRUE(imports_.finished()->steps.finished);
}

TEST_F(ImportsTest, AnImportThatBringsADeckClearsThePictureCaches)
{
    thread_.keep = true;
    ASSERT_TRUE(start({}));
    // The test holds the sending end of a new result channel, so it decides what the import
    // brings.
    auto [sender, receiver] = ipc::Channel<ImportFiles>::make();
    imports_.running()->result = std::move(receiver);
    model::Deck deck;
    deck.id = model::ItemId::generate();
    deck.title = "Notices";
    ImportFiles files;
    files.push_back({ std::vector<appcore::Imported> { deck }, folder_ / "in" / "notices.pdf" });
    (void)sender.try_send(std::move(files));
    EXPECT_EQ(pump(), "[import] 1 imported, 0 failed\n");
    // A deck sets a one-time request to clear picture caches; taking it resets it.
    EXPECT_TRUE(imports_.take_clear_caches());
    EXPECT_FALSE(imports_.take_clear_caches());
}

}
}
