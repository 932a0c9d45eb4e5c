/*
 * Tests how the core takes in Bibles handed over through the fixture's loader channel, and what it
 * builds from them: the active translation, query hits, reference matches in the library search,
 * the default translation, the view's Bible panel and added versions. Most tests open the core
 * waiting, deliver the two small built-ins and then take them. Hits and the active translation
 * appear only after that take, so a query or search set before it waits for the delivery.
 */
#include "core/bible_core_fixture.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore::testing {
namespace {

using kelvra::bible::Position;
using kelvra::bible::RefRange;

// An empty subclass, so every test here shares one suite name over the BibleCoreFixture helpers.
class BibleCore : public BibleCoreFixture { };

TEST_F(BibleCore, LoadedTranslationsAreTakenOnce)
{
    AppCore& core = open_waiting();
    // A query set before any Bible has arrived gives no hits and no active translation, and the
    // loader stays attached because nothing was received.
    dispatch(command::SetBibleQuery { "shepherd" });
    EXPECT_TRUE(core.bible_hits.empty());
    EXPECT_FALSE(core.active_bible());
    EXPECT_FALSE(core.take_loaded_bibles());
    EXPECT_TRUE(core.bible_loader);

    deliver(builtins_and({}));
    // The first take after delivery reports true and detaches the loader, so a second take reports
    // false.
    EXPECT_TRUE(core.take_loaded_bibles());
    EXPECT_FALSE(core.bible_loader);
    EXPECT_FALSE(core.take_loaded_bibles());
    // installed() counts both built-ins here, since builtins_and was given no extra translation.
    EXPECT_EQ(core.bibles.installed().size(), 2u);
    // The built-in of the interface language, and hits without another key.
    EXPECT_EQ(core.active_bible(), "web");
    ASSERT_EQ(core.bible_hits.size(), 1u);
    EXPECT_EQ(core.bible_hits[0].first.label, "Ps 23:1");
}

TEST_F(BibleCore, TheTickTakesTheTranslations)
{
    AppCore& core = open_waiting();
    deliver(builtins_and({ translation("own", "Own", "en", " own") }));
    // The tick does the take itself, with no explicit take_loaded_bibles call, and the delivered
    // English translation "own" becomes active rather than the built-in web.
    core.tick(now());
    EXPECT_FALSE(core.bible_loader);
    EXPECT_EQ(core.active_bible(), "own");
}

TEST_F(BibleCore, ALoaderThatDiedLeavesTheSetEmpty)
{
    AppCore& core = open_waiting();
    // Dropping the sender closes the channel with no message in it. The take still reports true,
    // leaves an empty set and detaches the loader.
    loader_.reset();
    EXPECT_TRUE(core.take_loaded_bibles());
    EXPECT_TRUE(core.bibles.installed().empty());
    EXPECT_FALSE(core.bible_loader);
}

TEST_F(BibleCore, OpenedInTheForegroundTheBuiltInsAreThere)
{
    // Foreground loading reads the Bibles inside open_with, so no loader is left. The built-ins
    // then include smb1921 besides the fixture's two.
    auto opened = AppCore::open_with(profile_.path(), library_.path(), now(), false, BibleLoading::Foreground);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->bible_loader);
    // Opening takes the machine's language, so English is set again before the active built-in is
    // checked.
    i18n::set_current_language(i18n::Lang::En);
    EXPECT_EQ(opened->bibles.builtin_ids(), (std::vector<std::string> { "no1930", "smb1921", "web" }));
    EXPECT_EQ(opened->active_bible(), "web");
}

TEST_F(BibleCore, TheLibrarySearchRecognisesAReference)
{
    AppCore& core = open_waiting();
    deliver(builtins_and({}));
    core.take_loaded_bibles();
    // A reference that parses becomes search_scripture in the active translation. Its label ends
    // with the abbreviation WEB, which builtins_and set on the second built-in.
    dispatch(command::SetSearch { "John 3:16" });
    ASSERT_TRUE(core.search_scripture);
    EXPECT_EQ(core.search_scripture->label, "John 3:16 (WEB)");
    EXPECT_EQ(core.search_scripture->translation, "web");
    EXPECT_EQ(core.search_scripture->ranges,
              (std::vector<RefRange> { { kelvra::bible::BookId::John, Position { 3, 16 }, Position { 3, 16 } } }));
    // Plain text and an out-of-range chapter both clear search_scripture, so an earlier match does
    // not linger.
    dispatch(command::SetSearch { "Amazing" });
    EXPECT_FALSE(core.search_scripture);
    dispatch(command::SetSearch { "John 99:1" });
    EXPECT_FALSE(core.search_scripture);
}

TEST_F(BibleCore, DefaultTranslation)
{
    AppCore& core = open_waiting();
    deliver(builtins_and({}));
    core.take_loaded_bibles();
    dispatch(command::SetBibleQuery { "shepherd" });
    ASSERT_EQ(core.bible_hits.size(), 1u);
    EXPECT_EQ(core.bible_hits[0].first.label, "Ps 23:1");

    // An id that is not among the loaded translations changes nothing and saves nothing.
    EXPECT_TRUE(dispatch(command::SetDefaultBible { "kjv" }).saves.empty());
    // Choosing a loaded built-in saves library settings once and re-runs the open query in it, so
    // the same verse comes back under no1930's label.
    const Effects chosen = dispatch(command::SetDefaultBible { "no1930" });
    EXPECT_EQ(count_saves<SaveOp::LibrarySettings>(chosen), 1u);
    EXPECT_EQ(core.library_settings.default_bible, "no1930");
    ASSERT_EQ(core.bible_hits.size(), 1u);
    EXPECT_EQ(core.bible_hits[0].first.label, "Sal 23,1");
    // Choosing the current default again saves nothing.
    EXPECT_TRUE(dispatch(command::SetDefaultBible { "no1930" }).saves.empty());
}

TEST_F(BibleCore, TheViewCarriesTheBiblePanel)
{
    AppCore& core = open_waiting();
    deliver(builtins_and({}));
    core.take_loaded_bibles();
    // Marked available before the version is added, as BibleServiceCommands also does.
    core.youversion_state.available = true;
    kelvra::bible::Version version;
    version.id = 7;
    version.title = "Remote";
    dispatch(command::AddYouVersion { version });
    dispatch(command::SetBibleQuery { "shepherd" });
    dispatch(command::SetSearch { "John 3:16" });

    const BibleView& shown = core.view.bible;
    // Three rows: the two built-ins and the added version, whose row id is "youversion-" followed
    // by its id 7.
    ASSERT_EQ(shown.translations.size(), 3u);
    const auto row = [&](std::string_view id) {
        return *std::ranges::find(shown.translations, id, &TranslationRow::id);
    };
    EXPECT_TRUE(row("web").builtin);
    // Built-ins carry no source, while the added version's row names where it came from.
    EXPECT_FALSE(row("web").source);
    EXPECT_EQ(row("youversion-7").source, "YouVersion");
    EXPECT_EQ(shown.active, "web");
    EXPECT_EQ(shown.query, "shepherd");
    ASSERT_EQ(shown.hits.size(), 1u);
    EXPECT_TRUE(shown.hits_open);
    EXPECT_EQ(shown.screen.counts.translations, 3u);
    EXPECT_FALSE(shown.youversion.status);
    ASSERT_TRUE(core.view.search_scripture);
    EXPECT_EQ(core.view.search_scripture->label, "John 3:16 (WEB)");
}

TEST_F(BibleCore, BibleServiceCommands)
{
    AppCore& core = open_waiting();
    // While the service is not available, opening the picker still opens it but asks for no
    // version list. Once it is available, the same command asks for one.
    EXPECT_FALSE(dispatch(command::OpenYouVersionPicker {}).load_versions);
    ASSERT_TRUE(core.youversion_state.picker);
    core.youversion_state.available = true;
    EXPECT_TRUE(dispatch(command::OpenYouVersionPicker {}).load_versions);
    dispatch(command::CloseYouVersionPicker {});
    EXPECT_FALSE(core.youversion_state.picker);

    kelvra::bible::Version version;
    version.id = 12;
    version.title = "Bibel 2011";
    version.language_tag = "nb";
    // Adding saves library settings once, toasts the version title and registers the version under
    // "youversion-" plus its id 12.
    const Effects added = dispatch(command::AddYouVersion { version });
    EXPECT_EQ(count_saves<SaveOp::LibrarySettings>(added), 1u);
    EXPECT_EQ(added.toast->text, "Added Bibel 2011");
    EXPECT_TRUE(core.bibles.get("youversion-12"));

    // A service with a reading in that version fetches it at the next tick.
    model::ServiceEntry::Scripture reading;
    reading.translation = "youversion-12";
    reading.ranges = { { "John", { 3, 16 }, { 3, 16 } } };
    const model::Service service = sunday({ { reading } });
    core.services.push(service);
    // After 20 seconds the tick asks for exactly one fetch, for the service that holds the
    // reading.
    advance(20);
    const Effects ticked = core.tick(now());
    ASSERT_EQ(ticked.fetches.size(), 1u);
    EXPECT_EQ(ticked.fetches[0].service, service.id);

    // Removing takes the numeric id, saves settings once and drops the translation.
    const Effects removed = dispatch(command::RemoveYouVersion { 12 });
    EXPECT_EQ(count_saves<SaveOp::LibrarySettings>(removed), 1u);
    EXPECT_FALSE(core.bibles.get("youversion-12"));
}

}
}
