/*
 * Checks how a Library lists a kind folder. File names are sorted into items, misnamed files,
 * placeholders and ignored names, and the reading work is split into chunks across worker threads.
 * A bad file is recorded as a per-file failure rather than failing the whole listing. The
 * fixture's ReadLog records which threads ran the Note reader and can make a read throw, which
 * shows where chunks were read and how a failing worker or an out-of-memory read is recovered.
 * Notes are written as small JSON texts whose ids come from id_number.
 */
#include "store_fixture.hpp"

#include "kelvra/base/testing/odd_files.hpp"

#include <fmt/core.h>

#include <chrono>

namespace kelvra::model::testing {
namespace {

constexpr std::string_view id_text = "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001";

// Builds a valid id whose last group is the number padded to twelve digits, so 15 gives
// 00000000-0000-4000-8000-000000000015. Equal lengths make these ids sort by number.
std::string id_number(unsigned number)
{
    return fmt::format("00000000-0000-4000-8000-{:012}", number);
}

// Writes the JSON directly, so the id, text and schema in the file can disagree with its name.
void write_note(const std::filesystem::path& path, std::string_view id, std::string_view text = "n",
                unsigned schema = 3)
{
    write_text_file(path, fmt::format(R"({{"schema": {}, "id": "{}", "text": "{}"}})", schema, id, text));
}

// Only the name is looked at. The exact lower-case id plus .json is an Item, and names holding an
// id in any other form are Misnamed. A dotted name ending in .json.icloud is a Placeholder in
// either case. Everything else is Ignored, including .tmp files, other extensions, bad hex digits
// and invalid bytes.
TEST(Classify, NamesByTheirShape)
{
    using Case = EntryKind::Case;
    const std::string id(id_text);
    struct Example {
        std::string name;
        Case kind;
    };
    const Example examples[] = {
        { id + ".json", Case::Item },
        { "6B1F0C52-3A7E-4D19-9C01-5E0A2B7D1001.json", Case::Misnamed },
        { id + " 2.json", Case::Misnamed },
        { id + ".kelvra-conflict-20240501T101500.json", Case::Misnamed },
        { "." + id + ".json.icloud", Case::Placeholder },
        { ".6B1F0C52-3A7E-4D19-9C01-5E0A2B7D1001.json.icloud", Case::Placeholder },
        { "." + id + ".txt.icloud", Case::Ignored },
        { ".icloud", Case::Ignored },
        { "6b1f0c523a7e4d199c015e0a2b7d1001.json", Case::Ignored },
        { id + ".JSON", Case::Ignored },
        { id, Case::Ignored },
        { "." + id, Case::Ignored },
        { ".tmpAb12Cd", Case::Ignored },
        { "short.json", Case::Ignored },
        { "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d100g.json", Case::Ignored },
        { "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001\xff.json", Case::Ignored },
        { "..", Case::Ignored },
    };
    for (const Example& example : examples)
        EXPECT_EQ(classify(std::filesystem::path("/lib/songs") / example.name).kind, example.kind) << example.name;
    EXPECT_EQ(classify("/lib/songs/" + id + ".json").id, id_from(id_text));
    // A path ending in a separator has an empty file name and is ignored.
    EXPECT_EQ(classify("/lib/songs/").kind, Case::Ignored);
}

// On 8 processors, 31 candidates stay in one chunk and 32 are split. Workers number at most eight
// and never more than the processors, and each chunk is the rounded-up share: 33 on 8 gives 5 per
// chunk, so seven chunks, the last holding 3. Zero processors acts like one.
TEST(ChunkSizes, FollowProcessorsUpToEightWorkers)
{
    struct Case {
        std::size_t candidates;
        unsigned processors;
        std::vector<std::size_t> sizes;
    };
    const Case cases[] = {
        { 0, 8, {} },
        { 31, 8, { 31 } },
        { 32, 8, { 4, 4, 4, 4, 4, 4, 4, 4 } },
        { 33, 8, { 5, 5, 5, 5, 5, 5, 3 } },
        { 100, 3, { 34, 34, 32 } },
        { 1000, 64, { 125, 125, 125, 125, 125, 125, 125, 125 } },
        { 100, 1, { 100 } },
        { 100, 0, { 100 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(chunk_sizes(c.candidates, c.processors), c.sizes) << c.candidates << " on " << c.processors;
}

// Items come back in file name order with their file times. Names misnamed by their shape come
// first, in name order, followed by the file whose contents hold another id, which shows up only
// on reading. A too-new schema, damaged JSON and a directory go to failed in name order; .tmp,
// .txt and .JSON names appear nowhere.
TEST_F(LibraryTest, ListingSortsEveryEntryIntoItsList)
{
    const Library library = open();
    const std::filesystem::path folder = root_ / "songs";
    const std::string id(id_text);
    write_note(folder / (id_number(2) + ".json"), id_number(2), "second");
    write_note(folder / (id_number(1) + ".json"), id_number(1), "first");
    write_note(folder / (id_number(3) + ".json"), id_number(9), "holds another id");
    write_note(folder / (id_number(4) + ".json"), id_number(4), "newer", 7);
    write_text_file(folder / (id_number(5) + ".json"), "{\"schema\": 3");
    std::filesystem::create_directory(folder / (id_number(6) + ".json"));
    write_note(folder / "6B1F0C52-3A7E-4D19-9C01-5E0A2B7D1001.json", id);
    // A conflict copy holds the item's own id and must never be taken for it.
    write_note(folder / (id_number(1) + ".kelvra-conflict-20240501T101500.json"), id_number(1), "conflict");
    write_text_file(folder / ("." + id + ".json.icloud"), "");
    write_text_file(folder / ".tmpAbC123", "{\"schema\": 3, \"id\"");
    write_text_file(folder / "notes.txt", "");
    write_text_file(folder / (id + ".JSON"), "");
    // Each file a time of its own, so that the listing's times show whose they are.
    const FileTime first_written { std::chrono::seconds(1'700'000'000) + std::chrono::nanoseconds(250) };
    const FileTime second_written { std::chrono::seconds(1'600'000'000) };
    std::filesystem::last_write_time(folder / (id_number(1) + ".json"), std::chrono::file_clock::from_sys(first_written));
    std::filesystem::last_write_time(folder / (id_number(2) + ".json"), std::chrono::file_clock::from_sys(second_written));
    // The misnamed file gets the same time as the first item, yet no third time may appear in
    // modified.
    std::filesystem::last_write_time(folder / (id_number(3) + ".json"), std::chrono::file_clock::from_sys(first_written));

    const auto listing = library.list_items<Note>(songs_folder);
    ASSERT_TRUE(listing) << to_string(listing.error());
    ASSERT_EQ(listing->items.size(), 2u);
    EXPECT_EQ(listing->items[0].text, "first");
    EXPECT_EQ(listing->items[1].text, "second");
    const std::vector<std::optional<FileTime>> modified = { first_written, second_written };
    EXPECT_EQ(listing->modified, modified);
    const std::vector<std::filesystem::path> misnamed = {
        folder / (id_number(1) + ".kelvra-conflict-20240501T101500.json"),
        folder / "6B1F0C52-3A7E-4D19-9C01-5E0A2B7D1001.json",
        folder / (id_number(3) + ".json"),
    };
    EXPECT_EQ(listing->misnamed, misnamed);
    ASSERT_EQ(listing->failed.size(), 3u);
    EXPECT_EQ(listing->failed[0].path, folder / (id_number(4) + ".json"));
    EXPECT_EQ(listing->failed[0].message,
              (folder / (id_number(4) + ".json")).string() + " was written by a newer version of Kelvra (schema 7)");
    EXPECT_TRUE(listing->failed[1].message.starts_with("cannot parse ")) << listing->failed[1].message;
    EXPECT_EQ(listing->failed[2].path, folder / (id_number(6) + ".json"));
    EXPECT_EQ(listing->failed[2].message, "i/o error: not a regular file");
    EXPECT_EQ(listing->placeholders, std::vector<std::filesystem::path> { folder / ("." + id + ".json.icloud") });
}

// Both folders are removed. Listing songs fails with the system error, while listing decks makes
// the folder again and returns an empty listing, the same kind-dependent rule as for saving.
TEST_F(LibraryTest, ListingMissingFoldersFailsOrMakesThemByKind)
{
    const Library library = open();
    std::filesystem::remove_all(root_ / "songs");
    std::filesystem::remove_all(root_ / "decks");
    const auto songs = library.list_items<Note>(songs_folder);
    ASSERT_FALSE(songs);
    EXPECT_EQ(to_string(songs.error()), "i/o error: No such file or directory");
    const auto decks = library.list_items<Note>(decks_folder);
    ASSERT_TRUE(decks);
    EXPECT_TRUE(decks->items.empty() && decks->misnamed.empty() && decks->failed.empty() && decks->placeholders.empty());
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "decks"));
}

// One parameter row: files and processors, then how many distinct threads should run the reader
// and whether the calling thread is among them.
struct Spread {
    std::size_t files;
    unsigned processors;
    std::size_t threads;
    bool on_calling_thread;
};

class ListingSpread : public LibraryTest, public ::testing::WithParamInterface<Spread> { };

// With one chunk the calling thread reads everything itself. Once the work is split, only workers
// read, one thread per chunk, so 33 files on 8 processors use seven threads.
TEST_P(ListingSpread, ReadsOnWorkersWhenLargeAndKeepsFileNameOrder)
{
    const Spread spread = GetParam();
    const Library library = open(spread.processors);
    // Written in reverse so that the folder's own order is not the answer.
    for (std::size_t number = spread.files; number > 0; --number)
        write_note(root_ / "songs" / (id_number(number) + ".json"), id_number(number), std::to_string(number));

    const auto listing = library.list_items<Note>(songs_folder);
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->items.size(), spread.files);
    for (std::size_t index = 0; index < spread.files; ++index)
        EXPECT_EQ(listing->items[index].text, std::to_string(index + 1));
    EXPECT_EQ(read_log().threads.size(), spread.threads);
    EXPECT_EQ(read_log().threads.contains(read_log().calling_thread), spread.on_calling_thread);
}

INSTANTIATE_TEST_SUITE_P(Library, ListingSpread,
                         ::testing::Values(Spread { 31, 8, 1, true }, Spread { 32, 8, 8, false },
                                           Spread { 33, 8, 7, false }, Spread { 100, 3, 3, false },
                                           Spread { 100, 1, 1, true }, Spread { 100, 0, 1, true }),
                         [](const ::testing::TestParamInfo<Spread>& info) {
                             return fmt::format("{}_files_on_{}_processors", info.param.files, info.param.processors);
                         });

// Forty files on four processors make four chunks of ten. File 15 throws once on a worker, so that
// chunk is read again on the calling thread, where the same text does not throw. The listing must
// end complete, with no failures.
TEST_F(LibraryTest, AWorkerThatFailsHasItsChunkReadAgainOnTheCallingThread)
{
    const Library library = open(4);
    for (std::size_t number = 1; number <= 40; ++number)
        write_note(root_ / "songs" / (id_number(number) + ".json"), id_number(number),
                   number == 15 ? throw_on_worker : std::string_view("fine"));
    read_log().throws_left = 1;
    const auto listing = library.list_items<Note>(songs_folder);
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->items.size(), 40u);
    EXPECT_EQ(listing->items[14].text, throw_on_worker);
    EXPECT_TRUE(read_log().threads.contains(read_log().calling_thread));
    EXPECT_TRUE(listing->failed.empty());
}

// One entry of each odd kind sits between two good notes. Each must fail with its own message
// while both notes still list, and the one-second bound checks that no entry holds up the listing.
TEST_F(LibraryTest, EntriesThatAreNotPlainFilesFailAtOnceWhileTheOthersList)
{
    using base::testing::OddFile;
    const Library library = open();
    const std::filesystem::path folder = root_ / "songs";
    write_note(folder / (id_number(1) + ".json"), id_number(1), "first");
    std::vector<std::pair<std::filesystem::path, std::string>> expected;
    unsigned number = 2;
    for (const OddFile kind : base::testing::every_odd_file) {
        const std::filesystem::path path = folder / (id_number(number++) + ".json");
        ASSERT_TRUE(base::testing::make_odd_file(path, kind, detail::item_file_limit)) << name_of(kind);
        // The over-limit entry is made against detail::item_file_limit and is refused by size;
        // every other odd kind fails as not a regular file.
        expected.emplace_back(path, kind == OddFile::OverLimit ? "i/o error: file is larger than 67108864 bytes"
                                                               : "i/o error: not a regular file");
    }
    write_note(folder / (id_number(number) + ".json"), id_number(number), "last");

    const auto started = std::chrono::steady_clock::now();
    const auto listing = library.list_items<Note>(songs_folder);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->items.size(), 2u);
    EXPECT_EQ(listing->items[0].text, "first");
    EXPECT_EQ(listing->items[1].text, "last");
    ASSERT_EQ(listing->failed.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(listing->failed[index].path, expected[index].first);
        EXPECT_EQ(listing->failed[index].message, expected[index].second);
    }
}

// With throws_left at 2, file 15 throws bad_alloc on its first read and again on the next try,
// both on a single thread and with four workers. Each time the listing must keep the other 39 and
// record only that file as failed.
TEST_F(LibraryTest, AnExceptionOutOfOneFileOnTheLastTryMakesItAFailure)
{
    // This open only makes the folders; each pass below opens its own library with its processor
    // count.
    open();
    for (std::size_t number = 1; number <= 40; ++number)
        write_note(root_ / "songs" / (id_number(number) + ".json"), id_number(number),
                   number == 15 ? throw_anywhere : std::string_view("fine"));
    for (const unsigned processors : { 1u, 4u }) {
        read_log().throws_left = 2;
        const auto listing = open(processors).list_items<Note>(songs_folder);
        ASSERT_TRUE(listing) << processors;
        EXPECT_EQ(listing->items.size(), 39u) << processors;
        ASSERT_EQ(listing->failed.size(), 1u) << processors;
        EXPECT_EQ(listing->failed[0].path, root_ / "songs" / (id_number(15) + ".json"));
        EXPECT_EQ(listing->failed[0].message, "i/o error: out of memory reading the file");
    }
}

// Only names in songs matter, and services stays empty. Item, misnamed and placeholder names count
// as content even when the file is not JSON, while other names and .tmp files do not. A missing
// songs folder is an error rather than empty.
TEST_F(LibraryTest, EmptinessLooksAtNamesOnly)
{
    const Library library = open();
    const std::string id(id_text);
    struct Case {
        std::string song_file;
        bool empty;
    };
    const Case cases[] = {
        { "", true },
        { "notes.txt", true },
        { ".tmpAbC123", true },
        { "." + id + ".json.icloud", false },
        { "6B1F0C52-3A7E-4D19-9C01-5E0A2B7D1001.json", false },
        { id + ".json", false },
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(root_ / "songs");
        std::filesystem::create_directory(root_ / "songs");
        if (!c.song_file.empty())
            write_text_file(root_ / "songs" / c.song_file, "not even JSON");
        const auto empty = library.has_no_songs_or_services();
        ASSERT_TRUE(empty);
        EXPECT_EQ(*empty, c.empty) << c.song_file;
    }
    std::filesystem::remove_all(root_ / "songs");
    const auto missing = library.has_no_songs_or_services();
    ASSERT_FALSE(missing);
    EXPECT_EQ(to_string(missing.error()), "i/o error: No such file or directory");
}

}
}
