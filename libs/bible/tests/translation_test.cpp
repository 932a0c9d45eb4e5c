/*
 * Checks Translation's verse store, its JSON file form, and saving and loading. set_verse is
 * tested for growth, out-of-range numbers and the 50,000-position gap limit. to_json and from_json
 * are tested for exact output, tolerant input, round trips and which fault is reported first. File
 * tests each get a fresh TempFolder, whose destructor deletes whatever the test wrote.
 */
#include "kelvra/bible/model.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kelvra::bible {
namespace {

namespace fs = std::filesystem;

// Makes a uniquely named directory under the system temp folder for one test, and removes it with
// all its contents when the object goes out of scope.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "kelvra-bible-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX of the pattern in place, so it needs the writable
        // buffer of a non-const string.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(SetVerse, GrowsBooksAndChaptersWithGaps)
{
    Translation translation = Translation::create("id", "Name", "AB", "nb");
    // Numbers index the vectors from 1. Exod 2:3 on an empty translation gives one book: chapter 1
    // is an empty vector and chapter 2 is {"", "", "text"}, with the skipped verses filled by
    // empty strings.
    translation.set_verse({ BookId::Exod, 2, 3 }, "text");
    ASSERT_EQ(translation.books.size(), 1u);
    EXPECT_EQ(translation.books[0].chapters, (std::vector<Chapter> { {}, { "", "", "text" } }));

    // A second store at the same reference replaces the text rather than adding a verse.
    translation.set_verse({ BookId::Exod, 2, 3 }, "second");
    EXPECT_EQ(translation.books[0].chapters[1][2], "second");

    // Gen lands at index 1, after Exod, so books are not sorted into canonical order.
    translation.set_verse({ BookId::Gen, 1, 1 }, "first");
    EXPECT_EQ(translation.books[1].id, BookId::Gen) << "books keep the order they came in";
}

TEST(SetVerse, DropsNumbersOutOfRange)
{
    Translation translation;
    // Each pair is chapter then verse. 0 and 201 lie just outside the accepted 1 to 200, so none
    // of the four stores creates a book.
    for (const auto& [chapter, verse] : { std::pair { 0, 1 }, { 201, 1 }, { 1, 0 }, { 1, 201 } })
        translation.set_verse({ BookId::Gen, static_cast<std::uint16_t>(chapter), static_cast<std::uint16_t>(verse) },
                              "x");
    EXPECT_TRUE(translation.books.empty());
    // 200:200 is the largest accepted reference. Chapters 1 to 199 stay empty and add nothing,
    // while chapter 200 holds 200 verse slots, so position_count is 200.
    translation.set_verse({ BookId::Gen, 200, 200 }, "x");
    EXPECT_EQ(translation.position_count(), 200u);
}

TEST(SetVerse, RefusesGapsPastFiftyThousandPositions)
{
    Translation translation;
    // 49,999 positions: chapters of 200 verses in the first books.
    std::size_t positions = 0;
    for (const BookId book : all_books()) {
        // The second condition stops after 249 full chapters (200 in the first book and 49 in the
        // second), giving 49,800 positions. Macc2 1:199 then brings the total to 49,999.
        for (std::uint16_t chapter = 1; chapter <= 200 && positions + 200 <= 49'800; ++chapter) {
            translation.set_verse({ book, chapter, 200 }, "x");
            positions += 200;
        }
    }
    translation.set_verse({ BookId::Macc2, 1, 199 }, "x");
    positions += 199;
    ASSERT_EQ(translation.position_count(), 49'999u);

    Translation grown = translation;
    // Each of these stores would add empty slots before the new verse and push the total past
    // 50,000, so both are dropped without error.
    grown.set_verse({ BookId::Macc2, 2, 4 }, "four");
    grown.set_verse({ BookId::Macc2, 2, 5 }, "five");
    EXPECT_EQ(grown.position_count(), 49'999u) << "gap-making stores are refused";

    // Filling 1:200, 2:1 and 2:2 in turn adds one slot each with no gap, so the total may pass
    // 50,000.
    translation.set_verse({ BookId::Macc2, 1, 200 }, "in order");
    translation.set_verse({ BookId::Macc2, 2, 1 }, "in order");
    translation.set_verse({ BookId::Macc2, 2, 2 }, "in order");
    EXPECT_EQ(translation.position_count(), 50'002u) << "stores in order are never refused";
}

TEST(TranslationFile, WritesCompactJsonInKeyOrder)
{
    Translation translation = Translation::create("t1", "Tëst \"quoted\"", "T", "en");
    translation.copyright = "line\nbreak";
    translation.set_verse({ BookId::Gen, 1, 2 }, "two");
    translation.set_verse({ BookId::Sam1, 1, 1 }, "one");
    // Keys come in a fixed order. Quotes and newlines are escaped, while ë stays raw UTF-8. The
    // skipped Gen 1:1 is written as an empty string, and Sam1 is written with its OSIS code 1Sam.
    EXPECT_EQ(translation.to_json(),
              R"({"schema_version":1,"id":"t1","name":"Tëst \"quoted\"","abbrev":"T","language":"en",)"
              R"("copyright":"line\nbreak","books":[{"id":"Gen","chapters":[["","two"]]},)"
              R"({"id":"1Sam","chapters":[["one"]]}]})");
    EXPECT_EQ(Translation::from_json(translation.to_json()), translation);

    const Translation empty = Translation::create("e", "E", "", "und");
    EXPECT_TRUE(empty.to_json().ends_with(R"("books":[]})"));
    EXPECT_EQ(Translation::from_json(empty.to_json()), empty);
}

TEST(TranslationFile, ReadsKeysInAnyOrderAndTheArrayForm)
{
    // Keys may come in any order at both levels, unknown keys such as x and other are skipped, and
    // white space may surround the document.
    const auto keys = Translation::from_json(
        R"( {"books":[{"chapters":[["a"]],"id":"Rev","x":1}],"copyright":"","language":"en","abbrev":"A",)"
        R"("name":"N","id":"i","schema_version":1,"other":[1]} )");
    ASSERT_TRUE(keys) << to_string(keys.error());
    EXPECT_EQ(keys->books[0].id, BookId::Rev);
    // The array form gives the seven fields by position and each book as an [id, chapters] pair.
    const auto array = Translation::from_json(R"([1,"i","N","A","en","",[["Rev",[["a"]]]]])");
    ASSERT_TRUE(array) << to_string(array.error());
    EXPECT_EQ(*array, *keys);
}

TEST(TranslationFile, ReportsTheFirstFaultInPrecedence)
{
    const std::string head = R"({"id":"i","name":"N","abbrev":"A","language":"en","copyright":"",)";
    // These cases fix the order of faults. A decoding fault, such as the case-sensitive code gen
    // or an integer above the u32 range, beats a bad schema version. An unsupported version beats
    // a repeated book. Only version 1 is read.
    const std::pair<std::string, std::string_view> cases[] = {
        { head + R"("schema_version":0,"books":[]})", "unsupported schema version 0 (this build reads up to 1)" },
        { head + R"("schema_version":2,"books":[]})", "unsupported schema version 2 (this build reads up to 1)" },
        { head + R"("schema_version":1,"books":[{"id":"Gen","chapters":[]},{"id":"Exod","chapters":[]},)"
                 R"({"id":"Gen","chapters":[]}]})",
          "book Gen appears twice" },
        { head + R"("schema_version":2,"books":[{"id":"Gen","chapters":[]},{"id":"Gen","chapters":[]}]})",
          "unsupported schema version 2 (this build reads up to 1)" },
        { head + R"("schema_version":2,"books":[{"id":"gen","chapters":[]}]})",
          "json: unknown OSIS book code `gen` at line 1 column 104" },
        { R"({"schema_version":1,"id":"i","name":"N","abbrev":"A","language":"en","books":[]})",
          "json: missing field `copyright` at line 1 column 80" },
        { head + R"("schema_version":1,"books":[]} x)", "json: trailing characters at line 1 column 97" },
        { head + R"("schema_version":4294967296,"books":[]})",
          "json: invalid value: integer `4294967296`, expected u32 at line 1 column 92" },
    };
    for (const auto& [text, message] : cases) {
        const auto read_result = Translation::from_json(text);
        ASSERT_FALSE(read_result) << text;
        EXPECT_EQ(to_string(read_result.error()), message) << text;
    }
}

TEST(TranslationFile, SavesAndLoads)
{
    TempFolder folder;
    Translation translation = Translation::create("t", "T", "T", "nn");
    translation.set_verse({ BookId::Ps, 23, 2 }, "Han let meg kvila");
    const fs::path path = folder.path() / "t.kbib";
    ASSERT_TRUE(translation.save(path));
    EXPECT_EQ(Translation::load(path), translation);

    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file holds exactly the to_json text, and no other entry is left beside it.
    EXPECT_EQ(bytes, translation.to_json());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(TranslationFile, LoadRefusesLargeMissingAndBrokenFiles)
{
    TempFolder folder;
    const fs::path large = folder.path() / "large.kbib";
    std::ofstream(large).close();
    // The resized file is one byte over max_translation_bytes and filled with zero bytes. load
    // refuses it by size, with its own message rather than a JSON fault.
    fs::resize_file(large, max_translation_bytes + 1);
    EXPECT_EQ(to_string(Translation::load(large).error()), "file is too large to be a translation");

    const auto missing = Translation::load(folder.path() / "missing.kbib");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, LoadError::Kind::Io);
    EXPECT_TRUE(to_string(missing.error()).starts_with("io: ")) << to_string(missing.error());

    const fs::path latin1 = folder.path() / "latin1.kbib";
    // A lone 0xE6 byte is not valid UTF-8, and load reports it as Io rather than as a JSON fault.
    std::ofstream(latin1) << "{\"name\":\"\xE6\"}";
    EXPECT_EQ(Translation::load(latin1).error().kind, LoadError::Kind::Io);

    // Loading a directory instead of a file also fails as Io.
    const auto folder_read = Translation::load(folder.path());
    ASSERT_FALSE(folder_read);
    EXPECT_EQ(folder_read.error().kind, LoadError::Kind::Io);
}

TEST(TranslationFile, SaveIntoMissingFolderFailsAndLeavesNothing)
{
    TempFolder folder;
    // The absent subfolder does not exist, so save fails as Io and must leave nothing in the test
    // folder.
    const auto saved = Translation::create("t", "T", "T", "en").save(folder.path() / "absent" / "t.kbib");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, LoadError::Kind::Io);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

}
}
