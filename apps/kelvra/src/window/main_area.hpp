#pragma once

// Which main area the console window shows, from the practice page, the open
// editors, the library and the phase.

#include "shell/navigation.hpp"

#include "kelvra/appcore/view/library_rows.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvra::app {

enum class MainArea : std::uint8_t {
    Learn, // practice mode's home, quiz or ready page fills the window
    Practice, // practice mode's workspace
    Canvas,
    SongEditor,
    Present,
    Prepare,
    Bible,
    Onboarding, // the empty library
};

struct MainAreaFacts {
    std::optional<shell::LearnPage> practice_page;
    bool canvas_open = false;
    bool song_editor_open = false;
    // No library row but services (or no row at all).
    bool library_empty = false;
    // The library search holds more than white space.
    bool search_set = false;
    bool presenting = false;
    bool bible_view = false;
};

MainArea main_area(const MainAreaFacts& facts);

// The phase layouts, the Bible and the onboarding have the main toolbar above them.
bool has_main_toolbar(MainArea area);

bool only_services(const std::vector<appcore::LibraryRow>& rows);
bool blank(std::string_view text);

} // namespace kelvra::app
