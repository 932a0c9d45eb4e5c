/*
 * Tests the pure helpers that build setup-page state and text from displays, screen assignments,
 * themes and library previews. The SetupPages alias makes every test run in the InEnglish fixture,
 * and the expected English strings depend on that. Display ids are matched without regard to case
 * in screens_page_state, on_air_line and done_screens_line, but screens_confirmed compares
 * exactly. Built-in looks are ids made by look and ordered by their rank; other theme ids are
 * handled as library themes.
 */
#include "kelvra/appcore/settings/setup_pages.hpp"

#include "in_english.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

using SetupPages = testing::InEnglish;

// Only the id is set; the name stays at its default.
ipc::DisplayInfo display(const char* id)
{
    ipc::DisplayInfo info;
    info.id = id;
    return info;
}

// Forms an id by appending one digit to a fixed prefix, which is the same scheme BuiltinLooks uses
// in setup_test. The parse is dereferenced, so the digits used here must give a valid id.
model::ItemId look(char digit)
{
    return { *model::parse_uuid(std::string("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d100") + digit) };
}

// The second member is left empty; only the case matters to screens_page_state.
RendererStatus status(RendererStatus::Case kind)
{
    return { kind, {} };
}

// With no displays, Starting and NotFound both give Waiting, while Live gives NoProjector. When
// only the console's own display is present (matched "dp-1" against "DP-1"), the state is
// NoProjector. A second display, or an unknown console, gives Displays.
TEST_F(SetupPages, ScreensPageStateFollowsTheDisplaysTheConsoleAndTheRenderer)
{
    using Case = RendererStatus::Case;
    const struct {
        const char* name;
        std::vector<ipc::DisplayInfo> displays;
        std::optional<std::string> console;
        Case renderer;
        ScreensPageState state;
    } cases[] = {
        { "none, starting", {}, std::nullopt, Case::Starting, ScreensPageState::Waiting },
        { "none, not found", {}, std::nullopt, Case::NotFound, ScreensPageState::Waiting },
        { "none, live", {}, "DP-1", Case::Live, ScreensPageState::NoProjector },
        { "only the console's, other case", { display("dp-1") }, "DP-1", Case::Live, ScreensPageState::NoProjector },
        { "the console's and one more", { display("DP-1"), display("HDMI-1") }, "DP-1", Case::Live, ScreensPageState::Displays },
        { "console unknown", { display("DP-1") }, std::nullopt, Case::Starting, ScreensPageState::Displays },
    };
    for (const auto& c : cases)
        EXPECT_EQ(screens_page_state(c.displays, c.console, status(c.renderer)), c.state) << c.name;
}

// A lower-case id, or the two lists swapped, counts as a change, and an absent assignment is never
// confirmed.
TEST_F(SetupPages, ConfirmationComparesTheListsByteForByte)
{
    const ipc::ScreenAssignment current { { "DP-2" }, { "DP-3" } };
    EXPECT_TRUE(screens_confirmed(current, current));
    EXPECT_FALSE(screens_confirmed(std::nullopt, current));
    EXPECT_FALSE(screens_confirmed(ipc::ScreenAssignment { { "dp-2" }, { "DP-3" } }, current));
    EXPECT_FALSE(screens_confirmed(ipc::ScreenAssignment { { "DP-3" }, { "DP-2" } }, current));
}

// listed_looks drops the generated library theme, which has no rank, and orders '3', 'a', '1' as
// '1', '3', 'a'. current_look keeps a chosen id that is in themes. It falls back to the first
// listed look for none or an unknown id, and to nullopt when the list is empty.
TEST_F(SetupPages, LooksAreTheBuiltInThemesByRankAndTheCurrentOneIsTheKnownDefault)
{
    const model::ItemId library_theme = model::ItemId::generate();
    const std::vector<std::pair<model::ItemId, std::string>> themes = {
        { look('3'), "Skrift" }, { library_theme, "Ours" }, { look('a'), "Advent" }, { look('1'), "Kveld" },
    };
    EXPECT_EQ(listed_looks(themes), (std::vector<model::ItemId> { look('1'), look('3'), look('a') }));
    EXPECT_EQ(current_look(std::nullopt, themes), look('1'));
    EXPECT_EQ(current_look(library_theme, themes), library_theme);
    EXPECT_EQ(current_look(model::ItemId::generate(), themes), look('1')) << "a default the core does not know";
    EXPECT_EQ(current_look(std::nullopt, {}), std::nullopt);
}

// Only the first audience id counts: "hdmi-1" matches "HDMI-1", the second entry, hence "display
// 2", while the later "DP-1" is ignored. An unknown id, no audience, or no displays gives the
// window line.
TEST_F(SetupPages, OnAirLineNamesTheFirstAudienceDisplayWhileItIsConnected)
{
    const std::vector<ipc::DisplayInfo> displays = { display("DP-1"), display("HDMI-1") };
    EXPECT_EQ(on_air_line({ { "hdmi-1", "DP-1" }, {} }, displays), "On the screen (display 2) right now");
    EXPECT_EQ(on_air_line({ { "DP-9" }, {} }, displays), "In the audience window right now");
    EXPECT_EQ(on_air_line({}, displays), "In the audience window right now");
    EXPECT_EQ(on_air_line({ { "DP-1" }, {} }, {}), "In the audience window right now");
}

TEST_F(SetupPages, SongsPanelByChoiceAndPreview)
{
    using Kind = LibraryChoice::Kind;
    // Seven songs with four titles listed, so the panel for the shared folder says "and 3 more" (7
    // − 4).
    const LibraryPreview seven { { "A", "B", "C", "D" }, 7, model::Date { 2026, 1, 4 } };
    const LibraryPreview undated { { "A" }, 1, std::nullopt };
    const auto check = [](const char* name, LibraryChoice choice, std::optional<LibraryPreview> preview, const SongsPanel& panel) {
        EXPECT_EQ(songs_panel(choice, preview), panel) << name;
    };
    const std::filesystem::path folder = "/srv/songs";
    // Samples ignore the preview and always show the same three sample titles with a count of 3.
    // Local also ignores the preview that is passed in.
    check("samples", { Kind::Samples, std::nullopt }, std::nullopt,
        { "Start with sample songs", { "Morgenlys", "Here in the Quiet", "Nåde over nåde" }, 3, {}, {}, {} });
    check("local", { Kind::Local, std::nullopt }, seven, { "Start with sample songs", {}, 0, "None yet", {}, {} });
    check("shared, no folder", { Kind::Shared, std::nullopt }, seven,
        { "In the shared folder", {}, 0, "Choose the folder to see what is in it.", {}, {} });
    check("shared, no preview", { Kind::Shared, folder }, std::nullopt, { "In the shared folder", {}, 0, "None yet", {}, {} });
    check("shared, seven songs", { Kind::Shared, folder }, seven,
        { "In the shared folder", { "A", "B", "C", "D" }, 7, {}, "and 3 more", "Latest: sunday, january 4" });
    // A preview without a dated service puts "None yet" in the last field instead of a latest
    // line.
    check("shared, no dated service", { Kind::Shared, folder }, undated, { "In the shared folder", { "A" }, 1, {}, {}, "None yet" });
}

// The number is the 1-based position in displays of the first display, in display order, that
// holds each role. Audience {"C", "B"} gives display 2, not 3. on_air_line instead takes the first
// id in the assignment. A stage without an audience, or no displays at all, gives the window line.
TEST_F(SetupPages, DoneScreensLineUsesTheFirstDisplayOfEachRole)
{
    const std::vector<ipc::DisplayInfo> displays = { display("A"), display("B"), display("C") };
    const struct {
        const char* name;
        ipc::ScreenAssignment assignment;
        std::vector<ipc::DisplayInfo> displays;
        std::string line;
    } cases[] = {
        { "audience only", { { "b" }, {} }, displays, "The big screen is display 2" },
        { "both", { { "C", "B" }, { "A" } }, displays, "The big screen is display 2, the stage is display 1" },
        { "stage only", { {}, { "A" } }, displays, "Audience and stage show in windows" },
        { "no displays", { { "A" }, { "B" } }, {}, "Audience and stage show in windows" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(done_screens_line(c.assignment, c.displays), c.line) << c.name;
}

// For an unknown id, the line shows "Lys", the entry listed first here. An empty list and no id
// leave the name blank after "Look: ".
TEST_F(SetupPages, DoneLinesForLookSongsAndLogo)
{
    const std::vector<std::pair<model::ItemId, std::string>> themes = { { look('2'), "Lys" }, { look('1'), "Kveld" } };
    EXPECT_EQ(done_look_line(look('1'), themes), "Look: Kveld");
    EXPECT_EQ(done_look_line(model::ItemId::generate(), themes), "Look: Lys");
    EXPECT_EQ(done_look_line(std::nullopt, {}), "Look: ");

    using Kind = LibraryChoice::Kind;
    EXPECT_EQ(done_songs_line({ Kind::Samples, std::nullopt }, std::nullopt), "Sample songs on this computer");
    EXPECT_EQ(done_songs_line({ Kind::Local, std::nullopt }, std::nullopt), "Songs are stored on this computer");
    EXPECT_EQ(done_songs_line({ Kind::Shared, "/x" }, LibraryPreview { {}, 42, {} }), "42 songs from the shared folder");
    // A shared folder with no preview still gives a count of 0.
    EXPECT_EQ(done_songs_line({ Kind::Shared, "/x" }, std::nullopt), "0 songs from the shared folder");

    // Only the last path component is shown. An empty path, "/" and "pictures/.." give no file
    // name and read as none chosen.
    const struct {
        std::optional<std::string> path;
        std::string line;
    } logos[] = {
        { "logo.jpeg", "Logo: logo.jpeg" },
        { "/home/a/pictures/crest.png", "Logo: crest.png" },
        { std::nullopt, "Logo: none chosen" },
        { "", "Logo: none chosen" },
        { "/", "Logo: none chosen" },
        { "pictures/..", "Logo: none chosen" },
    };
    for (const auto& logo : logos)
        EXPECT_EQ(done_logo_line(logo.path), logo.line) << logo.path.value_or("(none)");
}

}
}
