/*
 * Pure functions that move the window's navigation state and say where the keyboard should go
 * next. navigate applies a View-menu or sidebar request to NavigationState. find sends the
 * keyboard to the library search, and may first swap the sidebar to the library. screen derives
 * the shown main screen from the state. toast_steps maps a toast button to the steps the caller
 * carries out. None of them touches a widget; the caller acts on the returned value.
 */
#include "shell/navigation.hpp"

#include "window/main_area.hpp"

namespace kelvra::shell {
namespace {

// Redraw is always asked. The keyboard goes to the main area unless an editor is editing, where it
// stays put.
Moved settle(const NavigationFacts& facts)
{
    return {facts.editing ? FocusTarget::Unchanged : FocusTarget::Main, true};
}

} // namespace

Moved navigate(NavigationState& state, const Navigation& request, const NavigationFacts& facts)
{
    // While setup or practice shows, nothing changes: focus is unchanged and no redraw is asked.
    if (facts.setup_open || facts.practising)
        return {};
    // A Tab request for tab 2 is handled as the Bible request.
    const bool bible = request.kind == Navigation::Kind::Bible
        || (request.kind == Navigation::Kind::Tab && request.tab == 2);
    if (bible) {
        state.sidebar_tab = 2;
        // The Bible search takes the keyboard only when nothing is open for editing. Otherwise the
        // tab still changes and focus settles as usual.
        if (!facts.item_open_for_editing && !facts.song_editor_open)
            return {FocusTarget::BibleSearch, true};
        return settle(facts);
    }
    switch (request.kind) {
    case Navigation::Kind::Phase:
        state.presenting = request.present;
        // A phase change off the Bible tab lands on the library, tab 1.
        if (state.sidebar_tab == 2)
            state.sidebar_tab = 1;
        if (!request.present) {
            state.sidebar_follow = false;
            state.sidebar_chosen = false;
        }
        break;
    case Navigation::Kind::Tab:
        // Tab 2 was handled above, so any tab other than 0 becomes 1. The sidebar follows the show
        // only on the running order.
        state.sidebar_tab = request.tab == 0 ? 0 : 1;
        state.sidebar_follow = state.sidebar_tab == 0;
        if (facts.was_on_air)
            state.sidebar_chosen = true;
        break;
    case Navigation::Kind::ToggleSidebar:
        // From the running order, toggling goes to the library and marks it hand-picked. Otherwise
        // follow flips and chosen takes follow's old value; for example, follow false becomes
        // follow true with chosen false.
        if (state.sidebar_tab == 0) {
            state.sidebar_tab = 1;
            state.sidebar_follow = false;
            state.sidebar_chosen = true;
        } else {
            state.sidebar_chosen = state.sidebar_follow;
            state.sidebar_follow = !state.sidebar_follow;
        }
        break;
    case Navigation::Kind::Bible:
        break;
    }
    return settle(facts);
}

Moved find(NavigationState& state, bool quick, const NavigationFacts& facts)
{
    // Find does nothing while an item is open for editing.
    if (facts.item_open_for_editing)
        return {};
    // Full Find on the Bible tab searches the Bible; quick find always goes to the library.
    if (!quick && state.sidebar_tab == 2)
        return navigate(state, Navigation::bible(), facts);
    bool bring_library = false;
    // The screen is computed without an editing item, which the first check already ruled out.
    switch (screen(state, false, facts.library_empty)) {
    case Screen::Bible:
        bring_library = state.presenting && state.sidebar_follow;
        break;
    case Screen::Present:
        bring_library = state.sidebar_tab == 0 || state.sidebar_follow;
        break;
    default:
        break;
    }
    Moved moved;
    // Setup or practice blocks the sidebar swap but not the focus move below.
    if (bring_library && !facts.setup_open && !facts.practising) {
        state.sidebar_tab = 1;
        state.sidebar_follow = false;
        if (facts.was_on_air)
            state.sidebar_chosen = true;
        moved.redraw = true;
    }
    // The library search takes the keyboard last, whatever happened before.
    moved.focus = FocusTarget::LibrarySearch;
    return moved;
}

bool library_looks_empty(const std::vector<appcore::LibraryRow>& rows, std::string_view search)
{
    return app::only_services(rows) && app::blank(search);
}

// The order of checks decides the screen: editing beats the Bible tab, which beats an empty
// library. The Bible tab with an empty library shows Bible.
Screen screen(const NavigationState& state, bool item_open_for_editing, bool library_empty)
{
    if (item_open_for_editing)
        return Screen::Editing;
    if (state.sidebar_tab == 2)
        return Screen::Bible;
    if (library_empty)
        return Screen::Empty;
    return state.presenting ? Screen::Present : Screen::Prepare;
}

ToastSteps toast_steps(const appcore::ToastAction& action)
{
    namespace kind = appcore::toast_action;
    ToastSteps steps;
    if (std::holds_alternative<kind::Retry>(action)) {
        steps.drop_sticky = true;
        steps.flush_saves = true;
    } else if (const auto* compare = std::get_if<kind::Compare>(&action)) {
        steps.drop_transient = true;
        steps.open_file = compare->path;
    } else if (std::holds_alternative<kind::RestartRenderer>(action)) {
        steps.command = appcore::command::RestartRenderer{};
    } else {
        steps.drop_transient = true;
        steps.command = appcore::command::UndoRemoveEntry{};
    }
    return steps;
}

} // namespace kelvra::shell
