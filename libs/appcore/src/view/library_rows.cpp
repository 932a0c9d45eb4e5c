// The library rows: built once per change of the stores, the inbox or the
// language, filtered once per change of the search text, and otherwise
// handed out again as the same shared list.

#include "kelvra/appcore/view/library_rows.hpp"

#include "kelvra/appcore/slides/deck.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/lyrics/text.hpp"
#include "kelvra/show/media.hpp"

#include <algorithm>
#include <functional>
#include <numeric>
#include <tuple>
#include <unordered_set>

namespace kelvra::appcore {

namespace {

// FNV-1a over the ids' bytes, in order.
std::uint64_t fingerprint(std::span<const model::ItemId> ids)
{
    // The hash depends on order, so a reordered inbox usually hashes differently and makes the
    // base rows rebuild.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const model::ItemId& id : ids)
        for (const std::uint8_t byte : id.bytes) {
            hash ^= byte;
            hash *= 0x100000001b3ULL;
        }
    return hash;
}

// Pairs a row with where its search text is found, until the rows and hays are split into parallel
// lists.
struct Built {
    LibraryRow row;
    Hay hay;
};

// Sorts by the lowercased title's bytes, keeping store order for equal keys.
void sort_by_title(std::vector<Built>& rows)
{
    // Each title is lowercased once up front and an index order is sorted, so comparisons read
    // cached keys and each row is moved only once.
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const Built& built : rows)
        keys.push_back(lyrics::to_lower(built.row.title));
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<Built> sorted;
    sorted.reserve(rows.size());
    for (const std::size_t at : order)
        sorted.push_back(std::move(rows[at]));
    rows = std::move(sorted);
}

std::string slide_count(std::size_t count)
{
    return content_count(count, "grid.slide_count_one", "grid.slide_count");
}

// Header entries are not counted. The songs wording is used only when every counted entry is an
// item entry for a known song, so three songs and one presentation get the items wording. A
// service with no counted entries gets an empty detail.
std::string service_detail(const model::Service& service, const SongItems& songs)
{
    std::size_t count = 0;
    bool all_songs = true;
    for (const model::ServiceEntry& entry : service.entries) {
        if (std::holds_alternative<model::HeaderEntry>(entry.value))
            continue;
        ++count;
        const auto* item = std::get_if<model::ItemEntry>(&entry.value);
        if (!item || !songs.contains(item->item))
            all_songs = false;
    }
    if (count == 0)
        return {};
    return all_songs ? content_count(count, "program.songs_one", "program.songs")
                     : content_count(count, "program.items_one", "program.items");
}

std::vector<Built> song_and_deck_rows(const LibrarySources& sources)
{
    std::vector<Built> rows;
    const auto& songs = sources.songs.list();
    // A song's hay is its index in the store list, which haystack_of uses to find that song
    // entry's search text.
    for (std::size_t at = 0; at < songs.size(); ++at) {
        std::string authors;
        for (const std::string& author : songs[at].meta.authors)
            authors += (authors.empty() ? "" : ", ") + author;
        rows.push_back({ { songs[at].meta.title, std::move(authors), std::nullopt, songs[at].id, false,
                           { LibraryKind::Of::Song } },
                         SongHay { at } });
    }
    const auto& decks = sources.decks.list();
    for (std::size_t at = 0; at < decks.size(); ++at)
        rows.push_back({ { decks[at].title, slide_count(decks[at].slides.size()), deck_warning(decks[at]),
                           decks[at].id, false, { LibraryKind::Of::Deck } },
                         DeckHay { at } });
    // Songs and decks form one list, sorted together by title.
    sort_by_title(rows);
    return rows;
}

std::vector<Built> service_rows(const LibrarySources& sources)
{
    std::vector<Built> rows;
    std::vector<const model::Service*> services;
    for (const model::Service& service : sources.services.list())
        services.push_back(&service);
    // Newest first; undated services after every dated one.
    std::ranges::stable_sort(services, [](const model::Service* a, const model::Service* b) {
        // When only one of the two services has a date, the dated one comes first; two undated
        // ones compare equal and keep store order.
        if (!a->date || !b->date)
            return a->date.has_value() && !b->date.has_value();
        return std::tuple(a->date->year, a->date->month, a->date->day)
            > std::tuple(b->date->year, b->date->month, b->date->day);
    });
    for (const model::Service* service : services)
        rows.push_back({ { service->name, service_detail(*service, sources.songs), std::nullopt, service->id, false,
                           { LibraryKind::Of::Service } },
                         lyrics::to_lower(service->name) });
    return rows;
}

std::vector<Built> presentation_rows(const LibrarySources& sources)
{
    std::vector<Built> rows;
    const auto& presentations = sources.presentations.list();
    for (std::size_t at = 0; at < presentations.size(); ++at)
        rows.push_back({ { presentations[at].title, slide_count(presentations[at].slides.size()), std::nullopt,
                           presentations[at].id, false, { LibraryKind::Of::Presentation } },
                         PresentationHay { at } });
    sort_by_title(rows);
    return rows;
}

std::vector<Built> media_rows(const LibrarySources& sources)
{
    std::vector<Built> rows;
    for (const model::MediaItem& clip : sources.media_items.list())
        rows.push_back({ { clip.title, clip.duration_ms ? show::format_media_time(*clip.duration_ms) : std::string(),
                           std::nullopt, clip.id, false, { LibraryKind::Of::Media, clip.kind } },
                         lyrics::to_lower(clip.title) });
    sort_by_title(rows);
    return rows;
}

BaseRows build_base_rows(const LibrarySources& sources, RowsKey key)
{
    std::vector<Built> all = song_and_deck_rows(sources);
    // Groups are appended in a fixed order: songs and decks, then services, presentations and
    // media, each group already sorted.
    for (auto group : { service_rows(sources), presentation_rows(sources), media_rows(sources) })
        std::ranges::move(group, std::back_inserter(all));

    const std::unordered_set<model::ItemId> inbox(sources.inbox_items.begin(), sources.inbox_items.end());
    auto rows = std::make_shared<std::vector<LibraryRow>>();
    rows->reserve(all.size());
    std::vector<Hay> hays;
    hays.reserve(all.size());
    for (Built& built : all) {
        // Services are never marked as coming from the inbox, even when their id is listed there.
        built.row.from_inbox = built.row.kind.of != LibraryKind::Of::Service && inbox.contains(built.row.id);
        rows->push_back(std::move(built.row));
        hays.push_back(std::move(built.hay));
    }
    // rows and hays stay index-aligned, which filter relies on to find each row's search text.
    return { std::move(key), std::move(rows), std::move(hays) };
}

std::string deck_haystack(const model::Deck& deck)
{
    // The title and each slide's text and notes are joined with newlines; a normalised query holds
    // no newline, so no match can span two fields.
    std::string text = deck.title + '\n';
    for (const model::DeckSlide& slide : deck.slides)
        text += slide.text + '\n' + slide.notes + '\n';
    return lyrics::to_lower(text);
}

std::string presentation_haystack(const model::Presentation& presentation)
{
    std::string text = presentation.title + '\n';
    for (const model::CanvasSlide& slide : presentation.slides)
        for (const std::string& line : slide.text_lines())
            text += line + '\n';
    return lyrics::to_lower(text);
}

// Rebuilds one kind's haystacks when its store changed since they were made.
template <typename T>
void refresh(std::optional<Haystacks>& hays, const Items<T>& store, std::string (*haystack)(const T&))
{
    // The store's version serves as the generation; when it matches, the texts are current and
    // still line up with the store's indices.
    if (hays && hays->generation == store.version())
        return;
    Haystacks built { store.version(), {} };
    built.texts.reserve(store.list().size());
    for (const T& item : store.list())
        built.texts.push_back(haystack(item));
    hays = std::move(built);
}

// Songs keep their search text in their entry, made when the song was
// listed or changed, so searching reads no song whole.
const std::string* haystack_of(const Hay& hay, const std::vector<SongEntry>& songs, const RowsCache& cache)
{
    const auto pick = [](const std::optional<Haystacks>& hays, std::size_t at) {
        // An index past the texts gives null, and filter drops such a row.
        return hays && at < hays->texts.size() ? &hays->texts[at] : nullptr;
    };
    if (const auto* song = std::get_if<SongHay>(&hay))
        return song->at < songs.size() ? &songs[song->at].search_text : nullptr;
    if (const auto* deck = std::get_if<DeckHay>(&hay))
        return pick(cache.deck_hays, deck->at);
    if (const auto* presentation = std::get_if<PresentationHay>(&hay))
        return pick(cache.presentation_hays, presentation->at);
    return &std::get<std::string>(hay);
}

LibraryRows filter(const LibrarySources& sources, RowsCache& cache, const std::string& query)
{
    const std::vector<SongEntry>& songs = sources.songs.list();
    refresh(cache.deck_hays, sources.decks, &deck_haystack);
    refresh(cache.presentation_hays, sources.presentations, &presentation_haystack);

    // The haystacks and the query are both lowercased, so the search ignores case as far as
    // to_lower folds it.
    const std::boyer_moore_horspool_searcher searcher(query.begin(), query.end());
    const BaseRows& base = *cache.base;
    auto kept = std::make_shared<std::vector<LibraryRow>>();
    for (std::size_t at = 0; at < base.rows->size(); ++at) {
        const std::string* text = haystack_of(base.hays[at], songs, cache);
        if (text && std::search(text->begin(), text->end(), searcher) != text->end())
            kept->push_back((*base.rows)[at]);
    }
    return kept;
}

}

// Lowercases and trims the search, and turns newlines into spaces.
std::string normalise_query(std::string_view search)
{
    std::string query = lyrics::to_lower(lyrics::trim(search));
    std::ranges::replace(query, '\n', ' ');
    return query;
}

std::string content_count(std::size_t count, std::string_view singular_key, std::string_view plural_key)
{
    // A count of 1 uses the singular text with no number; any other count, 0 included, is filled
    // into the plural text.
    if (count == 1)
        return std::string(i18n::t_in(i18n::current_language(), singular_key));
    const std::string digits = std::to_string(count);
    return i18n::tf(plural_key, { { "count", digits } });
}

LibraryRows library_rows(const LibrarySources& sources, RowsCache& cache)
{
    RowsKey key;
    key.counters = { sources.songs.version(), sources.decks.version(), sources.services.version(),
                     sources.presentations.version(), sources.media_items.version() };
    key.inbox_ids = fingerprint(sources.inbox_items);
    key.english = sources.english;
    // The base rows are rebuilt only when a store version, the inbox fingerprint or the language
    // has changed; the query is not yet part of the key here.
    if (!cache.base || cache.base->key != key)
        cache.base = build_base_rows(sources, key);

    key.query = normalise_query(sources.search);
    // Unchanged stores and the same normalised query hand back the very same shared list.
    if (cache.filtered && cache.filtered->key == key)
        return cache.filtered->rows;

    // An empty query keeps every base row and shares the base list instead of copying it.
    LibraryRows rows = key.query.empty() ? cache.base->rows : filter(sources, cache, key.query);
    cache.filtered = FilteredRows { std::move(key), rows };
    return rows;
}

}
