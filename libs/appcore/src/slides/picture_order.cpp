/*
 * Orders picture indices for a strip and trims a queue of picture keys.
 */
#include "kelvra/appcore/slides/slide_images.hpp"

#include <algorithm>

namespace kelvra::appcore {

std::vector<std::size_t> strip_order(std::size_t count, std::span<const std::size_t> visible,
    std::optional<std::size_t> current)
{
    std::vector<std::size_t> shown;
    for (std::size_t index : visible) {
        if (index < count)
            shown.push_back(index);
    }
    // Sorting and deduplicating here lets binary_search work below. For example, visible {5,2,5,9}
    // with count 8 gives {2,5}.
    std::ranges::sort(shown);
    shown.erase(std::ranges::unique(shown).begin(), shown.end());

    std::vector<std::size_t> anchors = shown;
    if (anchors.empty())
        anchors.push_back(current && *current < count ? *current : 0);

    std::vector<std::size_t> rest;
    for (std::size_t index = 0; index < count; ++index) {
        if (!std::ranges::binary_search(shown, index))
            rest.push_back(index);
    }
    // Gives each index its distance to the nearest anchor. With count 6, nothing visible and
    // current 3, the anchor is {3}, so the stable sort orders the rest 3,2,4,1,5,0, and ties keep
    // the lower index first.
    const auto distance = [&](std::size_t index) {
        std::size_t nearest = count;
        for (std::size_t anchor : anchors)
            nearest = std::min(nearest, index > anchor ? index - anchor : anchor - index);
        return nearest;
    };
    std::ranges::stable_sort(rest, {}, distance);

    shown.insert(shown.end(), rest.begin(), rest.end());
    return shown;
}

std::vector<PictureKey> superseded(std::deque<PictureKey>& queue,
    const std::unordered_set<PictureKey, PictureKeyHash>& wanted, std::size_t keep)
{
    std::vector<PictureKey> dropped;
    while (queue.size() > keep) {
        const PictureKey key = queue.front();
        queue.pop_front();
        // A key that is still wanted, or that is queued again further back, is removed from the
        // front but not reported as dropped.
        if (wanted.contains(key) || std::ranges::find(queue, key) != queue.end())
            continue;
        dropped.push_back(key);
    }
    return dropped;
}

}
