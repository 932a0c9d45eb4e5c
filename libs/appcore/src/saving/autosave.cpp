/*
 * Tracks which items need saving so that at most one save per item is in flight. Edits mark a key
 * pending with its change time. due and flush move keys from pending to in-flight, and finished
 * releases them. A key that is in flight stays pending until finished is called, so each edit made
 * during a save is picked up by a later call.
 */
#include "kelvra/appcore/saving/autosave.hpp"

namespace kelvra::appcore {

namespace {

std::string_view folder_of(SaveKey::Kind kind)
{
    switch (kind) {
    case SaveKey::Kind::Song: return "songs";
    case SaveKey::Kind::Service: return "services";
    case SaveKey::Kind::Presentation: return "presentations";
    case SaveKey::Kind::Deck: return "decks";
    }
    return "songs";
}

}

std::filesystem::path item_path(const std::filesystem::path& root, const SaveKey& key)
{
    // Files are stored as root/<kind folder>/<id>.json.
    return root / folder_of(key.kind) / (model::to_string(key.id) + ".json");
}

std::vector<SaveKey> Autosave::take_pending(const std::function<bool(Timestamp)>& ready)
{
    std::vector<SaveKey> taken;
    // Keys are collected first and moved afterwards, so pending is not erased from while it is
    // being iterated.
    for (const auto& [key, changed] : pending) {
        if (!in_flight.contains(key) && ready(changed))
            taken.push_back(key);
    }
    for (const SaveKey& key : taken) {
        pending.erase(key);
        in_flight.insert(key);
    }
    return taken;
}

std::vector<SaveKey> Autosave::due(Timestamp now)
{
    // A key is due once quiet_time has passed since its last recorded change.
    return take_pending([now](Timestamp changed) { return now - changed >= quiet_time; });
}

std::vector<SaveKey> Autosave::flush()
{
    // Every pending key that is not already in flight is taken at once.
    return take_pending([](Timestamp) { return true; });
}

bool Autosave::is_busy(const SaveKey& key) const
{
    return pending.contains(key) || in_flight.contains(key);
}

// Must be called when each save ends. Otherwise the key stays in flight and is never handed out
// again.
void Autosave::finished(const SaveKey& key)
{
    in_flight.erase(key);
}

bool Autosave::take_now(const SaveKey& key, Timestamp now)
{
    // While a save is running, the request is queued as pending stamped with now, and the caller
    // must not start a second save.
    if (in_flight.contains(key)) {
        pending[key] = now;
        return false;
    }
    pending.erase(key);
    in_flight.insert(key);
    return true;
}

}
