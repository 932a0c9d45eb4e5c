/*
 * Checks apply, which carries out one save job against a library folder and reports a SaveOutcome.
 * Songs, services, presentations and decks carry the modification time the caller last saw. They
 * are written only when the file still has that time; otherwise our version goes to a conflict
 * copy next to it and the file is left alone. Media items, machine settings, library settings and
 * live timers each have their own outcome and failure rules. The item tests run once per kind
 * through a parameterized fixture.
 */
#include "kelvra/appcore/saving/save_ops.hpp"

#include "temp_folder.hpp"

#include <gtest/gtest.h>
#include <regex>

namespace kelvra::appcore {
namespace {

using namespace std::chrono_literals;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// Returns the file's modification time as a nanosecond Timestamp, or no value if it cannot be
// read, for example when the file is missing.
std::optional<Timestamp> file_time(const std::filesystem::path& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::file_clock::to_sys(time));
}

// Pushes the modification time 3 seconds forward without touching the content, so the file looks
// changed from outside.
void move_time(const std::filesystem::path& path)
{
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + 3s);
}

class SaveOps : public ::testing::Test {
protected:
    // library_ is opened in the temporary folder and the result is dereferenced, so every test
    // assumes opening succeeds. folder_ is declared before library_, so it exists when this
    // initializer runs; reordering the two fields would break that.
    SaveOps()
        : library_(*model::Library::open(folder_.path()))
    {
    }

    // One save job of the given kind for the item `id`, with a title that
    // shows in its file.
    SaveOp item_job(SaveKey::Kind kind, const model::ItemId& id, const std::string& title,
                    std::optional<Timestamp> known) const
    {
        // known is the file time the caller last saw, or no value for an item that has never been
        // saved.
        switch (kind) {
        case SaveKey::Kind::Song: {
            model::Song song;
            song.id = id;
            song.meta.title = title;
            return { SaveOp::Song { song, known } };
        }
        case SaveKey::Kind::Service: {
            model::Service service;
            service.id = id;
            service.name = title;
            return { SaveOp::Service { service, known } };
        }
        case SaveKey::Kind::Presentation: {
            model::Presentation presentation;
            presentation.id = id;
            presentation.title = title;
            return { SaveOp::Presentation { presentation, known } };
        }
        case SaveKey::Kind::Deck: {
            model::Deck deck;
            deck.id = id;
            deck.title = title;
            return { SaveOp::Deck { deck, known } };
        }
        }
        // Reached only for a kind outside the four handled above.
        return {};
    }

    TempFolder folder_;
    model::Library library_;
};

// name becomes the suffix of each instantiated test's name.
struct ItemCase {
    const char* name;
    SaveKey::Kind kind;
};

class ItemSaves : public SaveOps, public ::testing::WithParamInterface<ItemCase> {
protected:
    // key and path come from the same id throughout one test.
    SaveKey key() const { return { GetParam().kind, id_ }; }
    std::filesystem::path path() const { return item_path(folder_.path(), key()); }

    SaveOutcome save(const std::string& title, std::optional<Timestamp> known)
    {
        return apply(library_, item_job(GetParam().kind, id_, title, known));
    }

    // Saves a first version and gives its time.
    Timestamp saved_once()
    {
        const SaveOutcome outcome = save("First", std::nullopt);
        EXPECT_TRUE(std::holds_alternative<SaveOutcome::Saved>(outcome.result));
        // This first file time is what later saves pass as known.
        return *file_time(path());
    }

    void expect_conflict(const SaveOutcome& outcome, Timestamp before)
    {
        const auto* conflict = std::get_if<SaveOutcome::Conflict>(&outcome.result);
        ASSERT_NE(conflict, nullptr);
        EXPECT_EQ(conflict->key, key());
        // The copy sits in the item's folder as <id>.kelvra-conflict-<ms>.json. Its ms value must
        // not be earlier than the time taken just before the save, floored to milliseconds.
        EXPECT_EQ(conflict->copy.parent_path(), path().parent_path());
        std::smatch match;
        const std::string name = conflict->copy.filename().string();
        ASSERT_TRUE(std::regex_match(name, match, std::regex(model::to_string(id_) + "\\.kelvra-conflict-(\\d+)\\.json")))
            << name;
        const long long milliseconds = std::stoll(match[1]);
        EXPECT_GE(milliseconds, std::chrono::floor<std::chrono::milliseconds>(before).time_since_epoch().count());
        const std::string copy = read_file(conflict->copy);
        // The copy holds our version as formatted JSON without a final newline.
        EXPECT_TRUE(copy.starts_with("{\n  \"schema\": ")) << copy;
        EXPECT_NE(copy.find("\"Ours\""), std::string::npos);
        EXPECT_NE(copy.back(), '\n');
    }

    model::ItemId id_ = model::ItemId::generate();
};

Timestamp now()
{
    // The current time cast to nanoseconds, so it compares directly with file_time.
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

TEST_P(ItemSaves, ANewItemIsWrittenAndItsTimeReported)
{
    const SaveOutcome outcome = save("First", std::nullopt);
    const auto* saved = std::get_if<SaveOutcome::Saved>(&outcome.result);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->key, key());
    // The reported time equals the file's own, so the next save can pass it as known.
    EXPECT_EQ(saved->modified, file_time(path()));
    EXPECT_NE(read_file(path()).find("\"First\""), std::string::npos);
}

TEST_P(ItemSaves, AnItemAsLastSeenIsReplaced)
{
    const Timestamp known = saved_once();
    const SaveOutcome outcome = save("Ours", known);
    ASSERT_TRUE(std::holds_alternative<SaveOutcome::Saved>(outcome.result));
    EXPECT_NE(read_file(path()).find("\"Ours\""), std::string::npos);
    // One file in the folder means no conflict copy and no leftover temporary file.
    EXPECT_EQ(testing::names_in(path().parent_path()).size(), 1u);
}

TEST_P(ItemSaves, AnOutsideChangeGetsAConflictCopyAndTheFileStays)
{
    const Timestamp known = saved_once();
    const std::string theirs = read_file(path());
    move_time(path()); // same content, another time: still changed
    const Timestamp before = now();
    // The check compares times, not content, so this save ends in a conflict.
    const SaveOutcome outcome = save("Ours", known);
    expect_conflict(outcome, before);
    EXPECT_EQ(read_file(path()), theirs);
}

TEST_P(ItemSaves, AFileDeletedOutsideIsNotRecreated)
{
    const Timestamp known = saved_once();
    // A missing file with a known time is also a conflict, so a deletion made elsewhere is not
    // undone.
    std::filesystem::remove(path());
    const Timestamp before = now();
    expect_conflict(save("Ours", known), before);
    EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_P(ItemSaves, ANewItemWhoseFileAppearedMeanwhileIsNotWrittenOver)
{
    std::filesystem::create_directories(path().parent_path());
    write_file(path(), "theirs");
    const Timestamp before = now();
    // No known time means a new item, so any file already at the path makes it a conflict.
    expect_conflict(save("Ours", std::nullopt), before);
    EXPECT_EQ(read_file(path()), "theirs");
}

INSTANTIATE_TEST_SUITE_P(AllKinds, ItemSaves,
                         ::testing::Values(ItemCase { "Song", SaveKey::Kind::Song },
                                           ItemCase { "Service", SaveKey::Kind::Service },
                                           ItemCase { "Presentation", SaveKey::Kind::Presentation },
                                           ItemCase { "Deck", SaveKey::Kind::Deck }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveOps, ConflictCopiesAreNeverListedAsItems)
{
    const model::ItemId id = model::ItemId::generate();
    const SaveOutcome first = apply(library_, item_job(SaveKey::Kind::Song, id, "First", std::nullopt));
    ASSERT_TRUE(std::holds_alternative<SaveOutcome::Saved>(first.result));
    // Saving the same id again as a new item conflicts with the first file.
    const SaveOutcome second = apply(library_, item_job(SaveKey::Kind::Song, id, "Ours", std::nullopt));
    ASSERT_TRUE(std::holds_alternative<SaveOutcome::Conflict>(second.result));

    // The listing shows only the first file, not the conflict copy beside it.
    const auto listing = library_.list_songs();
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->items.size(), 1u);
    EXPECT_EQ(listing->items[0].meta.title, "First");
}

TEST_F(SaveOps, AFailedItemWriteKeepsItsKey)
{
    const model::ItemId id = model::ItemId::generate();
    const SaveKey key { SaveKey::Kind::Song, id };
    const std::filesystem::path path = item_path(folder_.path(), key);
    std::filesystem::create_directories(path / "inside"); // a folder where the file belongs
    // A folder sits at the item's path and its own time is passed as known. The test expects a
    // Failed outcome naming the key, not a conflict.
    const SaveOutcome outcome = apply(library_, item_job(SaveKey::Kind::Song, id, "Ours", file_time(path)));
    const auto* failed = std::get_if<SaveOutcome::Failed>(&outcome.result);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->key, key);
    EXPECT_TRUE(failed->reason.starts_with("i/o error: ")) << failed->reason;
}

TEST_F(SaveOps, MediaItemsAreSavedWithoutAConflictTest)
{
    model::MediaItem item;
    item.id = model::ItemId::generate();
    item.title = "First";
    ASSERT_TRUE(std::holds_alternative<SaveOutcome::Done>(apply(library_, { SaveOp::MediaItem { item } }).result));
    const auto path = folder_ / "clips" / (model::to_string(item.id) + ".json");
    // Media saves skip the time check, so a changed file time does not stop the second write.
    move_time(path);
    item.title = "Ours";
    ASSERT_TRUE(std::holds_alternative<SaveOutcome::Done>(apply(library_, { SaveOp::MediaItem { item } }).result));
    EXPECT_NE(read_file(path).find("\"Ours\""), std::string::npos);
}

TEST_F(SaveOps, MachineSettingsAreSavedOrFailWithoutAKey)
{
    // The profile folder does not exist beforehand, and machine.json is found inside it after the
    // save.
    const SaveOutcome saved = apply(library_, { SaveOp::MachineSettings { MachineSettings {}, folder_ / "profile" } });
    EXPECT_TRUE(std::holds_alternative<SaveOutcome::MachineSaved>(saved.result));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "profile" / "machine.json"));

    write_file(folder_ / "not-a-folder", "");
    // A plain file where the profile folder belongs makes the write fail. Machine settings have no
    // item key to report.
    const SaveOutcome outcome = apply(library_, { SaveOp::MachineSettings { MachineSettings {}, folder_ / "not-a-folder" } });
    const auto* failed = std::get_if<SaveOutcome::Failed>(&outcome.result);
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(failed->key);
    EXPECT_TRUE(failed->reason.starts_with("i/o error: ")) << failed->reason;
}

TEST_F(SaveOps, LibrarySettingsAreMergedOrRefused)
{
    LibrarySettings settings;
    settings.church_name = "Ours";
    // With no earlier settings saved, the merged settings come back equal to what was sent.
    const SaveOutcome merged = apply(library_, { SaveOp::LibrarySettings { folder_.path(), settings, LibrarySettings {} } });
    const auto* result = std::get_if<SaveOutcome::LibraryMerged>(&merged.result);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->sent, settings);
    EXPECT_EQ(result->merged, settings);

    // With the file gone and its .icloud placeholder present, the file counts as evicted and the
    // save is refused instead of writing over it.
    std::filesystem::remove(folder_ / "library.json");
    write_file(folder_ / ".library.json.icloud", "");
    const SaveOutcome refused = apply(library_, { SaveOp::LibrarySettings { folder_.path(), settings, LibrarySettings {} } });
    const auto* failed = std::get_if<SaveOutcome::Failed>(&refused.result);
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(failed->key);
    EXPECT_EQ(failed->reason,
              "settings: " + (folder_ / "library.json").string() + " is not downloaded from iCloud yet; not saved");
}

TEST_F(SaveOps, ATimersJobReportsWhetherItWroteAndOnlyLogsAFailure)
{
    show::Timer timer;
    timer.name = "Preken";
    timer.kind = show::TimerKind::countdown(300'000);
    const show::TimersSnapshot snapshot { { timer }, 1 };

    // A timers save ends as a Timers outcome that echoes the snapshot, and saved tells whether the
    // file was written.
    const SaveOutcome saved = apply(library_, { SaveOp::LiveTimers { folder_ / "profile", snapshot } });
    const auto* done = std::get_if<SaveOutcome::Timers>(&saved.result);
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->saved);
    EXPECT_EQ(done->snapshot, snapshot);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "profile" / "live-timers.json"));

    write_file(folder_ / "not-a-folder", "");
    ::testing::internal::CaptureStderr();
    const SaveOutcome failed = apply(library_, { SaveOp::LiveTimers { folder_ / "not-a-folder", snapshot } });
    const std::string log = ::testing::internal::GetCapturedStderr();
    const auto* ended = std::get_if<SaveOutcome::Timers>(&failed.result);
    ASSERT_NE(ended, nullptr);
    EXPECT_FALSE(ended->saved);
    EXPECT_TRUE(log.starts_with("[timers] cannot save: i/o error: ")) << log;
}

}
}
