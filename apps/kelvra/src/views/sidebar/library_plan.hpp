#pragma once

// The lines of the library list for the view model's rows and the search
// text, what Return in the search field acts on, and when the sidebar shows
// the running order instead. Free of Qt.

#include "kelvra/appcore/view/library_rows.hpp"
#include "kelvra/model/ids.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::views::sidebar {

// One planned line. `position` indexes the library rows (the row variants)
// or the media rows (`MediaLine`); the other variants have none, and two
// lines are equal when their variants are and, where there is one, their
// positions.
struct LibItem {
    enum class Kind : std::uint8_t {
        BibleSource,
        EmptyLibrary,
        RecentHeading,
        RecentRow,
        ServicesHeading,
        ServiceRow,
        RunningOrder,
        SongsHeading,
        SongRow,
        BibleSearch,
        SlidesHeading,
        SlideRow,
        MediaHeading,
        MediaLine,
        NoResults,
        ReturnHint,
    };
    Kind kind = Kind::BibleSource;
    std::size_t position = 0;

    bool has_position() const;
    friend bool operator==(const LibItem& a, const LibItem& b);
};

struct ReturnTarget {
    enum class Kind : std::uint8_t { Nothing, Item, Scripture };
    Kind kind = Kind::Nothing;
    model::ItemId item; // Item only

    friend bool operator==(const ReturnTarget&, const ReturnTarget&) = default;
};

// What planning reads of the view model and of the Operator.
struct PlanInputs {
    std::span<const appcore::LibraryRow> rows; // already filtered by the search
    std::span<const std::size_t> media_positions;
    std::string_view search;
    std::span<const model::ItemId> recent;
    std::optional<model::ItemId> open_service;
    bool reference_recognised = false; // the search reads as a Bible reference
    bool search_focused = false;
    bool presenting = false;
    bool running_order_folded = false;
};

std::vector<LibItem> plan_library(const PlanInputs& in);

// Some row is a deck or a designed slide set.
bool has_slides(std::span<const appcore::LibraryRow> rows);

ReturnTarget return_target(const PlanInputs& in);

// Whether the sidebar holds only the running order.
struct SidebarChoice {
    bool editor_open = false;
    bool presenting = false;
    bool any_row_but_services = false;
    bool search_blank = true;
    bool bible_chosen = false;
    bool service_chosen = false;
    bool running_order_in_sidebar = false;
};
bool shows_running_order(const SidebarChoice& choice);

// How the list follows a new plan: unchanged, all lines replaced, or
// replaced after scrolling back to the top because the search changed.
enum class ListChange : std::uint8_t { None, Replace, ReplaceFromTop };
ListChange list_change(const std::vector<LibItem>& old_plan, std::string_view old_query,
                       const std::vector<LibItem>& new_plan, std::string_view new_query);

}
