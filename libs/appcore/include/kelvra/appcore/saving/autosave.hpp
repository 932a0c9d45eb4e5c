#pragma once

// The autosave table: which changed library items wait for their quiet time,
// and which have a save job on its way to the save worker.

#include "kelvra/model/ids.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kelvra::appcore {

// An instant in UTC with nanoseconds: change times and file modification times.
using Timestamp = std::chrono::sys_time<std::chrono::nanoseconds>;

// The identity of one item file that is edited in place.
struct SaveKey {
    enum class Kind : std::uint8_t { Song = 0, Service = 1, Presentation = 2, Deck = 3 };
    Kind kind = Kind::Song;
    model::ItemId id;

    friend bool operator==(const SaveKey&, const SaveKey&) = default;
};

// "<root>/songs/<id>.json", "services", "presentations" or "decks".
std::filesystem::path item_path(const std::filesystem::path& root, const SaveKey& key);

}

template <>
struct std::hash<kelvra::appcore::SaveKey> {
    std::size_t operator()(const kelvra::appcore::SaveKey& key) const noexcept
    {
        return std::hash<kelvra::model::ItemId> {}(key.id) * 31 + static_cast<std::size_t>(key.kind);
    }
};

namespace kelvra::appcore {

// An item is handed out for saving once it has been quiet for half a second,
// and never while a save of it is still running. UI thread only.
struct Autosave {
    // The latest change of each item not yet handed out. The core inserts or
    // replaces an item's time on every change.
    std::unordered_map<SaveKey, Timestamp> pending;
    // Items handed out whose outcome has not come back yet.
    std::unordered_set<SaveKey> in_flight;

    static constexpr std::chrono::nanoseconds quiet_time = std::chrono::milliseconds(500);

    // Items quiet for at least the quiet time and not in flight, moved to
    // in flight. A change stamped after `now` is not due.
    std::vector<SaveKey> due(Timestamp now);
    // Every pending item that is not in flight, moved to in flight.
    std::vector<SaveKey> flush();
    bool is_busy(const SaveKey& key) const;
    // The save of this key came back, whatever its outcome.
    void finished(const SaveKey& key);
    // Claims the key for a save now; false when a save of it is running, in
    // which case the change is recorded as pending at `now`.
    bool take_now(const SaveKey& key, Timestamp now);

    // Builds one job per handed-out key. A key for which no job can be built
    // (the item is gone) is finished at once, so it never stays in flight.
    template <typename Job>
    std::vector<Job> jobs_for(const std::vector<SaveKey>& keys,
                              const std::function<std::optional<Job>(const SaveKey&)>& build)
    {
        std::vector<Job> jobs;
        for (const SaveKey& key : keys) {
            std::optional<Job> job = build(key);
            if (job)
                jobs.push_back(std::move(*job));
            else
                finished(key);
        }
        return jobs;
    }

private:
    std::vector<SaveKey> take_pending(const std::function<bool(Timestamp)>& ready);
};

}
