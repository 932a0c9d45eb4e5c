#pragma once

// What the first-run setup's pages show, worked out from the view model and
// the wizard's choices without a window: the screens page's form, display
// numbers and confirmation, the looks on offer, the on-air line, the song
// library choice and its preview panel, and the done page's summary lines.

#include "kelvra/appcore/core/status.hpp"
#include "kelvra/appcore/settings/setup.hpp"
#include "kelvra/ipc/protocol.hpp"
#include "kelvra/model/ids.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra::appcore {

// The id of the built-in look the setup recommends.
inline constexpr std::string_view recommended_look = "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001";
model::ItemId recommended_look_id();

// --- Screens ---------------------------------------------------------------

enum class ScreensPageState { Waiting, NoProjector, Displays };

ScreensPageState screens_page_state(std::span<const ipc::DisplayInfo> displays,
    const std::optional<std::string>& console_display, const RendererStatus& renderer);

// 1-based positions of the first audience and the first stage display.
struct RoleNumbers {
    std::optional<std::size_t> audience;
    std::optional<std::size_t> stage;

    friend bool operator==(const RoleNumbers&, const RoleNumbers&) = default;
};
RoleNumbers role_numbers(const ipc::ScreenAssignment& assignment, std::span<const ipc::DisplayInfo> displays);

// The confirmed assignment is the current one, list by list, byte for byte.
bool screens_confirmed(const std::optional<ipc::ScreenAssignment>& confirmed, const ipc::ScreenAssignment& current);

// --- Looks -----------------------------------------------------------------

using ThemeNames = std::span<const std::pair<model::ItemId, std::string>>;

// The built-in looks among `themes`, by rank.
std::vector<model::ItemId> listed_looks(ThemeNames themes);
// The default theme when the core knows it, else the first listed look.
std::optional<model::ItemId> current_look(const std::optional<model::ItemId>& default_theme, ThemeNames themes);
// "On the screen (display {n}) right now", or the audience window's line.
std::string on_air_line(const ipc::ScreenAssignment& assignment, std::span<const ipc::DisplayInfo> displays);

// --- Song library ----------------------------------------------------------

struct LibraryChoice {
    enum class Kind { Samples, Local, Shared };
    Kind kind = Kind::Samples;
    std::optional<std::filesystem::path> folder; // Shared, once chosen

    friend bool operator==(const LibraryChoice&, const LibraryChoice&) = default;
};

// The three songs the sample seeding writes, in the order they are shown.
std::span<const std::string_view> sample_song_titles();

// The preview panel of the library page.
struct SongsPanel {
    std::string caption;
    std::vector<std::string> titles;
    std::size_t number = 0;
    std::optional<std::string> empty_text; // when no title is listed
    std::optional<std::string> more;       // "and {n} more"
    std::optional<std::string> program;    // the program card's line, when shown

    friend bool operator==(const SongsPanel&, const SongsPanel&) = default;
};
SongsPanel songs_panel(const LibraryChoice& choice, const std::optional<LibraryPreview>& preview);

// --- Done page -------------------------------------------------------------

std::string done_screens_line(const ipc::ScreenAssignment& assignment, std::span<const ipc::DisplayInfo> displays);
std::string done_look_line(const std::optional<model::ItemId>& default_theme, ThemeNames themes);
std::string done_songs_line(const LibraryChoice& choice, const std::optional<LibraryPreview>& preview);

// The stored logo's file name, when the path ends in one.
std::optional<std::string> logo_file_name(const std::optional<std::string>& logo_path);
std::string done_logo_line(const std::optional<std::string>& logo_path);

}
