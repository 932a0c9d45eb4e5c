/*
 * Tests the rows that let each display be given a role: their texts in the wizard and settings
 * forms, the segmented pickers and the commands they dispatch, and how rows follow the display
 * list. The helpers build one fixed state of three displays. The ids in the console and assignment
 * fields differ in case from the display ids, so every expectation below also checks
 * case-insensitive matching. `picked` drives a single click through a fully laid-out ScreenRows
 * and returns whatever commands reached the dispatch callback.
 */
#include "views/setup_wizard/screen_rows.hpp"

#include "views/media/media_parts.hpp"
#include "window/kit/segmented.hpp"

#include "widget_test_support.hpp"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace kelvra::views::setup {
namespace {

using namespace views::testing;
using appcore::Command;

// Three side by side at x 0, 1920 and 3200: one named, one whose name is only spaces, and one
// whose name has padding around it, so titles must fall back and trim.
std::vector<ipc::DisplayInfo> three_displays()
{
    return {
        {"DP-1", "Built-in", 1920, 1200, 0, 0, 1},
        {"HDMI-1", "   ", 1280, 720, 1920, 0, 1},
        {"DP-2", " Stage Monitor ", 1024, 768, 3200, 0, 1},
    };
}

ScreenRowsInput input()
{
    // Audience holds "hdmi-1" and stage holds "DP-2". The console display is given as "dp-1", so
    // row 0 must still be found as this computer and row 1 as audience.
    return {three_displays(), {{"hdmi-1"}, {"DP-2"}}, std::string("dp-1")};
}

// Segments are 0 audience, 1 stage and 2 not used, as the cases below show. The row is sized to
// 760 wide at its hinted height before clicking, because segment_rect depends on the laid-out
// geometry.
std::vector<Command> picked(RowForm form, std::size_t row, std::size_t segment)
{
    std::vector<Command> sent;
    ScreenRows rows(form);
    rows.sync(input(), light, [&](const Command& command) { sent.push_back(command); });
    rows.resize(760, rows.sizeHint().height());
    rows.show();
    auto* picker = rows.findChild<SegmentedWidget*>(QStringLiteral("screen-role-%1").arg(row));
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot return from a function that returns
    // a value. A missing picker yields no commands.
    EXPECT_NE(picker, nullptr);
    if (picker)
        click(*picker, picker->segment_rect(segment).center());
    return sent;
}

TEST(ScreenRows, TextsOfBothForms)
{
    struct Case {
        const char* name;
        RowForm form;
        std::size_t index;
        bool here;
        QString title;
        QString detail;
        std::optional<QString> note;
    };
    const auto displays = three_displays();
    // The wizard form puts the trimmed name, or "Display N" with N = index + 1, in the title and
    // adds "this computer" to the detail. The settings form prefixes "Display N · " and gives the
    // console's row a note instead.
    const Case cases[] = {
        {"wizard, named, console here", RowForm::Wizard, 0, true, "Built-in", "1920 × 1200 · this computer", std::nullopt},
        {"wizard, blank name", RowForm::Wizard, 1, false, "Display 2", "1280 × 720", std::nullopt},
        {"wizard, trimmed", RowForm::Wizard, 2, false, "Stage Monitor", "1024 × 768", std::nullopt},
        {"settings, console here", RowForm::Settings, 0, true, "Display 1 · Built-in", "1920 × 1200",
            QString("The Kelvra window is on this display, so it cannot show audience or stage.")},
        {"settings, blank name", RowForm::Settings, 1, false, "Display 2", "1280 × 720", std::nullopt},
        {"settings, named", RowForm::Settings, 2, false, "Display 3 · Stage Monitor", "1024 × 768", std::nullopt},
    };
    for (const auto& c : cases) {
        const RowTexts texts = row_texts(c.form, c.index, displays[c.index], c.here);
        EXPECT_EQ(texts.title, c.title) << c.name;
        EXPECT_EQ(texts.detail, c.detail) << c.name;
        EXPECT_EQ(texts.note, c.note) << c.name;
    }
}

TEST(ScreenRows, PickersShowRolesAndKeepTheConsoleDisplayOffAudienceAndStage)
{
    for (const RowForm form : {RowForm::Wizard, RowForm::Settings}) {
        const struct {
            std::size_t row;
            std::size_t segment;
            std::vector<Command> sent;
        } cases[] = {
            // The console's display: audience and stage are disabled.
            {0, 0, {}},
            {0, 1, {}},
            // Already not used.
            {0, 2, {}},
            // The selected segment sends nothing.
            {1, 0, {}},
            // Audience to stage: the id leaves the audience list.
            {1, 1, {appcore::command::AssignScreens{{{}, {"DP-2", "HDMI-1"}}}}},
            {1, 2, {appcore::command::AssignScreens{{{}, {"DP-2"}}}}},
            {2, 0, {appcore::command::AssignScreens{{{"hdmi-1", "DP-2"}, {}}}}},
        };
        // Row 1 to stage gives audience {} and stage {"DP-2", "HDMI-1"}: the moved id is appended
        // in the display's own spelling, not as "hdmi-1". Row 2 to audience empties stage in the
        // same way.
        for (const auto& c : cases)
            EXPECT_EQ(picked(form, c.row, c.segment), c.sent) << "row " << c.row << " segment " << c.segment;
    }
}

TEST(ScreenRows, TheRoleHandlerLeavesADisplayInOneListIgnoringCase)
{
    // "DP-1" sits in both lists under different spellings. role_command drops every
    // case-insensitive match, then appends the id to the chosen list: 1 stage, 0 audience, 2
    // neither.
    const ipc::ScreenAssignment assignment{{"dp-1", "HDMI-1"}, {"Dp-1"}};
    EXPECT_EQ(role_command(assignment, "DP-1", 1), Command(appcore::command::AssignScreens{{{"HDMI-1"}, {"DP-1"}}}));
    EXPECT_EQ(role_command(assignment, "DP-1", 0), Command(appcore::command::AssignScreens{{{"HDMI-1", "DP-1"}, {}}}));
    EXPECT_EQ(role_command(assignment, "DP-1", 2), Command(appcore::command::AssignScreens{{{"HDMI-1"}, {}}}));
}

TEST(ScreenRows, NothingIsDispatchedOnceTheControllerHasGone)
{
    struct Counter {
        int sent = 0;
        void dispatch(const Command&) { ++sent; }
    } counter;
    auto owner = std::make_unique<QObject>();
    ScreenRows rows(RowForm::Settings);
    // guarded_dispatch forwards to the counter only while `owner` is alive.
    rows.sync(input(), light, guarded_dispatch(owner.get(), &counter));
    rows.resize(760, rows.sizeHint().height());
    auto* picker = rows.findChild<SegmentedWidget*>(QStringLiteral("screen-role-2"));
    ASSERT_NE(picker, nullptr);
    // Row 2 (DP-2, stage) to audience sends one command. After the owner is gone, the click on
    // "not used" would send another but must not.
    click(*picker, picker->segment_rect(0).center());
    EXPECT_EQ(counter.sent, 1);
    owner.reset();
    click(*picker, picker->segment_rect(2).center());
    EXPECT_EQ(counter.sent, 1);
}

TEST(ScreenRows, RowsFollowTheDisplayList)
{
    ScreenRows rows(RowForm::Wizard);
    rows.sync(input(), light, {});
    EXPECT_EQ(rows.count(), 3u);
    ScreenRowsInput fewer = input();
    // Cutting the list to one display removes the extra rows and their pickers.
    fewer.displays.resize(1);
    rows.sync(fewer, light, {});
    EXPECT_EQ(rows.count(), 1u);
    EXPECT_EQ(rows.findChild<SegmentedWidget*>(QStringLiteral("screen-role-1")), nullptr);
    rows.sync({}, light, {});
    EXPECT_EQ(rows.count(), 0u);
}

TEST(ScreenRows, Pictures)
{
    // One picture sheet per palette, each with both forms at 720 wide.
    for (const auto* palette : {&light, &dark}) {
        PictureSheet sheet(QStringLiteral("setup_screen_rows_") + scheme_name(*palette), *palette);
        for (const RowForm form : {RowForm::Wizard, RowForm::Settings}) {
            ScreenRows rows(form);
            rows.sync(input(), *palette, {});
            rows.resize(720, rows.sizeHint().height());
            sheet.add(form == RowForm::Wizard ? QStringLiteral("wizard") : QStringLiteral("settings"), grab(rows, *palette));
        }
    }
}

} // namespace
} // namespace kelvra::views::setup
