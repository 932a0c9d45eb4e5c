/*
 * Tests the song editor's arrangement widgets: the chip row, the section palette and the entry
 * arrangement editor. Each test builds its widget with render or entry_arrangement_editor and
 * finds parts by object name. It then drives them with clicks or hand-made drag events and checks
 * the order reported to a callback or the commands a RecordingOperator records.
 */
#include "editor_fixture.hpp"

#include "views/arrangement/arrangement.hpp"

#include <QDropEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace kelvra::views::arrangement {
namespace {

using views::testing::RecordingOperator;

// Gives each label a fresh SectionId and also appends the ids to the caller's vector, so
// expectations can name sections by position. Calling it twice keeps adding to the same vector.
std::vector<appcore::SectionChip> chips(std::initializer_list<const char*> labels, std::vector<model::SectionId>& ids)
{
    std::vector<appcore::SectionChip> result;
    for (const char* label : labels) {
        ids.push_back(model::SectionId::generate());
        result.push_back({ label, ids.back() });
    }
    return result;
}

// Sends only an enter and a drop at the target's centre, with no move event. Whether the drop was
// accepted is not reported back.
void drop_on(QWidget& target, DraggedSection payload)
{
    SectionMime mime(std::move(payload));
    const QPointF at(target.width() / 2.0, target.height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
}

TEST(ArrangementRowTest, DropsAndRemovalsReportTheNewOrder)
{
    std::vector<model::SectionId> ids;
    std::vector<std::vector<model::SectionId>> changes;
    ArrangementRow row { chips({ "V", "C", "V2" }, ids), false, views::testing::light,
        [&](std::vector<model::SectionId> order) { changes.push_back(std::move(order)); } };
    std::unique_ptr<QWidget> widget(render(row, nullptr));
    widget->resize(400, 60);
    widget->show();
    auto* chip = widget->findChild<QWidget*>("arrangement-chip-2");
    ASSERT_TRUE(chip);
    // Dropping "V" from position 0 onto chip 2 reports C, V, V2: the moved chip lands just before
    // the chip it was dropped on.
    drop_on(*chip, { "V", Moved { 0 } });
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (std::vector<model::SectionId> { ids[1], ids[0], ids[2] }));
    auto* free_space = widget->findChild<QWidget*>("arrangement-row");
    ASSERT_TRUE(free_space);
    const model::SectionId d = model::SectionId::generate();
    drop_on(*free_space, { "D", Added { d } });
    ASSERT_EQ(changes.size(), 2u);
    // Dropping onto the row's free space appends the added section at the end. The order starts
    // again from the original three chips because the row itself is not rebuilt by the callback.
    EXPECT_EQ(changes[1], (std::vector<model::SectionId> { ids[0], ids[1], ids[2], d }));
    auto* remove = widget->findChild<QWidget*>("arrangement-remove-1");
    ASSERT_TRUE(remove);
    views::testing::click(*remove);
    ASSERT_EQ(changes.size(), 3u);
    // The remove button of chip 1 drops C, leaving V and V2.
    EXPECT_EQ(changes[2], (std::vector<model::SectionId> { ids[0], ids[2] }));
}

// The editor keeps the row while a chip is held: a redraw between the press
// and the move that starts the drag would throw the pressed chip away.
TEST(ArrangementRowTest, AChipHeldUnderTheButtonKeepsTheRowUntilItsRelease)
{
    std::vector<model::SectionId> ids;
    ArrangementRow row { chips({ "V", "C" }, ids), false, views::testing::light, [](std::vector<model::SectionId>) {} };
    std::unique_ptr<QWidget> widget(render(row, nullptr));
    widget->resize(400, 60);
    widget->show();
    auto* chip = widget->findChild<QWidget*>("arrangement-chip-1");
    ASSERT_TRUE(chip);
    // drag_in_progress is false before the press, true while the chip is held, and false again
    // after the release.
    EXPECT_FALSE(drag_in_progress());
    QTest::mousePress(chip, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(drag_in_progress());
    QTest::mouseRelease(chip, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_FALSE(drag_in_progress());

    // A held chip that goes all the same lets the row be drawn again.
    QTest::mousePress(chip, Qt::LeftButton, {}, QPoint(8, 8));
    // Destroying the widget while the button is still down must also clear the held state.
    widget.reset();
    EXPECT_FALSE(drag_in_progress());
}

TEST(SectionPaletteTest, OnlyChipsWithASectionPick)
{
    const model::SectionId b = model::SectionId::generate();
    std::vector<model::SectionId> picked;
    // Chip 0 has no section, so clicking it picks nothing; only b is recorded.
    SectionPalette palette { { { "A", std::nullopt }, { "B", b } }, views::testing::light,
        [&](model::SectionId id) { picked.push_back(id); } };
    std::unique_ptr<QWidget> widget(render(palette, nullptr));
    widget->resize(300, 40);
    widget->show();
    views::testing::click(*widget->findChild<QWidget*>("section-chip-0"));
    views::testing::click(*widget->findChild<QWidget*>("section-chip-1"));
    EXPECT_EQ(picked, (std::vector<model::SectionId> { b }));
}

class EntryEditorTest : public ::testing::Test {
protected:
    RecordingOperator calls;
    QObject owner;
    std::vector<model::SectionId> ids;
    // SetUp gives the row index 3, the Song kind, two sections and an order equal to those
    // sections, so the entry starts with no order of its own.
    appcore::program::ProgramRow row;

    void SetUp() override
    {
        row.index = 3;
        row.kind = appcore::EntryKind::Song;
        row.sections = chips({ "Verse 1", "Chorus" }, ids);
        row.order = { row.sections[0], row.sections[1] };
    }
};

TEST_F(EntryEditorTest, PicksAndResetSendEntryArrangement)
{
    std::unique_ptr<QWidget> widget(entry_arrangement_editor(row, views::testing::light, &owner, calls, nullptr));
    widget->resize(320, 240);
    widget->show();
    EXPECT_FALSE(widget->findChild<QWidget*>("program-reset-order")) << "no order of its own";
    views::testing::click(*widget->findChild<QWidget*>("section-chip-1"));
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_EQ(calls.sent[0].command,
        appcore::Command(appcore::command::SetEntryArrangement { 3, std::vector { ids[0], ids[1], ids[1] } }));
    views::testing::click(*widget->findChild<QWidget*>("arrangement-remove-0"));
    views::testing::click(*widget->findChild<QWidget*>("arrangement-remove-0"));
    // Each of the two removals sends one more command.
    ASSERT_EQ(calls.sent.size(), 3u);

    // With order_changed set, the editor offers the reset button, which sends std::nullopt to
    // return entry 3 to its default order.
    row.order_changed = true;
    std::unique_ptr<QWidget> custom(entry_arrangement_editor(row, views::testing::light, &owner, calls, nullptr));
    custom->resize(320, 240);
    custom->show();
    auto* reset = custom->findChild<QWidget*>("program-reset-order");
    ASSERT_TRUE(reset);
    views::testing::click(*reset);
    EXPECT_EQ(calls.sent.back().command,
        appcore::Command(appcore::command::SetEntryArrangement { 3, std::nullopt }));
    views::testing::PictureSheet sheet("entry-arrangement", views::testing::light);
    sheet.add("custom", views::testing::grab(*custom, views::testing::light));
    // An empty order is pictured without showing the widget.
    row.order.clear();
    std::unique_ptr<QWidget> empty(entry_arrangement_editor(row, views::testing::light, &owner, calls, nullptr));
    empty->resize(320, 200);
    sheet.add("empty", views::testing::grab(*empty, views::testing::light));
}

}
}
