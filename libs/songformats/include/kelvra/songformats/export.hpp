#pragma once

// Songs written out as files in a folder.

#include "kelvra/model/song.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kelvra::songformats::song_export {

enum class SongFileFormat { ChordPro, OpenLyrics, PlainText };

// "cho", "xml" or "txt".
std::string_view extension(SongFileFormat format);

// The song's text in the format.
std::string song_text(const model::Song& song, SongFileFormat format);

// Writes the song as "{title}.{ext}" in the folder, or "{title} ({n}).{ext}"
// when that name is taken, and gives the file's path. The name is claimed
// before anything is written, so two exports never overwrite each other,
// and a failed export leaves no file behind.
std::expected<std::filesystem::path, std::error_code> export_song(
    const model::Song& song, const std::filesystem::path& folder, SongFileFormat format);

// Every song in order; the first failure ends the export, leaving the files
// written before it.
std::expected<std::vector<std::filesystem::path>, std::error_code> export_library(
    const std::vector<model::Song>& songs, const std::filesystem::path& folder, SongFileFormat format);

// A name safe as a file name on every system the songs may travel to; never
// empty.
std::string sanitize_filename(std::string_view name);

}
