/*
 * Tests the pure navigation rules. navigate applies a Navigation request to a NavigationState in
 * place, given NavigationFacts, and returns a Moved that names a focus target and carries a flag.
 * find does the same for Find and QuickFind. library_looks_empty and screen decide which screen
 * shows, and toast_steps turns a toast button's action into steps. Each test builds a state, calls
 * the function and compares both the changed state and the returned Moved.
 */
#include "shell/navigation.hpp"

#include <gtest/gtest.h>

namespace kelvra::shell {
namespace {

// The arguments fill the state in the aggregate's order: presenting, tab, follow and chosen.
NavigationState state(bool presenting, std::uint8_t tab, bool follow = false, bool chosen = false)
{
    return {presenting, tab, follow, chosen};
}

TEST(Navigation, MovesAsTheViewMenuAsks)
{
    struct Case {
        const char* name;
        NavigationState before;
        Navigation request;
        bool on_air;
        NavigationState after;
        FocusTarget focus;
    };
    // Worked cases: presenting from the Bible tab (2) lands on tab 1, and Prepare clears follow
    // and chosen. Tab 0 sets follow, and sets chosen only when the show was on air. The sidebar
    // toggle on tab 0 moves to tab 1 with follow false and chosen true, and on tab 1 it flips
    // follow and chosen.
    const Case cases[] = {
        {"present from the Bible tab", state(false, 2), Navigation::phase(true), false, state(true, 1), FocusTarget::Main},
        {"prepare clears both flags", state(true, 0, true, true), Navigation::phase(false), false, state(false, 0),
            FocusTarget::Main},
        {"service tab on air pins it", state(true, 1), Navigation::to_tab(0), true, state(true, 0, true, true),
            FocusTarget::Main},
        {"service tab off air", state(true, 1), Navigation::to_tab(0), false, state(true, 0, true, false),
            FocusTarget::Main},
        {"library tab", state(true, 0, true), Navigation::to_tab(1), false, state(true, 1, false), FocusTarget::Main},
        {"Bible tab", state(true, 1), Navigation::to_tab(2), false, state(true, 2), FocusTarget::BibleSearch},
        {"search the Bible", state(false, 0), Navigation::bible(), false, state(false, 2), FocusTarget::BibleSearch},
        {"toggle on tab 0", state(true, 0, true), Navigation::toggle_sidebar(), false, state(true, 1, false, true),
            FocusTarget::Main},
        {"toggle on tab 1 following", state(true, 1, true), Navigation::toggle_sidebar(), false,
            state(true, 1, false, true), FocusTarget::Main},
        {"toggle on tab 1 not following", state(true, 1, false, true), Navigation::toggle_sidebar(), false,
            state(true, 1, true, false), FocusTarget::Main},
    };
    for (const auto& test : cases) {
        auto now = test.before;
        NavigationFacts facts;
        facts.was_on_air = test.on_air;
        const auto moved = navigate(now, test.request, facts);
        EXPECT_EQ(now, test.after) << test.name;
        // Every request here is expected to return its focus target with the flag set.
        EXPECT_EQ(moved, (Moved{test.focus, true})) << test.name;
    }
}

TEST(Navigation, SetupAndPracticeIgnoreEveryRequest)
{
    // The loop checks setup open and practising one at a time; each yields the empty Moved and
    // leaves the state as it was.
    for (const bool setup : {true, false}) {
        NavigationFacts facts;
        facts.setup_open = setup;
        facts.practising = !setup;
        auto now = state(false, 2);
        EXPECT_EQ(navigate(now, Navigation::phase(true), facts), Moved{});
        EXPECT_EQ(now, state(false, 2));
    }
}

TEST(Navigation, AnEditorKeepsTheBibleFieldAndTheMainFocusOut)
{
    NavigationFacts facts;
    facts.song_editor_open = true;
    auto now = state(false, 1);
    // With the song editor open, a Bible request focuses the main handle instead of the Bible
    // field; when editing as well, focus stays unchanged.
    EXPECT_EQ(navigate(now, Navigation::bible(), facts), (Moved{FocusTarget::Main, true}));
    facts.editing = true;
    EXPECT_EQ(navigate(now, Navigation::bible(), facts), (Moved{FocusTarget::Unchanged, true}));
}

TEST(Navigation, FindSearchesTheLibraryAndOnTheBibleTabTheBible)
{
    NavigationFacts facts;
    auto bible = state(true, 2, true);
    EXPECT_EQ(find(bible, false, facts), (Moved{FocusTarget::BibleSearch, true}));
    auto quick = state(true, 2, true);
    // On the Bible tab, plain Find searches the Bible, but QuickFind moves to the library tab with
    // follow cleared.
    EXPECT_EQ(find(quick, true, facts), (Moved{FocusTarget::LibrarySearch, true}));
    EXPECT_EQ(quick, state(true, 1, false));
    auto present_service = state(true, 0, true);
    facts.was_on_air = true;
    EXPECT_EQ(find(present_service, false, facts), (Moved{FocusTarget::LibrarySearch, true}));
    // From the service tab on air, Find moves to the library and sets chosen.
    EXPECT_EQ(present_service, state(true, 1, false, true));
    auto prepare = state(false, 0);
    EXPECT_EQ(find(prepare, false, facts), (Moved{FocusTarget::LibrarySearch, false}));
    // In Prepare, Find targets the library search with the flag false and leaves the state as it
    // was.
    EXPECT_EQ(prepare, state(false, 0));
    facts.item_open_for_editing = true;
    // With an item open for editing, find returns the empty Moved.
    EXPECT_EQ(find(prepare, true, facts), Moved{});
}

TEST(Navigation, TheScreenFollowsEditingTheBibleAnEmptyLibraryThenThePhase)
{
    appcore::LibraryRow service;
    service.kind.of = appcore::LibraryKind::Of::Service;
    appcore::LibraryRow song;
    song.kind.of = appcore::LibraryKind::Of::Song;
    EXPECT_TRUE(library_looks_empty({}, ""));
    // A blank or whitespace-only query with no rows, or with only service rows, counts as empty; a
    // query or a song row does not.
    EXPECT_TRUE(library_looks_empty({service}, "  "));
    EXPECT_FALSE(library_looks_empty({}, "amazing"));
    EXPECT_FALSE(library_looks_empty({service, song}, ""));

    // The arguments after the state are editing and an empty-looking library, checked in that
    // order. Editing wins, then tab 2 gives Bible, then an empty library gives Empty, then
    // presenting gives Present, and otherwise Prepare.
    EXPECT_EQ(screen(state(true, 2), true, true), Screen::Editing);
    EXPECT_EQ(screen(state(true, 2), false, true), Screen::Bible);
    EXPECT_EQ(screen(state(true, 1), false, true), Screen::Empty);
    EXPECT_EQ(screen(state(true, 1), false, false), Screen::Present);
    EXPECT_EQ(screen(state(false, 0), false, false), Screen::Prepare);
}

TEST(Navigation, ToastButtonsStepsByAction)
{
    namespace kind = appcore::toast_action;
    const auto retry = toast_steps(kind::Retry{});
    // Retry drops the sticky toast and flushes saves, with no command.
    EXPECT_TRUE(retry.drop_sticky && retry.flush_saves && !retry.drop_transient && !retry.command);
    const auto compare = toast_steps(kind::Compare{"/tmp/song (conflict).json"});
    EXPECT_TRUE(compare.drop_transient);
    // Compare passes the conflict file path through unchanged for opening.
    EXPECT_EQ(compare.open_file, "/tmp/song (conflict).json");
    EXPECT_EQ(toast_steps(kind::RestartRenderer{}).command, appcore::Command(appcore::command::RestartRenderer{}));
    const auto undo = toast_steps(kind::UndoRemoveEntry{});
    EXPECT_TRUE(undo.drop_transient);
    EXPECT_EQ(undo.command, appcore::Command(appcore::command::UndoRemoveEntry{}));
}

} // namespace
} // namespace kelvra::shell
