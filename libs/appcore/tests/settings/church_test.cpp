/*
 * Checks how church values kept in the machine settings' legacy block move into the library's
 * library.json. The Church fixture makes library and profile folders under a temporary root.
 * machine_with saves a MachineSettings carrying the legacy values to the profile. open runs
 * open_church and captures stderr into log_. saved_legacy reloads the profile to see whether the
 * legacy block is still on disk. Further tests cover plan_church's range check, import_logo's
 * naming and logo_file's rule that stored logo paths must resolve inside the library.
 */
#include "kelvra/appcore/settings/church.hpp"

#include "temp_folder.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// Sets only byte 15, so item(7) is a distinct, repeatable id for comparing default_theme.
model::ItemId item(int n)
{
    model::ItemId id;
    id.bytes[15] = static_cast<std::uint8_t>(n);
    return id;
}

class Church : public ::testing::Test {
protected:
    Church()
    {
        std::filesystem::create_directories(library());
        std::filesystem::create_directories(profile());
    }

    std::filesystem::path library() const { return root_ / "library"; }
    std::filesystem::path profile() const { return root_ / "profile"; }

    MachineSettings machine_with(LegacyChurch legacy)
    {
        MachineSettings machine;
        machine.legacy = std::move(legacy);
        EXPECT_TRUE(machine.save(profile()));
        return machine;
    }

    // stderr is captured around the whole call, so log_ holds exactly the lines open_church
    // printed. Each call replaces log_.
    LibrarySettings open(MachineSettings& machine, bool keep_machine_file = false)
    {
        ::testing::internal::CaptureStderr();
        LibrarySettings settings = open_church(library(), machine, profile(), keep_machine_file);
        log_ = ::testing::internal::GetCapturedStderr();
        return settings;
    }

    LegacyChurch saved_legacy() const
    {
        const auto loaded = MachineSettings::load(profile());
        // Both the load result and the value inside it must be true. Otherwise an empty
        // LegacyChurch is returned, so a missing or unreadable profile reads as holding no legacy
        // values.
        return loaded && *loaded ? (*loaded)->legacy : LegacyChurch {};
    }

    TempFolder root_;
    std::string log_;
};

TEST_F(Church, MovesTheOldValuesAndTheLogoIntoANewLibrary)
{
    write_file(root_ / "Church.JPG", "picture");
    LegacyChurch legacy;
    legacy.ccli_licence = "12345";
    legacy.logo_path = (root_ / "Church.JPG").string();
    MachineSettings machine = machine_with(legacy);

    const LibrarySettings settings = open(machine);
    EXPECT_EQ(settings.ccli_licence, "12345");
    // The logo is copied into the library under a name built from its lowercased extension, and
    // stored relative to the library.
    EXPECT_EQ(settings.logo_path, "logo.jpg");
    EXPECT_EQ(read_file(library() / "logo.jpg"), "picture");
    EXPECT_EQ(LibrarySettings::load(library()), settings);
    EXPECT_EQ(log_, "[church] moved church settings from machine.json to library.json\n");
    // After a move, both the in-memory machine settings and the saved profile have lost the legacy
    // block.
    EXPECT_FALSE(machine.legacy.has_value());
    EXPECT_FALSE(saved_legacy().has_value());
}

TEST_F(Church, AFileWithAllChurchKeysWinsButTheMachineFileIsTidied)
{
    LibrarySettings own;
    own.church_name = "Own";
    own.ccli_licence = "1";
    ASSERT_TRUE(own.save(library()));
    const std::string before = read_file(library() / "library.json");
    LegacyChurch legacy;
    legacy.ccli_licence = "2";
    legacy.default_lines_per_slide = 3;
    MachineSettings machine = machine_with(legacy);

    // A library file written by save already carries every church key. It is returned as it
    // stands, its text is not rewritten and nothing is logged, yet the legacy block is still
    // removed from the profile.
    EXPECT_EQ(open(machine), own);
    EXPECT_EQ(read_file(library() / "library.json"), before);
    EXPECT_EQ(log_, "");
    EXPECT_FALSE(saved_legacy().has_value());
}

TEST_F(Church, TakesOnlyTheKeysTheLibraryLacks)
{
    // church_name is given and logo_path is present as null. ccli_licence, default_theme and
    // default_lines_per_slide are absent, so only those three are taken from the legacy values,
    // and old.png is not used.
    write_file(library() / "library.json", R"({"schema": 3, "church_name": "Own", "logo_path": null})");
    LegacyChurch legacy;
    legacy.ccli_licence = "2";
    legacy.default_theme = item(7);
    legacy.default_lines_per_slide = 3;
    legacy.logo_path = "old.png";
    MachineSettings machine = machine_with(legacy);

    const LibrarySettings settings = open(machine);
    EXPECT_EQ(settings.church_name, "Own");
    EXPECT_EQ(settings.ccli_licence, "2");
    EXPECT_EQ(settings.default_theme, item(7));
    EXPECT_EQ(settings.default_lines_per_slide, 3);
    EXPECT_FALSE(settings.logo_path);
    EXPECT_EQ(LibrarySettings::load(library()), settings);
}

TEST_F(Church, LinesPerSlideOutsideOneToFourAreIgnored)
{
    // 0 and 5 fall outside 1 to 4, so the default of 2 stays. The unary plus prints the uint8_t as
    // a number in a failure message.
    for (const std::uint8_t lines : { 0, 5 }) {
        LegacyChurch legacy;
        legacy.default_lines_per_slide = lines;
        EXPECT_EQ(plan_church({ LibraryFile::State::Missing, {} }, legacy).settings.default_lines_per_slide, 2) << +lines;
    }
}

TEST_F(Church, AFileNotYetDownloadedIsNeverWritten)
{
    // The .icloud placeholder makes the library file NotDownloaded. The legacy values are still
    // used in memory, but library.json is not created and the legacy block stays on disk and in
    // memory, so the move can happen on a later open.
    write_file(library() / ".library.json.icloud", "");
    LegacyChurch legacy;
    legacy.ccli_licence = "2";
    MachineSettings machine = machine_with(legacy);

    EXPECT_EQ(open(machine).ccli_licence, "2");
    EXPECT_FALSE(std::filesystem::exists(library() / "library.json"));
    EXPECT_EQ(saved_legacy(), legacy);
    EXPECT_EQ(machine.legacy, legacy);
}

TEST_F(Church, AMissingOldLogoIsDroppedAndTheMoveCompletes)
{
    LegacyChurch legacy;
    legacy.ccli_licence = "2";
    legacy.logo_path = (root_ / "gone.png").string();
    MachineSettings machine = machine_with(legacy);

    const LibrarySettings settings = open(machine);
    EXPECT_FALSE(settings.logo_path);
    // A missing old logo is logged with its OS error and dropped. The move still completes, so
    // both lines appear in this order.
    EXPECT_EQ(log_, "[church] old logo not moved: " + (root_ / "gone.png").string()
                        + ": No such file or directory (os error 2)\n"
                          "[church] moved church settings from machine.json to library.json\n");
    EXPECT_FALSE(saved_legacy().has_value());
}

TEST_F(Church, KeepingTheMachineFileTidiesInMemoryOnly)
{
    LegacyChurch legacy;
    legacy.ccli_licence = "2";
    MachineSettings machine = machine_with(legacy);
    // With keep_machine_file set, the legacy block is cleared in memory only, and the profile on
    // disk keeps it.
    open(machine, true);
    EXPECT_FALSE(machine.legacy.has_value());
    EXPECT_EQ(saved_legacy(), legacy);
}

TEST_F(Church, ImportedLogosAreNamedByTheirExtension)
{
    // Only the last extension counts and it is lowercased. A name with no extension, only a
    // leading dot or a trailing dot gets png.
    const std::pair<const char*, const char*> cases[] = {
        { "Church.JPG", "logo.jpg" }, { "plain", "logo.png" }, { ".hidden", "logo.png" },
        { "dot.", "logo.png" },       { "a.b.Svg", "logo.svg" },
    };
    for (const auto& [name, stored] : cases) {
        write_file(root_ / name, name);
        const auto imported = import_logo(library(), root_ / name);
        ASSERT_TRUE(imported) << imported.error();
        EXPECT_EQ(*imported, stored);
        EXPECT_EQ(read_file(library() / stored), name);
    }

    // Importing the library's own logo.png onto itself succeeds and leaves the content unchanged.
    // That content is "dot.", from the last png case above.
    const auto again = import_logo(library(), library() / "logo.png");
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, "logo.png");
    EXPECT_EQ(read_file(library() / "logo.png"), "dot.");
}

TEST_F(Church, StoredLogoPathsStayInsideTheLibrary)
{
    // An absolute path is returned as given. A relative path is normalised and joined to the
    // library. One that climbs out, is empty, or passes through a symlink leading outside gives no
    // path.
    EXPECT_EQ(logo_file(library(), "/srv/church/logo.png"), std::filesystem::path("/srv/church/logo.png"));
    EXPECT_EQ(logo_file(library(), "logo.png"), library() / "logo.png");
    EXPECT_EQ(logo_file(library(), "pictures/../logo.png"), library() / "logo.png");
    EXPECT_FALSE(logo_file(library(), "../profile/machine.json"));
    EXPECT_FALSE(logo_file(library(), "a/../../x.png"));
    EXPECT_FALSE(logo_file(library(), ""));

    std::filesystem::create_directory_symlink(profile(), library() / "out");
    EXPECT_FALSE(logo_file(library(), "out/machine.json"));
}

}
}
