#pragma once

// The window-free logic behind the first-run setup and the screens pane:
// display roles and titles, assigning displays, the "No, Swap" answer, a look
// into a proposed library folder, the order of the built-in looks, and the
// title of a new presentation.

#include "kelvra/ipc/protocol.hpp"
#include "kelvra/model/date.hpp"
#include "kelvra/model/ids.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::appcore {

// The role of one display in the screen assignment.
struct Role {
    enum class Kind { Audience, Stage, NotUsed };
    Kind kind = Kind::NotUsed;

    // Audience when any audience entry equals the id ignoring ASCII case,
    // else Stage likewise, else NotUsed.
    static Role of(const ipc::ScreenAssignment& assignment, std::string_view display_id);

    friend bool operator==(const Role&, const Role&) = default;
};

// "Display {number}", with " · " and the trimmed name when the display has one.
std::string display_title(std::uint32_t number, const ipc::DisplayInfo& display);

struct DisplayRow {
    std::uint32_t number = 0; // from 1, in the order of the display list
    std::string title;        // the trimmed name, or "Display {number}" when blank
    Role role;

    friend bool operator==(const DisplayRow&, const DisplayRow&) = default;
};

// The displays in use: audience displays first, then stage displays, each by
// number.
std::vector<DisplayRow> assigned_rows(const ipc::ScreenAssignment& assignment,
                                      std::span<const ipc::DisplayInfo> displays);

// The display takes the role and loses any other; NotUsed takes it out.
ipc::ScreenAssignment assign(const ipc::ScreenAssignment& assignment, std::string_view display_id, Role role);

// Exchanges audience and stage when both are set; otherwise moves the audience
// to the next display that does not show the console window.
ipc::ScreenAssignment swap_audience(const ipc::ScreenAssignment& assignment,
                                    std::span<const ipc::DisplayInfo> displays,
                                    const std::optional<std::string>& console_display);

// What a proposed library folder holds.
struct LibraryPreview {
    std::vector<std::string> songs; // the first four titles by their lower-case form
    std::size_t song_count = 0;
    std::optional<model::Date> latest_program; // the latest dated service

    friend bool operator==(const LibraryPreview&, const LibraryPreview&) = default;
};

// Reads the disk. A folder without a "songs" folder is left untouched and
// gives none; a library there is completed to the full folder layout.
std::optional<LibraryPreview> preview_library(const std::filesystem::path& folder);

// Song titles sorted by their full Unicode lower-case form, byte by byte;
// titles equal there keep their order.
void sort_titles(std::vector<std::string>& titles);

// The built-in looks' order in the setup, description key and whether the
// sample is a Bible text; nothing for any other theme.
std::optional<std::uint8_t> setup_rank(const model::ItemId& theme);
std::optional<std::string_view> theme_description_key(const model::ItemId& theme);
bool theme_shows_scripture(const model::ItemId& theme);

// The base title, else the base title with the lowest number from 2 up that
// no existing title bears.
std::string numbered_title(std::string_view base, std::span<const std::string> existing);

}
