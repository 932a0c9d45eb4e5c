/*
 * Tests the Bibles set: reading translation files from a library folder, ordering translations,
 * replacing them by id or by matching text, built-ins whose text is read only when first needed,
 * remote translations, passage ids, id clashes and background index threads. Thread starts are
 * injected through set_thread_start: ManualThreads keeps the bodies for a test to run or drop,
 * StarvedThreads holds them until released, and the last test uses the default start.
 * LanguageGuard restores the interface language that several tests set. Fixture translations carry
 * a tail string so that their texts can differ.
 */
#include "bible/bible_fixture.hpp"
#include "temp_folder.hpp"

#include "kelvra/appcore/bible/bibles.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace kelvra::appcore::bible {
namespace {

using testing::new_testament;
using testing::TempFolder;
using testing::translation;
using kelvra::bible::BookId;
using kelvra::bible::Position;

// A verse end left nullopt gives an open end, which PassageIds tells apart from a closed one.
RefRange john(std::uint16_t chapter, std::optional<std::uint16_t> from, std::optional<std::uint16_t> to)
{
    return RefRange { BookId::John, Position { chapter, from }, Position { chapter, to } };
}

std::vector<std::string> ids_of(const Bibles& bibles)
{
    std::vector<std::string> ids;
    for (const Translation& t : bibles.installed())
        ids.push_back(t.id);
    return ids;
}

// Restores the interface language a test changed.
struct LanguageGuard {
    // Captured when the guard is made, so the language in force before the test body is restored
    // when the guard leaves scope.
    i18n::Lang before = i18n::current_language();
    ~LanguageGuard() { i18n::set_current_language(before); }
};

// Only names ending in lower-case .kbib with a stem are read: c.KBIB, .kbib and d.kbib.bak are
// not, and the unparsable file is skipped. Order is by name bytes, so B.kbib (0x42) comes before
// a.kbib (0x61).
TEST(BibleSet, ReadsOnlyKbibFilesInByteOrder)
{
    TempFolder library;
    const auto write = [&](const std::string& name, const Translation& t) {
        std::filesystem::create_directories(library.path() / "bibles");
        ASSERT_TRUE(t.save(library.path() / "bibles" / name));
    };
    write("a.kbib", translation("a", "Alpha"));
    write("B.kbib", translation("b", "Beta"));
    write("c.KBIB", translation("c", "Gamma"));
    write(".kbib", translation("d", "Delta"));
    write("d.kbib.bak", translation("e", "Epsilon"));
    testing::write_file(library.path() / "bibles" / "broken.kbib", "{ not json");

    const std::vector<Translation> read = Bibles::read_all(library.path());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].id, "b");
    EXPECT_EQ(read[1].id, "a");
}

// A library with no bibles folder gives an empty set, and active finds nothing whether or not an
// id is asked for.
TEST(BibleSet, MissingFolderGivesAnEmptySet)
{
    TempFolder library;
    const Bibles bibles = Bibles::load(library.path());
    EXPECT_TRUE(bibles.installed().empty());
    EXPECT_EQ(bibles.active(std::string("web")), nullptr);
    EXPECT_EQ(bibles.active(std::nullopt), nullptr);
}

// Both files hold the id "same"; the one read later in byte order, 2.kbib, is the one kept.
TEST(BibleSet, LaterFileWithTheSameIdReplacesTheEarlier)
{
    TempFolder library;
    std::filesystem::create_directories(library.path() / "bibles");
    ASSERT_TRUE(translation("same", "First").save(library.path() / "bibles" / "1.kbib"));
    ASSERT_TRUE(translation("same", "Second").save(library.path() / "bibles" / "2.kbib"));
    const Bibles bibles = Bibles::load(library.path());
    ASSERT_EQ(bibles.installed().size(), 1u);
    EXPECT_EQ(bibles.installed()[0].name, "Second");
}

// Names are compared lower-cased, so "beta" and "Beta" tie and fall back to id order: y (Alpha),
// then x, then z.
TEST(BibleSet, SortsByLowerCaseNameThenId)
{
    Bibles bibles;
    bibles.insert(translation("z", "beta", "en", "1"));
    bibles.insert(translation("y", "Alpha", "en", "2"));
    bibles.insert(translation("x", "Beta", "en", "3"));
    EXPECT_EQ(ids_of(bibles), (std::vector<std::string> { "y", "x", "z" }));
}

// Whichever is inserted first, an own translation and a built-in with one id leave a single entry,
// the own one, and builtin_ids then lists none.
TEST(BibleSet, OwnTranslationWithTheIdOfABuiltInReplacesIt)
{
    Bibles bibles;
    bibles.insert(translation("web", "Own English", "en", " own"));
    bibles.insert_builtin(translation("web", "World English Bible"));
    ASSERT_EQ(bibles.installed().size(), 1u);
    EXPECT_EQ(bibles.installed()[0].name, "Own English");
    EXPECT_TRUE(bibles.builtin_ids().empty());

    Bibles later;
    later.insert_builtin(translation("web", "World English Bible"));
    later.insert(translation("web", "Own English", "en", " own"));
    EXPECT_EQ(later.installed()[0].name, "Own English");
    EXPECT_TRUE(later.builtin_ids().empty());
}

// The own Genesis 1:1 differs from the fixture only by a doubled space and a tab; the test expects
// it to count as the same text and to replace the built-in in either order.
TEST(BibleSet, OwnTranslationWithTheTextOfABuiltInReplacesItInEitherOrder)
{
    Translation own = translation("mine", "Mine");
    own.set_verse({ BookId::Gen, 1, 1 }, "In  the beginning God created\tthe heavens and the earth.");

    Bibles builtin_first;
    builtin_first.insert_builtin(translation("web", "World English Bible"));
    builtin_first.insert(own);
    EXPECT_EQ(ids_of(builtin_first), std::vector<std::string> { "mine" });
    EXPECT_TRUE(builtin_first.builtin_ids().empty());

    Bibles own_first;
    own_first.insert(own);
    own_first.insert_builtin(translation("web", "World English Bible"));
    EXPECT_EQ(ids_of(own_first), std::vector<std::string> { "mine" });
}

// The built-in translations as the console reads them at start: by their
// names, their text left where it is built in.
struct UnreadBuiltins {
    std::vector<Translation> names;
    std::map<std::string, kelvra::bible::Bundled> unread;
};

// Reads only each bundled translation's names; value() throws if they fail to load, which fails
// the test.
UnreadBuiltins unread_builtins()
{
    UnreadBuiltins builtins;
    for (const kelvra::bible::Bundled& bundled : kelvra::bible::bundled_translations()) {
        builtins.names.push_back(bundled.load_names().value());
        builtins.unread.emplace(bundled.id, bundled);
    }
    return builtins;
}

// Names alone leave all three translations unread. active, passage_text and typeahead each read
// only the translation they need: web for English, then smb1921, then no1930.
TEST(BuiltinText, IsReadTheFirstTimeATranslationIsAskedFor)
{
    LanguageGuard language;
    i18n::set_current_language(i18n::Lang::En);
    UnreadBuiltins builtins = unread_builtins();
    Bibles bibles;
    bibles.insert_loaded({}, std::move(builtins.names), std::move(builtins.unread));
    EXPECT_EQ(bibles.builtin_ids(), (std::vector<std::string> { "no1930", "smb1921", "web" }));
    EXPECT_EQ(ids_of(bibles), (std::vector<std::string> { "no1930", "smb1921", "web" }));
    for (const Translation& listed : bibles.installed()) {
        EXPECT_FALSE(listed.abbrev.empty());
        EXPECT_FALSE(bibles.text_read(listed.id)) << listed.id;
    }

    // The one in use, by a search, a passage and the settings alike.
    ASSERT_NE(bibles.active(std::nullopt), nullptr);
    // The active translation is read whole, all 66 books, while no1930 stays unread.
    EXPECT_EQ(bibles.active(std::nullopt)->books.size(), 66u);
    EXPECT_TRUE(bibles.text_read("web"));
    EXPECT_FALSE(bibles.text_read("no1930"));
    const auto passage = bibles.passage_text("smb1921", { john(3, 16, 16) });
    ASSERT_TRUE(passage);
    EXPECT_FALSE(passage->lines.empty());
    EXPECT_TRUE(bibles.text_read("smb1921"));
    EXPECT_FALSE(bibles.typeahead("no1930", "Joh 3:16", 40).empty());
    EXPECT_TRUE(bibles.text_read("no1930"));
}

// At start the one in use comes whole and the others by their names: the
// whole one leaves the others' text where it is built in.
TEST(BuiltinText, OneReadWholeLeavesTheOthersUnread)
{
    // Each pass loads one bundled translation whole in place of its names-only entry and drops it
    // from the unread map. Only that one counts as read, yet get still reads smb1921 on demand.
    for (const std::string_view whole : { "web", "no1930" }) {
        UnreadBuiltins names = unread_builtins();
        for (Translation& listed : names.names)
            if (listed.id == whole)
                listed = std::ranges::find(kelvra::bible::bundled_translations(), whole, &kelvra::bible::Bundled::id)->load().value();
        names.unread.erase(std::string(whole));
        Bibles bibles;
        bibles.insert_loaded({}, std::move(names.names), std::move(names.unread));
        EXPECT_EQ(ids_of(bibles), (std::vector<std::string> { "no1930", "smb1921", "web" })) << whole;
        for (const Translation& listed : bibles.installed())
            EXPECT_EQ(bibles.text_read(listed.id), listed.id == whole) << whole << " " << listed.id;
        ASSERT_NE(bibles.get("smb1921"), nullptr);
        EXPECT_EQ(bibles.get("smb1921")->books.size(), 66u) << whole;
    }
}

// An own translation with web's id takes its slot: get returns the own name and fixture verses,
// never the bundled text.
TEST(BuiltinText, NeverLandsInTheTranslationThatReplacedIt)
{
    UnreadBuiltins builtins = unread_builtins();
    Bibles bibles;
    bibles.insert_loaded({}, std::move(builtins.names), std::move(builtins.unread));
    bibles.insert(translation("web", "Own English", "en", " own"));
    ASSERT_NE(bibles.get("web"), nullptr);
    EXPECT_EQ(bibles.get("web")->name, "Own English");
    EXPECT_EQ(bibles.get("web")->books, translation("web", "Own English", "en", " own").books);
    EXPECT_TRUE(bibles.text_read("web"));
    // The other built-in ones were read to tell them from the own one by their text.
    EXPECT_TRUE(bibles.text_read("no1930"));
    EXPECT_EQ(bibles.get("no1930")->books.size(), 66u);
}

// The test copies bundled_translations()[2] under the id "mine" and expects it to take web's
// place, matched by its text.
TEST(BuiltinText, IsReadToTellItFromAnOwnTranslation)
{
    Translation own = kelvra::bible::bundled_translations()[2].load().value();
    own.id = "mine";
    UnreadBuiltins builtins = unread_builtins();
    Bibles bibles;
    bibles.insert_loaded({ own }, std::move(builtins.names), std::move(builtins.unread));
    EXPECT_EQ(ids_of(bibles), (std::vector<std::string> { "no1930", "smb1921", "mine" }));
    EXPECT_EQ(bibles.get("web"), nullptr);
}

// builtin_in_use picks the built-in in use before any text is read. With no own translations a
// selected built-in wins; otherwise the bokmal flag chooses between bokmal_id and english_id, and
// an unknown selection such as "gone" is treated the same way. Any own translation gives none
// unless a built-in's id is selected, and an own translation holding that id gives none even then.
TEST(BuiltinText, InUseBeforeAnyIsRead)
{
    const std::vector<Translation> none;
    const std::vector<Translation> own { translation("mine", "Mine") };
    const std::vector<Translation> own_web { translation("web", "Own English") };
    struct Case {
        const std::vector<Translation>& own;
        std::optional<std::string> selected;
        bool bokmal;
        std::optional<std::string_view> in_use;
    };
    const Case cases[] = {
        { none, std::nullopt, false, english_id },
        { none, std::nullopt, true, bokmal_id },
        { none, std::string(nynorsk_id), false, nynorsk_id },
        { none, "gone", true, bokmal_id },
        { own, std::nullopt, false, std::nullopt },
        { own, "mine", false, std::nullopt },
        { own, std::string(nynorsk_id), false, nynorsk_id },
        { own_web, std::string(english_id), false, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(builtin_in_use(c.own, c.selected, c.bokmal), c.in_use) << c.selected.value_or("none");
}

TEST(BibleSet, ANewTestamentIsNeverTheSameTextAsAWholeBible)
{
    // same_text tells sets apart by their verses: a John-only set differs from a whole one, and a
    // one-character tail on every verse breaks the match.
    EXPECT_FALSE(same_text(new_testament("nt", "NT").books, translation("web", "World").books));
    EXPECT_TRUE(same_text(translation("a", "A").books, translation("b", "B").books));
    EXPECT_FALSE(same_text(translation("a", "A").books, translation("b", "B", "en", "!").books));

    Bibles bibles;
    bibles.insert_builtin(translation("web", "World English Bible"));
    // The texts differ, so the John-only set stands beside the built-in and web stays built-in.
    bibles.insert(new_testament("nt", "Only John"));
    EXPECT_EQ(bibles.installed().size(), 2u);
    EXPECT_EQ(bibles.builtin_ids(), std::vector<std::string> { "web" });
}

TEST(BibleSet, ImportsOfAnotherTranslationGetNumberedIds)
{
    Bibles bibles;
    bibles.insert(translation("abc", "First", "en", " 1"));

    // A different translation with a taken id gets the first free number from 2: abc-2, then abc-3
    // once abc-2 is in the set.
    Translation second = bibles.without_clash(translation("abc", "Second", "en", " 2"));
    EXPECT_EQ(second.id, "abc-2");
    bibles.insert(second);
    Translation third = bibles.without_clash(translation("abc", "Third", "en", " 3"));
    EXPECT_EQ(third.id, "abc-3");

    // The same translation imported again keeps its id and replaces the file.
    EXPECT_EQ(bibles.without_clash(translation("abc", "First", "en", " 1")).id, "abc");
    // An import with a built-in's id takes the built-in's place.
    bibles.insert_builtin(translation("web", "World English Bible", "en", " web"));
    EXPECT_EQ(bibles.without_clash(translation("web", "Other", "en", " other")).id, "web");
}

TEST(BibleSet, TwoIdsThatNameOneFileClash)
{
    // Both ':' and '/' in an id become '-', so both ids land on /lib/bibles/a-b.kbib and clash by
    // file though the ids differ.
    EXPECT_EQ(bible_path("/lib", "a:b"), bible_path("/lib", "a/b"));
    EXPECT_EQ(bible_path("/lib", "a:b"), std::filesystem::path("/lib/bibles/a-b.kbib"));

    Bibles bibles;
    bibles.insert(translation("a:b", "Colon"));
    const Translation incoming = bibles.without_clash(translation("a/b", "Slash", "en", " other"));
    // a/b-2 gets a file of its own, a-b-2.kbib by the same mapping.
    EXPECT_EQ(incoming.id, "a/b-2");
    EXPECT_NE(bible_path("/lib", incoming.id), bible_path("/lib", "a:b"));

    // The next free name is also checked by file, not only by id.
    bibles.insert(translation("a-b-2", "Taken", "en", " taken"));
    EXPECT_EQ(bibles.without_clash(translation("a/b", "Slash", "en", " other")).id, "a/b-3");
}

// A selected id that is not in the set gives own here, and a selected built-in is honoured. With
// built-ins only, the interface language picks: web for En and no1930 for Nb. A remote translation
// is used only when selected.
TEST(BibleSet, ActiveTranslation)
{
    LanguageGuard guard;
    Bibles bibles;
    bibles.insert_builtin(translation("web", "World English Bible", "en", " web"));
    bibles.insert(translation("own", "Own", "en", " own"));
    EXPECT_EQ(bibles.active(std::string("missing"))->id, "own");
    EXPECT_EQ(bibles.active(std::string("web"))->id, "web");

    Bibles builtins;
    builtins.insert_builtin(translation("no1930", "Bibelen 1930", "nb", " nb"));
    builtins.insert_builtin(translation("smb1921", "Bibelen 1921", "nn", " nn"));
    builtins.insert_builtin(translation("web", "World English Bible", "en", " en"));
    i18n::set_current_language(i18n::Lang::En);
    EXPECT_EQ(builtins.active(std::nullopt)->id, "web");
    i18n::set_current_language(i18n::Lang::Nb);
    EXPECT_EQ(builtins.active(std::nullopt)->id, "no1930");

    Bibles remote_only;
    remote_only.set_remote({ translation("youversion-1", "Remote") }, {});
    EXPECT_EQ(remote_only.active(std::nullopt), nullptr);
    EXPECT_EQ(remote_only.active(std::string("youversion-1"))->id, "youversion-1");
}

TEST(BibleSet, RemoteTranslations)
{
    Bibles bibles;
    bibles.insert(translation("own", "Own"));
    Translation remote = Translation::create("youversion-3", "Remote", "R", "en");
    remote.copyright = "   ";
    bibles.set_remote({ remote }, { passage_id("youversion-3", { john(3, 16, 16) }) });
    EXPECT_TRUE(bibles.is_remote("youversion-3"));
    EXPECT_TRUE(bibles.has_passage("own", { john(99, 1, 1) }));
    EXPECT_TRUE(bibles.has_passage("youversion-3", { john(3, 16, 16) }));
    EXPECT_FALSE(bibles.has_passage("youversion-3", { john(3, 16, 17) }));
    EXPECT_EQ(bibles.remote_copyright("youversion-3"), std::nullopt);
    EXPECT_EQ(bibles.remote_copyright("own"), std::nullopt);

    remote.copyright = "© Someone";
    bibles.set_remote({ remote }, {});
    EXPECT_EQ(bibles.remote_copyright("youversion-3"), "© Someone");

    // A remote translation never takes an own translation's id.
    bibles.set_remote({ translation("own", "Other") }, {});
    EXPECT_EQ(bibles.get("own")->name, "Own");
    EXPECT_FALSE(bibles.is_remote("own"));
    // Each set_remote replaces the whole remote list, so youversion-3 is gone.
    EXPECT_FALSE(bibles.get("youversion-3"));
}

// Warming a remote translation starts no thread and leaves nothing pending; its typeahead finds no
// verse words even with a passage held, and no index is made.
TEST(BibleSet, ARemoteTranslationInUseGetsNoIndexThread)
{
    int started = 0;
    Bibles bibles;
    bibles.set_thread_start([&](std::function<void()>) -> std::expected<void, std::string> {
        ++started;
        return {};
    });
    const Translation remote = translation("youversion-3", "Remote");
    bibles.set_remote({ remote }, {});
    bibles.warm_up(std::string("youversion-3"));
    EXPECT_EQ(started, 0) << "its typeahead reads references only";
    EXPECT_FALSE(bibles.index_pending("youversion-3"));
    bibles.set_remote({ remote }, { passage_id("youversion-3", { john(3, 16, 16) }) });
    EXPECT_TRUE(bibles.has_passage("youversion-3", { john(3, 16, 16) }));
    EXPECT_EQ(bibles.typeahead("youversion-3", "shepherd", 40).size(), 0u);
    EXPECT_FALSE(bibles.has_index("youversion-3"));
}

// passage_id depends on the translation, on the exact ranges (an open end differs from a closed
// one) and on their order.
TEST(BibleSet, PassageIds)
{
    const std::vector<RefRange> one { john(3, 16, 18) };
    EXPECT_EQ(passage_id("web", one), passage_id("web", one));
    EXPECT_NE(passage_id("web", one), passage_id("kjv", one));
    EXPECT_NE(passage_id("web", { john(3, 16, 18) }), passage_id("web", { john(3, 16, std::nullopt) }));
    EXPECT_NE(passage_id("web", { john(3, 1, 1), john(4, 1, 1) }), passage_id("web", { john(4, 1, 1), john(3, 1, 1) }));
    // The two halves are separate digests.
    const PassageId id = passage_id("web", one);
    EXPECT_NE(std::vector(id.bytes.begin(), id.bytes.begin() + 8), std::vector(id.bytes.begin() + 8, id.bytes.end()));
}

// Index threads run where the test says.
struct ManualThreads {
    std::vector<std::function<void()>> bodies;
    int started = 0;

    // Counts each start and keeps the body unrun; a test may run it on a thread of its own or drop
    // it.
    ThreadStart start()
    {
        return [this](std::function<void()> body) -> std::expected<void, std::string> {
            ++started;
            bodies.push_back(std::move(body));
            return {};
        };
    }
};

// With no warm_up, insert starts no thread and the first typeahead builds the index itself.
TEST(IndexWarmUp, ASetNeverWarmedBuildsTheIndexOnTheSpot)
{
    ManualThreads threads;
    Bibles bibles;
    bibles.set_thread_start(threads.start());
    bibles.insert(translation("web", "World"));
    EXPECT_EQ(threads.started, 0);
    EXPECT_FALSE(bibles.typeahead("web", "shepherd", 40).empty());
    EXPECT_TRUE(bibles.has_index("web"));
    EXPECT_EQ(threads.started, 0);
}

// A start that fails is tried once and leaves nothing pending, so the search builds the index and
// finds the one shepherd verse.
TEST(IndexWarmUp, ThreadsThatFailToStartLeaveTheSearchToBuild)
{
    Bibles bibles;
    int tries = 0;
    bibles.set_thread_start([&](std::function<void()>) -> std::expected<void, std::string> {
        ++tries;
        return std::unexpected(std::string("Resource temporarily unavailable"));
    });
    bibles.insert(translation("web", "World"));
    bibles.warm_up(std::nullopt);
    EXPECT_EQ(tries, 1);
    EXPECT_FALSE(bibles.index_pending("web"));
    const auto hits = bibles.typeahead("web", "shepherd", 40);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(bibles.has_index("web"));
}

// A second warm_up while the index is pending starts no second thread.
TEST(IndexWarmUp, WarmingTwiceStartsNoSecondThread)
{
    ManualThreads threads;
    Bibles bibles;
    bibles.set_thread_start(threads.start());
    bibles.insert(translation("web", "World"));
    bibles.warm_up(std::nullopt);
    bibles.warm_up(std::nullopt);
    EXPECT_EQ(threads.started, 1);
    // An own translation added while warm comes into use: its thread starts at once.
    bibles.insert(translation("kjv", "King James", "en", " kjv"));
    EXPECT_EQ(threads.started, 2);
    EXPECT_TRUE(bibles.index_pending("kjv"));
}

// The interface speaks English, so the English built-in one is in use
// until another is chosen.
TEST(IndexWarmUp, OnlyTheTranslationInUseIsIndexedAhead)
{
    LanguageGuard language;
    i18n::set_current_language(i18n::Lang::En);
    ManualThreads threads;
    Bibles bibles;
    bibles.set_thread_start(threads.start());
    std::vector<Translation> builtin { translation(std::string(english_id), "World"),
        translation(std::string(bokmal_id), "Bokmål", "nb", " nb"),
        translation(std::string(nynorsk_id), "Nynorsk", "nn", " nn") };
    bibles.warm_up(std::nullopt);
    bibles.insert_loaded({}, std::move(builtin));
    EXPECT_EQ(threads.started, 1);
    EXPECT_TRUE(bibles.index_pending(english_id));
    EXPECT_FALSE(bibles.index_pending(bokmal_id));
    EXPECT_FALSE(bibles.index_pending(nynorsk_id));

    // Another one chosen is indexed ahead as well.
    bibles.warm_up(std::string(bokmal_id));
    EXPECT_EQ(threads.started, 2);
    EXPECT_TRUE(bibles.index_pending(bokmal_id));

    // One never in use is indexed by its first search.
    EXPECT_EQ(bibles.typeahead(std::string(nynorsk_id), "shepherd", 40).size(), 1u);
    EXPECT_TRUE(bibles.has_index(nynorsk_id));
    EXPECT_EQ(threads.started, 2);
}

// A thread that never gets to run, as on a machine busy with others.
struct StarvedThreads {
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::vector<std::thread> threads;

    ThreadStart start()
    {
        return [this](std::function<void()> body) -> std::expected<void, std::string> {
            // Each body waits on the shared future, so none runs until release.
            threads.emplace_back([open = open, body = std::move(body)] {
                open.wait();
                body();
            });
            return {};
        };
    }

    void release()
    {
        gate.set_value();
        for (std::thread& thread : threads)
            thread.join();
        threads.clear();
    }

    // Releases and joins leftover threads, since destroying a joinable std::thread calls
    // std::terminate.
    ~StarvedThreads()
    {
        if (!threads.empty())
            release();
    }
};

// While the thread is held, typeahead builds its own index and clears the pending mark; after
// release the results are unchanged.
TEST(IndexWarmUp, ASearchNeverWaitsForItsIndexThread)
{
    StarvedThreads threads;
    Bibles bibles;
    bibles.set_thread_start(threads.start());
    bibles.insert(translation("web", "World"));
    bibles.warm_up(std::nullopt);
    ASSERT_TRUE(bibles.index_pending("web"));

    const auto hits = bibles.typeahead("web", "shepherd", 40);
    ASSERT_EQ(hits.size(), 1u);
    // The fixture's Psalm 23:1 is the only verse holding "shepherd".
    EXPECT_EQ(hits[0].first.text, "The Lord is my shepherd; I shall not want.");
    EXPECT_TRUE(bibles.has_index("web"));
    EXPECT_FALSE(bibles.index_pending("web")) << "the late thread's index is not wanted";

    // The late thread ends on its own and its index changes nothing.
    threads.release();
    EXPECT_EQ(bibles.typeahead("web", "shepherd", 40), hits);
}

// The body runs to its end on a thread before the search, which then finds its hit with an index
// held and nothing pending.
TEST(IndexWarmUp, ASearchTakesTheIndexItsThreadFinished)
{
    ManualThreads threads;
    Bibles bibles;
    bibles.set_thread_start(threads.start());
    bibles.insert(translation("web", "World"));
    bibles.warm_up(std::nullopt);
    ASSERT_EQ(threads.bodies.size(), 1u);
    std::thread builder(threads.bodies[0]);
    builder.join();
    const auto hits = bibles.typeahead("web", "shepherd", 40);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(bibles.has_index("web"));
    EXPECT_FALSE(bibles.index_pending("web"));
    // The second search takes the index it holds.
    EXPECT_EQ(bibles.typeahead("web", "shepherd", 40), hits);
}

// Replacing web starts a second thread. Running the first one afterwards leaves the second
// pending, and the search sees the new text: the four fixture verses that take the tail all end in
// " again".
TEST(IndexWarmUp, AReplacedTranslationsThreadLeavesNothingBehind)
{
    ManualThreads threads;
    Bibles bibles;
    bibles.set_thread_start(threads.start());
    bibles.insert(translation("web", "World"));
    bibles.warm_up(std::nullopt);
    bibles.insert(translation("web", "World again", "en", " again"));
    EXPECT_EQ(threads.started, 2);
    // The first thread's index has nowhere to go, so it ends on its own.
    std::thread first(threads.bodies[0]);
    first.join();
    EXPECT_TRUE(bibles.index_pending("web"));
    // The search finds the new text, not the old one's index.
    const auto hits = bibles.typeahead("web", "again", 40);
    EXPECT_EQ(hits.size(), 4u);
}

// Dropping the body stands for a thread that ends without sending; the search still builds the
// index.
TEST(IndexWarmUp, AThreadThatEndsWithoutAnIndexLeavesTheSearchToBuild)
{
    ManualThreads threads;
    Bibles bibles;
    bibles.set_thread_start(threads.start());
    bibles.insert(translation("web", "World"));
    bibles.warm_up(std::nullopt);
    threads.bodies.clear(); // the thread is gone without sending
    EXPECT_EQ(bibles.typeahead("web", "shepherd", 40).size(), 1u);
    EXPECT_TRUE(bibles.has_index("web"));
}

// With the default thread start, the test expects only kjv to be pending after warm_up, and both
// searches to find their one hit.
TEST(IndexWarmUp, RealThreadsHandOver)
{
    Bibles bibles;
    bibles.insert(translation("web", "World"));
    bibles.insert(translation("kjv", "King James", "en", " kjv"));
    bibles.warm_up(std::nullopt);
    EXPECT_TRUE(bibles.index_pending("kjv"));
    EXPECT_EQ(bibles.typeahead("kjv", "shepherd", 40).size(), 1u);
    EXPECT_FALSE(bibles.index_pending("web")) << "not in use";
    EXPECT_EQ(bibles.typeahead("web", "shepherd", 40).size(), 1u);
}

}
}
