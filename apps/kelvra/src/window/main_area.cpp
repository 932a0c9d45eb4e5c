/*
 * Decides which main area the window shows from a set of facts, following a fixed precedence, and
 * provides small tests for a library holding only services and for blank text.
 */
#include "window/main_area.hpp"

#include <algorithm>
#include <cctype>

namespace kelvra::app {

MainArea main_area(const MainAreaFacts& facts)
{
    // Precedence is the practice page, then the canvas, then the song editor, then the library
    // cases; any practice page other than Practice shows Learn.
    if (facts.practice_page)
        return *facts.practice_page == shell::LearnPage::Practice ? MainArea::Practice : MainArea::Learn;
    if (facts.canvas_open)
        return MainArea::Canvas;
    if (facts.song_editor_open)
        return MainArea::SongEditor;
    const auto phase = facts.presenting ? MainArea::Present : MainArea::Prepare;
    // With an empty library the Bible still wins; otherwise, a search with text keeps the phase
    // layout and no search shows onboarding.
    if (!facts.library_empty)
        return facts.bible_view ? MainArea::Bible : phase;
    if (facts.bible_view)
        return MainArea::Bible;
    return facts.search_set ? phase : MainArea::Onboarding;
}

bool has_main_toolbar(MainArea area)
{
    switch (area) {
    case MainArea::Present:
    case MainArea::Prepare:
    case MainArea::Bible:
    case MainArea::Onboarding:
        return true;
    default:
        return false;
    }
}

bool only_services(const std::vector<appcore::LibraryRow>& rows)
{
    // all_of is true for no rows, so an empty library also counts as only services.
    return std::all_of(rows.begin(), rows.end(),
        [](const appcore::LibraryRow& row) { return row.kind.of == appcore::LibraryKind::Of::Service; });
}

bool blank(std::string_view text)
{
    // This is also true for empty text; casting to unsigned char keeps isspace defined for bytes
    // above 127.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

} // namespace kelvra::app
