/*
 * Tests song_export. sanitize_filename is checked for its character, reserved-name and length
 * rules. export_song and export_library write into a per-process temporary folder, and the tests
 * cover taken names, a link placed at the temporary file's path and a failure partway through.
 */
#include "kelvra/songformats/export.hpp"

#include "kelvra/songformats/chordpro.hpp"

#include "song_builder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace kelvra::songformats {
namespace {

namespace fs = std::filesystem;
using song_export::SongFileFormat;
using testing::Kind;

// Forbidden and control characters become '-', names of only dots and spaces become "Untitled",
// and leading dots and trailing dots and spaces are removed. A device name before the first dot
// gets "_" appended, while com0, COM10 and Console are left alone.
TEST(SanitizeFilename, MakesSafeNames)
{
    const std::pair<std::string, std::string> cases[] = {
        { "A/B:C", "A-B-C" }, { "a\"*<>?\\|b", "a-------b" }, { "tab\there\x7F", "tab-here-" },
        { " . .. ", "Untitled" }, { "", "Untitled" }, { "..hidden. ", "hidden" },
        { "con", "con_" }, { "Aux.final", "Aux.final_" }, { "com1", "com1_" }, { "LPT9 .txt", "LPT9 .txt_" },
        { "com0", "com0" }, { "COM10", "COM10" }, { "Console", "Console" },
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(song_export::sanitize_filename(name), safe) << name;

    std::string long_name;
    for (int i = 0; i < 300; ++i)
        long_name += "\xC3\xA9";
    // The result is cut to 200 bytes; cutting 198 'a' plus " .b" leaves a trailing " ." that is
    // trimmed again, giving 198 'a'.
    EXPECT_EQ(song_export::sanitize_filename(long_name).size(), 200u);
    EXPECT_EQ(song_export::sanitize_filename(std::string(198, 'a') + " .b"), std::string(198, 'a'));
}

class SongExport : public ::testing::Test {
protected:
    // The folder name includes the process id and is removed before and after each test, so
    // leftovers never carry into another test.
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("kelvra-export-" + std::to_string(::getpid()));
        fs::remove_all(folder);
    }
    void TearDown() override
    {
        fs::remove_all(folder);
    }

    // Sorted so the checks do not depend on directory order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path folder;
    model::Song song = testing::song_of("Title", { testing::section(Kind::Verse, 1, "Verse 1", { "A" }) });
};

std::string contents(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// export_song creates the missing sub folder and numbers later copies " (2)" and " (3)";
// export_library numbers within one call, and an empty library writes nothing and creates no
// folder.
TEST_F(SongExport, NumbersNamesThatAreTaken)
{
    for (const char* name : { "Title.cho", "Title (2).cho", "Title (3).cho" }) {
        const auto path = song_export::export_song(song, folder / "sub", SongFileFormat::ChordPro);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->filename(), name);
        EXPECT_EQ(contents(*path), chordpro::write(song));
    }
    const auto library = song_export::export_library({ song, song }, folder, SongFileFormat::OpenLyrics);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->at(0).filename(), "Title.xml");
    EXPECT_EQ(library->at(1).filename(), "Title (2).xml");
    EXPECT_EQ(names(), (std::vector<std::string> { "Title (2).xml", "Title.xml", "sub" }));
    EXPECT_TRUE(song_export::export_library({}, folder / "never", SongFileFormat::PlainText)->empty());
    EXPECT_FALSE(fs::exists(folder / "never"));
}

// The temporary name ".Title.txt.1.tmp" is taken by a link to another file; the export must leave
// that file untouched, and the link does not remain.
TEST_F(SongExport, NeverWritesThroughALinkInPlaceOfTheTemporaryFile)
{
    fs::create_directories(folder);
    const fs::path victim = folder / "victim";
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, folder / ".Title.txt.1.tmp");
    const auto path = song_export::export_song(song, folder, SongFileFormat::PlainText);
    ASSERT_TRUE(path);
    EXPECT_EQ(contents(victim), "keep");
    EXPECT_EQ(contents(*path), "Title\n\nVerse 1\nA\n");
    EXPECT_EQ(names(), (std::vector<std::string> { "Title.txt", "victim" }));
}

// A regular file where the target folder must go makes the export fail.
TEST_F(SongExport, FailsCleanly)
{
    std::ofstream(folder.string()) << "a file";
    const auto blocked = song_export::export_song(song, folder / "sub", SongFileFormat::ChordPro);
    ASSERT_FALSE(blocked);
    fs::remove(folder);

    // A folder where the temporary file must go makes the write fail.
    fs::create_directories(folder / ".Title.cho.1.tmp" / "inside");
    const model::Song other = testing::song_of("Other", song.sections);
    // The second song fails with is_a_directory after the first was written; Other.cho stays and
    // no temporary file is left behind.
    const auto refused = song_export::export_library({ other, song }, folder, SongFileFormat::ChordPro);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), std::errc::is_a_directory);
    fs::remove_all(folder / ".Title.cho.1.tmp");
    EXPECT_EQ(names(), (std::vector<std::string> { "Other.cho" }));
}

}
}
