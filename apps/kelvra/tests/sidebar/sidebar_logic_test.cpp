/*
 * Tests the sidebar's pure logic without building widgets: search highlighting, the library plan
 * made from PlanInputs, the target of Return, when the running order takes the sidebar, how the
 * list redraws, and which command a drop sends. The helpers make ids that differ only in their
 * last byte and rows titled "Row n". written turns a plan into one line of short names, so each
 * case can state its whole expected plan as a string. Every test is a table of cases, and a
 * failure prints the case's name or inputs.
 */
#include "views/sidebar/drops.hpp"
#include "views/sidebar/highlight.hpp"
#include "views/sidebar/library_plan.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvra::views::sidebar {
namespace {

using Of = appcore::LibraryKind::Of;
using K = LibItem::Kind;

// Only byte 15 is set from n, so ids made from distinct n below 256 differ from each other. The
// other bytes keep whatever a default ItemId holds.
model::ItemId id_of(int n)
{
    model::ItemId id;
    id.bytes[15] = static_cast<std::uint8_t>(n);
    return id;
}

// The row's id is id_of(n), so a plan position, a recent id and the open service can all be
// matched back to n.
appcore::LibraryRow row(Of kind, int n)
{
    appcore::LibraryRow row;
    row.kind.of = kind;
    row.id = id_of(n);
    row.title = "Row " + std::to_string(n);
    return row;
}

// The plan written as short names, positions in brackets.
std::string written(const std::vector<LibItem>& plan)
{
    // Indexed by the integer value of LibItem::Kind, so this list must follow the enum's declared
    // order. The recent and media headings share a word with their rows, and only the row carries
    // a bracketed position.
    static constexpr const char* names[] = {
        "bible", "empty", "recent", "recent", "services", "service", "order", "songs",
        "song",  "bible-search", "slides", "slide", "media", "media", "no-results", "return",
    };
    std::string out;
    for (const LibItem& item : plan) {
        if (!out.empty())
            out += ' ';
        out += names[static_cast<int>(item.kind)];
        // Lines without a position, such as headings, are written bare.
        if (item.has_position())
            out += "[" + std::to_string(item.position) + "]";
    }
    return out;
}

TEST(SidebarHighlight, MarksMatchesByBytesAfterFullLowerCasing)
{
    struct Case {
        const char* title;
        const char* search;
        std::vector<ByteRange> ranges;
    };
    // Ranges are half-open byte offsets into the title, and the search is trimmed first. In "Ærlig
    // Å", Æ takes two bytes, "rlig" four and the space one, so Å starts at byte 7 and ends before
    // 9.
    const Case cases[] = {
        { "Abba", "ab", { { 0, 2 } } },
        { "Banana", "a", { { 1, 2 }, { 3, 4 }, { 5, 6 } } },
        { "Banana", "ana", { { 1, 4 } } }, // no overlapping matches
        { "Abba", "   ", {} },
        { "Abba", "  BB ", { { 1, 3 } } },
        { "Abba", "x", {} },
        { "Ærlig Å", "å", { { 7, 9 } } },
        // "İ" lower-cases to "i̇" (three bytes for two): nothing lines up.
        { "İstanbul", "stan", {} },
        { "", "a", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(highlighted(c.title, c.search), c.ranges) << c.title << " / " << c.search;
}

// One row of the plan table. The four flags map in order onto search_focused, presenting,
// running_order_folded and reference_recognised, and plan is the expected written() string.
struct PlanCase {
    const char* name;
    std::vector<appcore::LibraryRow> rows;
    std::vector<std::size_t> media;
    std::string search;
    bool focused = false;
    bool presenting = false;
    bool folded = false;
    bool reference = false;
    const char* plan;
};

TEST(SidebarPlan, LinesFollowTheSearchAndTheOperatorState)
{
    const std::vector<appcore::LibraryRow> full = {
        row(Of::Song, 1), row(Of::Service, 2), row(Of::Deck, 3), row(Of::Song, 4),
        row(Of::Presentation, 5), row(Of::Service, 6), row(Of::Media, 7),
    };
    const std::vector<appcore::LibraryRow> services_only = { row(Of::Service, 2) };
    // Positions index into rows: in full, songs sit at 0 and 3, services at 1 and 5, the deck at 2
    // and the presentation at 4. media[0] comes from media_positions and not from the Media row at
    // 6. When searching, songs move to the top and the services follow the media.
    const PlanCase cases[] = {
        { "empty library", {}, {}, "", false, false, false, false, "bible empty" },
        { "services only", services_only, {}, "", false, false, false, false, "bible empty services service[0]" },
        { "services only, searching", services_only, {}, "x", false, false, false, false,
          "bible-search no-results services service[0] return" },
        { "a reference matching nothing", {}, {}, "joh 3", false, false, false, true, "bible-search return" },
        { "full library", full, { 0 }, "", false, false, false, false,
          "bible services service[1] service[5] songs song[0] song[3] slides slide[2] slide[4] media media[0]" },
        { "searching", full, { 0 }, "  a ", false, false, false, false,
          "songs song[0] song[3] bible-search slides slide[2] slide[4] media media[0] services service[1] service[5] "
          "return" },
        { "focused: recent items that exist", full, {}, "", true, false, false, false,
          "bible recent recent[3] recent[2] services service[1] service[5] songs song[0] song[3] slides slide[2] "
          "slide[4]" },
        { "presenting: the open service's running order", full, {}, "", false, true, false, false,
          "bible services service[1] order service[5] songs song[0] song[3] slides slide[2] slide[4]" },
        { "presenting folded", full, {}, "", false, true, true, false,
          "bible services service[1] service[5] songs song[0] song[3] slides slide[2] slide[4]" },
    };
    // Shared by every case. Id 99 has no row, so it is dropped, and ids 4 and 3 become recent[3]
    // and recent[2] in the order given. open_service is id_of(2), which is row 1, so "order"
    // follows service[1] only while presenting and not folded.
    const std::vector<model::ItemId> recent = { id_of(4), id_of(99), id_of(3) };
    for (const PlanCase& c : cases) {
        PlanInputs in;
        in.rows = c.rows;
        in.media_positions = c.media;
        in.search = c.search;
        in.recent = recent;
        in.open_service = id_of(2);
        in.search_focused = c.focused;
        in.presenting = c.presenting;
        in.running_order_folded = c.folded;
        in.reference_recognised = c.reference;
        EXPECT_EQ(written(plan_library(in)), c.plan) << c.name;
    }
}

TEST(SidebarPlan, ReturnActsOnSongsThenTheReferenceThenSlidesThenMedia)
{
    struct Case {
        std::vector<appcore::LibraryRow> rows;
        std::string search;
        bool reference = false;
        ReturnTarget target;
    };
    // Songs win over a recognised reference, the reference wins over slides, and slides win over
    // media. A services-only list or a blank search gives an empty target.
    const Case cases[] = {
        { { row(Of::Song, 1) }, "   ", false, {} },
        { { row(Of::Deck, 3), row(Of::Song, 1) }, "a", true, { ReturnTarget::Kind::Item, id_of(1) } },
        { { row(Of::Deck, 3), row(Of::Media, 4) }, "a", true, { ReturnTarget::Kind::Scripture, {} } },
        { { row(Of::Media, 4), row(Of::Presentation, 3) }, "a", false, { ReturnTarget::Kind::Item, id_of(3) } },
        { { row(Of::Service, 2), row(Of::Media, 4) }, "a", false, { ReturnTarget::Kind::Item, id_of(4) } },
        { { row(Of::Service, 2) }, "a", false, {} },
    };
    for (const Case& c : cases) {
        PlanInputs in;
        in.rows = c.rows;
        in.search = c.search;
        in.reference_recognised = c.reference;
        EXPECT_EQ(return_target(in), c.target) << c.search << " " << c.rows.size();
    }
    // A Presentation row counts as slides, while songs and media alone do not.
    const std::vector<appcore::LibraryRow> slides = { row(Of::Song, 1), row(Of::Presentation, 2) };
    EXPECT_TRUE(has_slides(slides));
    EXPECT_FALSE(has_slides(std::vector<appcore::LibraryRow> { row(Of::Song, 1), row(Of::Media, 2) }));
}

TEST(SidebarPlan, TheRunningOrderTakesTheSidebarOnlyWhilePresentingWithSomethingInTheLibrary)
{
    struct Case {
        SidebarChoice choice;
        bool shown;
    };
    // SidebarChoice is filled by position, so these rows depend on its field order. Most false
    // cases differ from the first row in the single flag their comment names.
    const Case cases[] = {
        { { false, true, true, true, false, true, false }, true },
        { { false, true, true, true, false, false, true }, true },
        { { false, true, true, true, false, false, false }, false }, // the library chosen
        { { true, true, true, true, false, true, false }, false },   // an editor is open
        { { false, false, true, true, false, true, false }, false }, // preparing
        { { false, true, false, true, false, true, false }, false }, // an empty library: the drop zone shows
        { { false, true, false, false, false, true, false }, true }, // a search is typed
        { { false, true, false, true, true, false, true }, true },   // the Bible chosen
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(shows_running_order(cases[i].choice), cases[i].shown) << i;
}

// The same plan with the same search leaves the list alone. A new plan under an unchanged search
// replaces the list in place, and a changed search scrolls it back to the top even if the plan is
// identical.
TEST(SidebarPlan, TheListKeepsItsPlaceUnlessTheSearchChanges)
{
    const std::vector<LibItem> a = { { K::SongsHeading }, { K::SongRow, 0 } };
    const std::vector<LibItem> b = { { K::SongsHeading }, { K::SongRow, 0 }, { K::SongRow, 1 } };
    EXPECT_EQ(list_change(a, "x", a, "x"), ListChange::None);
    EXPECT_EQ(list_change(a, "x", b, "x"), ListChange::Replace);
    EXPECT_EQ(list_change(a, "x", a, "xy"), ListChange::ReplaceFromTop);
    // Lines without a position compare by their variant alone.
    EXPECT_EQ((LibItem { K::SongsHeading, 3 }), (LibItem { K::SongsHeading, 0 }));
    // Row lines carry a position, so the position takes part in the comparison.
    EXPECT_NE((LibItem { K::SongRow, 3 }), (LibItem { K::SongRow, 0 }));
}

TEST(SidebarDrops, EntriesLandBeforeTheRowTheyAreDroppedOn)
{
    struct Case {
        std::size_t from;
        std::optional<std::size_t> row;
        std::optional<appcore::Command> sent;
    };
    using appcore::command::MoveEntry;
    // DropTarget's second value is the entry count, 5. Dropping entry 2 onto row 4 sends
    // MoveEntry{2, 3}, because taking out index 2 moves row 4 down to 3. The end zone and any row
    // past the end both resolve to the last index, 4.
    const Case cases[] = {
        { 2, 3, std::nullopt },      // onto the row just below: no move
        { 2, 2, std::nullopt },      // onto itself
        { 2, 4, MoveEntry { 2, 3 } },
        { 2, 0, MoveEntry { 2, 0 } },
        { 2, std::nullopt, MoveEntry { 2, 4 } },
        { 4, std::nullopt, std::nullopt }, // the last entry onto the end zone
        { 0, 9, MoveEntry { 0, 4 } },      // a row past the end counts as the end
        { 5, 0, std::nullopt },            // a position the order no longer has
    };
    for (const Case& c : cases)
        EXPECT_EQ(drop_command(EntryDrop { c.from }, DropTarget { c.row, 5 }), c.sent) << c.from << " " << c.row.value_or(99);

    const model::ItemId item = id_of(7);
    // A library item dropped on a row is inserted at that row, and one dropped on the end zone is
    // appended with AddToService.
    EXPECT_EQ(drop_command(ItemDrop { item }, DropTarget { 0, 5 }), (appcore::Command { appcore::command::InsertEntry { item, 0 } }));
    EXPECT_EQ(drop_command(ItemDrop { item }, DropTarget { std::nullopt, 5 }),
              (appcore::Command { appcore::command::AddToService { item } }));
}

}
}
