/*
 * Checks display_path_in, which turns a folder path into a short label using the home folder and
 * the user's named folders in the current language. Also checks user_folders, which reads the XDG
 * user-dirs file, and profile_folder and default_library_folder, which follow the environment.
 * ScopedVariable sets or unsets one environment variable for the life of an object and restores
 * the old value, so tests can change HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and the KELVRA_
 * overrides without affecting one another.
 */
#include "kelvra/appcore/settings/display_paths.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "temp_folder.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

using testing::TempFolder;
using testing::write_file;

// This fixed home is the prefix for every display label and the base that user_folders expands
// $HOME against.
const std::filesystem::path home = "/home/op";

// The English default names for the six named folders, each directly under home.
UserFolders english_folders()
{
    return { home / "Documents", home / "Desktop", home / "Downloads", home / "Music", home / "Pictures", home / "Videos" };
}

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    // The old value is copied into a std::string before setenv runs, because a later setenv or
    // unsetenv may invalidate the pointer getenv returned. A null value unsets the variable.
    ScopedVariable(const char* name, const char* value)
        : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. Every use here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DisplayPaths, ShowTheLastLevelsWithTheUsersFoldersByName)
{
    i18n::set_current_language(i18n::Lang::En);
    // Inside a named folder, the label starts with that folder's name. Elsewhere under home, the
    // label starts from home's child; home itself, with or without a slash, shows as Home. Outside
    // home, at most the last three levels are shown. Example: /srv/Shared/Church/2024/Songs keeps
    // Church, 2024 and Songs behind an ellipsis. Deep paths in a named folder keep the folder and
    // the last two levels. /home/operator is not under /home/op, because paths are compared by
    // component.
    const std::pair<const char*, const char*> cases[] = {
        { "/home/op", "Home" },
        { "/home/op/", "Home" },
        { "/home/op/Documents", "Documents" },
        { "/home/op/Documents/Church/Library", "Documents / Church / Library" },
        { "/home/op/Documents/a/b/c", "Documents / … / b / c" },
        { "/home/op/Videos/Loops", "Videos / Loops" },
        { "/home/op/Church/Library", "Church / Library" },
        { "/srv/Shared/Church/2024/Songs", "… / Church / 2024 / Songs" },
        { "/srv/Shared", "srv / Shared" },
        { "/home/operator/x", "home / operator / x" },
        { "/", "/" },
    };
    for (const auto& [path, shown] : cases)
        EXPECT_EQ(display_path_in(path, home, english_folders()), shown) << path;

    // Without a home, the documents folder is not recognised and the path is shown as plain
    // levels.
    EXPECT_EQ(display_path_in("/home/op/Documents", std::nullopt, english_folders()), "home / op / Documents");
}

TEST(DisplayPaths, NameTheFoldersInTheCurrentLanguageWhereverTheyAre)
{
    UserFolders folders = english_folders();
    folders.documents = home / "Dokumenter";
    // The label is the folder's name in the current language, whatever the folder is called on
    // disk, and home reads Hjem in Norwegian.
    i18n::set_current_language(i18n::Lang::Nb);
    EXPECT_EQ(display_path_in("/home/op/Dokumenter/Kelvra", home, folders), "Dokumenter / Kelvra");
    EXPECT_EQ(display_path_in("/home/op", home, folders), "Hjem");
    i18n::set_current_language(i18n::Lang::En);
    EXPECT_EQ(display_path_in("/home/op/Dokumenter/Kelvra", home, folders), "Documents / Kelvra");
    EXPECT_EQ(display_path_in("/home/op/Documents/Kelvra", home, folders), "Documents / Kelvra")
        << "a folder that only has the English name is shown as it is";
}

TEST(UserFolders, ComeFromTheUsersDirectoryFile)
{
    TempFolder config;
    // $HOME is replaced by the given home, and absolute paths are kept. A folder set to home
    // itself, such as music here, falls back to home/Music. Keys the file leaves out keep their
    // defaults.
    write_file(config / "user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                          "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenter\"\n"
                                          "XDG_VIDEOS_DIR=\"/media/videos\"\n"
                                          "XDG_MUSIC_DIR=\"$HOME\"\n");
    // user_folders finds the file through XDG_CONFIG_HOME, so pointing it at the temporary folder
    // keeps the real user's file out of the test.
    const ScopedVariable xdg_config("XDG_CONFIG_HOME", config.path().c_str());
    const UserFolders folders = user_folders(home);
    EXPECT_EQ(folders.documents, home / "Dokumenter");
    EXPECT_EQ(folders.videos, std::filesystem::path("/media/videos"));
    EXPECT_EQ(folders.music, home / "Music");
    EXPECT_EQ(folders.desktop, home / "Desktop");
}

TEST(UserFolders, TheProgramsFoldersFollowTheEnvironment)
{
    TempFolder config;
    const ScopedVariable xdg_config("XDG_CONFIG_HOME", config.path().c_str());
    const ScopedVariable home_variable("HOME", "/home/op");
    {
        // With all three unset, both folders derive from HOME. The empty config folder holds no
        // user-dirs file, so Documents keeps its English name.
        const ScopedVariable profile("KELVRA_PROFILE_DIR", nullptr);
        const ScopedVariable library("KELVRA_LIBRARY_DIR", nullptr);
        const ScopedVariable data("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(profile_folder(), std::filesystem::path("/home/op/.local/share/kelvra"));
        EXPECT_EQ(default_library_folder(), std::filesystem::path("/home/op/Documents/Kelvra"));
    }
    {
        // XDG_DATA_HOME alone moves the profile to its kelvra subfolder.
        const ScopedVariable data("XDG_DATA_HOME", "/data");
        const ScopedVariable profile("KELVRA_PROFILE_DIR", nullptr);
        EXPECT_EQ(profile_folder(), std::filesystem::path("/data/kelvra"));
    }
    // The KELVRA_ variables are used as given and override the HOME and XDG-based folders.
    const ScopedVariable profile("KELVRA_PROFILE_DIR", "/p");
    const ScopedVariable library("KELVRA_LIBRARY_DIR", "/l");
    EXPECT_EQ(profile_folder(), std::filesystem::path("/p"));
    EXPECT_EQ(default_library_folder(), std::filesystem::path("/l"));
}

}
}
