// The core's Bibles: the "bibles" thread that reads the translations and the
// pump step that takes them in, the Bible panel's typeahead, the reference
// in the library search, the Bible-service state, and the commands of the
// Bible panel.

#include "kelvra/appcore/core/app_core.hpp"

#include "core/scripture_look.hpp"

#include "kelvra/appcore/bible/bible_view.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/base/overloaded.hpp"
#include "kelvra/base/thread_name.hpp"
#include "kelvra/bible/bundled.hpp"
#include "kelvra/lyrics/text.hpp"

#include <memory>

namespace kelvra::appcore {

namespace {

// The library's translations, the built-in one in use whole and the other
// built-in ones by their names: their text is read when first needed. The
// library's own translations are told from the built-in ones by their text,
// so with any of them every built-in one is read whole.
LoadedBibles read_bibles(const std::filesystem::path& library, const std::optional<std::string>& selected, bool bokmal)
{
    // The predicate passed to load_all chooses which built-in translations are read whole. All of
    // them are when the library has its own, and otherwise only the one in use.
    LoadedBibles loaded;
    loaded.installed = bible::Bibles::read_all(library);
    const std::optional<std::string_view> in_use = bible::builtin_in_use(loaded.installed, selected, bokmal);
    const bool compared = !loaded.installed.empty();
    const std::span<const kelvra::bible::Bundled> bundled = kelvra::bible::bundled_translations();
    loaded.builtin = kelvra::bible::load_all(bundled, [&](std::string_view id) { return compared || id == in_use; });
    // Built-in entries left with no books, and that have a bundled source, are recorded in unread
    // by id together with that source.
    for (const kelvra::bible::Translation& names : loaded.builtin) {
        const auto source = std::ranges::find(bundled, names.id, &kelvra::bible::Bundled::id);
        if (names.books.empty() && source != bundled.end())
            loaded.unread.emplace(names.id, *source);
    }
    return loaded;
}

}

void AppCore::start_bible_loader(BibleLoading loading)
{
    // With a capacity of one, the single result always fits, so try_send does not drop it for lack
    // of room.
    auto [sender, receiver] = ipc::Channel<LoadedBibles>::make(1);
    bible_loader.emplace(std::move(receiver));
    const std::optional<std::string> selected = library_settings.default_bible;
    const bool bokmal = i18n::current_language() == i18n::Lang::Nb;
    // A foreground read still goes through the channel, so take_loaded_bibles takes in both kinds
    // of read the same way.
    if (loading == BibleLoading::Foreground) {
        (void)sender.try_send(read_bibles(library_dir, selected, bokmal));
        return;
    }
    // Not detached: a read still going when the core goes is waited for
    // briefly, so it never outlives what the program tears down.
    auto shared = std::make_shared<ipc::Channel<LoadedBibles>::Sender>(std::move(sender));
    const std::expected<void, std::string> started
        = bible_threads->start("bibles", [sender = std::move(shared), library = library_dir, selected, bokmal] {
              base::lower_thread_priority();
              // A core that is gone takes nothing: the result is dropped. A
              // read that throws leaves the channel closed without a result.
              (void)sender->try_send(read_bibles(library, selected, bokmal));
          });
    if (!started) {
        // The core runs with the Bible service's translations alone.
        base::log("[bible] cannot read the translations in the background: {}", started.error());
        // Without a loader, take_loaded_bibles returns false at once.
        bible_loader.reset();
    }
}

bool AppCore::take_loaded_bibles()
{
    if (!bible_loader)
        return false;
    ipc::Channel<LoadedBibles>::Empty why = ipc::Channel<LoadedBibles>::Empty::Waiting;
    std::optional<LoadedBibles> loaded = bible_loader->try_recv(&why);
    // Waiting means the read is still running, and the caller is expected to ask again later.
    if (!loaded && why == ipc::Channel<LoadedBibles>::Empty::Waiting)
        return false;
    if (!loaded) {
        base::log("[bible] the background read of the translations failed");
        // A read that ended without a result is taken in as empty translations, so the loader is
        // still cleared and not polled again.
        loaded.emplace();
    }
    bible_loader.reset();
    bibles.set_remote({}, {});
    // The loaded translations are inserted before refresh_remote_bibles and refresh_bible_hits
    // run, so both work on the new set.
    bibles.insert_loaded(std::move(loaded->installed), std::move(loaded->builtin), std::move(loaded->unread));
    refresh_remote_bibles();
    refresh_bible_hits();
    return true;
}

void AppCore::add_builtin_bibles(std::vector<kelvra::bible::Translation> translations, const show::Now& now)
{
    bibles.insert_loaded({}, std::move(translations));
    refresh_bible_hits();
    rebuild_view(now);
}

std::optional<std::string> AppCore::active_bible() const
{
    const kelvra::bible::Translation* active = bibles.active(library_settings.default_bible);
    if (!active)
        return std::nullopt;
    return active->id;
}

void AppCore::refresh_bible_hits()
{
    const std::optional<std::string> active = active_bible();
    // At most 40 typeahead hits are kept for the current query. Without an active translation the
    // list is empty.
    bible_hits = active ? bibles.typeahead(*active, bible_query, 40) : std::vector<bible::BibleEntry> {};
}

void AppCore::refresh_search_scripture()
{
    const std::optional<std::string> active = active_bible();
    // The library search text is parsed as a reference in the active translation. Anything that
    // does not parse clears search_scripture.
    std::optional<bible::BibleEntry> found = active ? bibles.parse_reference(*active, search) : std::nullopt;
    if (!found) {
        search_scripture.reset();
        return;
    }
    search_scripture = SearchScripture { std::move(found->first.label), *active, std::move(found->second) };
}

void AppCore::warm_up()
{
    layouter.preload_warm(warm_up_styles(themes, library_settings.default_theme));
    bibles.warm_up(library_settings.default_bible);
}

youversion::Scope AppCore::youversion_scope()
{
    return youversion::Scope { youversion_state, library_settings, bibles, services, open_service };
}

Effects AppCore::youversion_effects(youversion::Outcome outcome, const show::Now& now)
{
    Effects effects;
    // Each field of the outcome maps onto the returned Effects: a settings save, save jobs for
    // each listed service, fetches, versions to load, and a toast. refocus runs here directly.
    if (outcome.save_settings)
        effects.saves.push_back(library_settings_op());
    for (const model::ItemId& service : outcome.save_services) {
        std::vector<SaveOp> jobs = save_now(SaveKey { SaveKey::Kind::Service, service }, now);
        std::move(jobs.begin(), jobs.end(), std::back_inserter(effects.saves));
    }
    effects.fetches = std::move(outcome.fetches);
    effects.load_versions = outcome.load_versions;
    if (outcome.toast)
        effects.toast = Toast::from(std::move(*outcome.toast));
    if (outcome.refocus)
        refocus();
    return effects;
}

Effects AppCore::open_youversion_picker()
{
    return youversion_effects(youversion::open_picker(youversion_scope()), show::Now {});
}

void AppCore::close_youversion_picker()
{
    youversion::close_picker(youversion_scope());
}

Effects AppCore::add_youversion(const kelvra::bible::Version& version)
{
    Effects effects = youversion_effects(youversion::add_version(youversion_scope(), version), show::Now {});
    refresh_bible_hits();
    return effects;
}

Effects AppCore::remove_youversion(std::uint32_t id)
{
    Effects effects = youversion_effects(youversion::remove_version(youversion_scope(), id), show::Now {});
    refresh_bible_hits();
    return effects;
}

std::optional<youversion::YouVersionFetch> AppCore::youversion_fetch(const std::optional<model::ItemId>& service,
    std::string_view translation, const std::vector<kelvra::bible::RefRange>& ranges, bool by_user)
{
    return youversion::start_fetch(youversion_scope(), service, translation, ranges, by_user);
}

Effects AppCore::youversion_listed(std::expected<std::vector<kelvra::bible::Version>, youversion::Error> result,
                                   const show::Now& now)
{
    // The revision is read before any change so settle can compare against the state as it was
    // before this result was handled.
    const std::uint64_t revision = show.state().revision;
    Effects effects = youversion_effects(youversion::listed(youversion_scope(), result), now);
    // A background read that finished meanwhile is taken in before settling and rebuilding the
    // view.
    take_loaded_bibles();
    effects = settle(revision, std::move(effects), now);
    rebuild_view(now);
    return effects;
}

Effects AppCore::youversion_fetched(const youversion::YouVersionFetch& job,
    std::expected<kelvra::bible::youversion::PassageText, youversion::Error> result, const show::Now& now)
{
    const std::uint64_t revision = show.state().revision;
    Effects effects = youversion_effects(youversion::fetched(youversion_scope(), job, result, now), now);
    // The typeahead is rebuilt only when a passage arrived, since a failed fetch adds no text.
    if (result)
        refresh_bible_hits();
    take_loaded_bibles();
    effects = settle(revision, std::move(effects), now);
    rebuild_view(now);
    return effects;
}

std::optional<model::StoredScripture> AppCore::stored_text(std::string_view translation,
    const std::vector<kelvra::bible::RefRange>& ranges, model::Date date)
{
    return youversion::stored_text(youversion_scope(), translation, ranges, date);
}

void AppCore::refresh_remote_bibles()
{
    youversion::refresh_remote(youversion_scope());
}

std::optional<youversion::TextState> AppCore::youversion_text_state(std::string_view translation,
    const std::vector<kelvra::bible::RefRange>& ranges)
{
    return youversion::text_state(youversion_scope(), translation, ranges);
}

Effects AppCore::youversion_tick(const show::Now& now)
{
    youversion::Outcome outcome = youversion::periodic(youversion_scope(), now);
    // Hits are refreshed only when the tick started fetches or saved services.
    if (!outcome.fetches.empty() || !outcome.save_services.empty())
        refresh_bible_hits();
    return youversion_effects(std::move(outcome), now);
}

void AppCore::view_bible(ViewState& next)
{
    next.search_scripture = search_scripture;
    BibleView& shown = next.bible;
    for (const kelvra::bible::Translation& translation : bibles.installed()) {
        TranslationRow row { false, translation.id, translation.name, translation.abbrev, std::nullopt };
        // A translation is marked built-in when its id is among bibles.builtin_ids(). Remote ones
        // get a localized source label.
        row.builtin = std::ranges::find(bibles.builtin_ids(), translation.id) != bibles.builtin_ids().end();
        if (bibles.is_remote(translation.id))
            row.source = std::string(i18n::t_in(i18n::current_language(), "bible.youversion.source"));
        shown.translations.push_back(std::move(row));
    }
    shown.active = active_bible();
    shown.default_bible = library_settings.default_bible;
    shown.query = bible_query;
    for (const bible::BibleEntry& hit : bible_hits)
        shown.hits.push_back(hit.first);
    // The hit list shows only while there are hits and none of them has been opened.
    shown.hits_open = !shown.hits.empty() && !bible_hit_open;
    std::optional<bible_view::ChosenPassage> chosen;
    if (const ScriptureFocus* passage = focused_scripture())
        chosen.emplace(passage->translation, passage->ranges);
    shown.screen = bible_view::screen(bibles, library_settings, chosen,
        { songs.list().size(), decks.list().size(), services.list().size(), bibles.installed().size() },
        scripture_look(themes, library_settings));
    shown.youversion = youversion::view(youversion_state, library_settings);
}

Effects AppCore::handle_bible(Command& command, const show::Now& now, bool& handled)
{
    Effects effects;
    // handled starts true, and only the generic fallback at the end of the overload set resets it,
    // so the caller can try other handlers.
    handled = true;
    const auto settings_save = [&] { effects.saves.push_back(library_settings_op()); };
    std::visit(
        base::overloaded {
            [&](command::SetBibleQuery& query) {
                // The list stays closed after opening a hit only while the trimmed query is
                // unchanged. For example, adding a trailing space keeps it closed, but typing a
                // letter reopens it.
                bible_hit_open = bible_hit_open && lyrics::trim(query.text) == lyrics::trim(bible_query);
                bible_query = std::move(query.text);
                refresh_bible_hits();
            },
            [&](command::OpenBibleHit& open) {
                const std::optional<std::string> active = active_bible();
                // A hit index past the current list, or a missing active translation, is ignored.
                if (open.hit >= bible_hits.size() || !active)
                    return;
                bible_hit_open = true;
                focus_scripture(*active, bible_hits[open.hit].second, std::nullopt, effects);
            },
            [&](command::FocusScripture& passage) {
                focus_scripture(std::move(passage.translation), std::move(passage.ranges), std::nullopt, effects);
            },
            [&](command::AddScripture& passage) {
                effects.merge(add_scripture(std::move(passage.translation), std::move(passage.ranges), now));
            },
            [&](command::AddScriptureToService&) {
                if (const ScriptureFocus* passage = focused_scripture())
                    effects.merge(add_scripture(passage->translation, passage->ranges, now));
            },
            [&](command::SetDefaultBible& chosen) {
                // An unchanged choice, or an id bibles.get does not know, changes nothing and
                // saves nothing.
                if (library_settings.default_bible == chosen.translation || !bibles.get(chosen.translation))
                    return;
                library_settings.default_bible = chosen.translation;
                settings_save();
                // The new default is warmed up only if the translations were already warm.
                if (bibles.warm())
                    bibles.warm_up(library_settings.default_bible);
                refresh_bible_hits();
                // A passage opened from the Bible panel follows the default;
                // one from the running order keeps its translation.
                if (const ScriptureFocus* passage = focused_scripture(); passage && !focus->entry)
                    focus_scripture(std::move(chosen.translation), passage->ranges, std::nullopt, effects);
            },
            [&](command::AddYouVersion& add) { effects.merge(add_youversion(add.version)); },
            [&](command::RemoveYouVersion& remove) { effects.merge(remove_youversion(remove.version)); },
            [&](command::OpenYouVersionPicker&) { effects.merge(open_youversion_picker()); },
            [&](command::CloseYouVersionPicker&) { close_youversion_picker(); },
            [&](command::SetVerseNumbers& numbers) {
                if (library_settings.verse_numbers == numbers.on)
                    return;
                library_settings.verse_numbers = numbers.on;
                settings_save();
                refocus();
            },
            [&](command::SetScriptureTheme& theme) {
                if (library_settings.scripture_theme == theme.theme)
                    return;
                library_settings.scripture_theme = theme.theme;
                settings_save();
                refocus();
            },
            [&](command::SavePassage&) {
                const ScriptureFocus* passage = focused_scripture();
                // A toast is shown only when bible_view::save reports that the list changed.
                if (!passage
                    || !bible_view::save(library_settings.saved_passages,
                                         SavedPassage::create(passage->translation, passage->ranges)))
                    return;
                settings_save();
                effects.toast = Toast::from(i18n::tf("bible.saved_toast", { { "reference", passage->title } }));
            },
            [&](command::OpenSavedPassage& open) {
                // A saved-passage index past the end of the list is ignored.
                if (open.passage >= library_settings.saved_passages.size())
                    return;
                const SavedPassage& saved = library_settings.saved_passages[open.passage];
                focus_scripture(saved.translation, bible::from_model(saved.ranges), std::nullopt, effects);
            },
            [&](command::RemoveSavedPassage& remove) {
                // Settings are saved only when bible_view::remove reports that something was
                // removed.
                if (bible_view::remove(library_settings.saved_passages, remove.passage))
                    settings_save();
            },
            [&](auto&) { handled = false; },
        },
        command);
    return effects;
}

}
