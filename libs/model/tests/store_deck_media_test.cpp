/*
 * Tests the library's storage of deck images. Images are written into a hidden per-deck staging
 * folder, and commit_deck moves them into a fresh version folder named by a UUID and rewrites each
 * slide's image path to point there. Opening the library clears leftover staging folders and
 * repairs an interrupted swap of the older layout, in which images lay directly in the deck's
 * folder. gc_deck_media removes unreferenced entries older than a given age and returns how many
 * it removed, and resolve_media_path refuses stored paths that lead out of the library. A fixture
 * subclass opens the library with a fixed clock so age checks are exact, and its commit helper
 * runs the stage, write and commit sequence most tests start from.
 */
#include "store_fixture.hpp"

#include "kelvra/base/testing/odd_files.hpp"
#include "kelvra/model/deck.hpp"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace kelvra::model::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// Most decks here use this id, so their image root is always media/decks/<this id>.
constexpr std::string_view deck_id_text = "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001";
// A fixed file time that entries are set to before collection, so their ages are measured against
// a clock the test controls.
const Clock::time_point written_at = Clock::time_point(std::chrono::seconds(1'700'000'000));

// Builds a deck whose slides hold the given image strings in order, moving each string into its
// slide.
Deck deck_with_images(std::vector<std::string> images)
{
    Deck deck;
    deck.id = id_from(deck_id_text);
    deck.title = "Sermon";
    for (std::string& image : images) {
        DeckSlide slide;
        slide.image = std::move(image);
        deck.slides.push_back(std::move(slide));
    }
    return deck;
}

// The version folder a committed deck's first slide lies in.
std::string version_folder(const Deck& deck)
{
    const std::string prefix = "decks/" + std::string(deck_id_text) + "/";
    return deck.slides.at(0).image.substr(prefix.size(), 36);
}

void touch(const std::filesystem::path& path, Clock::time_point when)
{
    const auto since_epoch = when.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
    // Sets both access and modification time to whole seconds. AT_SYMLINK_NOFOLLOW changes a
    // link's own times, which the link test below needs so that the link itself looks old.
    const timespec times[2] = { { seconds.count(), 0 }, { seconds.count(), 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class DeckMediaTest : public LibraryTest {
protected:
    // Opens with a host whose clock always returns now, so gc_deck_media judges ages against a
    // chosen moment; value() throws if opening fails.
    Library open_at(Clock::time_point now) const
    {
        Host host = system_host();
        host.now = [now] { return now; };
        return Library::open(root_, host).value();
    }

    std::filesystem::path deck_root() const { return root_ / "media" / "decks" / deck_id_text; }

    // A staged and committed deck with the given image file names.
    Deck commit(const Library& library, const std::vector<std::string>& files)
    {
        auto staging = library.stage_deck_media(id_from(deck_id_text));
        EXPECT_TRUE(staging);
        std::vector<std::string> images;
        for (const std::string& file : files) {
            write_text_file(staging->dir() / file, "png");
            images.push_back("decks/" + std::string(deck_id_text) + "/" + file);
        }
        // value() throws if the commit fails, which ends the calling test with an error.
        return library.commit_deck(deck_with_images(images), std::move(*staging)).value();
    }
};

TEST_F(DeckMediaTest, StagingMakesDistinctHiddenFoldersAndDroppingOneRemovesIt)
{
    const Library library = open();
    EXPECT_EQ(library.deck_root_dir(id_from(deck_id_text)), deck_root());
    // Opening alone creates no deck image folders; they appear only once staging starts.
    EXPECT_FALSE(std::filesystem::exists(root_ / "media" / "decks"));
    auto first = library.stage_deck_media(id_from(deck_id_text));
    auto second = library.stage_deck_media(id_from(deck_id_text));
    ASSERT_TRUE(first && second);
    // Two stagings of the same deck get separate folders, so parallel imports cannot mix their
    // files.
    EXPECT_NE(first->dir(), second->dir());
    for (const std::filesystem::path& dir : { first->dir(), second->dir() }) {
        EXPECT_EQ(dir.parent_path(), deck_root());
        EXPECT_TRUE(dir.filename().string().starts_with(".staging-"));
        // The name is ".staging-", which is 9 characters, followed by 36 characters of UUID text.
        EXPECT_EQ(dir.filename().string().size(), 9u + 36u);
        EXPECT_TRUE(std::filesystem::is_directory(dir));
    }
    const std::filesystem::path dropped = first->dir();
    write_text_file(dropped / "001.png", "png");
    // Overwriting the expected value with an error destroys the staging object, which removes its
    // folder along with the file written into it; the other staging stays.
    first = std::unexpected(StoreError {});
    EXPECT_FALSE(std::filesystem::exists(dropped));
    EXPECT_TRUE(std::filesystem::exists(second->dir()));
}

TEST_F(DeckMediaTest, CommitMovesTheImagesIntoAVersionFolderAndPointsTheSlidesThere)
{
    const Library library = open();
    auto staging = library.stage_deck_media(id_from(deck_id_text));
    ASSERT_TRUE(staging);
    const std::filesystem::path staged = staging->dir();
    write_text_file(staged / "007.png", "seven");
    write_text_file(staged / "bare.png", "bare");
    // One path has the stage-time prefix and one is a bare file name; both must end up under the
    // same version folder.
    const Deck imported = deck_with_images({ "decks/" + std::string(deck_id_text) + "/007.png", "bare.png" });

    const auto stored = library.commit_deck(imported, std::move(*staging));
    ASSERT_TRUE(stored) << to_string(stored.error());
    // The commit consumes the staging folder.
    EXPECT_FALSE(std::filesystem::exists(staged));
    const std::string image = stored->slides[0].image;
    const std::string prefix = "decks/" + std::string(deck_id_text) + "/";
    ASSERT_TRUE(image.starts_with(prefix) && image.ends_with("/007.png")) << image;
    const std::string version = image.substr(prefix.size(), 36);
    EXPECT_TRUE(parse_uuid(version));
    EXPECT_EQ(stored->slides[1].image, prefix + version + "/bare.png");
    EXPECT_EQ(read_text_file(root_ / "media" / image), "seven");
    // The saved deck file holds the rewritten paths, so loading returns the same deck that the
    // commit returned.
    EXPECT_EQ(library.load_deck(imported.id).value(), *stored);
    EXPECT_EQ(stored->title, imported.title);
}

TEST_F(DeckMediaTest, CommitOfAnotherDecksStagingFailsAndRemovesIt)
{
    const Library library = open();
    auto staging = library.stage_deck_media(id_from("00000000-0000-4000-8000-000000000001"));
    ASSERT_TRUE(staging);
    const std::filesystem::path staged = staging->dir();
    const auto stored = library.commit_deck(deck_with_images({ "001.png" }), std::move(*staging));
    ASSERT_FALSE(stored);
    // A staging made for another deck id is refused before anything is saved. Its folder is still
    // removed, and no deck file appears for the target deck.
    EXPECT_EQ(to_string(stored.error()), "i/o error: staging belongs to a different deck");
    EXPECT_FALSE(std::filesystem::exists(staged));
    EXPECT_FALSE(std::filesystem::exists(library.item_path("decks", id_from(deck_id_text))));
}

TEST_F(DeckMediaTest, FailedDeckSaveRemovesTheNewVersionAndKeepsTheOldDeck)
{
    const Library library = open();
    const Deck first = commit(library, { "001.png" });
    const std::string old_file = read_text_file(library.item_path("decks", first.id));
    // A folder where the deck's file must go makes the rename of the save fail.
    const std::filesystem::path deck_file = library.item_path("decks", first.id);
    std::filesystem::remove(deck_file);
    std::filesystem::create_directories(deck_file / "blocker");

    auto staging = library.stage_deck_media(first.id);
    ASSERT_TRUE(staging);
    write_text_file(staging->dir() / "001.png", "new");
    const auto stored = library.commit_deck(deck_with_images({ "001.png" }), std::move(*staging));
    ASSERT_FALSE(stored);
    EXPECT_EQ(to_string(stored.error()), "i/o error: Is a directory");
    const std::string version = version_folder(first);
    // Only the first commit's version folder remains, so the failed commit left neither its new
    // version folder nor its staging behind.
    EXPECT_EQ(names_in(deck_root()), std::vector<std::string> { version });
    // The old image keeps its original content, so the old deck's slides still resolve.
    EXPECT_EQ(read_text_file(root_ / "media" / first.slides[0].image), "png");
    EXPECT_FALSE(old_file.empty());
}

TEST_F(DeckMediaTest, OpeningRemovesLeftoverStagingFolders)
{
    const std::filesystem::path decks = root_ / "media" / "decks";
    const std::string hidden_old = "." + std::string(deck_id_text) + ".staging-0f0e0d0c-0000-4000-8000-000000000000";
    // Set-up: a staging folder with content inside the deck root, a version folder, an
    // older-layout hidden staging named .<id>.staging-… directly under decks, a bare .staging-
    // folder directly under decks, and a deck root that is a link leading outside.
    std::filesystem::create_directories(deck_root() / ".staging-0f0e0d0c-0000-4000-8000-000000000001" / "inner");
    std::filesystem::create_directories(deck_root() / "0f0e0d0c-0000-4000-8000-000000000002");
    std::filesystem::create_directories(decks / hidden_old);
    std::filesystem::create_directories(decks / ".staging-0f0e0d0c-0000-4000-8000-000000000003");
    // A deck image root that is a link out of the library is left alone.
    const std::filesystem::path outside = base_ / "outside";
    std::filesystem::create_directories(outside / ".staging-keep");
    std::filesystem::create_directory_symlink(outside, decks / "00000000-0000-4000-8000-00000000aaaa");

    open();
    // Opening removes the per-deck staging folder and the older-layout hidden one and keeps the
    // version folder. It leaves the bare .staging- folder under decks in place and touches nothing
    // behind the link.
    EXPECT_EQ(names_in(deck_root()), std::vector<std::string> { "0f0e0d0c-0000-4000-8000-000000000002" });
    EXPECT_FALSE(std::filesystem::exists(decks / hidden_old));
    EXPECT_TRUE(std::filesystem::exists(decks / ".staging-0f0e0d0c-0000-4000-8000-000000000003"));
    EXPECT_TRUE(std::filesystem::exists(outside / ".staging-keep"));
}

TEST_F(DeckMediaTest, OpeningRepairsAnInterruptedSwapOfTheOlderLayout)
{
    const std::filesystem::path decks = root_ / "media" / "decks";
    // In the older layout a swap moved the previous image folder to .<id>.old-N beside the live
    // decks/<id> folder.
    const std::filesystem::path old_folder = decks / ("." + std::string(deck_id_text) + ".old-1");
    const Deck deck = deck_with_images({ "decks/" + std::string(deck_id_text) + "/001.png",
                                         "decks/" + std::string(deck_id_text) + "/002.png" });
    struct Case {
        const char* name;
        std::vector<std::string> live_files; // empty: no live folder
        std::vector<std::string> old_files;
        bool live_kept_as_it_was;
        bool old_left;
        std::string log;
    };
    const std::string id(deck_id_text);
    // The saved deck needs 001.png and 002.png. A live folder that holds both wins and the old
    // folder is dropped. If the live folder is missing or lacks a file while the old one is
    // complete, the old one is restored. If neither is complete, both are kept and the case is
    // logged.
    const std::vector<Case> cases = {
        { "live complete", { "001.png", "002.png" }, { "001.png" }, true, false, "" },
        { "live missing", {}, { "001.png", "002.png" }, false, false,
          "[library] deck " + id + ": restored its images after an interrupted import\n" },
        { "live incomplete", { "001.png" }, { "001.png", "002.png" }, false, false,
          "[library] deck " + id + ": restored its images after an interrupted import\n" },
        { "neither complete", { "001.png" }, { "002.png" }, true, true,
          "[library] deck " + id + ": interrupted image swap left " + old_folder.string() + "; kept\n" },
    };
    for (const Case& c : cases) {
        // Each case starts from an empty root, so nothing from the previous case affects the
        // repair.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "decks");
        // Saving the deck first gives the repair a deck file to read the needed image names from.
        ASSERT_TRUE(Library::open(root_).value().save_deck(deck));
        std::filesystem::create_directories(old_folder);
        for (const std::string& file : c.old_files)
            write_text_file(old_folder / file, "old");
        if (!c.live_files.empty()) {
            std::filesystem::create_directories(decks / id);
            for (const std::string& file : c.live_files)
                write_text_file(decks / id / file, "live");
        }

        ::testing::internal::CaptureStderr();
        open();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.log) << c.name;
        EXPECT_EQ(std::filesystem::exists(old_folder), c.old_left) << c.name;
        // 001.png reads "live" when the live folder was kept and "old" when the old folder was
        // moved into its place.
        const std::string live_text = read_text_file(decks / id / "001.png");
        EXPECT_EQ(live_text, c.live_kept_as_it_was ? "live" : "old") << c.name;
    }
}

TEST_F(DeckMediaTest, ADeckFileThatIsNotAPlainFileKeepsBothImageFoldersAtOnce)
{
    const std::filesystem::path decks = root_ / "media" / "decks";
    const std::string id(deck_id_text);
    const std::filesystem::path old_folder = decks / ("." + id + ".old-1");
    const std::filesystem::path deck_file = root_ / "decks" / (id + ".json");
    // For each kind of deck file that cannot be read as a plain file, the repair cannot tell which
    // folder is complete. It keeps both and logs the read error ahead of the swap message.
    for (const base::testing::OddFile kind : base::testing::every_odd_file) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "decks");
        ASSERT_TRUE(base::testing::make_odd_file(deck_file, kind, detail::item_file_limit)) << name_of(kind);
        std::filesystem::create_directories(old_folder);
        write_text_file(old_folder / "001.png", "old");
        std::filesystem::create_directories(decks / id);
        write_text_file(decks / id / "001.png", "live");

        ::testing::internal::CaptureStderr();
        const auto started = std::chrono::steady_clock::now();
        open();
        // Opening must return within a second for every odd kind of file.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << name_of(kind);
        const std::string log = ::testing::internal::GetCapturedStderr();
        // A file over the limit is reported by its size limit, and every other kind as not a
        // regular file.
        const std::string reason = kind == base::testing::OddFile::OverLimit
            ? "i/o error: file is larger than 67108864 bytes"
            : "i/o error: not a regular file";
        EXPECT_EQ(log, "[library] deck " + id + ": " + reason + "; interrupted image swap left "
                           + old_folder.string() + "; kept\n")
            << name_of(kind);
        EXPECT_EQ(read_text_file(old_folder / "001.png"), "old") << name_of(kind);
        EXPECT_EQ(read_text_file(decks / id / "001.png"), "live") << name_of(kind);
    }
}

// A folder name that is not a deck id matches no deck file, so the live folder counts as complete
// and the old one is removed.
TEST_F(DeckMediaTest, AnOldSwapWithoutADeckIdTakesAnyLiveFolderAsComplete)
{
    const std::filesystem::path decks = root_ / "media" / "decks";
    std::filesystem::create_directories(decks / "not-an-id");
    std::filesystem::create_directories(decks / ".not-an-id.old-7");
    open();
    EXPECT_EQ(names_in(decks), std::vector<std::string> { "not-an-id" });
}

TEST_F(DeckMediaTest, CollectionSparesWhatIsReferencedKeptHiddenOrYoung)
{
    const Library library = open();
    const Deck deck = commit(library, { "001.png" });
    const std::string version = version_folder(deck);
    // Candidates: two unreferenced version-like folders, a hidden folder, an older-layout file a
    // slide still uses, one that no slide uses, and a file whose name is a prefix of a referenced
    // folder name.
    std::filesystem::create_directories(deck_root() / "0a000000-0000-4000-8000-000000000000");
    std::filesystem::create_directories(deck_root() / "0b000000-0000-4000-8000-000000000000");
    std::filesystem::create_directories(deck_root() / ".hidden");
    write_text_file(deck_root() / "010.png", "older layout, referenced");
    write_text_file(deck_root() / "011.png", "older layout, unreferenced");
    write_text_file(deck_root() / "0c", "a name that is a prefix of a referenced one");
    // Every entry gets the same fixed time, so all of them reach the age limit at once.
    for (const std::string& name : names_in(deck_root()))
        touch(deck_root() / name, written_at);
    Deck current = deck;
    current.slides.push_back(current.slides[0]);
    current.slides.back().image = "decks/" + std::string(deck_id_text) + "/010.png";
    current.slides.push_back(current.slides[0]);
    // This slide names a folder 0c0 that does not exist, to show that the file 0c is not spared by
    // matching a prefix of it.
    current.slides.back().image = "decks/" + std::string(deck_id_text) + "/0c0/001.png";
    // A kept path inside 0b… spares that folder even though no slide names it.
    const std::vector<std::filesystem::path> keep = { deck_root() / "0b000000-0000-4000-8000-000000000000" / "005.png" };

    // At 599 seconds old nothing is removed. At exactly 600 seconds the age reaches the limit and
    // the three unspared entries go: 0a…, 011.png and 0c.
    EXPECT_EQ(open_at(written_at + 599s).gc_deck_media({ &current, 1 }, keep, 600s), 0u);
    EXPECT_EQ(open_at(written_at + 600s).gc_deck_media({ &current, 1 }, keep, 600s), 3u);
    // The version folder's name is random, so its place among the others is too.
    std::vector<std::string> left = { ".hidden", "010.png", "0b000000-0000-4000-8000-000000000000", version };
    std::sort(left.begin(), left.end());
    EXPECT_EQ(names_in(deck_root()), left);
}

TEST_F(DeckMediaTest, CollectionSparesFutureTimesAndSkipsMissingRoots)
{
    const Library library = open();
    const Deck deck = commit(library, { "001.png" });
    std::filesystem::create_directories(deck_root() / "0a000000-0000-4000-8000-000000000000");
    // Dated ten seconds ahead of the clock, so its age is negative and it is spared.
    touch(deck_root() / "0a000000-0000-4000-8000-000000000000", written_at + 10s);
    Deck other = deck_with_images({});
    other.id = id_from("00000000-0000-4000-8000-000000000009");
    const Deck decks[] = { deck, other };
    ::testing::internal::CaptureStderr();
    // The second deck has no image root and is skipped without a log line.
    EXPECT_EQ(open_at(written_at).gc_deck_media(decks, {}, 600s), 0u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(DeckMediaTest, CollectionRemovesALinkAsALinkAndNeverReachesOutside)
{
    const Library library = open();
    const Deck deck = commit(library, { "001.png" });
    const std::filesystem::path outside = base_ / "outside";
    std::filesystem::create_directories(outside / "0a000000-0000-4000-8000-000000000000");
    write_text_file(outside / "0a000000-0000-4000-8000-000000000000" / "001.png", "not ours");
    // A link inside the deck root with a version-like name, pointing at a folder outside the
    // library.
    std::filesystem::create_directory_symlink(outside, deck_root() / "0d000000-0000-4000-8000-000000000000");
    touch(deck_root() / "0d000000-0000-4000-8000-000000000000", written_at);

    // One hour past the link's time, well beyond the 600-second limit, the link is the one entry
    // removed, and it is removed as a link.
    EXPECT_EQ(open_at(written_at + 1h).gc_deck_media({ &deck, 1 }, {}, 600s), 1u);
    EXPECT_FALSE(std::filesystem::exists(deck_root() / "0d000000-0000-4000-8000-000000000000"));
    EXPECT_EQ(read_text_file(outside / "0a000000-0000-4000-8000-000000000000" / "001.png"), "not ours");

    // A deck whose image root is itself a link out of the library.
    Deck linked = deck_with_images({});
    linked.id = id_from("00000000-0000-4000-8000-000000000009");
    // The deck's whole root is a link to the outside folder. Collection does not follow it, so the
    // old folder there survives even though no slide references it.
    std::filesystem::create_directory_symlink(outside, library.deck_root_dir(linked.id));
    touch(outside / "0a000000-0000-4000-8000-000000000000", written_at);
    EXPECT_EQ(open_at(written_at + 1h).gc_deck_media({ &linked, 1 }, {}, 600s), 0u);
    EXPECT_TRUE(std::filesystem::exists(outside / "0a000000-0000-4000-8000-000000000000" / "001.png"));
}

TEST_F(DeckMediaTest, StoredPathsLeadingOutOfTheLibraryAreRefused)
{
    const Library library = open();
    const std::filesystem::path outside = base_ / "outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(root_ / "media" / "decks");
    std::filesystem::create_directory_symlink(outside, root_ / "media" / "decks" / "away");

    // Relative paths resolve under media, even one that steps up into songs while staying inside
    // the library root; absolute paths pass through unchanged.
    EXPECT_EQ(library.resolve_media_path("decks/x/001.png").value(), root_ / "media" / "decks/x/001.png");
    EXPECT_EQ(library.resolve_media_path("../songs/x.json").value(), root_ / "media" / "../songs/x.json");
    EXPECT_EQ(library.resolve_media_path("/srv/pictures/a.png").value(), "/srv/pictures/a.png");
    // Refused: climbing above the root with .. and passing through a link that leads outside, even
    // when the text itself stays under decks.
    for (const std::string_view refused : { "../../outside/a.png", "decks/../../../x", "decks/away/001.png" }) {
        const auto resolved = library.resolve_media_path(refused);
        ASSERT_FALSE(resolved) << refused;
        EXPECT_EQ(to_string(resolved.error()),
                  "i/o error: \"" + std::string(refused) + "\" leads outside the library folder");
    }
}

TEST_F(DeckMediaTest, LoggedRemovalTakesFoldersWholeAndReportsFailures)
{
    open();
    std::filesystem::create_directories(root_ / "media" / "gone" / "inner");
    write_text_file(root_ / "media" / "gone" / "inner" / "a.png", "a");
    ::testing::internal::CaptureStderr();
    // remove_logged takes a folder with its contents, and for a missing path it logs the system
    // error instead of throwing.
    remove_logged(root_ / "media" / "gone");
    remove_logged(root_ / "media" / "missing");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[library] cannot remove " + (root_ / "media" / "missing").string() + ": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(root_ / "media" / "gone"));
}

}
}
