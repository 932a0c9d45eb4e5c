/*
 * Works out the user's standard folders, and the app's profile and default library folders, from
 * environment variables and the user-dirs.dirs file. Default folders under home are set first,
 * then replaced by any valid entries read from that file in the config folder. Environment
 * variables that are unset or empty are treated as absent throughout.
 */
#include "kelvra/appcore/settings/user_folders.hpp"

#include "saving/file_text.hpp"

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace kelvra::appcore {

namespace {

std::optional<std::filesystem::path> variable(const char* name)
{
    const char* value = std::getenv(name);
    // An empty value counts as unset, the same as a missing variable.
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::filesystem::path(value);
}

// A value of "user-dirs.dirs": "$HOME/Name" or an absolute path, in double
// quotes. "$HOME" alone means the folder is not set.
std::optional<std::filesystem::path> folder_value(std::string_view value, const std::filesystem::path& home)
{
    // Only quoted values are accepted, either $HOME-relative or absolute. "$HOME/Docs" becomes
    // home/Docs, while "$HOME/", unquoted values and relative values are rejected, so the default
    // stays.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::nullopt;
    value = value.substr(1, value.size() - 2);
    if (value.starts_with("$HOME/") && value.size() > 6)
        return home / value.substr(6);
    if (value.starts_with('/'))
        return std::filesystem::path(value);
    return std::nullopt;
}

void read_user_dirs(const std::string& text, const std::filesystem::path& home, UserFolders& folders)
{
    const std::pair<std::string_view, std::filesystem::path UserFolders::*> names[] = {
        { "XDG_DOCUMENTS_DIR", &UserFolders::documents }, { "XDG_DESKTOP_DIR", &UserFolders::desktop },
        { "XDG_DOWNLOAD_DIR", &UserFolders::downloads },  { "XDG_MUSIC_DIR", &UserFolders::music },
        { "XDG_PICTURES_DIR", &UserFolders::pictures },   { "XDG_VIDEOS_DIR", &UserFolders::videos },
    };
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        // Comment lines and lines without '=' are skipped. The key has to match exactly, since
        // spaces are not trimmed.
        if (line.starts_with('#') || equals == std::string::npos)
            continue;
        const std::string_view key = std::string_view(line).substr(0, equals);
        for (const auto& [name, member] : names) {
            if (key != name)
                continue;
            if (std::optional<std::filesystem::path> folder = folder_value(std::string_view(line).substr(equals + 1), home))
                folders.*member = std::move(*folder);
        }
    }
}

}

UserFolders user_folders(const std::filesystem::path& home)
{
    UserFolders folders { home / "Documents", home / "Desktop", home / "Downloads",
                          home / "Music",     home / "Pictures", home / "Videos" };
    // XDG_CONFIG_HOME is used when set and non-empty; otherwise home/.config is used.
    const std::filesystem::path config = variable("XDG_CONFIG_HOME").value_or(home / ".config");
    // A missing or unreadable file leaves every default in place.
    if (const std::expected<std::string, base::ReadError> text = read_whole_file(config / "user-dirs.dirs"))
        read_user_dirs(*text, home, folders);
    return folders;
}

std::optional<std::filesystem::path> home_folder()
{
    return variable("HOME");
}

std::filesystem::path profile_folder()
{
    // Precedence is the explicit override, then XDG_DATA_HOME/kelvra, then
    // HOME/.local/share/kelvra, using / when HOME is unset.
    if (std::optional<std::filesystem::path> chosen = variable("KELVRA_PROFILE_DIR"))
        return *chosen;
    if (std::optional<std::filesystem::path> data = variable("XDG_DATA_HOME"))
        return *data / "kelvra";
    return home_folder().value_or("/") / ".local" / "share" / "kelvra";
}

std::filesystem::path default_library_folder()
{
    if (std::optional<std::filesystem::path> chosen = variable("KELVRA_LIBRARY_DIR"))
        return *chosen;
    // Without the override, the library goes in a Kelvra folder inside the documents folder, which
    // user-dirs.dirs may move.
    return user_folders(home_folder().value_or("/")).documents / "Kelvra";
}

}
