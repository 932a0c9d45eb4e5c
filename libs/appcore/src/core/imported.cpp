// Taking in what the import pipeline read: songs with unique titles, Bible
// translations that never take another's place or file, decks imported
// again keeping the operator's settings, media and designed slides.

#include "kelvra/appcore/core/app_core.hpp"

#include "core/times.hpp"
#include "text/utf8.hpp"

#include "kelvra/base/overloaded.hpp"
#include "kelvra/lyrics/normalize.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace kelvra::appcore {

namespace {

bool is_ascii(std::string_view text)
{
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}


bool same_title(std::string_view a, std::string_view b)
{
    if (is_ascii(a) && is_ascii(b))
        return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    return lower_case(lyrics::normalize(a)) == lower_case(lyrics::normalize(b));
}

}

std::string AppCore::unique_title(const model::Song& song) const
{
    const auto taken = [&](std::string_view title) {
        return std::ranges::any_of(songs.list(), [&](const model::Song& other) {
            return other.meta.ccli_number == song.meta.ccli_number && same_title(other.meta.title, title);
        });
    };
    if (!taken(song.meta.title))
        return song.meta.title;
    for (std::uint64_t n = 2;; ++n) {
        std::string candidate = fmt::format("{} ({})", song.meta.title, n);
        if (!taken(candidate))
            return candidate;
    }
}

void AppCore::adopt_deck(model::Deck deck, Timestamp now)
{
    const model::Deck* old = decks.get(deck.id);
    if (!old) {
        decks.push(std::move(deck));
        return;
    }
    bool keep = old->auto_advance.has_value();
    for (std::size_t at = 0; at < std::min(old->slides.size(), deck.slides.size()); ++at) {
        deck.slides[at].stage_only = old->slides[at].stage_only;
        keep = keep || old->slides[at].stage_only;
    }
    deck.auto_advance = old->auto_advance;
    const SaveKey key { SaveKey::Kind::Deck, deck.id };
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
    const auto save_item = [&](SaveKey key) {
        std::vector<SaveOp> jobs = save_now(key, show::Now { now, nullptr });
        std::move(jobs.begin(), jobs.end(), std::back_inserter(effects.saves));
    };
    for (FileImport& file : files) {
        if (!file.result) {
            summary.failed.emplace_back(file.path, std::move(file.result.error()));
            continue;
        }
        for (Imported& record : *file.result) {
            std::visit(
                base::overloaded {
                    [&](model::Song& song) {
                        song.meta.title = unique_title(song);
                        summary.songs.push_back(song.meta.title);
                        summary.song_ids.push_back(song.id);
                        summary.added.push_back(song.id);
                        const SaveKey key { SaveKey::Kind::Song, song.id };
                        songs.push(std::move(song));
                        save_item(key);
                    },
                    [&](kelvra::bible::Translation& translation) {
                        kelvra::bible::Translation own = bibles.without_clash(std::move(translation));
                        summary.bibles.push_back(own.name);
                        effects.saves.push_back(SaveOp { SaveOp::Translation { library_dir, own } });
                        bibles.insert(std::move(own));
                    },
                    [&](model::Deck& deck) {
                        summary.decks.emplace_back(deck.title, deck.warning);
                        summary.deck_ids.push_back(deck.id);
                        for (const std::string& font : deck.missing_fonts)
                            if (std::ranges::find(summary.missing_fonts, font) == summary.missing_fonts.end())
                                summary.missing_fonts.push_back(font);
                        summary.added.push_back(deck.id);
                        const SaveKey key { SaveKey::Kind::Deck, deck.id };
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
    if (deck_arrived && focus && decks.contains(focus->item))
        refocus();
    if (!summary.bibles.empty()) {
        refresh_bible_hits();
        refocus();
    }
    return { std::move(effects), std::move(summary) };
}

std::pair<Effects, ImportSummary> AppCore::add_imported(std::vector<FileImport> files, const show::Now& now)
{
    const std::uint64_t revision = show.state().revision;
    auto [effects, summary] = take_imported(std::move(files), now.instant);
    take_loaded_bibles();
    effects = settle(revision, std::move(effects), now);
    rebuild_view(now);
    return { std::move(effects), std::move(summary) };
}

}
