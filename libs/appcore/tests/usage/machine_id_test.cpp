/*
 * Tests machine_id, which reads the id kept in a profile folder's machine-id file or makes and
 * writes a new one. A well-formed stored id is returned trimmed and left untouched in the file. An
 * empty, blank or malformed id is replaced by a fresh UUID, and later calls return that same UUID.
 * A missing profile folder is created, and a failure to create it comes back as the error text.
 */
#include "kelvra/appcore/usage/recorder.hpp"

#include "../temp_folder.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// A new id is 36 characters of hyphenated UUID text, and its character at index 14, the version
// digit, must be 4.
bool is_new_id(const std::string& id)
{
    return id.size() == 36 && model::parse_uuid(id).has_value() && id[14] == '4';
}

TEST(MachineId, KeepsAWellFormedIdAndReplacesAnyOther)
{
    struct Case {
        const char* name;
        std::optional<std::string> stored; // none: no file
        std::optional<std::string> kept;   // none: a new id is made and written
    };
    const Case cases[] = {
        { "with a line end", "Mac-mini-7\n", "Mac-mini-7" },
        { "white space around", " \t2f1c-AB\r\n ", "2f1c-AB" },
        { "no file", std::nullopt, std::nullopt },
        { "empty", "", std::nullopt },
        { "blank", " \n", std::nullopt },
        { "underscore", "mac_1", std::nullopt },
        { "space inside", "mac 1", std::nullopt },
        { "not utf-8", "mac\xFF", std::nullopt },
        { "letter outside ASCII", "mac-\xC3\xA5", std::nullopt },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TempFolder profile;
        if (test.stored)
            write_file(profile / "machine-id", *test.stored);
        auto id = machine_id(profile.path());
        ASSERT_TRUE(id) << id.error();
        if (test.kept) {
            EXPECT_EQ(*id, *test.kept);
            // The file still holds the untrimmed text, so trimming happens only when the id is
            // read.
            EXPECT_EQ(read_file(profile / "machine-id"), *test.stored) << "a good id is not rewritten";
        } else {
            EXPECT_TRUE(is_new_id(*id)) << *id;
            EXPECT_EQ(read_file(profile / "machine-id"), *id);
            EXPECT_EQ(machine_id(profile.path()), *id) << "the new id is kept";
        }
    }
}

TEST(MachineId, CreatesTheMissingProfileFolder)
{
    TempFolder folder;
    const std::filesystem::path profile = folder / "share" / "kelvra";
    auto id = machine_id(profile);
    ASSERT_TRUE(id) << id.error();
    EXPECT_EQ(read_file(profile / "machine-id"), *id);
}

TEST(MachineId, ReportsAProfileFolderThatCannotBeMade)
{
    TempFolder folder;
    // A regular file named share stands where a folder must go, so creating the profile folder
    // fails.
    write_file(folder / "share", "a file");
    auto id = machine_id(folder / "share" / "kelvra");
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error(), "Not a directory (os error 20)");
}

}
}
