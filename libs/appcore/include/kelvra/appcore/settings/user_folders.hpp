#pragma once

// Where this computer keeps the program's folders and the user's own folders,
// as the XDG base and user directory conventions say.

#include <filesystem>
#include <optional>

namespace kelvra::appcore {

// The user's standard folders from "user-dirs.dirs" in $XDG_CONFIG_HOME (or
// ~/.config), each defaulting to its English name under the home folder.
struct UserFolders {
    std::filesystem::path documents;
    std::filesystem::path desktop;
    std::filesystem::path downloads;
    std::filesystem::path music;
    std::filesystem::path pictures;
    std::filesystem::path videos;
};

UserFolders user_folders(const std::filesystem::path& home);

// The home folder from $HOME; none when it is not set.
std::optional<std::filesystem::path> home_folder();

// The machine profile folder: $KELVRA_PROFILE_DIR, else "kelvra" in
// $XDG_DATA_HOME, else ~/.local/share/kelvra.
std::filesystem::path profile_folder();

// The library folder: $KELVRA_LIBRARY_DIR, else "Kelvra" in the documents
// folder (~/Documents/Kelvra unless the user's folders say otherwise).
std::filesystem::path default_library_folder();

}
