/*
 * Opens the core from a profile folder and a library folder, and holds small helpers for focus,
 * recent items, editing sessions, titles and save jobs. open_with loads machine settings, opens
 * the library and lists each store, returning the first listing error before any store is filled.
 * It then fills the stores, themes, library settings, usage recorder and timers, starts Bible
 * loading and rebuilds the view. Listing also records each listed file's modification time in
 * disk_times. set_focus and open_canvas end editing sessions that belong to another item.
 */
#include "kelvra/appcore/core/app_core.hpp"

#include "core/times.hpp"
#include "kelvra/appcore/live/stage_labels.hpp"
#include "kelvra/appcore/settings/church.hpp"
#include "kelvra/model/builtin_themes.hpp"

#include <algorithm>
#include <system_error>

namespace kelvra::appcore {

namespace {

// recent holds at most this many items, newest first.
constexpr std::size_t recent_limit = 5;

// The items a listing could read; unreadable files and placeholders are
// left out without a word.
template <typename T>
std::expected<std::vector<T>, CoreError> listed(std::expected<model::Listing<T>, model::StoreError> listing)
{
    // A failed listing becomes a store error carrying the listing's message.
    if (!listing)
        return std::unexpected(CoreError::store(model::to_string(listing.error())));
    return std::move(listing->items);
}

// The same, noting when each item's file was last written, as the listing
// read it with the item (no second look at every file).
template <typename T>
std::expected<std::vector<T>, CoreError> listed(std::expected<model::Listing<T>, model::StoreError> listing,
                                                SaveKey::Kind kind, std::unordered_map<SaveKey, Timestamp>& times)
{
    if (listing) {
        for (std::size_t at = 0; at < listing->items.size(); ++at) {
            // modified runs parallel to items; an item without a time leaves disk_times without
            // its key.
            if (listing->modified[at])
                times[SaveKey { kind, listing->items[at].id }] = *listing->modified[at];
        }
    }
    return listed(std::move(listing));
}

}

std::expected<AppCore, CoreError> AppCore::open_with(std::filesystem::path profile, std::filesystem::path library,
                                                     const show::Now& now, bool record_usage)
{
    // The short form loads Bibles in the background.
    return open_with(std::move(profile), std::move(library), now, record_usage, BibleLoading::Background);
}

std::expected<AppCore, CoreError> AppCore::open_with(std::filesystem::path profile, std::filesystem::path library,
                                                     const show::Now& now, bool record_usage, BibleLoading loading)
{
    std::expected<std::optional<MachineSettings>, CoreError> loaded = MachineSettings::load(profile);
    if (!loaded)
        return std::unexpected(std::move(loaded.error()));
    // No machine settings on disk means a first run; defaults are used and the flag goes on to
    // open_church.
    const bool first_run = !loaded->has_value();
    MachineSettings machine = loaded->value_or(MachineSettings {});
    // The language is set before anything that produces labels.
    i18n::set_current_language(machine.language);

    std::expected<model::Library, model::StoreError> opened = model::Library::open(library);
    if (!opened)
        return std::unexpected(CoreError::store(model::to_string(opened.error())));
    AppCore core(std::move(*opened));

    // Songs are listed without their words, which are read when a song is
    // first needed; the library search keeps only each song's search text.
    auto songs = listed(core.library.list_items<SongEntry>(model::songs_folder), SaveKey::Kind::Song,
                        core.disk_times);
    if (!songs)
        return std::unexpected(std::move(songs.error()));
    auto decks = listed(core.library.list_decks(), SaveKey::Kind::Deck, core.disk_times);
    if (!decks)
        return std::unexpected(std::move(decks.error()));
    auto services = listed(core.library.list_services(), SaveKey::Kind::Service, core.disk_times);
    if (!services)
        return std::unexpected(std::move(services.error()));
    auto presentations = listed(core.library.list_presentations(), SaveKey::Kind::Presentation, core.disk_times);
    if (!presentations)
        return std::unexpected(std::move(presentations.error()));
    // Media and the library's own themes are listed without disk times.
    auto media = listed(core.library.list_media_items());
    if (!media)
        return std::unexpected(std::move(media.error()));
    auto own_themes = listed(core.library.list_themes());
    if (!own_themes)
        return std::unexpected(std::move(own_themes.error()));

    core.profile_dir = std::move(profile);
    core.library_dir = std::move(library);
    core.first_run = first_run;
    core.songs = SongItems(std::move(*songs), core.library);
    core.decks = Items<model::Deck>(std::move(*decks));
    core.services = Items<model::Service>(std::move(*services));
    core.presentations = Items<model::Presentation>(std::move(*presentations));
    core.media_items = Items<model::MediaItem>(std::move(*media));
    // Bundled themes come first, so theme_or_default falls back to a bundled theme whenever any
    // are bundled.
    core.themes = model::bundled_themes();
    std::move(own_themes->begin(), own_themes->end(), std::back_inserter(core.themes));

    core.library_settings = open_church(core.library_dir, machine, core.profile_dir, first_run);
    // library_base keeps the settings as opened; both are written by library_settings_op.
    core.library_base = core.library_settings;
    core.settings = std::move(machine);
    // Either way usage holds a recorder after opening; with record_usage false it is a NoUsage.
    if (record_usage)
        core.usage = std::make_unique<UsageWorker>(UsageWorker::spawn(FileUsage(core.library_dir, core.profile_dir)));
    else
        core.usage = std::make_unique<NoUsage>();

    core.show.set_labels(output_labels(core.settings.language), now);
    core.show.set_church_name(core.library_settings.church_name, now);
    // Timers saved in the profile come back with their running flags, so start, stop and reset
    // accept their ids.
    std::optional<show::TimersSnapshot> timers = load_live_timers(core.profile_dir);
    if (timers) {
        for (const auto& [id, running] : timers->running())
            core.timer_running[id] = running;
        core.show.restore_timers(*timers, now);
    }
    core.timers_saves = LiveTimersSaves(std::move(timers));
    core.show.tick(now);
    // Passage slides are fitted with the core's one layouter.
    core.bibles.share_layouter(core.layouter);
    // Foreground loading takes the loaded Bibles at once; otherwise the remote Bibles are
    // refreshed instead.
    core.start_bible_loader(loading);
    if (loading == BibleLoading::Foreground)
        core.take_loaded_bibles();
    else
        core.refresh_remote_bibles();
    core.rebuild_view(now);
    return core;
}

void AppCore::set_focus(Focus next)
{
    const model::ItemId item = next.item;
    focus = std::move(next);
    // Moving the focus to another item ends a canvas session or song edit on the old item and
    // clears editing.
    if (canvas_session && canvas_session->presentation != item) {
        canvas_session.reset();
        editing = false;
    }
    if (editor_text && editor_text->first != item) {
        editor_text.reset();
        editing_song.reset();
        editing = false;
    }
    refocus();
}

void AppCore::note_recent(const model::ItemId& item)
{
    // An item already listed moves to the front instead of appearing twice; the list is then cut
    // to recent_limit.
    std::erase(recent, item);
    recent.insert(recent.begin(), item);
    if (recent.size() > recent_limit)
        recent.resize(recent_limit);
}

void AppCore::open_canvas(const model::ItemId& presentation)
{
    // Reopening the same presentation keeps its session, history included; any song edit is
    // dropped.
    if (!canvas_session || canvas_session->presentation != presentation)
        canvas_session = CanvasSession { presentation, 0, {}, canvas_edit::History {} };
    editor_text.reset();
    editing_song.reset();
    editing = true;
}

const model::Service* AppCore::open_service_record() const
{
    return open_service ? services.get(*open_service) : nullptr;
}

model::Song* AppCore::song_mut(const model::ItemId& id)
{
    return songs.get_mut(id);
}

void AppCore::edited_song(const model::ItemId& id, const show::Now& now)
{
    // An edit schedules an autosave at now, replacing any earlier pending time for the song, and
    // refocuses if the song is focused.
    autosave.pending[SaveKey { SaveKey::Kind::Song, id }] = now.instant;
    if (focus && focus->item == id)
        refocus();
}

// A record missing from its store gives an empty title.
std::string AppCore::title_of(const SaveKey& key) const
{
    switch (key.kind) {
    case SaveKey::Kind::Song:
        if (const model::Song* song = songs.get(key.id))
            return song->meta.title;
        break;
    case SaveKey::Kind::Service:
        if (const model::Service* service = services.get(key.id))
            return service->name;
        break;
    case SaveKey::Kind::Presentation:
        if (const model::Presentation* presentation = presentations.get(key.id))
            return presentation->title;
        break;
    case SaveKey::Kind::Deck:
        if (const model::Deck* deck = decks.get(key.id))
            return deck->title;
        break;
    }
    return {};
}

MediaRow AppCore::media_row(const model::MediaItem& item) const
{
    MediaRow row { item.id, item.title, std::nullopt, item.duration_ms, item.kind };
    if (item.thumbnail) {
        // The thumbnail is kept only when the library can resolve its path.
        if (auto resolved = library.resolve_media_path(*item.thumbnail))
            row.thumbnail = std::move(*resolved);
    }
    return row;
}

SaveOp AppCore::settings_op() const
{
    return SaveOp { SaveOp::MachineSettings { settings, profile_dir } };
}

SaveOp AppCore::library_settings_op() const
{
    // The save carries both the current library settings and the base they were opened with.
    return SaveOp { SaveOp::LibrarySettings { library_dir, library_settings, library_base } };
}

}
