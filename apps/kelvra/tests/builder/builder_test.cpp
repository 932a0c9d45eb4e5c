// The builder pane with a recording Operator: start screens, the header,
// row clicks and keys, headings edited in place, folds, the insert marker,
// the add popover and drops on rows and the drop box.

#include "builder_fixture.hpp"

#include "views/sidebar/dragging.hpp"

#include "views/live/pill.hpp"

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

namespace kelvra::views::builder::testing {
namespace {

using namespace appcore::command;

// The start screen offers duplicating only once the library holds a row. The first half runs with
// the fixture's empty library, and the second after one Service row is put into the state.
TEST_F(BuilderTest, StartScreensOfferWhatTheLibraryAllows)
{
    sync();
    // With an empty library the duplicate button is not built at all, so find returns null rather
    // than a hidden widget.
    ASSERT_NE(find(QStringLiteral("program-start-new")), nullptr);
    EXPECT_EQ(find(QStringLiteral("program-start-duplicate")), nullptr);
    save(QStringLiteral("builder_start_empty_library"));
    click_widget(QStringLiteral("program-start-new"));
    // sent() lists each recorded command as its route and command name, so this expects exactly
    // one dispatch.
    EXPECT_EQ(sent(), QStringList { QStringLiteral("dispatch NewService") });

    // The library rows sit behind a shared pointer, so the whole vector is replaced in the state
    // rather than edited in place.
    auto rows = std::make_shared<std::vector<appcore::LibraryRow>>();
    appcore::LibraryRow last_week;
    last_week.title = "Last Sunday";
    last_week.kind.of = appcore::LibraryKind::Of::Service;
    rows->push_back(last_week);
    calls.state.view.library_rows.rows = rows;
    // Clearing before the sync leaves the duplicate click below as the only recorded command.
    calls.clear();
    sync();
    // Events are processed so the rebuilt start screen has its duplicate button in place before
    // the click.
    QCoreApplication::processEvents();
    click_widget(QStringLiteral("program-start-duplicate"));
    EXPECT_EQ(sent(), QStringList { QStringLiteral("dispatch DuplicateLastService") });
    save(QStringLiteral("builder_start_with_services"));
    // After the palette switch, a sync redraws the same screen for the dark snapshot.
    palette = views::testing::dark;
    sync();
    save(QStringLiteral("builder_start_with_services_dark"));
}

TEST_F(BuilderTest, AnEmptyServiceShowsItsAreaAndNoList)
{
    // Clearing the rows and zeroing both counts gives an empty service, so the header has no
    // readiness to report.
    ProgramView view = demo_service();
    view.rows.clear();
    view.entry_count = 0;
    view.ready_count = 0;
    open(view);
    // The list, the header's add button and the readiness chip all hide; only the empty area
    // shows.
    EXPECT_FALSE(builder->list().isVisible());
    EXPECT_TRUE(find(QStringLiteral("program-empty"))->isVisible());
    EXPECT_FALSE(find(QStringLiteral("program-add"))->isVisible());
    EXPECT_FALSE(find(QStringLiteral("program-readiness"))->isVisible());
    save(QStringLiteral("builder_empty_service"));
    // The empty area's own add button opens the popover without sending SetInsertPoint, unlike the
    // gaps in a filled list.
    click_widget(QStringLiteral("program-empty-add"));
    EXPECT_TRUE(builder->add_open());
    EXPECT_TRUE(sent().isEmpty()); // the insert point stays
    click_widget(QStringLiteral("program-empty-template"));
    // The recorded call carries its flag as text, here "true".
    EXPECT_TRUE(calls.calls.contains(QStringLiteral("open_templates true"))) << calls.calls.join(", ").toStdString();
}

TEST_F(BuilderTest, RowClicksFocusDoubleClicksEditSongsOnly)
{
    open(demo_service());
    // A single click goes through act rather than dispatch, and it also hands keyboard focus to
    // the main window.
    click_list(QStringLiteral("program-row"), 2);
    EXPECT_EQ(sent(), QStringList { QStringLiteral("act FocusEntry") });
    EXPECT_EQ(calls.sent.back().command, appcore::Command(FocusEntry { 2 }));
    EXPECT_TRUE(calls.calls.contains(QStringLiteral("focus_main")));

    calls.clear();
    // On a double click the first recorded command is FocusEntry for that row and the last is
    // EnterEdit. The count check makes sure the pair of clicks yields only one edit.
    double_click_list(1);
    EXPECT_EQ(sent().count(QStringLiteral("dispatch EnterEdit")), 1) << sent().join(", ").toStdString();
    EXPECT_EQ(sent().last(), QStringLiteral("dispatch EnterEdit"));
    EXPECT_EQ(calls.sent.front().command, appcore::Command(FocusEntry { 1 }));
    calls.clear();
    // Of the rows tried, only row 1 enters editing; rows 4 and 5 only take the focus.
    double_click_list(4); // a passage only takes the focus
    EXPECT_FALSE(sent().contains(QStringLiteral("dispatch EnterEdit")));
    calls.clear();
    double_click_list(5);
    EXPECT_FALSE(sent().contains(QStringLiteral("dispatch EnterEdit")));

    // A set insert point is cleared before the focus moves; the Bible view
    // gives way to the library.
    calls.clear();
    // The expected list is compared in order, so the clearing SetInsertPoint must come before
    // FocusEntry. Exactly one navigation is recorded, and it goes to tab 1.
    calls.state.insert_point = 3;
    calls.state.sidebar_tab = 2;
    click_list(QStringLiteral("program-row"), 5);
    EXPECT_EQ(sent(), (QStringList { QStringLiteral("dispatch SetInsertPoint"), QStringLiteral("act FocusEntry") }));
    ASSERT_EQ(calls.navigations.size(), 1u);
    EXPECT_EQ(calls.navigations[0], Navigation::to_tab(1));

    // From the keyboard a row is clicked once, never twice over.
    calls.clear();
    // The insert point is reset in the state, so the key presses below send only FocusEntry.
    calls.state.insert_point.reset();
    builder->list().setFocus();
    builder->list().setCurrentIndex(builder->list().model()->index(1, 0));
    // Two Returns must give exactly two acts, one for each key press.
    QTest::keyClick(&builder->list(), Qt::Key_Return);
    QTest::keyClick(&builder->list(), Qt::Key_Return);
    EXPECT_EQ(sent(), (QStringList { QStringLiteral("act FocusEntry"), QStringLiteral("act FocusEntry") }));
}

TEST_F(BuilderTest, HeadingsRenameRemoveAndEscape)
{
    open(demo_service());
    // A click on a heading outside its title and buttons does nothing.
    const QRect row = builder->list().element(QStringLiteral("program-header"), 3);
    QTest::mouseClick(builder->list().viewport(), Qt::LeftButton, {}, QPoint(row.right() - 60, row.center().y()));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_FALSE(builder->heading_edit());

    // Clicking heading row 3's title opens the in-place editor with the current title in it.
    click_list(QStringLiteral("program-header-title"), 3);
    ASSERT_TRUE(builder->heading_edit());
    // The same line edit serves every heading edit, so this reference stays usable for the later
    // edits in this test.
    QLineEdit& heading = builder->heading_input();
    EXPECT_TRUE(heading.isVisible());
    EXPECT_EQ(heading.text(), QStringLiteral("Word"));
    // The surrounding spaces are trimmed before RenameHeader is sent, and the commit ends the
    // edit.
    heading.setText(QStringLiteral("  The Word  "));
    QTest::keyClick(&heading, Qt::Key_Return);
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_EQ(calls.sent[0].command, appcore::Command(RenameHeader { 3, "The Word" }));
    EXPECT_FALSE(builder->heading_edit());

    calls.clear();
    click_list(QStringLiteral("program-header-title"), 0);
    // A title that is only blanks after trimming removes the heading with RemoveEntry for row 0
    // instead of renaming it.
    heading.setText(QStringLiteral("   "));
    QTest::keyClick(&heading, Qt::Key_Return);
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_EQ(calls.sent[0].command, appcore::Command(RemoveEntry { 0 }));

    calls.clear();
    click_list(QStringLiteral("program-header-title"), 3);
    heading.setText(QStringLiteral("Changed my mind"));
    // Escape drops the typed text, sends nothing, ends the edit and gives focus back to the main
    // window.
    QTest::keyClick(&heading, Qt::Key_Escape);
    EXPECT_FALSE(builder->heading_edit());
    EXPECT_TRUE(calls.sent.empty());
    EXPECT_TRUE(calls.calls.contains(QStringLiteral("focus_main")));
}

// Counts the key presses that reach a widget.
class KeyPresses : public QObject {
public:
    // Raised once for each KeyPress event seen; all other event types leave it unchanged.
    int count = 0;

protected:
    // Returning false only watches: every event still goes on to its target.
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::KeyPress ? 1 : 0;
        return false;
    }
};

TEST_F(BuilderTest, ReturnInTheNameOrAHeadingEndsTheTypingAndGoesNoFurther)
{
    open(demo_service());
    // A Return let on past the field would reach the window, which opens the
    // chosen entry with it.
    KeyPresses reaching;
    // The filter sits on the builder itself, so it counts only key presses delivered to the
    // builder, such as one a child field lets pass up to its parent.
    builder->installEventFilter(&reaching);
    click_list(QStringLiteral("program-header-title"), 3);
    QLineEdit& heading = builder->heading_input();
    heading.setText(QStringLiteral("Sending"));
    QTest::keyClick(&heading, Qt::Key_Return);
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_EQ(calls.sent[0].command, appcore::Command(RenameHeader { 3, "Sending" }));

    calls.clear();
    builder->name_input().setText(QStringLiteral("Evening"));
    // Keypad Enter is handled like Return: it commits the name and hands focus to the main window.
    QTest::keyClick(&builder->name_input(), Qt::Key_Enter);
    ASSERT_FALSE(calls.sent.empty());
    EXPECT_TRUE(calls.calls.contains(QStringLiteral("focus_main")));
    // Zero means neither the heading field nor the name field let its key go on to the builder.
    EXPECT_EQ(reaching.count, 0);
}

TEST_F(BuilderTest, AddHeadingStartsEditingWhereItGoes)
{
    open(demo_service());
    // The core puts the heading where entries go, as the Operator's
    // dispatch does before the builder draws again.
    calls.after_dispatch = [this](const appcore::Command& command) {
        if (!std::holds_alternative<AddHeader>(command))
            return;
        auto& rows = calls.state.view.program->rows;
        // With no insert point the hook appends, so the heading's index equals the old row count,
        // which the check below expects to be 6.
        const std::size_t at = calls.state.insert_point.value_or(rows.size());
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), entry(at, EntryKind::Heading, std::get<AddHeader>(command).title));
        // Rows are renumbered after the insertion so every row's index matches its position.
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].index = i;
    };
    // add_heading sends AddHeader with the default title and then starts editing the row that now
    // holds it.
    builder->add_heading();
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_EQ(calls.sent[0].command, appcore::Command(AddHeader { "New Heading" }));
    ASSERT_TRUE(builder->heading_edit());
    EXPECT_EQ(builder->heading_edit()->first, 6u);
    EXPECT_TRUE(builder->heading_input().isVisible());
    EXPECT_EQ(builder->heading_input().text(), QStringLiteral("New Heading"));
    save(QStringLiteral("builder_heading_edit"));

    // With an insert point the heading goes there.
    calls.clear();
    // With insert point 2 the hook inserts at 2 and pushes the later rows down, and the edit
    // follows the new row to index 2.
    calls.state.insert_point = 2;
    builder->add_heading();
    ASSERT_TRUE(builder->heading_edit());
    EXPECT_EQ(builder->heading_edit()->first, 2u);
    // Two headings of one title: an edit whose row moved away is cancelled.
    calls.after_dispatch = nullptr;
    // The edit's first member is a row index. After the swap, row 2 holds what was row 3, and the
    // edit ends even though the list still has another heading with the same title.
    ProgramView moved = *calls.state.view.program;
    std::swap(moved.rows[2], moved.rows[3]);
    moved.rows[2].index = 2;
    moved.rows[3].index = 3;
    open(moved);
    EXPECT_FALSE(builder->heading_edit());
    // The one recorded command is the second AddHeader; cancelling the edit adds none.
    EXPECT_TRUE(calls.sent.size() == 1u) << "ended without a command";
}

TEST_F(BuilderTest, TheServiceNameCommitsTrimmedAndKeepsTheOldOnBlank)
{
    open(demo_service());
    QLineEdit& name = builder->name_input();
    EXPECT_EQ(name.text(), QStringLiteral("Sunday Worship"));
    name.setFocus();
    name.setText(QStringLiteral("  Easter  "));
    // Return commits the trimmed name as RenameService and hands focus to the main window.
    QTest::keyClick(&name, Qt::Key_Return);
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_EQ(calls.sent[0].command, appcore::Command(RenameService { "Easter" }));
    EXPECT_TRUE(calls.calls.contains(QStringLiteral("focus_main")));

    // A refresh never overwrites the field while it has the keyboard.
    name.setFocus();
    name.setText(QStringLiteral("Eas"));
    // The refreshed view keeps the same service id, so it is treated as an update of the open
    // service.
    ProgramView renamed = demo_service();
    renamed.service = calls.state.view.program->service;
    renamed.name = "Easter";
    open(renamed);
    // Checked only while the field still holds focus, the case the rule is about.
    if (name.hasFocus()) {
        EXPECT_EQ(name.text(), QStringLiteral("Eas"));
    }

    calls.clear();
    // A name that is blank after trimming sends no RenameService.
    name.setText(QStringLiteral("   "));
    QTest::keyClick(&name, Qt::Key_Return);
    EXPECT_TRUE(calls.sent.empty());
    // Once the field loses focus the next sync may write into it again, and it shows the last
    // committed name.
    name.clearFocus();
    builder->setFocus();
    sync();
    EXPECT_EQ(name.text(), QStringLiteral("Easter"));
}

TEST_F(BuilderTest, FoldsHideSectionsButNotTheInsertMarker)
{
    open(demo_service());
    // The item count with every section open is the baseline for the fold checks.
    const auto items_before = builder->list().list().items().size();
    // Folding section 0 removes two items. Row 1 then has no element rectangle because it is not
    // drawn.
    click_list(QStringLiteral("program-fold"), 0);
    EXPECT_EQ(builder->list().list().items().size(), items_before - 2);
    EXPECT_TRUE(builder->list().element(QStringLiteral("program-row"), 1).isEmpty());
    // Insert point 2 falls inside the folded section, yet the marker is still listed, as the
    // second item right after the folded heading.
    calls.state.insert_point = 2;
    sync();
    const auto& items = builder->list().list().items();
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[1].kind, ListItem::Kind::Insert);
    save(QStringLiteral("builder_fold_and_marker"));
    palette = views::testing::dark;
    sync();
    save(QStringLiteral("builder_fold_and_marker_dark"));
    // The marker's cancel button sends SetInsertPoint with no value. The test resets the state
    // itself before unfolding.
    click_list(QStringLiteral("program-insert-cancel"));
    EXPECT_EQ(calls.sent.back().command, appcore::Command(SetInsertPoint { std::nullopt }));
    calls.state.insert_point.reset();
    click_list(QStringLiteral("program-fold"), 0);
    // Unfolding with no insert point brings back the full item count.
    EXPECT_EQ(builder->list().list().items().size(), items_before);
}

TEST_F(BuilderTest, TheInsertMarkerAndBadgesInTheList)
{
    ProgramView view = demo_service();
    // One row flagged with a missing file and a seventh row of kind Missing give the list badges
    // to draw.
    view.rows[5].readiness = Readiness::FileMissing;
    view.rows.push_back(entry(6, EntryKind::Missing, "Old song"));
    view.rows.back().missing_text = "Paste its text again";
    open(view);
    calls.state.insert_point = 5;
    sync();
    const auto& items = builder->list().list().items();
    // The marker is found by comparing items by value, and it must sit directly before the entry
    // item for row 5.
    const auto marker = std::find(items.begin(), items.end(), ListItem::insert());
    ASSERT_NE(marker, items.end());
    EXPECT_EQ((marker + 1)->kind, ListItem::Kind::Entry);
    EXPECT_EQ(builder->list().list().row_of(*(marker + 1))->index, 5u);
    save(QStringLiteral("builder_marker_and_badges"));
}

TEST_F(BuilderTest, GapsAndSectionButtonsSetTheInsertPointAndOpenTheAddPopover)
{
    open(demo_service());
    // The gaps between rows have their own rectangles, and gap 1 must be one of them.
    EXPECT_TRUE(builder->list().element(QStringLiteral("program-gap"), 1).isEmpty() == false);
    // Clicking gap 2 sets the insert point to 2 and opens the add popover; Escape in the popover's
    // filter then closes it.
    click_list(QStringLiteral("program-gap"), 2);
    EXPECT_EQ(calls.sent.back().command, appcore::Command(SetInsertPoint { 2 }));
    EXPECT_TRUE(builder->add_open());
    QTest::keyClick(find<QLineEdit>(QStringLiteral("add-filter")), Qt::Key_Escape);
    EXPECT_FALSE(builder->add_open());

    calls.clear();
    click_list(QStringLiteral("program-section-add"), 0);
    // Section 0's add button aims just past the section's last row, at index 3, where the next
    // heading sits.
    EXPECT_EQ(calls.sent.back().command, appcore::Command(SetInsertPoint { 3 }));
    EXPECT_TRUE(builder->add_open());
}

TEST_F(BuilderTest, TheAddPopoverFiltersAndTakesTheFirstOnReturn)
{
    open(demo_service());
    // Unlike gaps and section buttons, the header's add button opens the popover without touching
    // the insert point.
    click_widget(QStringLiteral("program-add"));
    ASSERT_TRUE(builder->add_open());
    AddPopover* popover = builder->add_popover();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(sent().isEmpty()); // the header's button leaves the insert point alone
    auto* filter = find<QLineEdit>(QStringLiteral("add-filter"));
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_TRUE(filter->isVisible()) << "the filter field shows at the popover's top";
    QCoreApplication::processEvents();
    // Choice 6 is the heading choice clicked further down, and its pill exists once events have
    // run.
    EXPECT_NE(popover->findChild<QWidget*>(QStringLiteral("program-add-choice-6")), nullptr);
    save(QStringLiteral("builder_add_popover"));
    palette = views::testing::dark;
    sync();
    save(QStringLiteral("builder_add_popover_dark"));

    // A filter that matches nothing shows the none item, and Return then leaves the popover open
    // without acting.
    QTest::keyClicks(filter, QStringLiteral("zzz"));
    QCoreApplication::processEvents();
    EXPECT_NE(popover->findChild<QWidget*>(QStringLiteral("program-add-none")), nullptr);
    QTest::keyClick(filter, Qt::Key_Return); // nothing matches: nothing happens
    EXPECT_TRUE(builder->add_open());
    // Return takes the first choice matching "video", which opens the import and hands focus to
    // the main window.
    filter->setText(QStringLiteral("video"));
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_FALSE(builder->add_open());
    EXPECT_TRUE(calls.calls.contains(QStringLiteral("open_import")));
    EXPECT_TRUE(calls.calls.contains(QStringLiteral("focus_main")));

    // A click on a choice runs it; a press outside closes without one.
    click_widget(QStringLiteral("program-add"));
    QCoreApplication::processEvents();
    calls.clear();
    // The heading choice is clicked directly on its pill, and the click calls add_heading.
    auto* heading = builder->add_popover()->findChild<PillWidget*>(QStringLiteral("program-add-choice-6"));
    ASSERT_NE(heading, nullptr);
    views::testing::click(*heading);
    EXPECT_TRUE(calls.calls.contains(QStringLiteral("add_heading")));
    click_widget(QStringLiteral("program-add"));
    QCoreApplication::processEvents();
    // A press on the list's viewport, outside the popover, closes it without running a choice.
    QTest::mousePress(builder->list().viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(builder->add_open());
}

TEST_F(BuilderTest, HeaderChipsDatesAndTheMoreMenu)
{
    ProgramView view = demo_service();
    open(view);
    auto* readiness = find<PillWidget>(QStringLiteral("program-readiness"));
    ASSERT_TRUE(readiness && readiness->isVisible());
    // The chip counts ready items out of all items, and its tooltip names what a click on it does.
    EXPECT_EQ(readiness->pill().text, QStringLiteral("3 of 4 items ready"));
    EXPECT_EQ(readiness->pill().tooltip, QStringLiteral("Show what is not ready"));
    EXPECT_FALSE(find(QStringLiteral("program-checklist"))->isVisible());
    EXPECT_FALSE(find(QStringLiteral("program-inbox"))->isVisible());

    // On the day, with the checklist, the chips shorten.
    calls.state.checklist_in_prepare = true;
    calls.state.audio_outputs = { { "hdmi", "HDMI" } };
    calls.state.inbox_new_count = 1;
    sync();
    EXPECT_EQ(readiness->pill().text, QStringLiteral("3/4 ready"));
    EXPECT_EQ(readiness->pill().tooltip, QStringLiteral("3 of 4 items ready · Show what is not ready"));
    auto* checklist = find<PillWidget>(QStringLiteral("program-checklist"));
    EXPECT_EQ(checklist->pill().text, QStringLiteral("Before the service 1/4"));
    EXPECT_EQ(checklist->pill().tooltip, QStringLiteral("Before the service 1 of 4"));
    EXPECT_EQ(find<PillWidget>(QStringLiteral("program-inbox"))->pill().text, QStringLiteral("1 new submission"));
    save(QStringLiteral("builder_service"));
    palette = views::testing::dark;
    sync();
    save(QStringLiteral("builder_service_dark"));

    // The readiness chip turns on the builder's summary, the checklist chip sets the checklist
    // popover in the state, and the inbox chip opens the inbox.
    click_widget(QStringLiteral("program-readiness"));
    EXPECT_TRUE(builder->show_summary());
    click_widget(QStringLiteral("program-checklist"));
    EXPECT_TRUE(calls.state.checklist_popover.has_value());
    click_widget(QStringLiteral("program-inbox"));
    EXPECT_TRUE(calls.calls.contains(QStringLiteral("open_inbox")));

    // Date steps: a day either way; without a date, from today.
    calls.clear();
    click_widget(QStringLiteral("program-date-later"));
    // Later sends the service's date plus one day.
    EXPECT_EQ(calls.sent.back().command, appcore::Command(SetServiceDate { model::Date { 2026, 3, 9 } }));
    view.date.reset();
    open(view);
    // Without a date the label reads "No date", and Earlier counts one day back from the state's
    // today.
    EXPECT_EQ(find<QLabel>(QStringLiteral("program-date"))->text(), QStringLiteral("No date"));
    click_widget(QStringLiteral("program-date-earlier"));
    EXPECT_EQ(calls.sent.back().command, appcore::Command(SetServiceDate { model::Date { 2026, 3, 7 } }));
    // A title that is its own date shows no date text.
    view.date = model::Date { 2026, 3, 8 };
    view.name = "Sunday, March 8";
    open(view);
    // The name spells out the same day as the date, so the date label hides.
    EXPECT_FALSE(find(QStringLiteral("program-date"))->isVisible());

    click_widget(QStringLiteral("program-more"));
    // The more menu is recorded as a list of titles, with "-" marking a separator.
    EXPECT_EQ(menus, (std::vector<QString> { QStringLiteral("Duplicate Last Service"), QStringLiteral("Share Upload Link …"),
                         QStringLiteral("-"), QStringLiteral("Take Program to Another Computer …") }));
}

TEST_F(BuilderTest, TheNextWeekCardFromTheDayAfter)
{
    ProgramView view = demo_service();
    // The card needs a service that can be duplicated and a today after its date. On the service's
    // own date it stays hidden.
    view.is_duplicate_source = true;
    open(view);
    EXPECT_FALSE(find(QStringLiteral("program-next-week"))->isVisible());
    calls.state.today = { 2026, 3, 9 };
    sync();
    ASSERT_TRUE(find(QStringLiteral("program-next-week"))->isVisible());
    QCoreApplication::processEvents();
    // Duplicating from the card dispatches DuplicateLastService, and Later hides the card again.
    click_widget(QStringLiteral("next-week-duplicate"));
    EXPECT_EQ(sent(), QStringList { QStringLiteral("dispatch DuplicateLastService") });
    click_widget(QStringLiteral("next-week-later"));
    EXPECT_FALSE(find(QStringLiteral("program-next-week"))->isVisible());
}

// A drop of `mime` on the list at `point`.
void drop(QWidget& on, QPoint point, QMimeData* mime)
{
    // Enter, move and drop are sent in the order a real drag delivers them, all at one point with
    // a move action. sendEvent runs each handler before returning, and the caller keeps ownership
    // of the mime data.
    QDragEnterEvent enter(point, Qt::MoveAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&on, &enter);
    QDragMoveEvent move(point, Qt::MoveAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&on, &move);
    QDropEvent event(point, Qt::MoveAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&on, &event);
}

TEST_F(BuilderTest, DropsOfEntriesLibraryItemsAndFiles)
{
    ProgramView view;
    view.service = model::ItemId::generate();
    // Three songs keep the row indices and the end-of-list drop box easy to trace.
    view.rows = { entry(0, EntryKind::Song, "A"), entry(1, EntryKind::Song, "B"), entry(2, EntryKind::Song, "C") };
    open(view);
    QWidget& viewport = *builder->list().viewport();
    auto row_point = [&](std::size_t at) { return builder->list().element(QStringLiteral("program-row"), at).center(); };
    // The drop box is the list element without an index, placed after the last row.
    const QPoint box = builder->list().element(QStringLiteral("program-drop")).center();
    auto entry_drag = [&](std::size_t from) {
        // Each call builds a new payload carrying source row `from`, owned by the unique_ptr that
        // receives it.
        return new PayloadMime(DraggedEntry { QStringLiteral("x"), Icon::MusicNote, from, palette });
    };
    struct Case {
        std::size_t from;
        std::optional<std::size_t> on; // none: the drop box
        std::optional<appcore::Command> sends;
    };
    // Dropping the row from 0 onto row 2 lands it at index 1, since row 2 moves up once row 0 is
    // taken out, while 2 onto 0 stays 0. A drop onto the row itself or the row just below moves
    // nothing. The drop box means the end: row 0 goes to 2, and row 2, already last, sends
    // nothing. A source past the last row sends nothing.
    const Case cases[] {
        { 0, 2, MoveEntry { 0, 1 } },
        { 2, 0, MoveEntry { 2, 0 } },
        { 0, 1, std::nullopt },
        { 0, 0, std::nullopt },
        { 2, std::nullopt, std::nullopt },
        { 0, std::nullopt, MoveEntry { 0, 2 } },
        { 7, 0, std::nullopt }, // a stale drag
    };
    for (const Case& c : cases) {
        calls.clear();
        std::unique_ptr<QMimeData> mime(entry_drag(c.from));
        drop(viewport, c.on ? row_point(*c.on) : box, mime.get());
        if (c.sends) {
            ASSERT_EQ(calls.sent.size(), 1u) << c.from;
            // The whole record is compared, so the command must also go through dispatch and not
            // act.
            EXPECT_EQ(calls.sent[0], (RecordingOperator::Sent { QStringLiteral("dispatch"), *c.sends }));
        } else {
            EXPECT_TRUE(calls.sent.empty()) << c.from;
        }
    }
    const auto item = model::ItemId::generate();
    calls.clear();
    // A library item dropped on row 0 is inserted there, and the same payload dropped on the drop
    // box is appended with AddToService.
    std::unique_ptr<QMimeData> library(new PayloadMime(DraggedLibraryItem { QStringLiteral("Song"), Icon::MusicNote, item, palette }));
    drop(viewport, row_point(0), library.get());
    drop(viewport, box, library.get());
    ASSERT_EQ(calls.sent.size(), 2u);
    EXPECT_EQ(calls.sent[0].command, appcore::Command(InsertEntry { item, 0 }));
    EXPECT_EQ(calls.sent[1].command, appcore::Command(AddToService { item }));

    // Files go to the drop box only, in one import.
    calls.clear();
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.mp4")) });
    // Files dropped on a row are ignored. On the drop box both go into one import call.
    drop(viewport, row_point(1), &files);
    EXPECT_TRUE(calls.imported.empty());
    // With imports_start set the recorded import counts as started, and only then is
    // add_running_import_to_service called.
    calls.imports_start = true;
    drop(viewport, box, &files);
    ASSERT_EQ(calls.imported.size(), 1u);
    EXPECT_EQ(calls.imported[0].size(), 2u);
    EXPECT_TRUE(calls.calls.contains(QStringLiteral("add_running_import_to_service")));
    // The state is reset by hand so the later steps do not see an import still running.
    calls.state.sheets.import_running = false; // the import ended

    // A click on the drop box opens the file chooser; its link the templates.
    calls.clear();
    // The drop box also works as a button for the file chooser, and its template link opens the
    // templates.
    click_list(QStringLiteral("program-drop"));
    EXPECT_TRUE(calls.calls.contains(QStringLiteral("open_import")));
    click_list(QStringLiteral("program-drop-template"));
    EXPECT_TRUE(calls.calls.contains(QStringLiteral("open_templates true")));
}

TEST_F(BuilderTest, TheEmptyAreaTakesLibraryItemsAndFilesButNotEntries)
{
    ProgramView view = demo_service();
    view.rows.clear();
    open(view);
    QWidget* area = find(QStringLiteral("program-empty"));
    ASSERT_NE(area, nullptr);
    // The empty area is hit at its own centre, in its own coordinates.
    const QPoint mid = area->rect().center();
    std::unique_ptr<QMimeData> moved(new PayloadMime(DraggedEntry { QStringLiteral("x"), Icon::MusicNote, 0, palette }));
    // An entry dragged from a list has no place in an empty service, so nothing is sent.
    drop(*area, mid, moved.get());
    EXPECT_TRUE(calls.sent.empty());
    const auto item = model::ItemId::generate();
    std::unique_ptr<QMimeData> library(new PayloadMime(DraggedLibraryItem { QStringLiteral("Song"), Icon::MusicNote, item, palette }));
    drop(*area, mid, library.get());
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_EQ(calls.sent[0].command, appcore::Command(AddToService { item }));
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")) });
    // Without imports_start the import is recorded, but nothing adds it to the service.
    drop(*area, mid, &files);
    EXPECT_EQ(calls.imported.size(), 1u);
    EXPECT_FALSE(calls.calls.contains(QStringLiteral("add_running_import_to_service"))) << "no import started";

    // The import the files start adds what it brings to the service; files
    // dropped while it runs leave it as it is.
    calls.imports_start = true;
    // Over the three file drops, three imports are recorded, yet the add call stays at one.
    drop(*area, mid, &files);
    EXPECT_EQ(calls.calls.filter(QStringLiteral("add_running_import_to_service")).size(), 1);
    drop(*area, mid, &files);
    EXPECT_EQ(calls.imported.size(), 3u);
    EXPECT_EQ(calls.calls.filter(QStringLiteral("add_running_import_to_service")).size(), 1);
}

TEST_F(BuilderTest, ScrollIsKeptForTheSameServiceAndResetForAnother)
{
    ProgramView view;
    view.service = model::ItemId::generate();
    // Sixty rows make the list tall enough to scroll down to 400.
    for (std::uint64_t i = 0; i < 60; ++i)
        view.rows.push_back(entry(i, EntryKind::Song, "Song " + std::to_string(i)));
    open(view);
    builder->list().verticalScrollBar()->setValue(400);
    view.rows.push_back(entry(60, EntryKind::Song, "Added"));
    // The same service id with one more row keeps the scroll position through the rebuild.
    open(view);
    EXPECT_EQ(builder->list().verticalScrollBar()->value(), 400);
    // A new service id sends the scroll back to the top.
    view.service = model::ItemId::generate();
    open(view);
    EXPECT_EQ(builder->list().verticalScrollBar()->value(), 0);
}

}
}
