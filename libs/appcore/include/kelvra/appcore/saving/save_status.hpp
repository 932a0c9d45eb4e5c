#pragma once

// Save health: every save that failed and has not succeeded since, boiled
// down to the one status the window shows.

#include "kelvra/appcore/saving/autosave.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelvra::appcore {

struct SaveStatus {
    enum class Kind { Saved, Saving, Failed };
    Kind kind = Kind::Saved;
    std::string reason; // Failed only
    bool retry = false; // Failed only: some item is still unsaved and will be written again

    friend bool operator==(const SaveStatus&, const SaveStatus&) = default;
};

// The operator's reason for a failed save: the text of "toast.reason.read_only"
// when the system refused a write to a read-only place, else the text itself.
std::string humanize_save_error(const std::string& error);

// UI thread only. The absent key stands for every save that is not an item
// save; only the latest of those failures is kept.
struct SaveHealth {
    using Key = std::optional<SaveKey>;

    std::vector<Key> order; // oldest failure first
    std::unordered_map<Key, std::string> failures;

    void failed(const Key& key, const std::string& error);
    void clear(const Key& key);
    // The oldest failure while any is left, else Saving or Saved.
    SaveStatus status(bool saving) const;
};

}
