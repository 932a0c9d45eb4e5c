/*
 * Finds the usage log files of a library. The top folder is listed for "usage*.jsonl" files and
 * the "usage" subfolder for any ".jsonl" file, both through list_folder, which adds to one shared
 * LogFiles. Names starting with a dot are never logs, but a dot name of the form ".{log}.icloud"
 * records the log it stands for as not downloaded. Only regular files are kept, checked without
 * following links, and the logs are sorted once both folders are listed. Any listing or stat
 * failure other than a missing folder ends the search with an Io error built by system_error.
 */
#include "log_files.hpp"

#include "kelvra/base/atomic_write.hpp"
#include "kelvra/base/utf8.hpp"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace kelvra::usage {

namespace {

constexpr std::string_view log_extension = ".jsonl";
constexpr std::string_view placeholder_extension = ".icloud";

// The top of the library holds other files too: only "usage….jsonl" there.
enum class Place { Library, UsageFolder };

// Example: at the top, "usage-2.jsonl" is a log but "notes.jsonl" is not; in the usage folder both
// are, while ".hidden.jsonl" is refused in either place.
bool is_log_name(std::string_view name, Place place)
{
    if (name.starts_with('.') || !name.ends_with(log_extension))
        return false;
    return place == Place::UsageFolder || name.starts_with("usage");
}

// The log a placeholder ".{name}.icloud" stands for.
std::optional<std::string_view> placeholder_for(std::string_view name, Place place)
{
    // The size test needs at least one byte between the leading dot and the extension, so
    // ".icloud" alone is refused. Example: ".abc.jsonl.icloud" in the usage folder gives
    // "abc.jsonl".
    if (name.size() <= 1 + placeholder_extension.size() || !name.starts_with('.')
        || !name.ends_with(placeholder_extension))
        return std::nullopt;
    const std::string_view inner = name.substr(1, name.size() - 1 - placeholder_extension.size());
    if (!is_log_name(inner, place))
        return std::nullopt;
    return inner;
}

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

std::expected<void, UsageError> list_folder(const std::filesystem::path& folder, Place place, LogFiles& found)
{
    // The unique_ptr closes the directory on every return, including the error returns inside the
    // loop.
    std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(folder.c_str()));
    if (!directory) {
        if (errno == ENOENT)
            return {};
        return std::unexpected(system_error(errno));
    }
    for (;;) {
        // readdir returns null both at the end and on failure; errno is cleared first so the two
        // can be told apart.
        errno = 0;
        const dirent* entry = ::readdir(directory.get());
        if (!entry) {
            if (errno != 0)
                return std::unexpected(system_error(errno));
            return {};
        }
        const std::string_view name = entry->d_name;
        // Names that are not UTF-8 are skipped without failing the listing.
        if (!base::is_utf8(name))
            continue;
        if (const auto inner = placeholder_for(name, place)) {
            found.not_downloaded.push_back(folder / *inner);
            continue;
        }
        if (!is_log_name(name, place))
            continue;
        // Links are never followed: a log is a plain file of the library.
        struct stat status {};
        // fstatat against the open directory's descriptor looks up the entry by its bare name in
        // the same folder that was listed.
        if (::fstatat(::dirfd(directory.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return std::unexpected(system_error(errno));
        if (S_ISREG(status.st_mode))
            found.logs.push_back(folder / name);
    }
}

}

UsageError system_error(int error_number)
{
    return UsageError { UsageError::Kind::Io, base::system_error_text(error_number) };
}

std::expected<LogFiles, UsageError> find_log_files(const std::filesystem::path& library)
{
    LogFiles found;
    if (auto listed = list_folder(library, Place::Library, found); !listed)
        return std::unexpected(listed.error());
    if (auto listed = list_folder(library / "usage", Place::UsageFolder, found); !listed)
        return std::unexpected(listed.error());
    // Component by component, byte by byte: the "usage" folder's files come
    // before a "usage.jsonl" beside it.
    std::sort(found.logs.begin(), found.logs.end());
    return found;
}

}
