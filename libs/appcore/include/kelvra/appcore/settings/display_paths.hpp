#pragma once

// The short, friendly form in which the console shows a folder: the user's
// own folders by their names in the current language, and only the last few
// levels, separated by " / ".

#include "kelvra/appcore/settings/user_folders.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace kelvra::appcore {

// Uses $HOME and the user's folders of this computer.
std::string display_path(const std::filesystem::path& path);

// Touches no file; the folder names come from the current language's
// catalogue.
std::string display_path_in(const std::filesystem::path& path, const std::optional<std::filesystem::path>& home,
                            const UserFolders& folders);

}
