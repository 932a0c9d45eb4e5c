/*
 * Shortens a path for display. A path inside the home folder starts with a translated label for
 * home or for a known user folder, followed by at most its last two components. Other paths keep
 * their last three components. An ellipsis marks dropped components, and parts are joined with " /
 * ". `display_path_in` takes home and the user folders as arguments, so it can be used with given
 * values; `display_path` looks them up.
 */
#include "kelvra/appcore/settings/display_paths.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

namespace kelvra::appcore {

namespace {

using Components = std::vector<std::string>;

// Names of folders and files only: the root, "." and ".." are dropped.
Components normal_components(const std::filesystem::path& path)
{
    Components components;
    for (const std::filesystem::path& part : path.relative_path()) {
        const std::string name = part.string();
        if (!name.empty() && name != "." && name != "..")
            components.push_back(name);
    }
    return components;
}

// The components of `path` below `folder`, when it lies inside it.
std::optional<Components> below(const Components& folder, const Components& path)
{
    // For example, folder [home, u] and path [home, u, Music, x] give [Music, x]; a shorter path
    // or a different prefix gives nothing.
    if (path.size() < folder.size() || !std::equal(folder.begin(), folder.end(), path.begin()))
        return std::nullopt;
    return Components(path.begin() + static_cast<std::ptrdiff_t>(folder.size()), path.end());
}

std::string text(std::string_view key)
{
    return std::string(i18n::t_in(i18n::current_language(), key));
}

// The first element and the rest of a path inside the home folder.
std::pair<std::string, Components> inside_home(const Components& home, const Components& rest,
                                               const UserFolders& folders)
{
    // The home folder itself shows only its label.
    if (rest.empty())
        return { text("paths.home"), {} };
    const std::pair<const std::filesystem::path*, std::string_view> named[] = {
        { &folders.documents, "paths.documents" }, { &folders.desktop, "paths.desktop" },
        { &folders.downloads, "paths.downloads" }, { &folders.music, "paths.music" },
        { &folders.pictures, "paths.pictures" },   { &folders.videos, "paths.movies" },
    };
    Components full = home;
    full.insert(full.end(), rest.begin(), rest.end());
    for (const auto& [folder, key] : named) {
        const Components folder_components = normal_components(*folder);
        // A user folder not deeper than home, such as an empty path or home itself, would match
        // every path in home, so it is skipped.
        if (folder_components.size() <= home.size())
            continue;
        if (std::optional<Components> after = below(folder_components, full))
            return { text(key), std::move(*after) };
    }
    // With no known user folder, the first component below home is shown by its own name.
    return { rest.front(), Components(rest.begin() + 1, rest.end()) };
}

std::string joined(const Components& parts)
{
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty())
            out += " / ";
        out += part;
    }
    return out;
}

}

std::string display_path(const std::filesystem::path& path)
{
    const std::optional<std::filesystem::path> home = home_folder();
    // Without a home folder, `user_folders` is asked about "/", but the home branch is never
    // taken.
    return display_path_in(path, home, user_folders(home.value_or("/")));
}

std::string display_path_in(const std::filesystem::path& path, const std::optional<std::filesystem::path>& home,
                            const UserFolders& folders)
{
    const Components components = normal_components(path);
    Components parts;
    const Components home_components = home ? normal_components(*home) : Components {};
    const std::optional<Components> rest = home ? below(home_components, components) : std::nullopt;
    if (rest) {
        auto [first, after] = inside_home(home_components, *rest, folders);
        parts.push_back(std::move(first));
        // For example, after = [a, b, c] gives "Documents / … / b / c"; the ellipsis appears once
        // at least one component is dropped.
        if (after.size() >= 3)
            parts.emplace_back("…");
        const std::size_t keep = std::min<std::size_t>(after.size(), 2);
        parts.insert(parts.end(), after.end() - static_cast<std::ptrdiff_t>(keep), after.end());
    } else {
        // For example, /srv/x/y/z gives "… / x / y / z", while /x/y/z shows in full.
        if (components.size() >= 4)
            parts.emplace_back("…");
        const std::size_t keep = std::min<std::size_t>(components.size(), 3);
        parts.insert(parts.end(), components.end() - static_cast<std::ptrdiff_t>(keep), components.end());
    }
    // Only a path with no name components outside home, such as "/", leaves nothing to join, so
    // the raw text is shown.
    if (parts.empty())
        return path.string();
    return joined(parts);
}

}
