// Taking in what the import pipeline read: songs with unique titles, Bible
// translations that never take another's place or file, decks imported
// again keeping the operator's settings, media and designed slides.

#include "kelvra/appcore/core/app_core.hpp"

#include "core/times.hpp"

#include "kelvra/appcore/import/song_files.hpp"
#include "kelvra/base/overloaded.hpp"

#include <algorithm>
#include <variant>

namespace kelvra::appcore {

// Files the records read by the import pipeline into the core's stores, then schedules their saves
// and reports what arrived. take_imported visits each record by type. Songs get a title unique
// among the library and the batch so far, and translations pass through without_clash before
// insertion. Decks go through adopt_deck, while media and presentations are pushed as they are.
// Save jobs are built only once every record is stored. add_imported wraps the import with taking
// loaded Bibles, settling the effects against the revision from before, and rebuilding the view.
void AppCore::adopt_deck(model::Deck deck, Timestamp now)
{
    const model::Deck* old = decks.get(deck.id);
    if (!old) {
        decks.push(std::move(deck));
        return;
    }
    // A deck that already exists keeps the operator's per-slide stage-only flags and its
    // auto-advance; keep records whether any of those carried a setting worth saving.
    bool keep = old->auto_advance.has_value();
    // Slides are matched by position, and only positions present in both: for an old deck of 5
    // slides and a new one of 3, slides 0 to 2 take the old flags.
    for (std::size_t at = 0; at < std::min(old->slides.size(), deck.slides.size()); ++at) {
        deck.slides[at].stage_only = old->slides[at].stage_only;
        keep = keep || old->slides[at].stage_only;
    }
    deck.auto_advance = old->auto_advance;
    const SaveKey key { SaveKey::Kind::Deck, deck.id };
    // Only then is the deck queued for autosave at now; otherwise the replacement is only marked
    // changed.
    if (keep)
        autosave.pending.insert_or_assign(key, now);
    const model::ItemId id = deck.id;
    *decks.get_mut(id) = std::move(deck);
    mark_changed(id);
}

std::pair<Effects, ImportSummary> AppCore::take_imported(std::vector<FileImport> files, Timestamp now)
{
    Effects effects;
    ImportSummary summary;
    bool deck_arrived = false;
    std::optional<SongTitles> titles; // folded on the first song
    // Saves are scheduled once every record is in its store: each builds
    // its job from the stored record, and looking records up between
    // appends would index the store again for every new song.
    std::vector<std::variant<SaveKey, SaveOp>> saves;
    const auto save_item = [&](SaveKey key) { saves.emplace_back(key); };
    for (FileImport& file : files) {
        if (!file.result) {
            summary.failed.emplace_back(file.path, std::move(file.result.error()));
            continue;
        }
        for (Imported& record : *file.result) {
            std::visit(
                base::overloaded {
                    [&](model::Song& song) {
                        // The title index is built from every stored song's metadata only when the
                        // first song of the batch arrives, so imports without songs never build
                        // it.
                        if (!titles) {
                            titles.emplace(std::span<const model::Song> {});
                            for (const SongEntry& entry : songs.list())
                                titles->add(entry.meta);
                        }
                        // Each song joins the index right after its title is fixed, so two songs
                        // of one batch sharing a title still end up distinct.
                        song.meta.title = titles->unique_title(song);
                        titles->add(song);
                        summary.songs.push_back(song.meta.title);
                        summary.song_ids.push_back(song.id);
                        summary.added.push_back(song.id);
                        const SaveKey key { SaveKey::Kind::Song, song.id };
                        songs.push(std::move(song));
                        save_item(key);
                    },
                    [&](kelvra::bible::Translation& translation) {
                        // without_clash yields a translation that does not clash with one already
                        // held; its save job is built here from the translation itself, not from a
                        // store key.
                        kelvra::bible::Translation own = bibles.without_clash(std::move(translation));
                        summary.bibles.push_back(own.name);
                        saves.emplace_back(SaveOp { SaveOp::Translation { library_dir, own } });
                        bibles.insert(std::move(own));
                    },
                    [&](model::Deck& deck) {
                        summary.decks.emplace_back(deck.title, deck.warning);
                        summary.deck_ids.push_back(deck.id);
                        // Missing fonts are gathered once each across all decks of the batch.
                        for (const std::string& font : deck.missing_fonts)
                            if (std::ranges::find(summary.missing_fonts, font) == summary.missing_fonts.end())
                                summary.missing_fonts.push_back(font);
                        summary.added.push_back(deck.id);
                        const SaveKey key { SaveKey::Kind::Deck, deck.id };
                        // The deck file's current time on disk is noted before the deck is
                        // adopted, when the file has one.
                        if (const std::optional<Timestamp> time = file_time(item_path(library_dir, key)))
                            disk_times.insert_or_assign(key, *time);
                        adopt_deck(std::move(deck), now);
                        deck_arrived = true;
                    },
                    [&](model::MediaItem& item) {
                        summary.media.push_back(item.title);
                        summary.added.push_back(item.id);
                        media_items.push(std::move(item));
                    },
                    [&](model::Presentation& presentation) {
                        summary.presentations.push_back(presentation.title);
                        summary.added.push_back(presentation.id);
                        const SaveKey key { SaveKey::Kind::Presentation, presentation.id };
                        presentations.push(std::move(presentation));
                        save_item(key);
                    },
                },
                record);
        }
    }
    // Keys become jobs in arrival order, interleaved with the translation jobs already built.
    for (std::variant<SaveKey, SaveOp>& save : saves) {
        if (SaveOp* op = std::get_if<SaveOp>(&save)) {
            effects.saves.push_back(std::move(*op));
            continue;
        }
        std::vector<SaveOp> jobs = save_now(std::get<SaveKey>(save), show::Now { now, nullptr });
        std::move(jobs.begin(), jobs.end(), std::back_inserter(effects.saves));
    }
    // Refocusing rebuilds the show's cues when the focused item is a deck that may just have been
    // replaced.
    if (deck_arrived && focus && decks.contains(focus->item))
        refocus();
    // New translations can change the Bible search hits and the focused passage, so both are
    // refreshed.
    if (!summary.bibles.empty()) {
        refresh_bible_hits();
        refocus();
    }
    return { std::move(effects), std::move(summary) };
}

std::pair<Effects, ImportSummary> AppCore::add_imported(std::vector<FileImport> files, const show::Now& now)
{
    // The revision is read before the import so settle receives the state from before any record
    // was taken in.
    const std::uint64_t revision = show.state().revision;
    auto [effects, summary] = take_imported(std::move(files), now.instant);
    // Translations the Bible loader has finished are taken in as well.
    take_loaded_bibles();
    effects = settle(revision, std::move(effects), now);
    rebuild_view(now);
    return { std::move(effects), std::move(summary) };
}

}
