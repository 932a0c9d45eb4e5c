#pragma once

// The media library panel: every clip, the ones the search lets through, the
// focused clip with its cue settings and the media desk's two transports.

#include "kelvra/appcore/core/items.hpp"
#include "kelvra/appcore/media/desk.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/media.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::appcore {

// One row of the media library list.
struct MediaRow {
    model::ItemId id;
    std::string title;
    // In the library's media folder; absent when the clip has none or its
    // stored path leads out of the library.
    std::optional<std::filesystem::path> thumbnail;
    std::optional<std::uint64_t> duration_ms;
    model::MediaKind kind = model::MediaKind::Video;

    friend bool operator==(const MediaRow&, const MediaRow&) = default;
};

using MediaRows = std::shared_ptr<const std::vector<MediaRow>>;
using MediaIndices = std::shared_ptr<const std::vector<std::size_t>>;

struct FocusedMedia {
    MediaRow row;
    std::optional<std::size_t> entry;
    model::MediaCueSettings cue;
    bool playing = false;

    friend bool operator==(const FocusedMedia&, const FocusedMedia&) = default;
};

struct MediaView {
    std::optional<TransportView> video; // ticking: position, elapsed, remaining
    std::optional<TransportView> audio;
    std::optional<FocusedMedia> focused;
    MediaRows rows = std::make_shared<const std::vector<MediaRow>>();
    MediaIndices visible = std::make_shared<const std::vector<std::size_t>>(); // into rows, in row order

    // The shared lists compare by identity first.
    friend bool operator==(const MediaView& a, const MediaView& b)
    {
        return a.video == b.video && a.audio == b.audio && a.focused == b.focused
            && (a.rows == b.rows || *a.rows == *b.rows) && (a.visible == b.visible || *a.visible == *b.visible);
    }
};

// The sorted clips and the filter result, each kept with what it was built
// from; owned by the core, UI thread only.
struct MediaRowsCache {
    std::optional<std::uint64_t> counter; // the media store's change counter
    MediaRows rows;
    std::vector<std::string> titles; // lowercased, beside the rows
    std::optional<std::uint64_t> filter_counter;
    std::string filter_query;
    MediaIndices visible;
};

struct MediaList {
    MediaRows rows;
    MediaIndices visible;
};

// Every clip sorted by its lowercased title (bytes, stable), and those whose
// title holds the trimmed, lowercased search; rebuilt only when the store or
// the query changed.
MediaList media_rows(const Items<model::MediaItem>& clips, std::string_view search,
    const std::function<MediaRow(const model::MediaItem&)>& row_of, MediaRowsCache& cache);

}
