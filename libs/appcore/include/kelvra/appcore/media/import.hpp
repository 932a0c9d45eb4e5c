#pragma once

// Bringing one audio or video file into the library: a copy in a clip
// folder of its own, its length, picture size and thumbnail, and the stored
// media item. A clip is never left half copied.

#include "kelvra/model/media.hpp"
#include "kelvra/model/store.hpp"

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvra::appcore {

// The largest file taken, 8 GiB; a file of exactly this size is taken.
inline constexpr std::uint64_t media_import_limit = 8'589'934'592;
inline constexpr std::size_t media_copy_chunk = 1'048'576;

// Imports the file and saves its item in the library. The cancel flag of the
// running import is read before the clone and before every chunk of a copy.
// The error is the text shown for the file, in the interface language.
std::expected<model::MediaItem, std::string> import_media(
    const std::filesystem::path& source, const model::Library& library, const std::atomic<bool>& cancel);

// Copies the source into `folder` as `name`: a copy-on-write clone where the
// file system allows, else by hand through a temporary file that is synced
// and renamed only when whole.
std::expected<void, std::string> copy_into(const std::filesystem::path& source, const std::filesystem::path& folder,
                                           const std::string& name, const std::atomic<bool>& cancel);

// A title from a file name: "-" and "_" as spaces, white space squeezed and
// trimmed, the first character upper-cased ("my_song-final" gives "My song
// final").
std::string clean_title(std::string_view text);

}
