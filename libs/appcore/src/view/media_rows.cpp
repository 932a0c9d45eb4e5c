/*
 * Turns a clip collection into rows sorted by lower-cased title, plus the positions of rows whose
 * title holds a search, and keeps both in a MediaRowsCache between calls. Rows are re-sorted only
 * when the clips' version differs from the cached counter. The visible positions are redone when
 * they are absent, when the rows were re-sorted or when the trimmed, lower-cased query changed.
 * The returned MediaList shares both vectors with the cache.
 */
#include "kelvra/appcore/view/media_view.hpp"

#include "kelvra/lyrics/text.hpp"

#include <algorithm>
#include <numeric>

namespace kelvra::appcore {
namespace {

void sort_rows(const Items<model::MediaItem>& clips, const std::function<MediaRow(const model::MediaItem&)>& row_of,
    MediaRowsCache& cache)
{
    const std::vector<model::MediaItem>& list = clips.list();
    std::vector<std::string> keys;
    keys.reserve(list.size());
    for (const model::MediaItem& clip : list)
        keys.push_back(lyrics::to_lower(clip.title));
    std::vector<std::size_t> order(list.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    // Sorting positions with stable_sort keeps equal keys in stored order: titles "b", "A", "a"
    // give order 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

    auto rows = std::make_shared<std::vector<MediaRow>>();
    rows->reserve(list.size());
    cache.titles.clear();
    for (const std::size_t at : order) {
        rows->push_back(row_of(list[at]));
        cache.titles.push_back(std::move(keys[at]));
    }
    cache.rows = std::move(rows);
    cache.counter = clips.version();
}

}

MediaList media_rows(const Items<model::MediaItem>& clips, std::string_view search,
    const std::function<MediaRow(const model::MediaItem&)>& row_of, MediaRowsCache& cache)
{
    if (!cache.rows || cache.counter != clips.version())
        sort_rows(clips, row_of, cache);

    std::string query = lyrics::to_lower(lyrics::trim(search));
    // filter_counter ties the positions to the rows they index, so a re-sort refilters even an
    // unchanged query.
    if (!cache.visible || cache.filter_counter != cache.counter || cache.filter_query != query) {
        auto visible = std::make_shared<std::vector<std::size_t>>();
        for (std::size_t at = 0; at < cache.titles.size(); ++at) {
            if (query.empty() || cache.titles[at].find(query) != std::string::npos)
                visible->push_back(at);
        }
        cache.visible = std::move(visible);
        cache.filter_counter = cache.counter;
        cache.filter_query = std::move(query);
    }
    return { cache.rows, cache.visible };
}

}
