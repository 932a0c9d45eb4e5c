/*
 * Exercises how a Library lays out its kind folders, writes each item as pretty JSON through a
 * temporary file, and reports failures as StoreError texts. Each fixture test starts from a fresh
 * temporary root. It opens the library, then writes, reads back or damages files on disk and
 * compares exact texts. The plain tests check StoreError wording and the order in which parse_item
 * checks a text, without touching the disk. Further tests check how read_chunk and load_item treat
 * missing, damaged and mismatched files.
 */
#include "store_fixture.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

namespace kelvra::model::testing {
namespace {

// The canonical lower-case id used across these tests; the item's file name is this text plus
// .json.
constexpr std::string_view first_id = "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001";
// Note records are saved into the songs folder, so paths in these tests are built with "songs".
constexpr ItemFolder notes_folder = songs_folder;

std::string message_of(const StoreError& error)
{
    return to_string(error);
}

// The root sits two levels under a folder that does not exist, so open must make the parents as
// well as all seven kind folders. names_in sorts, so the expected list is alphabetical. A second
// open must leave existing folders and their files alone.
TEST_F(LibraryTest, OpenMakesEveryKindFolderAndOpensAgainUnchanged)
{
    root_ = base_ / "missing" / "library";
    open();
    const std::vector<std::string> kinds = { "clips", "decks", "media", "presentations", "services", "songs", "themes" };
    EXPECT_EQ(names_in(root_), kinds);
    write_text_file(root_ / "songs" / "keep.txt", "x");
    open();
    EXPECT_EQ(names_in(root_), kinds);
    EXPECT_EQ(names_in(root_ / "songs"), std::vector<std::string> { "keep.txt" });
}

// A plain file named media stands where a folder belongs. The expectations pin a result in which
// services was made before the failure and themes never was, so open does not undo folders it has
// already made.
TEST_F(LibraryTest, OpenFailsWhereAKindFolderCannotBeMade)
{
    std::filesystem::create_directories(root_);
    write_text_file(root_ / "media", "a file where a folder belongs");
    const auto library = Library::open(root_);
    ASSERT_FALSE(library);
    EXPECT_EQ(message_of(library.error()), "i/o error: Not a directory");
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "services"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "themes"));
}

// An upper-case id parses to the same ItemId, and the path is built from its lower-case form with
// .json appended.
TEST_F(LibraryTest, ItemPathJoinsRootFolderAndCanonicalId)
{
    const Library library = open();
    EXPECT_EQ(library.item_path("themes", id_from("6B1F0C52-3A7E-4D19-9C01-5E0A2B7D1001")),
              root_ / "themes" / "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001.json");
}

// umask 0 makes the 0600 check depend only on the permissions the save itself asks for, not on the
// process mask. Saving twice checks that the second write replaces the first.
TEST_F(LibraryTest, SaveWritesThePrettyFrameAtomicallyWithPrivatePermissions)
{
    const Library library = open();
    const mode_t old_mask = ::umask(0);
    // The text holds a quote, a newline and a non-ASCII letter, so the first save exercises
    // escaping; the second save then overwrites it with plain text.
    Note note { 2, id_from(first_id), "Amazing \"grace\"\nå" };
    ASSERT_TRUE(library.save_item(notes_folder, note));
    note.text = "second";
    ASSERT_TRUE(library.save_item(notes_folder, note));
    ::umask(old_mask);

    const std::filesystem::path path = library.item_path("songs", note.id);
    // Kinds that write the newest schema do so whatever the record holds.
    EXPECT_EQ(read_text_file(path), "{\n  \"schema\": 3,\n  \"id\": \"6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001\",\n"
                                    "  \"text\": \"second\"\n}");
    // Only the owner's read and write bits may be set on the saved file.
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Only the final file remains, so neither save left a .tmp file behind.
    EXPECT_EQ(names_in(root_ / "songs"), std::vector<std::string> { std::string(first_id) + ".json" });

    const auto loaded = library.load_item<Note>(notes_folder, note.id);
    ASSERT_TRUE(loaded) << message_of(loaded.error());
    // The songs kind wrote the current schema in place of 2, so the loaded record equals the saved
    // one only after this change.
    note.schema = current_schema;
    EXPECT_EQ(*loaded, note);
}

// Unlike songs, the themes folder writes the record's schema field as it stands, here 1.
TEST_F(LibraryTest, KindsThatKeepTheirSchemaWriteTheRecordsOwn)
{
    const Library library = open();
    ASSERT_TRUE(library.save_item(themes_folder, Note { 1, id_from(first_id), "t" }));
    EXPECT_TRUE(read_text_file(library.item_path("themes", id_from(first_id))).starts_with("{\n  \"schema\": 1,"));
}

// Both folders are removed, but only clips is made again on save. Saving into songs fails and
// songs stays gone, so whether a missing folder is remade depends on the kind.
TEST_F(LibraryTest, SaveIntoARemovedFolderFailsOrMakesItAgainByKind)
{
    const Library library = open();
    std::filesystem::remove_all(root_ / "songs");
    std::filesystem::remove_all(root_ / "clips");
    const auto failed = library.save_item(songs_folder, Note { 3, id_from(first_id), "x" });
    ASSERT_FALSE(failed);
    const std::string text = message_of(failed.error());
    // The error names the temporary file being created, whose name begins with .tmp inside the
    // songs folder.
    EXPECT_TRUE(text.starts_with("i/o error: No such file or directory at path \"" + (root_ / "songs").string() + "/.tmp"))
        << text;
    EXPECT_FALSE(std::filesystem::exists(root_ / "songs"));

    EXPECT_TRUE(library.save_item(clips_folder, Note { 3, id_from(first_id), "x" }));
    EXPECT_TRUE(std::filesystem::exists(library.item_path("clips", id_from(first_id))));
}

TEST_F(LibraryTest, UnencodableRecordFailsWithParseBeforeTouchingTheDisk)
{
    const Library library = open();
    // The \xff byte makes the text invalid UTF-8. The save must fail as Parse, naming the target
    // path and the field, and leave the songs folder empty, so encoding happens before any file is
    // created.
    const auto saved = library.save_item(notes_folder, Note { 3, id_from(first_id), "bad \xff text" });
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, StoreError::Kind::Parse);
    EXPECT_EQ(message_of(saved.error()), "cannot parse " + library.item_path("songs", id_from(first_id)).string()
                                             + ": text in `text` is not valid UTF-8");
    EXPECT_TRUE(names_in(root_ / "songs").empty());
}

// The write is cut short by a file size limit in a child process; the old
// file must stand and no temporary file remain.
TEST_F(LibraryTest, FailedWriteLeavesTheTargetAsItWasAndNoTemporaryFile)
{
    const Library library = open();
    const Note old_note { 3, id_from(first_id), "old" };
    ASSERT_TRUE(library.save_item(notes_folder, old_note));
    const std::string old_text = read_text_file(library.item_path("songs", old_note.id));

    // fork confines the file size limit and the ignored SIGXFSZ to the child. Ignoring the signal
    // makes an over-limit write fail with an error instead of ending the process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // The 5000-character text cannot fit under a 1000-byte limit, so writing the temporary
        // file fails partway.
        const rlimit limit { 1000, 1000 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const auto saved = library.save_item(notes_folder, Note { 3, old_note.id, std::string(5000, 'n') });
        // The child reports through its exit code: 0 only when the save failed with a File too
        // large i/o error. _exit keeps the child from going on with the rest of the test run.
        const bool right_error = !saved && to_string(saved.error()).starts_with("i/o error: File too large at path \"");
        ::_exit(right_error ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // In the parent, the old file must still hold its earlier text and no .tmp file may remain.
    EXPECT_EQ(read_text_file(library.item_path("songs", old_note.id)), old_text);
    EXPECT_FALSE(has_temporary_file(root_ / "songs"));
}

// A non-empty directory at the target path makes putting the file in place fail with Is a
// directory. The directory must be left as it was, and the temporary file must be removed
// afterwards.
TEST_F(LibraryTest, FailedRenameRemovesTheTemporaryFile)
{
    const Library library = open();
    const std::filesystem::path target = library.item_path("songs", id_from(first_id));
    std::filesystem::create_directories(target / "inside");
    const auto saved = library.save_item(notes_folder, Note { 3, id_from(first_id), "x" });
    ASSERT_FALSE(saved);
    EXPECT_EQ(message_of(saved.error()), "i/o error: Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
    EXPECT_FALSE(has_temporary_file(root_ / "songs"));
}

// io with only a code renders the system message, while io with a text renders that text instead.
// parse puts the path first, and too_new names the path and the schema.
TEST(StoreError, TextsOfEveryCase)
{
    // A path whose bytes are not valid UTF-8, and the largest 32-bit schema, must still render as
    // the expected text shows.
    const std::filesystem::path odd_path = std::string("/lib/songs/b\xe5t\xe2\x82.json");
    struct Case {
        StoreError error;
        std::string text;
    };
    const Case cases[] = {
        { StoreError::io(std::make_error_code(std::errc::no_such_file_or_directory)),
          "i/o error: No such file or directory" },
        { StoreError::io(std::make_error_code(std::errc::invalid_argument), "staging belongs to a different deck"),
          "i/o error: staging belongs to a different deck" },
        { StoreError::parse("/lib/songs/a.json", "missing field `id` at line 3 column 1"),
          "cannot parse /lib/songs/a.json: missing field `id` at line 3 column 1" },
        { StoreError::too_new("/lib/songs/a.json", 4),
          "/lib/songs/a.json was written by a newer version of Kelvra (schema 4)" },
        { StoreError::too_new(odd_path, 4294967295u),
          "/lib/songs/b\xef\xbf\xbdt\xef\xbf\xbd.json was written by a newer version of Kelvra (schema 4294967295)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(to_string(c.error), c.text);
}

// The schema is read before anything else, so schema 4 is reported as too new even when text is an
// array or a number. Schemas 0 and 2 and unknown extra keys read fine. The columns in the messages
// are the JSON reader's own and must match exactly.
TEST(ParseItem, SchemaIsCheckedBeforeTheRecord)
{
    const std::filesystem::path path = "/lib/songs/n.json";
    const std::string id = R"("id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001")";
    struct Case {
        std::string text;
        std::string error; // empty: reads
    };
    const Case cases[] = {
        { "{\"schema\": 0, " + id + ", \"text\": \"a\"}", "" },
        { "{\"schema\": 2, " + id + ", \"text\": \"a\", \"other\": {\"deep\": [1, null]}}", "" },
        { R"({"text": [1], "schema": 4})", "/lib/songs/n.json was written by a newer version of Kelvra (schema 4)" },
        { R"({"schema": 4, "text": 5})", "/lib/songs/n.json was written by a newer version of Kelvra (schema 4)" },
        { "{" + id + "}", "cannot parse /lib/songs/n.json: missing field `schema` at line 1 column 46" },
        { R"({"schema": 3, "schema": 3})", "cannot parse /lib/songs/n.json: duplicate field `schema` at line 1 column 22" },
        { R"({"schema": -3})", "cannot parse /lib/songs/n.json: invalid value: integer `-3`, expected u32 at line 1 column 13" },
        { R"({"schema": 2.5})", "cannot parse /lib/songs/n.json: invalid type: floating point `2.5`, expected u32 at line 1 column 14" },
        { R"({"schema": "3"})", "cannot parse /lib/songs/n.json: invalid type: string \"3\", expected u32 at line 1 column 14" },
        { R"({"schema": 4294967296})", "cannot parse /lib/songs/n.json: invalid value: integer `4294967296`, expected u32 at line 1 column 21" },
        { "{\"schema\": 3, " + id + ", \"text\": \"a\"} x", "cannot parse /lib/songs/n.json: trailing characters at line 1 column 74" },
        { "", "cannot parse /lib/songs/n.json: EOF while parsing a value at line 1 column 0" },
        { "[3]", "cannot parse /lib/songs/n.json: invalid type: sequence, expected struct SchemaProbe at line 1 column 0" },
        { R"({"schema": 3, "text": "a"})", "cannot parse /lib/songs/n.json: missing field `id` at line 1 column 26" },
    };
    // An empty expected error means the text must parse; otherwise the rendered error must match
    // word for word.
    for (const Case& c : cases) {
        const auto note = parse_item<Note>(path, c.text);
        EXPECT_EQ(note ? std::string() : to_string(note.error()), c.error) << c.text;
    }
}

// read_chunk with true takes each file's id from its contents. It returns one outcome per
// candidate, in candidate order, and a missing or damaged file gives its error in that slot
// without stopping the others.
TEST_F(LibraryTest, ReadingWithIdGivesTheStoredIdOrTheFault)
{
    const Library library = open();
    const std::filesystem::path folder = root_ / "songs";
    write_text_file(folder / "good.json", R"({"schema": 3, "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001", "text": "g"})");
    write_text_file(folder / "damaged.json", R"({"schema": 3, "id": "6b1f0c52)");
    write_text_file(folder / "no-id.json", R"({"schema": 1, "text": "x"})");
    write_text_file(folder / "bad-id.json", R"({"schema": 1, "text": "x", "id": "nope"})");

    const std::vector<Candidate> chunk = {
        { folder / "missing.json", {} },
        { folder / "damaged.json", {} },
        { folder / "good.json", {} },
        { folder / "no-id.json", {} },
        { folder / "bad-id.json", {} },
    };
    const auto outcomes = read_chunk<Note>(chunk, true);
    ASSERT_EQ(outcomes.size(), 5u);
    EXPECT_EQ(to_string(outcomes[0].error()), "i/o error: No such file or directory");
    EXPECT_EQ(to_string(outcomes[1].error()), "cannot parse " + (folder / "damaged.json").string()
                                                   + ": EOF while parsing a string at line 1 column 29");
    ASSERT_TRUE(outcomes[2]);
    EXPECT_EQ(outcomes[2]->id, id_from(first_id));
    EXPECT_EQ(outcomes[2]->record.text, "g");
    // The record's own reader needs the id too, and says so first.
    EXPECT_EQ(outcomes[3].error().kind, StoreError::Kind::Parse);
    EXPECT_EQ(outcomes[4].error().kind, StoreError::Kind::Parse);
}

// load_item finds the file by the asked id and returns whatever id the file holds, without
// comparing the two. A missing file gives the plain i/o error, and a cut-off file a parse error
// with its line and column.
TEST_F(LibraryTest, LoadReadsByIdWithoutComparingTheStoredId)
{
    const Library library = open();
    const ItemId asked = id_from(first_id);
    write_text_file(library.item_path("songs", asked),
                    R"({"schema": 3, "id": "00000000-0000-4000-8000-000000000000", "text": "other"})");
    const auto loaded = library.load_item<Note>(notes_folder, asked);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->id, id_from("00000000-0000-4000-8000-000000000000"));

    const auto missing = library.load_item<Note>(notes_folder, id_from("00000000-0000-4000-8000-000000000001"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(to_string(missing.error()), "i/o error: No such file or directory");

    write_text_file(library.item_path("songs", asked), R"({"schema": 3, "id": "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001",)");
    const auto truncated = library.load_item<Note>(notes_folder, asked);
    ASSERT_FALSE(truncated);
    EXPECT_TRUE(to_string(truncated.error()).starts_with("cannot parse "));
    EXPECT_TRUE(to_string(truncated.error()).ends_with(" at line 1 column 59"));
}

}
}
