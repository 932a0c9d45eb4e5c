/*
 * Carries out one queued save job and reports its outcome. Songs, services, presentations and
 * decks go through save_item, which overwrites the item's file only if its modification time still
 * matches the time the core last saw. Otherwise the record is written to a timestamped conflict
 * copy beside it. After a save, the new time is returned for the next comparison. Settings, media
 * items, live timers and Bible translations are saved directly without that check, each reporting
 * its own kind of outcome.
 */
#include "kelvra/appcore/saving/save_ops.hpp"

#include "kelvra/appcore/bible/bibles.hpp"
#include "kelvra/appcore/saving/atomic_file.hpp"
#include "kelvra/appcore/live/live_timers.hpp"
#include "kelvra/base/json_write.hpp"
#include "kelvra/base/log.hpp"

#include <sys/stat.h>

namespace kelvra::appcore {

namespace {

using Outcome = SaveOutcome;

// The file's modification time, following links; absent when there is no
// file or no time.
std::optional<Timestamp> modified_time(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    // Builds the time from whole seconds plus nanoseconds, so two writes within the same second
    // still differ.
    return Timestamp(std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec));
}

Timestamp now()
{
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

template <typename Record>
Outcome write_conflict_copy(const SaveKey& key, const std::filesystem::path& path, const Record& record)
{
    // The copy goes next to the item file, so the original file is left as someone else wrote it.
    const std::filesystem::path copy = conflict_copy_path(path, key.id, now());
    const std::expected<std::string, json::Error> text = json::write_text(record);
    if (!text)
        return { Outcome::Failed { key, text.error().text() } };
    if (std::expected<void, CoreError> written = write_atomic(copy, *text); !written)
        return { Outcome::Failed { key, to_string(written.error()) } };
    return { Outcome::Conflict { key, copy } };
}

// The item is written only when its file is as the core last saw it: both
// times equal, or no file then and now.
template <typename Record, typename Save>
Outcome save_item(const model::Library& library, SaveKey::Kind kind, const Record& record,
                  const std::optional<Timestamp>& known, Save&& save)
{
    const SaveKey key { kind, record.id };
    const std::filesystem::path path = item_path(library.root(), key);
    // A known time with no file, or a file with no known time, is a conflict too.
    if (modified_time(path) != known)
        return write_conflict_copy(key, path, record);
    if (std::expected<void, model::StoreError> saved = save(record); !saved)
        return { Outcome::Failed { key, model::to_string(saved.error()) } };
    // The time is read back from disk rather than taken from the clock, so it matches what the
    // next modified_time call will return.
    const std::optional<Timestamp> modified = modified_time(path);
    if (!modified)
        return { Outcome::Failed { key, "file missing right after save" } };
    return { Outcome::Saved { key, *modified } };
}

Outcome failed(const CoreError& error)
{
    // These failures carry no item key because they do not belong to one library item.
    return { Outcome::Failed { std::nullopt, to_string(error) } };
}

}

std::filesystem::path conflict_copy_path(const std::filesystem::path& item_file, const model::ItemId& id,
                                         Timestamp now)
{
    // Whole milliseconds since the epoch keep copies taken at different moments apart. For
    // example, 1234 ms gives "<id>.kelvra-conflict-1234.json".
    const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(now).time_since_epoch().count();
    return item_file.parent_path() / (model::to_string(id) + ".kelvra-conflict-" + std::to_string(milliseconds) + ".json");
}

SaveOutcome apply(const model::Library& library, SaveOp job)
{
    // Each handler takes its op by mutable reference so that settings and snapshots can be moved
    // into the outcome, which is why job is taken by value.
    struct Visitor {
        const model::Library& library;

        Outcome operator()(SaveOp::Song& op)
        {
            return save_item(library, SaveKey::Kind::Song, op.song, op.known,
                             [&](const model::Song& song) { return library.save(song); });
        }
        Outcome operator()(SaveOp::Service& op)
        {
            return save_item(library, SaveKey::Kind::Service, op.service, op.known,
                             [&](const model::Service& service) { return library.save_item(model::services_folder, service); });
        }
        Outcome operator()(SaveOp::Presentation& op)
        {
            return save_item(library, SaveKey::Kind::Presentation, op.presentation, op.known,
                             [&](const model::Presentation& presentation) { return library.save_presentation(presentation); });
        }
        Outcome operator()(SaveOp::Deck& op)
        {
            return save_item(library, SaveKey::Kind::Deck, op.deck, op.known,
                             [&](const model::Deck& deck) { return library.save_item(model::decks_folder, deck); });
        }
        Outcome operator()(SaveOp::MachineSettings& op)
        {
            if (std::expected<void, CoreError> saved = op.settings.save(op.profile); !saved)
                return failed(saved.error());
            return { Outcome::MachineSaved {} };
        }
        Outcome operator()(SaveOp::LibrarySettings& op)
        {
            // On success the outcome carries both the settings that were saved and the merged
            // result.
            std::expected<LibrarySettings, CoreError> merged = op.settings.save_merged(op.library, op.base);
            if (!merged)
                return failed(merged.error());
            return { Outcome::LibraryMerged { std::move(op.settings), std::move(*merged) } };
        }
        Outcome operator()(SaveOp::MediaItem& op)
        {
            if (std::expected<void, model::StoreError> saved = library.save_media_item(op.item); !saved)
                return { Outcome::Failed { std::nullopt, model::to_string(saved.error()) } };
            return { Outcome::Done {} };
        }
        Outcome operator()(SaveOp::LiveTimers& op)
        {
            const std::expected<void, CoreError> saved = save_live_timers(op.profile, op.snapshot);
            if (!saved)
                base::log("[timers] cannot save: {}", to_string(saved.error()));
            return { Outcome::Timers { std::move(op.snapshot), saved.has_value() } };
        }
        Outcome operator()(SaveOp::Translation& op)
        {
            const std::filesystem::path path = bible::bible_path(op.library, op.translation.id);
            std::error_code error;
            // The translation's folder may not exist yet, so it is created before writing.
            std::filesystem::create_directories(path.parent_path(), error);
            if (error)
                return { Outcome::Failed { std::nullopt, error.message() } };
            if (const auto saved = op.translation.save(path); !saved)
                return { Outcome::Failed { std::nullopt, kelvra::bible::to_string(saved.error()) } };
            return { Outcome::Done {} };
        }
    };
    return std::visit(Visitor { library }, job.job);
}

}
