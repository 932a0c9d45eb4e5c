/*
 * Tests the setup helpers that work on screen assignments, display lists, libraries and built-in
 * themes. Role::of and assign match display ids with ASCII case folding, and assign keeps each
 * display in one role at most. swap_audience moves the audience to the next display other than the
 * console's. preview_library opens a real model::Library in a TempFolder, and its count is checked
 * against the library's own list_songs. Further tests pin title sorting, built-in look ranks and
 * description keys, and numbered_title.
 */
#include "kelvra/appcore/settings/setup.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/store.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore {
namespace {

using testing::TempFolder;

// Sets the name too, since display_title and assigned_rows read it.
ipc::DisplayInfo display(const char* id, const char* name = "")
{
    ipc::DisplayInfo info;
    info.id = id;
    info.name = name;
    return info;
}

// Shared Role values that tests compare against what Role::of returns.
const Role audience { Role::Kind::Audience };
const Role stage { Role::Kind::Stage };
const Role not_used { Role::Kind::NotUsed };

// An id listed under both roles resolves to audience. "Å" does not match "å", because only ASCII
// letters fold.
TEST(Roles, CompareDisplayIdsIgnoringAsciiCase)
{
    const ipc::ScreenAssignment assignment { { "ABC-1", "Å" }, { "abc-1", "def" } };
    EXPECT_EQ(Role::of(assignment, "abc-1"), audience) << "listed under both stays audience";
    EXPECT_EQ(Role::of(assignment, "DEF"), stage);
    EXPECT_EQ(Role::of(assignment, "å"), not_used) << "only ASCII letters fold";
    EXPECT_EQ(Role::of({}, "abc-1"), not_used);
}

TEST(Displays, TitlesAndRowsOfTheDisplaysInUse)
{
    // The titles are translated text, so the language is set first.
    i18n::set_current_language(i18n::Lang::En);
    // Spaces and tabs around the name are trimmed, and the result is joined to "Display 2" with "
    // · ". A name that is only blanks leaves the number alone.
    EXPECT_EQ(display_title(2, display("x", "  DELL U2720Q \t")), "Display 2 · DELL U2720Q");
    EXPECT_EQ(display_title(2, display("x", "   ")), "Display 2");

    const std::vector<ipc::DisplayInfo> displays = { display("A", " Left "), display("B"), display("C"), display("D") };
    const ipc::ScreenAssignment assignment { { "c", "b" }, { "A" } };
    // Rows list audience displays first, in display order (c, b becomes 2, 3), then stage. A named
    // display shows only its trimmed name, and unassigned D gets no row.
    const std::vector<DisplayRow> rows = assigned_rows(assignment, displays);
    EXPECT_EQ(rows, (std::vector<DisplayRow> { { 2, "Display 2", audience }, { 3, "Display 3", audience },
                                              { 1, "Left", stage } }));
}

TEST(Displays, AssigningGivesADisplayOneRoleAtMost)
{
    const ipc::ScreenAssignment assignment { { "abc", "x" }, { "abc" } };
    // assign first removes the id in any case from both lists, then appends it as written to the
    // chosen list. not_used only removes it, so "abc" leaves both lists.
    EXPECT_EQ(assign(assignment, "ABC", stage), (ipc::ScreenAssignment { { "x" }, { "ABC" } }));
    EXPECT_EQ(assign(assignment, "ABC", audience), (ipc::ScreenAssignment { { "x", "ABC" }, {} }));
    EXPECT_EQ(assign(assignment, "ABC", not_used), (ipc::ScreenAssignment { { "x" }, {} }));
}

TEST(Displays, SwappingMovesTheAudienceOn)
{
    const std::vector<ipc::DisplayInfo> displays = { display("A"), display("B"), display("C") };
    // The candidates are the displays other than the console's. When the next candidate held
    // stage, the two displays trade places.
    EXPECT_EQ(swap_audience({ { "A" }, { "B" } }, displays, std::nullopt), (ipc::ScreenAssignment { { "B" }, { "A" } }));

    // The console id "c" excludes C without regard to case, leaving A and B. Stepping from B then
    // wraps back to A.
    const ipc::ScreenAssignment first = swap_audience({ { "A" }, {} }, displays, "c");
    EXPECT_EQ(first, (ipc::ScreenAssignment { { "B" }, {} }));
    EXPECT_EQ(swap_audience(first, displays, "C"), (ipc::ScreenAssignment { { "A" }, {} }));

    EXPECT_EQ(swap_audience({ { "X", "A" }, {} }, displays, std::nullopt), (ipc::ScreenAssignment { { "A" }, {} }))
        << "an audience display that is no candidate starts over at the first";
    // An empty audience takes the first candidate, which is also removed from stage.
    EXPECT_EQ(swap_audience({ {}, { "B" } }, displays, "A"), (ipc::ScreenAssignment { { "B" }, {} }));

    const std::vector<ipc::DisplayInfo> one = { display("A"), display("C") };
    // With a single candidate, or no displays, the assignment is returned unchanged.
    EXPECT_EQ(swap_audience({ { "A" }, {} }, one, "C"), (ipc::ScreenAssignment { { "A" }, {} }));
    EXPECT_EQ(swap_audience({ { "A" }, {} }, {}, std::nullopt), (ipc::ScreenAssignment { { "A" }, {} }));
}

TEST(LibraryPreview, AFolderWithoutSongsIsLeftAlone)
{
    TempFolder folder;
    // With no songs there is no preview, and names_in shows that nothing was created in the
    // folder.
    EXPECT_EQ(preview_library(folder.path()), std::nullopt);
    EXPECT_TRUE(testing::names_in(folder.path()).empty());
}

TEST(LibraryPreview, ShowsFourTitlesTheCountAndTheNewestService)
{
    TempFolder folder;
    const auto library = model::Library::open(folder.path());
    ASSERT_TRUE(library);
    // Six titles in mixed case, some starting with non-ASCII letters, so both the count and the
    // choice of the first four titles after sorting are tested.
    for (const char* title : { "amazing grace", "Be Thou My Vision", "Abide", "Ängel", "Zion", "Ære" }) {
        model::Song song;
        song.id = model::ItemId::generate();
        song.meta.title = title;
        ASSERT_TRUE(library->save(song));
    }
    // An undated service and two dated ones; latest_program must pick the newest dated one and
    // skip the undated.
    for (const auto& date : { std::optional<model::Date>(), std::optional<model::Date>({ 2025, 12, 24 }),
                              std::optional<model::Date>({ 2026, 1, 4 }) }) {
        model::Service service;
        service.id = model::ItemId::generate();
        service.date = date;
        ASSERT_TRUE(library->save_item(model::services_folder, service));
    }
    const std::optional<LibraryPreview> preview = preview_library(folder.path());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->song_count, 6u);
    EXPECT_EQ(preview->songs, (std::vector<std::string> { "Abide", "amazing grace", "Be Thou My Vision", "Zion" }));
    EXPECT_EQ(preview->latest_program, (model::Date { 2026, 1, 4 }));
}

// The preview reads only ids and titles, yet counts exactly the songs the
// library itself lists.
TEST(LibraryPreview, CountsOnlyTheSongsTheLibraryWouldList)
{
    TempFolder folder;
    const auto library = model::Library::open(folder.path());
    ASSERT_TRUE(library);
    model::Song kept;
    kept.id = model::ItemId::generate();
    kept.meta.title = "Kept";
    ASSERT_TRUE(library->save(kept));
    const std::filesystem::path songs = folder.path() / "songs";
    const std::string text = testing::read_file(library->item_path("songs", kept.id));
    // Each call gives a path for a new random id, so each file written below is a separate entry
    // in the songs folder.
    const auto another = [&] { return library->item_path("songs", model::ItemId::generate()); };
    testing::write_file(another(), "{ not a song");
    testing::write_file(another(), text); // holds another id than its name
    std::string newer = text;
    // Finds the schema's number and replaces all of its digits with 999, so this copy claims a
    // schema the library will not list.
    const std::size_t schema = newer.find("\"schema\"");
    ASSERT_NE(schema, std::string::npos) << text;
    const std::size_t digit = newer.find_first_of("0123456789", schema);
    newer.replace(digit, newer.find_first_not_of("0123456789", digit) - digit, "999");
    testing::write_file(another(), newer);
    // A file that is not a song file, placed in the songs folder, must also not be counted.
    testing::write_file(songs / "notes.txt", "not a song file");

    const auto listed = library->list_songs();
    ASSERT_TRUE(listed);
    const std::optional<LibraryPreview> preview = preview_library(folder.path());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->song_count, listed->items.size());
    EXPECT_EQ(preview->song_count, 1u);
    EXPECT_EQ(preview->songs, std::vector<std::string> { "Kept" });
}

TEST(LibraryPreview, TitlesSortByTheirLowerCaseFormAndKeepTiesInOrder)
{
    // Ties on the lower-case form keep their input order, so "a" stays before "A" and "b" before
    // "B".
    std::vector<std::string> titles = { "b", "ÉTÉ", "B", "a", "été", "ab", "A" };
    sort_titles(titles);
    EXPECT_EQ(titles, (std::vector<std::string> { "a", "A", "ab", "b", "B", "ÉTÉ", "été" }));
}

TEST(BuiltinLooks, RankDescriptionAndScriptureByTheLastDigit)
{
    const auto look = [](char digit) {
        return *model::parse_uuid(std::string("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d100") + digit);
    };
    // The rank comes from the last digit of a built-in id: '1' gives 0, 'a' gives 9, and 'b' or
    // any generated id gives none.
    EXPECT_EQ(setup_rank({ look('1') }), 0);
    EXPECT_EQ(setup_rank({ look('a') }), 9);
    EXPECT_EQ(theme_description_key({ look('3') }), "setup.theme.desc.skrift");
    EXPECT_TRUE(theme_shows_scripture({ look('3') }));
    EXPECT_FALSE(theme_shows_scripture({ look('4') }));
    EXPECT_FALSE(setup_rank({ look('b') }));
    EXPECT_FALSE(setup_rank(model::ItemId::generate()));
    EXPECT_FALSE(theme_description_key(model::ItemId::generate()));
}

TEST(NumberedTitle, FillsTheLowestFreeNumber)
{
    // The bare title counts as the first number, so it is reused when free, and the gap at 2 is
    // filled before 4. Matching is case-sensitive, so "new slide set" does not take the bare
    // title.
    const auto title = [](std::vector<std::string> existing) { return numbered_title("New slide set", existing); };
    EXPECT_EQ(title({}), "New slide set");
    EXPECT_EQ(title({ "New slide set", "New slide set 3" }), "New slide set 2");
    EXPECT_EQ(title({ "New slide set 2" }), "New slide set");
    EXPECT_EQ(title({ "new slide set" }), "New slide set");
    EXPECT_EQ(title({ "New slide set", "New slide set 2", "New slide set 3" }), "New slide set 4");
}

}
}
