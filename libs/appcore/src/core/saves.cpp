// Save jobs for changed items and what the core does with every outcome:
// the autosave bookkeeping, the save health, file times for the next
// conflict test, reloading an item another computer changed, and merging
// the library settings.

#include "kelvra/appcore/core/app_core.hpp"

#include "core/times.hpp"
#include "program/entry_parts.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/appcore/text/song_text.hpp"
#include "kelvra/base/overloaded.hpp"

#include <algorithm>
#include <system_error>

namespace kelvra::appcore {

namespace {

// Overwrites every item whose id equals record.id with a copy of record, not only the first match.
// When nothing matches, items is left as it was.
template <typename T>
void replace_all(Items<T>& items, const T& record)
{
    for (T& item : items.iter_mut()) {
        if (item.id == record.id)
            item = record;
    }
}

}

// Builds the save job for key from the item as the core holds it now, together with the last file
// time the core knows for it; returns nullopt when the item is no longer held, so no job is made
// for that key.
std::optional<SaveOp> AppCore::save_op(const SaveKey& key) const
{
    std::optional<Timestamp> known;
    // With no recorded file time for the key, known stays empty and the job carries no time.
    if (const auto found = disk_times.find(key); found != disk_times.end())
        known = found->second;
    switch (key.kind) {
    case SaveKey::Kind::Song:
        if (const model::Song* song = songs.get(key.id)) {
            // A song first read after the listing was read as its file then
            // stood, which may be newer than the listing.
            if (const std::optional<Timestamp> read = songs.read_time(key.id))
                known = read;
            return SaveOp { SaveOp::Song { *song, known } };
        }
        break;
    case SaveKey::Kind::Service:
        if (const model::Service* service = services.get(key.id))
            return SaveOp { SaveOp::Service { *service, known } };
        break;
    case SaveKey::Kind::Presentation:
        if (const model::Presentation* presentation = presentations.get(key.id))
            return SaveOp { SaveOp::Presentation { *presentation, known } };
        break;
    case SaveKey::Kind::Deck:
        if (const model::Deck* deck = decks.get(key.id))
            return SaveOp { SaveOp::Deck { *deck, known } };
        break;
    }
    return std::nullopt;
}

// Writes one key at once instead of waiting for the autosave delay. When autosave refuses the
// claim at now.instant, no job is made; otherwise the one claimed key goes through save_op.
std::vector<SaveOp> AppCore::save_now(const SaveKey& key, const show::Now& now)
{
    if (!autosave.take_now(key, now.instant))
        return {};
    return autosave.jobs_for<SaveOp>({ key }, [&](const SaveKey& claimed) { return save_op(claimed); });
}

// Every key that autosave.flush hands back becomes a job through save_op; only saves is set on the
// returned effects.
Effects AppCore::flush()
{
    Effects effects;
    effects.saves = autosave.jobs_for<SaveOp>(autosave.flush(), [&](const SaveKey& key) { return save_op(key); });
    return effects;
}

// Records item in changed.items only when it is not the focused item and some entry of the open,
// non-empty service refers to it.
void AppCore::mark_changed(const model::ItemId& item)
{
    if (focus && focus->item == item)
        return;
    const model::Service* service = open_service_record();
    if (!service || service->entries.empty())
        return;
    const bool referred = std::any_of(service->entries.begin(), service->entries.end(),
                                      [&](const model::ServiceEntry& entry) { return entry_item(entry) == item; });
    if (!referred)
        return;
    // changed holds the items of one service only: a different open service discards the items
    // gathered for the previous one.
    if (changed.service != service->id) {
        changed.service = service->id;
        changed.items.clear();
    }
    changed.items.insert(item);
}

// After a conflict, rereads the item from the library, replaces the held copy, refreshes the song
// editor and the focus, and resets the file-time bookkeeping for the key.
void AppCore::reload_after_conflict(const SaveKey& key)
{
    // The path is taken before the reload so that file_time later reads the same file the item
    // came from.
    const std::filesystem::path path = item_path(library_dir, key);
    bool reloaded = false;
    switch (key.kind) {
    case SaveKey::Kind::Song:
        if (auto song = library.load_song(key.id)) {
            reloaded = true;
            // When song_mut finds no stored song, the loaded one is dropped, but reloaded stays
            // true and the file time is still recorded.
            if (model::Song* stored = song_mut(key.id))
                *stored = std::move(*song);
            // An editor open on this song gets text rebuilt from the stored copy; if the song can
            // no longer be found, both the editor text and editing_song are cleared.
            if (editor_text && editor_text->first == key.id) {
                const model::Song* now_stored = songs.get(key.id);
                if (now_stored)
                    editor_text->second = song_to_text(*now_stored);
                else
                    editor_text.reset();
                editing_song = now_stored ? std::optional(*now_stored) : std::nullopt;
            }
        }
        break;
    case SaveKey::Kind::Service:
        if (auto service = library.load_service(key.id)) {
            reloaded = true;
            replace_all(services, *service);
        }
        break;
    case SaveKey::Kind::Presentation:
        if (auto presentation = library.load_presentation(key.id)) {
            reloaded = true;
            replace_all(presentations, *presentation);
        }
        break;
    case SaveKey::Kind::Deck:
        if (auto deck = library.load_deck(key.id)) {
            reloaded = true;
            replace_all(decks, *deck);
        }
        break;
    }
    // A service is refocused only while it is the open service; any other kind only while it is
    // the focused item.
    if (key.kind == SaveKey::Kind::Service ? open_service == key.id : (focus && focus->item == key.id))
        refocus();
    // A file the core could not read keeps no file time, so no later save
    // writes over it: its saves go to conflict copies.
    const std::optional<Timestamp> time = reloaded ? file_time(path) : std::nullopt;
    // The song's read time is forgotten whether or not the reload worked, so save_op falls back to
    // disk_times.
    if (key.kind == SaveKey::Kind::Song)
        songs.forget_read_time(key.id);
    if (time)
        disk_times[key] = *time;
    else
        disk_times.erase(key);
}

// Applies the outcome of one finished job. The revision is read before any change so that settle
// gets the value from before this outcome; then loaded bibles are taken, settle runs and the view
// is rebuilt.
Effects AppCore::saved(SaveOutcome outcome, const show::Now& now)
{
    const std::uint64_t revision = show.state().revision;
    Effects effects;
    std::visit(
        base::overloaded {
            [&](SaveOutcome::Saved& done) {
                // A plain save ends the job, clears its health entry and records the new file time
                // as the base for the key's next conflict test.
                autosave.finished(done.key);
                save_health.clear(done.key);
                disk_times[done.key] = done.modified;
                // disk_times now holds the newest time, so the song's older read time would only
                // override it in save_op.
                if (done.key.kind == SaveKey::Kind::Song)
                    songs.forget_read_time(done.key.id);
            },
            [&](SaveOutcome::Conflict& conflict) {
                const SaveKey key = conflict.key;
                autosave.finished(key);
                save_health.clear(key);
                const std::string title = title_of(key);
                // Songs, presentations and decks are marked changed within the open service;
                // services are not.
                if (key.kind != SaveKey::Kind::Service)
                    mark_changed(key.id);
                // An edit made after the job left would be lost by the reload:
                // it goes out first, against the stale file time, and so
                // lands in a conflict copy of its own.
                if (autosave.pending.contains(key)) {
                    std::vector<SaveOp> newer = save_now(key, now);
                    std::move(newer.begin(), newer.end(), std::back_inserter(effects.saves));
                }
                reload_after_conflict(key);
                Toast toast = Toast::from(i18n::tf("toast.sync_conflict", { { "title", title } }));
                // The Compare action carries the conflict copy's path as a string.
                toast.action = toast_action::Compare { conflict.copy.string() };
                effects.toast = std::move(toast);
            },
            [&](SaveOutcome::MachineSaved&) {
                // A machine save ends the first run; the health entry without a key is cleared.
                first_run = false;
                save_health.clear(std::nullopt);
            },
            [&](SaveOutcome::Done&) { save_health.clear(std::nullopt); },
            [&](SaveOutcome::LibraryMerged& merged) {
                save_health.clear(std::nullopt);
                // rebase gets what was sent, the current settings and the merged result; the
                // merged result becomes library_base for the next merge.
                library_settings = rebase(merged.sent, library_settings, merged.merged);
                library_base = std::move(merged.merged);
            },
            [&](SaveOutcome::Timers& timers) {
                // The snapshot goes to timers_saves as saved or failed, following timers.saved.
                if (timers.saved)
                    timers_saves.saved(timers.snapshot);
                else
                    timers_saves.failed(timers.snapshot);
            },
            [&](SaveOutcome::Failed& failed) {
                // The same failure again (a retry that did not help) raises
                // no new toast; the indicator and the retries stay.
                const auto known = save_health.failures.find(failed.key);
                // again must be worked out before save_health.failed stores the new reason;
                // afterwards the comparison would always be true.
                const bool again = known != save_health.failures.end()
                    && known->second == humanize_save_error(failed.reason);
                save_health.failed(failed.key, failed.reason);
                std::string title;
                // A failure without a key leaves the title empty and touches no autosave state.
                if (failed.key) {
                    title = title_of(*failed.key);
                    autosave.finished(*failed.key);
                    // Pending again from now, so autosave retries the key later.
                    autosave.pending[*failed.key] = now.instant;
                }
                if (again)
                    return;
                const std::string error = humanize_save_error(failed.reason);
                Toast toast = Toast::from(i18n::tf("toast.save_failed", { { "title", title }, { "error", error } }));
                // The Retry action carries failed.key, which may be empty; the toast stays until
                // it is dismissed.
                toast.action = toast_action::Retry { failed.key };
                toast.sticky = true;
                effects.toast = std::move(toast);
            },
        },
        outcome.result);
    take_loaded_bibles();
    effects = settle(revision, std::move(effects), now);
    rebuild_view(now);
    return effects;
}

}
