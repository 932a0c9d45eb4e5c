// Passages in the core: focusing, adding, saving, going live and the
// running order's and Bible panel's view of them.

#include "core/bible_core_fixture.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore::testing {
namespace {

using kelvra::bible::BookId;
using kelvra::bible::Position;
using kelvra::bible::RefRange;

// One range within John chapter 3, from verse first to verse last; john(16, 17) is 3:16–17.
std::vector<RefRange> john(std::uint16_t first, std::uint16_t last)
{
    return { { BookId::John, Position { 3, first }, Position { 3, last } } };
}

// Builds the service entry the core is expected to store, turning the Bible ranges into model
// ranges with to_model, so stored entries can be compared with ==.
model::ServiceEntry reading(std::string translation, const std::vector<RefRange>& ranges)
{
    model::ServiceEntry::Scripture entry;
    entry.translation = std::move(translation);
    entry.ranges = bible::to_model(ranges);
    return { entry };
}

class ScriptureCore : public BibleCoreFixture {
protected:
    // A stored, open service with these entries.
    model::ItemId open_service_with(std::vector<model::ServiceEntry> entries)
    {
        // The service is pushed only into the core's in-memory store and is never written to disk,
        // then opened by command.
        const model::Service service = sunday(std::move(entries));
        core_->services.push(service);
        dispatch(command::OpenService { service.id });
        return service.id;
    }

    // The same with the Bible service reachable and its version 7 ("RMT")
    // added, as translation "youversion-7".
    AppCore& open_with_remote()
    {
        // The availability flag is set directly on the core rather than through a command, before
        // the version is added.
        AppCore& core = open_loaded();
        core.youversion_state.available = true;
        kelvra::bible::Version version;
        version.id = 7;
        version.title = "Remote";
        version.abbreviation = "RMT";
        dispatch(command::AddYouVersion { version });
        return core;
    }

    model::ItemId add_song(model::Song song)
    {
        // The id is read before the song is moved into the store.
        const model::ItemId id = song.id;
        core_->songs.push(std::move(song));
        return id;
    }
};

// Each command gets a fresh core from open_loaded, so one command's effects cannot carry over to
// the next. An empty range list gives no focus, no service, no toast and no saves.
TEST_F(ScriptureCore, AnEmptyPassageIsNeitherFocusedNorAdded)
{
    const std::vector<Command> commands = { command::FocusScripture { "web", {} }, command::AddScripture { "web", {} } };
    for (const Command& command : commands) {
        AppCore& core = open_loaded();
        const Effects effects = dispatch(command);
        // kind_name tells which of the two commands failed.
        EXPECT_FALSE(core.focus) << kind_name(command);
        EXPECT_FALSE(core.scripture_focus) << kind_name(command);
        EXPECT_FALSE(core.open_service) << kind_name(command);
        EXPECT_FALSE(effects.toast) << kind_name(command);
        EXPECT_TRUE(effects.saves.empty()) << kind_name(command);
    }
}

TEST_F(ScriptureCore, AFocusedPassageIsAnItemWithSlidesAndACueList)
{
    AppCore& core = open_loaded();
    dispatch(command::FocusScripture { "web", john(16, 17) });
    ASSERT_TRUE(core.focus);
    const model::ItemId id = core.focus->item;
    // The passage's item id comes from the translation and the ranges, so focusing the same
    // passage again gives the same id, as the end of this test shows.
    EXPECT_EQ(id, bible::passage_item("web", john(16, 17)));
    // Opened from the panel, so the focus has no running-order entry.
    EXPECT_FALSE(core.focus->entry);
    ASSERT_TRUE(core.scripture_focus);
    EXPECT_EQ(core.scripture_focus->title, "John 3:16–17 (WEB)");
    // Two verses give two slides.
    EXPECT_EQ(core.scripture_focus->slides.size(), 2u);
    EXPECT_FALSE(core.scripture_focus->error);

    ASSERT_TRUE(core.show.cues());
    EXPECT_EQ(core.show.cues()->item, id);
    EXPECT_EQ(core.show.cues()->title, "John 3:16–17 (WEB)");
    EXPECT_EQ(core.show.cues()->slides, core.scripture_focus->slides);
    EXPECT_FALSE(core.show.cues()->copyright);

    EXPECT_TRUE(core.view.focused_passage);
    EXPECT_EQ(core.view.focused_title, "John 3:16–17 (WEB)");
    EXPECT_EQ(core.view.focused_id, id);
    EXPECT_EQ(core.view.focused_slides.size(), 2u);
    EXPECT_FALSE(core.view.pending_text);
    ASSERT_TRUE(core.view.bible.screen.passage);
    EXPECT_EQ(core.view.bible.screen.passage->lines.size(), 2u);

    // The same passage again: the same item.
    dispatch(command::FocusItem { add_song(hymn()) });
    // Focusing a song drops the passage from the focused view and from the Bible panel's screen.
    EXPECT_FALSE(core.view.focused_passage);
    EXPECT_FALSE(core.view.bible.screen.passage);
    dispatch(command::FocusScripture { "web", john(16, 17) });
    EXPECT_EQ(core.focus->item, id);
}

TEST_F(ScriptureCore, APassageThatCannotBeShownSaysWhy)
{
    AppCore& core = open_loaded();
    // John has no chapter 99. The focus is still set, but with an error, no slides and a toast
    // reading "Cannot show <title>: <error>".
    const Effects effects = dispatch(command::FocusScripture { "web", { { BookId::John, { 99, 1 }, { 99, 1 } } } });
    ASSERT_TRUE(core.scripture_focus);
    ASSERT_TRUE(core.scripture_focus->error);
    EXPECT_TRUE(core.scripture_focus->slides.empty());
    ASSERT_TRUE(effects.toast);
    EXPECT_EQ(effects.toast->text, "Cannot show " + core.scripture_focus->title + ": " + *core.scripture_focus->error);
    // The cue list exists but holds no slides.
    EXPECT_TRUE(core.show.cues()->slides.empty());
}

TEST_F(ScriptureCore, AddingAPassageOpensAServiceWhenNoneIsOpen)
{
    AppCore& core = open_loaded();
    // With no service open, AddScripture creates one holding just this entry and writes it at
    // once. It leaves nothing focused.
    const Effects added = dispatch(command::AddScripture { "web", john(16, 16) });
    ASSERT_TRUE(core.open_service);
    const model::Service* service = core.open_service_record();
    ASSERT_EQ(service->entries.size(), 1u);
    EXPECT_EQ(service->entries[0], reading("web", john(16, 16)));
    ASSERT_TRUE(added.toast);
    EXPECT_EQ(added.toast->text, "Added John 3:16 (WEB) to the service");
    EXPECT_FALSE(added.saves.empty()); // the new service is written at once
    EXPECT_FALSE(core.focus);

    // A second one joins the same service.
    dispatch(command::AddScripture { "no1930", john(17, 17) });
    // The second passage goes into the same service, appended at index 1.
    EXPECT_EQ(core.open_service_record()->id, service->id);
    ASSERT_EQ(core.open_service_record()->entries.size(), 2u);
    EXPECT_EQ(core.open_service_record()->entries[1], reading("no1930", john(17, 17)));
}

TEST_F(ScriptureCore, AddScriptureToServiceTakesTheFocusedPassage)
{
    AppCore& core = open_loaded();
    // An empty service is open and nothing is focused, so AddScriptureToService adds nothing and
    // gives no toast.
    open_service_with({});
    EXPECT_FALSE(dispatch(command::AddScriptureToService {}).toast);
    EXPECT_TRUE(core.open_service_record()->entries.empty());

    dispatch(command::FocusScripture { "web", john(16, 17) });
    // A song in focus since: the passage is not the focused item.
    dispatch(command::FocusItem { add_song(hymn()) });
    // Once a song has been focused since, the earlier passage no longer counts as the focused
    // item.
    EXPECT_FALSE(dispatch(command::AddScriptureToService {}).toast);
    EXPECT_TRUE(core.open_service_record()->entries.empty());

    // The passage is focused again, so it is the one added.
    dispatch(command::FocusScripture { "web", john(16, 17) });
    EXPECT_EQ(dispatch(command::AddScriptureToService {}).toast->text, "Added John 3:16–17 (WEB) to the service");
    ASSERT_EQ(core.open_service_record()->entries.size(), 1u);
    EXPECT_EQ(core.open_service_record()->entries[0], reading("web", john(16, 17)));
}

TEST_F(ScriptureCore, ARunningOrderPassageKeepsItsTranslationWhenTheDefaultChanges)
{
    AppCore& core = open_loaded();
    open_service_with({ header("Reading"), reading("web", john(16, 16)) });
    // Focusing a passage row records the entry index along with the passage's item id.
    dispatch(command::FocusEntry { 1 });
    ASSERT_TRUE(core.focus);
    EXPECT_EQ(core.focus->entry, 1u);
    EXPECT_EQ(core.focus->item, bible::passage_item("web", john(16, 16)));
    EXPECT_TRUE(core.view.service->rows[1].focused);

    // A running-order passage keeps the translation of its entry when the default changes.
    dispatch(command::SetDefaultBible { "no1930" });
    EXPECT_EQ(core.scripture_focus->translation, "web");
    EXPECT_EQ(core.focus->entry, 1u);

    // One opened from the Bible panel follows the default.
    dispatch(command::FocusScripture { "no1930", john(16, 16) });
    // A passage opened from the panel follows the new default. Its translation, item id and title
    // all change to web.
    dispatch(command::SetDefaultBible { "web" });
    EXPECT_EQ(core.scripture_focus->translation, "web");
    EXPECT_EQ(core.focus->item, bible::passage_item("web", john(16, 16)));
    EXPECT_EQ(core.scripture_focus->title, "John 3:16 (WEB)");
}

TEST_F(ScriptureCore, APassageGoesLiveAndStepsWhileASongIsFocused)
{
    AppCore& core = open_loaded();
    const model::ItemId song = add_song(hymn());
    dispatch(command::FocusScripture { "web", john(16, 17) });
    const model::ItemId passage = core.focus->item;

    // Next with the passage focused puts its slide 0 live, and the live passage's slides reach the
    // stage.
    dispatch(command::Next {});
    ASSERT_TRUE(core.live);
    EXPECT_EQ(*core.live, (LivePosition { passage, 0 }));
    ASSERT_TRUE(core.live_scripture);
    EXPECT_EQ(core.live_scripture->id, passage);
    ASSERT_TRUE(core.show.state().stage.current);
    EXPECT_EQ(core.show.state().stage.current->lines, core.scripture_focus->slides[0].lines);

    dispatch(command::FocusItem { song });
    const std::uint64_t before = core.show.state().revision;
    // With the song focused, Next still steps the live passage, to slide 1. An output comes only
    // if the show's revision moved.
    const Effects stepped = dispatch(command::Next {});
    expect_output_iff_moved(stepped, before);
    EXPECT_EQ(*core.live, (LivePosition { passage, 1 }));
    EXPECT_EQ(core.show.state().stage.current->lines, core.live_scripture->slides[1].lines);
    // The operator still sees the song.
    EXPECT_EQ(core.focus->item, song);
    EXPECT_EQ(core.show.cues()->item, song);
    EXPECT_EQ(core.view.focused_title, "Amazing");
    EXPECT_FALSE(core.view.focused_passage);

    // Past the last verse nothing moves.
    dispatch(command::Next {});
    // Slide 1 is the last of the two verses, so Next leaves it there and Prev goes back to 0.
    EXPECT_EQ(*core.live, (LivePosition { passage, 1 }));
    dispatch(command::Prev {});
    EXPECT_EQ(*core.live, (LivePosition { passage, 0 }));
}

TEST_F(ScriptureCore, TheLivePassageStandsInForAnotherFocusedPassage)
{
    AppCore& core = open_loaded();
    dispatch(command::FocusScripture { "web", john(16, 17) });
    dispatch(command::Next {});
    const model::ItemId live_passage = core.live->item;
    // The same verses in another translation are focused while the first passage stays live.
    dispatch(command::FocusScripture { "no1930", john(16, 17) });
    const ScriptureFocus focused = *core.scripture_focus;

    // Next steps the live passage, not the focused one, and the focus and cue list stay on the
    // focused passage.
    dispatch(command::Next {});
    EXPECT_EQ(*core.live, (LivePosition { live_passage, 1 }));
    EXPECT_EQ(core.show.state().stage.current->lines, core.live_scripture->slides[1].lines);
    EXPECT_EQ(*core.scripture_focus, focused);
    EXPECT_EQ(core.show.cues()->item, focused.id);
}

TEST_F(ScriptureCore, SavingAndOpeningPassages)
{
    AppCore& core = open_loaded();
    // With nothing focused, SavePassage queues no save.
    EXPECT_TRUE(dispatch(command::SavePassage {}).saves.empty());

    dispatch(command::FocusScripture { "web", john(16, 17) });
    const Effects saved = dispatch(command::SavePassage {});
    // Saving writes the library settings once. Saving the same passage again queues nothing and
    // gives no toast, so it is stored only once.
    EXPECT_EQ(count_saves<SaveOp::LibrarySettings>(saved), 1u);
    ASSERT_TRUE(saved.toast);
    EXPECT_EQ(saved.toast->text, "Saved John 3:16–17 (WEB)");
    const Effects again = dispatch(command::SavePassage {});
    EXPECT_TRUE(again.saves.empty());
    EXPECT_FALSE(again.toast);
    ASSERT_EQ(core.library_settings.saved_passages.size(), 1u);
    EXPECT_TRUE(core.view.bible.screen.is_saved);

    dispatch(command::FocusItem { add_song(hymn()) });
    // With only one passage saved, index 1 opens nothing and the song keeps the focus.
    dispatch(command::OpenSavedPassage { 1 });
    EXPECT_FALSE(core.view.focused_passage);
    dispatch(command::OpenSavedPassage { 0 });
    EXPECT_TRUE(core.view.focused_passage);
    EXPECT_EQ(core.focus->item, bible::passage_item("web", john(16, 17)));
}

TEST_F(ScriptureCore, OpeningATypeaheadHit)
{
    // open_waiting gives a core whose Bibles have not been delivered yet.
    AppCore& core = open_waiting();
    dispatch(command::SetBibleQuery { "shepherd" });
    // Still loading: no active translation, no hit to open.
    dispatch(command::OpenBibleHit { 0 });
    EXPECT_FALSE(core.focus);

    // Only the web translation is delivered. The hit list is open after the next tick.
    LoadedBibles loaded;
    loaded.builtin = { translation("web", "World English Bible") };
    deliver(std::move(loaded));
    core.tick(now());
    EXPECT_TRUE(core.view.bible.hits_open);
    // Hit 1 opens nothing here. Hit 0 is Psalm 23:1 in web, and opening it shuts the list.
    dispatch(command::OpenBibleHit { 1 });
    EXPECT_FALSE(core.focus);
    dispatch(command::OpenBibleHit { 0 });
    EXPECT_EQ(core.focus->item, bible::passage_item("web", { { BookId::Ps, { 23, 1 }, { 23, 1 } } }));
    EXPECT_FALSE(core.view.bible.hits_open);

    // Typing a space keeps the list shut; changing a letter opens it.
    dispatch(command::SetBibleQuery { "shepherd " });
    EXPECT_FALSE(core.view.bible.hits_open);
    dispatch(command::SetBibleQuery { "shepherds" });
    // Changing a letter and then changing it back leaves the query as it was before, yet the list
    // opens again.
    dispatch(command::SetBibleQuery { "shepherd" });
    EXPECT_TRUE(core.view.bible.hits_open);
}

TEST_F(ScriptureCore, RunningOrderRowsOfPassages)
{
    // One expected running-order row: the translation, whether Bibles are still loading, and the
    // row's title, kind and detail.
    struct Case {
        std::string name;
        std::string translation;
        bool loading;
        std::string title;
        EntryKind kind;
        std::optional<std::string> detail;
    };
    const std::vector<Case> cases = {
        { "installed", "web", false, "John 3:16 (WEB)", EntryKind::Scripture, "WEB" },
        // A translation that is not there is written with Bokmål names.
        { "still loading", "kjv", true, "Joh 3,16", EntryKind::Scripture, std::nullopt },
        { "not installed", "kjv", false, "Joh 3,16 (translation not installed)", EntryKind::Missing, std::nullopt },
    };
    // Each case gets a fresh core, waiting or loaded. The row's item id is the same passage id in
    // every case.
    for (const Case& c : cases) {
        AppCore& core = c.loading ? open_waiting() : open_loaded();
        open_service_with({ reading(c.translation, john(16, 16)) });
        ASSERT_TRUE(core.view.service) << c.name;
        const EntryRow& row = core.view.service->rows.at(0);
        EXPECT_EQ(row.title, c.title) << c.name;
        EXPECT_EQ(row.kind, c.kind) << c.name;
        EXPECT_EQ(row.detail, c.detail) << c.name;
        EXPECT_EQ(row.item, bible::passage_item(c.translation, john(16, 16))) << c.name;
        EXPECT_FALSE(row.live) << c.name;
    }
}

TEST_F(ScriptureCore, ALivePassageRowIsLive)
{
    AppCore& core = open_loaded();
    open_service_with({ reading("web", john(16, 17)), item_entry(add_song(hymn())) });
    dispatch(command::FocusEntry { 0 });
    // Next puts the passage in row 0 live, and focusing row 1 leaves row 0 marked live.
    dispatch(command::Next {});
    dispatch(command::FocusEntry { 1 });
    EXPECT_TRUE(core.view.service->rows[0].live);
    EXPECT_FALSE(core.view.service->rows[1].live);
    // Focus on the live item goes back to its row.
    dispatch(command::FocusLive {});
    EXPECT_EQ(core.focus->entry, 0u);
    EXPECT_TRUE(core.view.focused_passage);
}

TEST_F(ScriptureCore, ABibleServicePassageWaitsForItsText)
{
    AppCore& core = open_with_remote();
    open_service_with({ reading("youversion-7", john(16, 16)) });
    // Before it is focused, the row names the version's abbreviation and says the text is missing.
    EXPECT_EQ(core.view.service->rows[0].detail, "RMT · text missing");

    // Focusing the row asks for exactly one fetch, tied to the open service and marked as asked
    // for by the user.
    const Effects focused = dispatch(command::FocusEntry { 0 });
    ASSERT_EQ(focused.fetches.size(), 1u);
    EXPECT_EQ(focused.fetches[0].service, core.open_service);
    EXPECT_TRUE(focused.fetches[0].by_user);
    // Waiting for the text is no failure.
    EXPECT_FALSE(focused.toast);
    EXPECT_TRUE(core.view.focused_passage);
    ASSERT_TRUE(core.view.pending_text);
    EXPECT_TRUE(core.view.pending_text->fetching);
    EXPECT_EQ(core.view.pending_text->text, text("bible.youversion.fetching"));
    EXPECT_EQ(core.view.service->rows[0].detail, "RMT · fetching text …");

    // From the panel a missing text is fetched for no service.
    const Effects panel = dispatch(command::FocusScripture { "youversion-7", john(17, 17) });
    ASSERT_EQ(panel.fetches.size(), 1u);
    EXPECT_FALSE(panel.fetches[0].service);
}

TEST_F(ScriptureCore, TheTickFetchesMissingTextsOfTheOpenedServiceAndShowsItAtOnce)
{
    AppCore& core = open_with_remote();
    // The first tick runs the housekeeping. A second later there is still nothing to fetch,
    // because no service is open.
    core.tick(now());
    advance(1);
    EXPECT_TRUE(core.tick(now()).fetches.empty());

    // An old service: only opening it makes the housekeeping look at it.
    model::Service old;
    old.id = model::ItemId::generate();
    old.name = "Last year";
    old.date = model::Date { 2025, 6, 1 };
    old.entries = { reading("youversion-7", john(16, 16)) };
    // The old service is only pushed into the store, not opened. Even 20 seconds on, the tick asks
    // for nothing.
    core.services.push(old);
    advance(20);
    EXPECT_TRUE(core.tick(now()).fetches.empty());

    dispatch(command::OpenService { old.id });
    EXPECT_EQ(core.view.service->rows[0].detail, "RMT · text missing");
    advance(1);
    // Once the service is open, the next tick asks for its missing text once, for that service,
    // and the row then says the text is being fetched.
    const Effects ticked = core.tick(now());
    ASSERT_EQ(ticked.fetches.size(), 1u);
    EXPECT_EQ(ticked.fetches[0].service, old.id);
    EXPECT_EQ(core.view.service->rows[0].detail, "RMT · fetching text …");
    // In flight: the 15-second timer asks for it no second time.
    advance(20);
    EXPECT_TRUE(core.tick(now()).fetches.empty());
}

TEST_F(ScriptureCore, TheScriptureThemeFallsBack)
{
    AppCore& core = open_loaded();
    // The test needs at least two themes so that a non-default one can be chosen.
    ASSERT_GE(core.themes.size(), 2u);
    dispatch(command::FocusScripture { "web", john(16, 16) });
    // With no scripture theme set, the cue list uses the default theme.
    EXPECT_EQ(core.show.cues()->theme, core.theme_or_default(std::nullopt));

    const model::ItemId chosen = core.themes[1].id;
    dispatch(command::SetScriptureTheme { chosen });
    EXPECT_EQ(core.show.cues()->theme, chosen);

    // An id that no theme has falls back to the default theme as well.
    dispatch(command::SetScriptureTheme { model::ItemId::generate() });
    EXPECT_EQ(core.show.cues()->theme, core.theme_or_default(std::nullopt));
}

}
}
