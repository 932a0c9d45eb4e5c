/*
 * Checks the Autosave table, which debounces saves per item. A change is recorded in pending with
 * its time. due hands out keys that have been quiet for at least half a second and moves them to
 * in_flight; flush hands out every pending key not already in flight; finished ends a save. A key
 * changed while in flight stays pending until it is finished, then waits out its own quiet time.
 */
#include "kelvra/appcore/saving/autosave.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

using namespace std::chrono_literals;

// A fixed start time keeps the tests independent of the clock.
const Timestamp start = Timestamp(std::chrono::seconds(1'700'000'000));

// Keys differ only in the id's last byte, so each n from 0 to 255 gives a distinct song key.
SaveKey song(int n)
{
    model::ItemId id;
    id.bytes[15] = static_cast<std::uint8_t>(n);
    return { SaveKey::Kind::Song, id };
}

TEST(Autosave, AnItemIsDueAfterExactlyHalfASecondOfQuiet)
{
    Autosave table;
    table.pending[song(1)] = start;
    // One nanosecond short of 500 ms is not due; exactly 500 ms is.
    EXPECT_TRUE(table.due(start + 499'999'999ns).empty());
    EXPECT_TRUE(table.due(start - 1s).empty()) << "a change stamped after now is not due";
    EXPECT_EQ(table.due(start + 500ms), std::vector<SaveKey> { song(1) });
    EXPECT_TRUE(table.pending.empty());
    EXPECT_TRUE(table.in_flight.contains(song(1)));
    EXPECT_TRUE(table.due(start + 10s).empty()) << "handed out once only";
}

TEST(Autosave, EveryChangeRestartsTheQuietTimeButFlushTakesItAnyway)
{
    Autosave table;
    for (int step = 0; step < 5; ++step) {
        // Changes 400 ms apart never leave 500 ms of quiet, so nothing becomes due.
        const Timestamp now = start + step * 400ms;
        EXPECT_TRUE(table.due(now).empty());
        table.pending[song(1)] = now;
    }
    EXPECT_EQ(table.flush(), std::vector<SaveKey> { song(1) });
    EXPECT_TRUE(table.flush().empty());
}

TEST(Autosave, AChangeDuringASaveWaitsForTheSaveAndThenItsOwnQuietTime)
{
    Autosave table;
    table.pending[song(1)] = start;
    ASSERT_EQ(table.due(start + 1s).size(), 1u);

    table.pending[song(1)] = start + 2s; // changed again while saving
    EXPECT_TRUE(table.due(start + 5s).empty());
    EXPECT_TRUE(table.flush().empty());
    EXPECT_TRUE(table.pending.contains(song(1))) << "flush leaves an in-flight key pending";

    table.finished(song(1));
    // After finished the key is still busy, because its newer change is pending.
    EXPECT_TRUE(table.is_busy(song(1)));
    EXPECT_EQ(table.due(start + 2s + 500ms), std::vector<SaveKey> { song(1) });
    table.finished(song(1));
    EXPECT_FALSE(table.is_busy(song(1)));
    table.finished(song(2)); // not in flight: nothing happens
    EXPECT_TRUE(table.in_flight.empty());
}

TEST(Autosave, TakeNowClaimsOrRecordsTheChange)
{
    Autosave table;
    table.pending[song(1)] = start;
    // take_now claims a key that is not in flight for an immediate save. For a key in flight it
    // records the change as pending and returns false.
    EXPECT_TRUE(table.take_now(song(1), start + 1s));
    EXPECT_FALSE(table.pending.contains(song(1)));

    EXPECT_FALSE(table.take_now(song(1), start + 2s));
    EXPECT_EQ(table.pending.at(song(1)), start + 2s);
    EXPECT_TRUE(table.is_busy(song(1)));

    table.finished(song(1));
    EXPECT_TRUE(table.take_now(song(1), start + 3s));
    EXPECT_FALSE(table.pending.contains(song(1)));
}

TEST(Autosave, IsBusyWhilePendingOrInFlight)
{
    Autosave table;
    table.pending[song(1)] = start;
    table.in_flight.insert(song(2));
    table.pending[song(3)] = start;
    table.in_flight.insert(song(3));
    EXPECT_TRUE(table.is_busy(song(1)));
    EXPECT_TRUE(table.is_busy(song(2)));
    EXPECT_TRUE(table.is_busy(song(3)));
    EXPECT_FALSE(table.is_busy(song(4)));
}

TEST(Autosave, KeysWithoutAJobAreFinishedAtOnce)
{
    Autosave table;
    table.pending[song(1)] = start;
    table.pending[song(2)] = start;
    const std::vector<SaveKey> keys = table.flush();
    // jobs_for keeps only the keys the callback makes a job for and finishes the rest at once, so
    // a deleted item does not stay busy.
    const std::vector<int> jobs = table.jobs_for<int>(keys, [](const SaveKey& key) -> std::optional<int> {
        if (key == song(1))
            return 1;
        return std::nullopt; // the item was deleted meanwhile
    });
    EXPECT_EQ(jobs, std::vector<int> { 1 });
    EXPECT_TRUE(table.is_busy(song(1)));
    EXPECT_FALSE(table.is_busy(song(2)));
}

TEST(Autosave, ItemPathNamesTheFileInItsKindsFolder)
{
    const auto id = model::parse_uuid("6B1F0C52-3A7E-4D19-9C01-5E0A2B7D1001");
    ASSERT_TRUE(id);
    const std::filesystem::path root = "/lib";
    // The id prints in lower case inside the kind's own folder.
    EXPECT_EQ(item_path(root, { SaveKey::Kind::Song, { *id } }), "/lib/songs/6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001.json");
    EXPECT_EQ(item_path(root, { SaveKey::Kind::Service, { *id } }), "/lib/services/6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001.json");
    EXPECT_EQ(item_path(root, { SaveKey::Kind::Presentation, { *id } }),
              "/lib/presentations/6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001.json");
    EXPECT_EQ(item_path(root, { SaveKey::Kind::Deck, { *id } }), "/lib/decks/6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001.json");
}

}
}
