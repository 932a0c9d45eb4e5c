#pragma once

// Save jobs and their outcomes. The core sends jobs to the save worker, which
// runs each with `apply` on its own thread and sends the outcome back. An item
// file that changed on disk since the core last saw it is never written over:
// the core's version goes into a conflict copy beside it.

#include "kelvra/appcore/saving/autosave.hpp"
#include "kelvra/appcore/settings/library_settings.hpp"
#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/bible/model.hpp"
#include "kelvra/model/canvas.hpp"
#include "kelvra/model/deck.hpp"
#include "kelvra/model/media.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/store.hpp"
#include "kelvra/show/timers.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace kelvra::appcore {

struct SaveOp {
    // The four item kinds carry the modification time their file had when the
    // core last saw it; absent for an item that never had a file.
    struct Song {
        model::Song song;
        std::optional<Timestamp> known;
    };
    struct Service {
        model::Service service;
        std::optional<Timestamp> known;
    };
    struct Presentation {
        model::Presentation presentation;
        std::optional<Timestamp> known;
    };
    struct Deck {
        model::Deck deck;
        std::optional<Timestamp> known;
    };
    struct MachineSettings {
        appcore::MachineSettings settings;
        std::filesystem::path profile;
    };
    struct LibrarySettings {
        std::filesystem::path library;
        appcore::LibrarySettings settings;
        appcore::LibrarySettings base; // as last read from or written to the file
    };
    struct MediaItem {
        model::MediaItem item;
    };
    // "live-timers.json" in the profile folder.
    struct LiveTimers {
        std::filesystem::path profile;
        show::TimersSnapshot snapshot;
    };

    // An imported Bible translation, written to its file in "bibles/".
    struct Translation {
        std::filesystem::path library;
        kelvra::bible::Translation translation;
    };

    std::variant<Song, Service, Presentation, Deck, MachineSettings, LibrarySettings, MediaItem, LiveTimers,
                 Translation> job;
};

struct SaveOutcome {
    struct Saved {
        SaveKey key;
        Timestamp modified; // the item file's time right after the write
    };
    // The file had changed on disk; the core's version is in `copy`.
    struct Conflict {
        SaveKey key;
        std::filesystem::path copy;
    };
    struct MachineSaved {};
    struct LibraryMerged {
        appcore::LibrarySettings sent;
        appcore::LibrarySettings merged; // what "library.json" now holds
    };
    struct Done {};
    // A timers job ended; a failure is only logged, but the core must know
    // that the snapshot was not written so that it is tried again.
    struct Timers {
        show::TimersSnapshot snapshot;
        bool saved = false;
    };
    struct Failed {
        std::optional<SaveKey> key; // item saves only
        std::string reason;
    };

    std::variant<Saved, Conflict, MachineSaved, LibraryMerged, Done, Timers, Failed> result;
};

// Runs one job. Never fails as such: a failure is `SaveOutcome::Failed`.
SaveOutcome apply(const model::Library& library, SaveOp job);

// "{id}.kelvra-conflict-{milliseconds since the epoch}.json" beside the item
// file.
std::filesystem::path conflict_copy_path(const std::filesystem::path& item_file, const model::ItemId& id,
                                         Timestamp now);

}
