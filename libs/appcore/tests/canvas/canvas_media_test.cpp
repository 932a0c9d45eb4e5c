/*
 * Tests for storing media in a library: store_bytes writes bytes under media/<folder> and returns
 * the path relative to media, while import_media and import_image read a source file and return
 * stored paths of the same form. In these tests a name is never reused for other bytes: equal
 * bytes resolve to the existing file, different bytes get -2 or -3 suffixes, and a name whose
 * cloud placeholder exists counts as taken. Failures come back as CoreError values and create no
 * media folder.
 */
#include <kelvra/appcore/canvas/canvas_media.hpp>

#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kelvra::appcore;
using namespace kelvra::appcore::canvas_edit;
using kelvra::appcore::testing::names_in;
using kelvra::appcore::testing::read_file;
using kelvra::appcore::testing::TempFolder;
using kelvra::appcore::testing::write_file;

TEST(CanvasMedia, StoresSameBytesOnceAndOtherBytesUnderNewNames)
{
    TempFolder library;
    EXPECT_EQ(
        store_bytes(library.path(), "presentations/p", "photo", ".jpg", "one"), "presentations/p/photo.jpg");
    EXPECT_EQ(
        store_bytes(library.path(), "presentations/p", "photo", ".jpg", "one"), "presentations/p/photo.jpg");
    EXPECT_EQ(store_bytes(library.path(), "presentations/p", "photo", ".jpg", "two"),
        "presentations/p/photo-2.jpg");
    EXPECT_EQ(
        store_bytes(library.path(), "presentations/p", "photo", ".jpg", "3"), "presentations/p/photo-3.jpg");
    // Storing "two" again finds photo-2.jpg by content rather than making photo-4.jpg.
    EXPECT_EQ(store_bytes(library.path(), "presentations/p", "photo", ".jpg", "two"),
        "presentations/p/photo-2.jpg");

    const auto folder = library.path() / "media" / "presentations" / "p";
    EXPECT_EQ(names_in(folder), (std::vector<std::string> {"photo-2.jpg", "photo-3.jpg", "photo.jpg"}));
    EXPECT_EQ(read_file(folder / "photo.jpg"), "one");
    EXPECT_EQ(read_file(folder / "photo-2.jpg"), "two");
}

TEST(CanvasMedia, SkipsNamesWhoseCloudPlaceholderExists)
{
    TempFolder library;
    const auto folder = library.path() / "media" / "songs";
    std::filesystem::create_directories(folder);
    // An empty dot-prefixed .icloud placeholder blocks clip.mov, and clip.mov itself is not
    // created.
    write_file(folder / ".clip.mov.icloud", "");
    EXPECT_EQ(store_bytes(library.path(), "songs", "clip", ".mov", "x"), "songs/clip-2.mov");
    EXPECT_FALSE(std::filesystem::exists(folder / "clip.mov"));
}

TEST(CanvasMedia, NeverOverwritesAnExistingFile)
{
    TempFolder library;
    const auto folder = library.path() / "media" / "songs";
    std::filesystem::create_directories(folder);
    write_file(folder / "a.png", "old");
    // The existing a.png with other bytes stays untouched, and the new file goes to a-2.png.
    EXPECT_EQ(store_bytes(library.path(), "songs", "a", ".png", "new"), "songs/a-2.png");
    EXPECT_EQ(read_file(folder / "a.png"), "old");
    // No temporary .tmp file is left behind.
    for (const auto& name : names_in(folder))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST(CanvasMedia, ImportSplitsNamesAtTheLastDot)
{
    TempFolder source_folder;
    TempFolder library;
    struct Case {
        const char* name;
        const char* stored;
    };
    // Each file holds its own name as bytes, so every case is new content and lands on its
    // unsuffixed name; leading dots, inner dots, case, trailing dots and a missing extension all
    // come through unchanged.
    const Case cases[] = {
        {".profile", "songs/x/.profile"},
        {"archive.tar.gz", "songs/x/archive.tar.gz"},
        {"Clip.MOV", "songs/x/Clip.MOV"},
        {"trailing.", "songs/x/trailing."},
        {"plain", "songs/x/plain"},
    };
    for (const auto& c : cases) {
        const auto source = source_folder / c.name;
        write_file(source, c.name);
        EXPECT_EQ(import_media(library.path(), "songs/x", source), c.stored);
    }
}

TEST(CanvasMedia, ImportFallsBackToAPlainStem)
{
    TempFolder source_folder;
    TempFolder library;
    const auto odd = source_folder / "caf\xE9.png"; // not UTF-8
    write_file(odd, "bytes");
    // The non-UTF-8 name is replaced by bilde, and the result carries no extension.
    EXPECT_EQ(import_media(library.path(), "songs/x", odd), "songs/x/bilde");
}

TEST(CanvasMedia, ImportReportsMissingAndOversizedFiles)
{
    TempFolder source_folder;
    TempFolder library;
    const auto missing = import_media(library.path(), "songs/x", source_folder / "gone.mp4");
    ASSERT_FALSE(missing);
    // The message carries the system error text.
    EXPECT_NE(missing.error().message.find("No such file"), std::string::npos);

    const auto big = source_folder / "big.mov";
    write_file(big, "");
    // truncate grows the empty file to one byte over the limit without writing data.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(media_size_limit) + 1), 0);
    const auto refused = import_media(library.path(), "songs/x", big);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), CoreError::io("the file is too large"));
    // The refusal happens before anything is created in the library.
    EXPECT_FALSE(std::filesystem::exists(library.path() / "media"));
}

namespace {

const std::filesystem::path pictures = std::filesystem::path(KELVRA_TEST_DATA) / "pictures";

}

TEST(CanvasMedia, ImportImageStoresFittingPicturesAsTheyAreAndReencodesTheRest)
{
    TempFolder library;
    TempFolder source_folder;
    // The id is parsed from the same string used for the folder, so stored paths land under that
    // folder.
    const auto presentation = kelvra::model::ItemId { kelvra::model::parse_uuid("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001").value() };
    const std::string folder = "presentations/6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001";
    // A copy of turned.jpg under a non-UTF-8 name, stored as bilde.jpg.
    std::filesystem::copy_file(pictures / "turned.jpg", source_folder / "caf\xE9.jpg"); // not UTF-8

    struct Case {
        std::filesystem::path source;
        std::string stored;
        bool unchanged;
        std::string_view signature;
    };
    const Case cases[] = {
        // An upright JPEG within 3840 × 2160 is copied byte for byte.
        {pictures / "upright.jpg", folder + "/upright.jpg", true, "\xFF\xD8"},
        // Turned by its orientation: re-encoded upright.
        {pictures / "turned.jpg", folder + "/turned.jpg", false, "\xFF\xD8"},
        // Too wide: shrunk, and a PNG stays a PNG.
        {pictures / "wide.png", folder + "/wide.png", false, "\x89PNG"},
        // Another type becomes JPEG.
        {pictures / "small.bmp", folder + "/small.jpg", false, "\xFF\xD8"},
        {source_folder / "caf\xE9.jpg", folder + "/bilde.jpg", false, "\xFF\xD8"},
    };
    for (const auto& c : cases) {
        const auto stored = import_image(library.path(), presentation, c.source);
        ASSERT_TRUE(stored) << c.source << ": " << stored.error().message;
        EXPECT_EQ(*stored, c.stored);
        const auto bytes = read_file(library.path() / "media" / *stored);
        // unchanged states whether the stored bytes equal the source, and signature checks the
        // leading bytes of the stored file.
        EXPECT_EQ(bytes == read_file(c.source), c.unchanged) << c.source;
        EXPECT_TRUE(bytes.starts_with(c.signature)) << c.source;
    }
    // The same picture again is the same file.
    EXPECT_EQ(import_image(library.path(), presentation, pictures / "turned.jpg"), folder + "/turned.jpg");
}

TEST(CanvasMedia, ImportImageRefusesWhatIsNoPictureAndWritesNothing)
{
    TempFolder library;
    TempFolder source_folder;
    // A generated id serves here, since nothing should be written.
    const auto presentation = kelvra::model::ItemId::generate();
    const auto notes = source_folder / "notes.png";
    // Text saved under a .png name is refused for its content, not its name.
    write_file(notes, "the notes for Sunday");
    const auto big = source_folder / "big.jpg";
    write_file(big, "");
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(media_size_limit) + 1), 0);

    struct Case {
        std::filesystem::path source;
        std::string error;
    };
    const Case cases[] = {
        {notes, "not a picture"},
        {big, "the file is too large"},
        {source_folder / "gone.jpg", "No such file or directory"},
    };
    for (const auto& c : cases) {
        const auto stored = import_image(library.path(), presentation, c.source);
        ASSERT_FALSE(stored) << c.source;
        EXPECT_EQ(stored.error().kind, CoreError::Kind::Io);
        EXPECT_NE(stored.error().message.find(c.error), std::string::npos) << stored.error().message;
    }
    // None of the failures created the media folder.
    EXPECT_FALSE(std::filesystem::exists(library.path() / "media"));
}
