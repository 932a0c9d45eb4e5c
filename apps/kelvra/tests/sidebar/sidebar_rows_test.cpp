/*
 * Exercises the sidebar's item rows, group headings and running-order drop targets through real Qt
 * events, and checks what a RecordingOperator receives. Rows are built from hand-made LibraryRow
 * values and placed in a Shown window so that layout, hover and painting take place. Their parts
 * are then found by object name with widget_of. Click and menu tests compare the recorded call
 * names, in order, with a table for each case. Drag tests send enter, move and drop events through
 * drop_on and compare the recorded commands. Several tests also grab each row in the light and
 * dark palettes into a PictureSheet or a PNG.
 */
#include "views/sidebar/drop_target.hpp"
#include "views/sidebar/headings.hpp"
#include "views/sidebar/rows.hpp"

#include "recording_operator.hpp"
#include "sidebar_test_support.hpp"
#include "widget_test_support.hpp"

#include "kelvra/appcore/keys/keymap.hpp"

#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kelvra::views::sidebar {
namespace {

using namespace views::testing;
using namespace sidebar::testing;
using Of = appcore::LibraryKind::Of;
using Sent = RecordingOperator::Sent;

// A row shown in a window of the sidebar's width, so it lays out and paints.
struct Shown {
    // The window is a stack member. The layout is parented to it and addWidget reparents the
    // content into it, so the whole row is deleted when Shown goes out of scope.
    QWidget window;
    explicit Shown(QWidget* content, int height = 40)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(10, 6, 10, 6);
        layout->addWidget(content);
        window.resize(260, height);
        // The window must be shown: isVisible on a child is true only while its window is visible,
        // and enter events and grabs rely on the laid-out size.
        window.show();
    }
};

TEST(SidebarRows, ItemRowsShowTheirKindBadgeWarningAndReturnMark)
{
    RecordingOperator calls;
    // With the search "ama", the row titled "Amazing Grace" gets one mark at start 0, length 3.
    // The match ignores the case of "Ama".
    calls.state.view.search = "ama";
    appcore::LibraryRow song = row(Of::Song, 1, "Amazing Grace");
    song.from_inbox = true;
    song.warning = "The file could not be read";
    // The false flag leaves the row unselected, with no return mark and with its add button. The
    // same call with true further down gives a selected row that has the mark and no tool buttons.
    RowShell* shell = item_row("song", song, false, light, calls);
    Shown shown(shell);
    // The row's object name is the prefix passed to item_row, a hyphen, and the row id's string
    // form.
    EXPECT_EQ(shell->objectName(), QString::fromStdString("song-" + model::to_string(song.id)));
    EXPECT_FALSE(shell->selected());
    ASSERT_NE(widget_of<QLabel>(*shell, "inbox-" + QString::fromStdString(model::to_string(song.id))), nullptr);
    auto* warning = widget_of<QWidget>(*shell, "warn-song-" + QString::fromStdString(model::to_string(song.id)));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->toolTip(), "The file could not be read");
    auto* add = widget_of<ToolButton>(*shell, "add-song-" + QString::fromStdString(model::to_string(song.id)));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->toolTip(), "Add to Service");
    EXPECT_FALSE(add->isVisible()); // until the pointer is over the row
    EXPECT_EQ(widget_of<QLabel>(*shell, "return-mark"), nullptr);
    auto* title_text = widget_of<TitleText>(*shell);
    ASSERT_NE(title_text, nullptr);
    ASSERT_EQ(title_text->marks().size(), 1u);
    EXPECT_EQ(title_text->marks()[0].start, 0);
    EXPECT_EQ(title_text->marks()[0].length, 3);

    // Entering the row with the pointer is what reveals the add button, which stays hidden until
    // then.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(shell, &enter);
    EXPECT_TRUE(add->isVisible());
    // Each palette gets freshly built rows, so the plain picture is never taken from a row that an
    // earlier enter event has already hovered.
    for (const theme::Palette* palette : { &light, &dark }) {
        PictureSheet sheet(QStringLiteral("sidebar-item-row-") + scheme_name(*palette), *palette);
        RowShell* plain = item_row("song", song, false, *palette, calls);
        Shown a(plain);
        sheet.add(QStringLiteral("plain"), grab(a.window, *palette));
        RowShell* hovered = item_row("song", song, false, *palette, calls);
        Shown b(hovered);
        QApplication::sendEvent(hovered, &enter);
        sheet.add(QStringLiteral("hovered"), grab(b.window, *palette));
        // A Deck row built with the flag set is pictured as the return target.
        RowShell* target = item_row("slide", row(Of::Deck, 2, "Announcements"), true, *palette, calls);
        Shown c(target);
        sheet.add(QStringLiteral("return-target"), grab(c.window, *palette));
    }

    RowShell* marked = item_row("slide", row(Of::Deck, 2, "Announcements"), true, light, calls);
    Shown shown_marked(marked);
    EXPECT_TRUE(marked->selected());
    EXPECT_NE(widget_of<QLabel>(*marked, "return-mark"), nullptr);
    EXPECT_TRUE(widgets_of<ToolButton>(*marked).empty());
    // A Deck row carries the Icon::Screen icon.
    EXPECT_EQ(widget_of<IconView>(*marked)->icon(), Icon::Screen);
}

// The table shows the rules. While preparing, a single click on a song or presentation also
// dispatches EnterEdit. While presenting, only a double click does. A deck never opens the editor
// on a single click. When the sidebar is on tab 2, a "navigate" call comes before the rest.
TEST(SidebarRows, ClicksFocusTheItemAndOpenTheEditorByPhase)
{
    struct Case {
        const char* name;
        Of kind;
        bool presenting;
        bool double_click;
        std::uint8_t tab;
        QStringList calls;
    };
    const Case cases[] = {
        { "prepare, song", Of::Song, false, false, 1, { "act FocusItem", "focus_main", "dispatch EnterEdit" } },
        { "present, song", Of::Song, true, false, 1, { "act FocusItem", "focus_main" } },
        { "present, double click", Of::Song, true, true, 1, { "act FocusItem", "focus_main", "dispatch EnterEdit" } },
        { "prepare, presentation", Of::Presentation, false, false, 1,
          { "act FocusItem", "focus_main", "dispatch EnterEdit" } },
        { "prepare, deck", Of::Deck, false, false, 1, { "act FocusItem", "focus_main" } },
        { "from the Bible", Of::Deck, false, false, 2, { "navigate", "act FocusItem", "focus_main" } },
    };
    for (const Case& c : cases) {
        RecordingOperator calls;
        calls.state.presenting = c.presenting;
        calls.state.sidebar_tab = c.tab;
        // Every case names its row "song" whatever its kind; only the kind, phase and tab change
        // the outcome.
        RowShell* shell = item_row("song", row(c.kind, 1, "Row"), false, light, calls);
        Shown shown(shell);
        if (c.double_click)
            QTest::mouseDClick(shell, Qt::LeftButton, {}, QPoint(40, 10));
        else
            QTest::mouseClick(shell, Qt::LeftButton, {}, QPoint(40, 10));
        // The whole list is compared, so both the order of the calls and their number matter.
        EXPECT_EQ(calls.calls, c.calls) << c.name;
    }
}

TEST(SidebarRows, ToolButtonsSwallowTheirClick)
{
    RecordingOperator calls;
    calls.state.sidebar_tab = 2;
    // A bare RowShell with an on_click counter, so the test can tell whether a tool-button click
    // leaked through to the row.
    auto* shell = new RowShell(QStringLiteral("entry-1"), false, light);
    int row_clicks = 0;
    shell->on_click([&](int) { ++row_clicks; });
    // A button given std::nullopt as its command records nothing when clicked. Its object name is
    // the prefix plus "-" plus the index, as in "entry-up-1".
    ToolButton* up = row_tools(light, 1, "entry-up", Icon::Plus, "library.add_to_service", std::nullopt, calls);
    ToolButton* focus = row_tools(light, 1, "entry-focus", Icon::Plus, "library.add_to_service",
                                  appcore::command::FocusEntry { 1 }, calls);
    shell->row()->addStretch(1);
    shell->row()->addWidget(up);
    shell->row()->addWidget(focus);
    Shown shown(shell);
    EXPECT_EQ(up->objectName(), "entry-up-1");
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_TRUE(calls.calls.isEmpty());
    EXPECT_EQ(row_clicks, 0);
    QTest::mouseClick(focus, Qt::LeftButton);
    // With the sidebar on tab 2, the FocusEntry button first navigates, then acts, then focuses
    // the main view.
    EXPECT_EQ(calls.calls, (QStringList { "navigate", "act FocusEntry", "focus_main" }));
    // The navigation goes to tab 1.
    EXPECT_EQ(calls.navigations, (std::vector<Navigation> { Navigation::to_tab(1) }));
    // Neither button click reaches the row's own click handler.
    EXPECT_EQ(row_clicks, 0);
}

// Marks are counted in QString positions (UTF-16 units). In "Ærlig Å", Æ is a single unit, so "å"
// matches Å at 6. In "Banana", "a" matches at 1, 3 and 5.
TEST(SidebarRows, TitlesMarkMatchesInTextPositions)
{
    struct Case {
        const char* title;
        const char* search;
        std::vector<std::pair<int, int>> marks;
    };
    const Case cases[] = {
        { "Ærlig Å", "å", { { 6, 1 } } },
        { "Banana", "a", { { 1, 1 }, { 3, 1 }, { 5, 1 } } },
        { "𝄞 Abba", "ab", { { 3, 2 } } }, // a character beyond 16 bits takes two text positions
        { "İstanbul", "stan", {} },
    };
    for (const Case& c : cases) {
        std::unique_ptr<TitleText> text(highlighted_title(c.title, c.search, light));
        std::vector<std::pair<int, int>> marks;
        for (const TitleText::Mark& mark : text->marks())
            marks.emplace_back(mark.start, mark.length);
        EXPECT_EQ(marks, c.marks) << c.title;
        // Highlighting leaves the displayed text identical to the UTF-8 title.
        EXPECT_EQ(text->text(), QString::fromUtf8(c.title));
    }
}

TEST(SidebarHeadings, PlusButtonsFollowTheSlidesAndTheSearch)
{
    RecordingOperator calls;
    struct Case {
        const char* key;
        bool hide_plus;
        bool plus_shown;
    };
    const Case cases[] = {
        { "library.songs", false, true },
        { "library.songs", true, false },
        { "library.slides", true, true }, // the Slides heading inverts the flag
        { "library.slides", false, false },
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> heading(group_heading(c.key, c.hide_plus, light, calls));
        // The plus button is named "library-new-" followed by the heading key. A null result means
        // the heading was built without it.
        auto* plus = widget_of<PlusButton>(*heading, QStringLiteral("library-new-") + c.key);
        EXPECT_EQ(plus != nullptr, c.plus_shown) << c.key << c.hide_plus;
    }
    // The tip is the fixed text followed by the menu chord label of the PasteSong shortcut.
    const std::string chord = appcore::shortcut(appcore::ShortcutId::PasteSong).menu_chord->label(false);
    EXPECT_EQ(new_item_tip(), QString::fromStdString("New song or slide set  ·  New song (paste text) " + chord));
    EXPECT_TRUE(new_item_tip().endsWith(QStringLiteral("Ctrl+Shift+V")) || !chord.empty());
}

// The services heading's menu holds two actions and a group heading's holds three. Each action
// must record the same calls that app::run_window_action records on a fresh RecordingOperator.
TEST(SidebarHeadings, PlusMenusRaiseWindowActions)
{
    struct Case {
        bool services;
        int item;
        app::WindowAction action;
        QString label;
    };
    const Case cases[] = {
        { false, 0, app::WindowAction::PasteSong, "New song (paste text)" },
        { false, 1, app::WindowAction::NewPresentation, "New slide set" },
        { false, 2, app::WindowAction::NewFromTemplate, "From template …" },
        { true, 0, app::WindowAction::NewService, "New Service" },
        { true, 1, app::WindowAction::ImportPlan, "Import Run Sheet …" },
    };
    for (const Case& c : cases) {
        RecordingOperator calls;
        QWidget* heading = c.services ? services_heading(light, calls) : group_heading("library.songs", false, light, calls);
        Shown shown(heading);
        auto* plus = widget_of<PlusButton>(*heading);
        ASSERT_NE(plus, nullptr);
        EXPECT_EQ(plus->objectName(), c.services ? "library-new-service" : "library-new-library.songs");
        QTest::mouseClick(plus, Qt::LeftButton);
        // The click opens the menu, and open_menu then hands back the menu that is showing.
        QMenu* menu = plus->open_menu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), c.services ? 2 : 3);
        EXPECT_EQ(menu->actions()[c.item]->text(), c.label);
        for (const QAction* action : menu->actions())
            EXPECT_TRUE(action->isEnabled());
        menu->actions()[c.item]->trigger();
        RecordingOperator expected;
        // The expected calls come from replaying the same window action on a second recorder, not
        // from a literal list.
        app::run_window_action(expected, c.action);
        EXPECT_EQ(calls.calls, expected.calls) << c.label.toStdString();
        // This guards against both lists being empty, which would otherwise pass the comparison.
        EXPECT_FALSE(calls.calls.isEmpty());
        // The menu is closed before the next case builds a new heading.
        menu->close();
    }
    // From the keyboard the menu opens at the button's lower left corner.
    RecordingOperator calls;
    QWidget* heading = services_heading(light, calls);
    Shown shown(heading);
    auto* plus = widget_of<PlusButton>(*heading);
    QTest::keyClick(plus, Qt::Key_Space);
    QMenu* menu = plus->open_menu();
    ASSERT_NE(menu, nullptr);
    // The expected position is the button's bottom-left corner, (0, height), mapped to global
    // coordinates.
    EXPECT_EQ(menu->pos(), plus->mapToGlobal(QPoint(0, plus->height())));
    menu->close();
}

// Five running-order rows and the end zone, each a drop target.
struct RunningOrderTargets {
    QWidget window;
    std::vector<EntryDropTarget*> rows;
    EntryDropTarget* end = nullptr;

    RunningOrderTargets(RecordingOperator& calls, const theme::Palette& palette)
    {
        auto* column = new QVBoxLayout(&window);
        for (std::size_t i = 0; i < 5; ++i) {
            // Row i is a target at index i of a five-entry order and is named element_id("entry",
            // i). The end zone below uses std::nullopt as its index.
            rows.push_back(new EntryDropTarget(element_id("entry", i), DropTarget { i, 5 }, calls, palette));
            rows.back()->setFixedHeight(28);
            column->addWidget(rows.back());
        }
        end = new EntryDropTarget(QStringLiteral("entry-end"), DropTarget { std::nullopt, 5 }, calls, palette);
        end->setMinimumHeight(24);
        column->addWidget(end);
        window.resize(260, 220);
        window.show();
    }
};

// An entry dragged from index 2 gives these results. Dropping on row 3 sends nothing. Row 4 gives
// MoveEntry{2, 3}, row 0 gives MoveEntry{2, 0}, and the end zone gives MoveEntry{2, 4}.
TEST(SidebarDragging, DroppedEntriesAndItemsBecomeCommands)
{
    RecordingOperator calls;
    RunningOrderTargets order(calls, light);
    const PayloadMime entry(DraggedEntry { QStringLiteral("Verse"), Icon::MusicNote, 2, light });
    struct Case {
        EntryDropTarget* target;
        std::vector<Sent> sent;
    };
    using appcore::command::MoveEntry;
    const Case cases[] = {
        { order.rows[3], {} },
        { order.rows[4], { { "act", MoveEntry { 2, 3 } } } },
        { order.rows[0], { { "act", MoveEntry { 2, 0 } } } },
        { order.end, { { "act", MoveEntry { 2, 4 } } } },
    };
    for (const Case& c : cases) {
        // The recorder is reused across cases, so it is cleared before each drop.
        calls.clear();
        EXPECT_TRUE(drop_on(*c.target, entry));
        EXPECT_EQ(calls.sent, c.sent) << c.target->objectName().toStdString();
        // After the drop the target no longer shows itself as held.
        EXPECT_FALSE(c.target->held());
    }
    // The entry at index 4 is already last, so dropping it on the end zone sends no command.
    const PayloadMime last(DraggedEntry { QStringLiteral("Blessing"), Icon::MusicNote, 4, light });
    calls.clear();
    drop_on(*order.end, last);
    EXPECT_TRUE(calls.sent.empty());

    const model::ItemId song = id_of(9);
    const PayloadMime item(DraggedLibraryItem { QStringLiteral("Amazing Grace"), Icon::MusicNote, song, light });
    calls.clear();
    drop_on(*order.rows[0], item);
    drop_on(*order.end, item);
    // A library item dropped on row 0 is inserted at 0, and one dropped on the end zone is added
    // to the service.
    EXPECT_EQ(calls.sent, (std::vector<Sent> { { "act", appcore::command::InsertEntry { song, 0 } },
                                               { "act", appcore::command::AddToService { song } } }));
    // Only our own payloads are taken; files from outside are the sidebar's.
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile("/tmp/a.txt") });
    // drop_on returns false here because the enter event for plain file URLs is not accepted.
    EXPECT_FALSE(drop_on(*order.rows[1], files));
}

// Enter events without a drop leave both row 1 and the end zone held, and the saved picture shows
// that state in each palette.
TEST(SidebarDragging, HeldPayloadsShowWhereTheyLand)
{
    for (const theme::Palette* palette : { &light, &dark }) {
        RecordingOperator calls;
        RunningOrderTargets order(calls, *palette);
        const PayloadMime entry(DraggedEntry { QStringLiteral("Verse"), Icon::LetterT, 2, *palette });
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &entry, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(order.rows[1], &enter);
        QDragEnterEvent over_end(QPoint(5, 5), Qt::MoveAction, &entry, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(order.end, &over_end);
        EXPECT_TRUE(order.rows[1]->held());
        EXPECT_TRUE(order.end->held());
        save_png(grab(order.window, *palette), QStringLiteral("sidebar-drop-targets-") + scheme_name(*palette));

        DragChip chip(QStringLiteral("Amazing Grace"), Icon::MusicNote, *palette);
        const QPixmap picture = chip.picture();
        // The chip's picture must be wider than 100 pixels for a title such as "Amazing Grace".
        EXPECT_GT(picture.width(), 100);
        save_png(picture.toImage(), QStringLiteral("sidebar-drag-chip-") + scheme_name(*palette));
    }
}

TEST(SidebarDragging, PayloadsTravelUnderOurOwnTypes)
{
    const model::ItemId song = id_of(5);
    const PayloadMime item(DraggedLibraryItem { "Amazing Grace", Icon::MusicNote, song, dark });
    const PayloadMime entry(DraggedEntry { "Welcome", Icon::LetterT, 3, dark });
    EXPECT_TRUE(item.hasFormat(library_item_mime));
    EXPECT_TRUE(entry.hasFormat(entry_mime));
    ASSERT_TRUE(payload_of(&item));
    // payload_of turns our own MIME data back into the dragged variant, keeping the id and index
    // it was built with.
    EXPECT_EQ(std::get<DraggedLibraryItem>(*payload_of(&item)).id, song);
    EXPECT_EQ(std::get<DraggedEntry>(*payload_of(&entry)).index, 3u);
    QMimeData plain;
    plain.setData(library_item_mime, QByteArray()); // the type alone, from another program
    EXPECT_FALSE(payload_of(&plain));
}

}
}
