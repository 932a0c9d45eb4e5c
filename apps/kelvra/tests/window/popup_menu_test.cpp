/*
 * Tests PopupMenu, a list of MenuItem rows that runs the chosen row's action and then its close
 * callback. Record keeps, in order, the names of the rows run and "closed", so a test can check
 * both the choice and a single close after it. rows builds four items: a marked Classic, a
 * separator, Warm with a colour chip, and Night. open_menu shows these rows at a point. The tests
 * cover row geometry, choosing by mouse and by keyboard, closing keys, screen fitting, placement
 * under an anchor, and drawn marks and hover.
 */
#include "window/kit/popup_menu.hpp"

#include "widget_test_support.hpp"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;

// margin is the space between the widget's edge and the drawn menu box; menu_rect is rect() inset
// by margin on every side.
constexpr int margin = PopupMenu::margin;

MenuItem separator()
{
    MenuItem item;
    item.separator = true;
    return item;
}

// What the menu's rows and its closing did, in order.
struct Record {
    // Row actions and the close callback append to this list.
    QStringList events;
};

// The actions capture record by reference, so record must outlive the menu.
std::vector<MenuItem> rows(Record& record)
{
    return {
        {QStringLiteral("Classic"), [&record] { record.events << "Classic"; }, std::nullopt, true},
        separator(),
        {QStringLiteral("Warm"), [&record] { record.events << "Warm"; }, theme::Hsla {0.08F, 0.8F, 0.5F, 1}},
        {QStringLiteral("Night"), [&record] { record.events << "Night"; }, std::nullopt},
    };
}

// A shown menu of `rows(record)` that notes its closing.
QPointer<PopupMenu> open_menu(Record& record, QWidget* parent = nullptr)
{
    auto* menu = new PopupMenu(QStringLiteral("test-menu"), rows(record), light,
        [&record] { record.events << "closed"; }, parent);
    // The returned QPointer becomes null if the menu is deleted after closing, so the tests check
    // it before use.
    menu->show_at(QPoint(100, 100));
    return menu;
}

void press_key(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&widget, &press);
}

TEST(PopupMenu, RowsStackInsideThePaddingAndSeparatorsAreThin)
{
    Record record;
    PopupMenu menu(QStringLiteral("test-menu"), rows(record), light, {}, nullptr);
    menu.resize(menu.sizeHint());
    EXPECT_EQ(menu.objectName(), QStringLiteral("test-menu"));
    EXPECT_EQ(menu.menu_rect(), menu.rect().adjusted(margin, margin, -margin, -margin));
    // Rows start 5 px inside the box, and a row spans the box width minus 5 px on each side.
    const int left = margin + 5;
    EXPECT_EQ(menu.row_rect(0), QRect(left, margin + 5, menu.menu_rect().width() - 10, 24));
    EXPECT_EQ(menu.row_rect(1).top(), margin + 5 + 24);
    EXPECT_EQ(menu.row_rect(1).height(), 9);
    EXPECT_EQ(menu.row_rect(2).top(), margin + 5 + 24 + 9);
    EXPECT_EQ(menu.row_rect(3).top(), margin + 5 + 24 + 9 + 24);
    // The box is 5 px of padding at top and bottom, three 24 px rows and one 9 px separator: 10 +
    // 72 + 9 = 91.
    EXPECT_EQ(menu.menu_rect().height(), 2 * 5 + 3 * 24 + 9);
    EXPECT_EQ(menu.sizeHint().width(), 180 + 2 * margin) << "short labels keep the least width";
}

TEST(PopupMenu, AnEmptyMenuShowsOnlyItsBox)
{
    PopupMenu menu(QStringLiteral("test-menu"), {}, light, {}, nullptr);
    menu.resize(menu.sizeHint());
    EXPECT_EQ(menu.row_count(), 0u);
    // With no rows, only the padding remains: 180 wide and 5 + 5 high.
    EXPECT_EQ(menu.menu_rect().size(), QSize(180, 10));
}

TEST(PopupMenu, ALongLabelWidensTheMenu)
{
    const QString label(60, QLatin1Char('m'));
    PopupMenu menu(QStringLiteral("test-menu"), {{label, {}, std::nullopt}}, light, {}, nullptr);
    EXPECT_GT(menu.sizeHint().width(), 180 + 2 * margin);
}

TEST(PopupMenu, AClickRunsTheRowThenClosesTheMenuOnce)
{
    Record record;
    QPointer<PopupMenu> menu = open_menu(record);
    click(*menu, menu->row_rect(2).center());
    // Letting events run allows a close that happens after the click to complete before the record
    // is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(record.events, QStringList({"Warm", "closed"}));
    EXPECT_TRUE(!menu || !menu->isVisible());
}

TEST(PopupMenu, ASeparatorCannotBeChosen)
{
    Record record;
    QPointer<PopupMenu> menu = open_menu(record);
    // A click on a separator runs nothing and leaves the menu open, so the test closes it itself.
    click(*menu, menu->row_rect(1).center());
    EXPECT_TRUE(record.events.isEmpty());
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

TEST(PopupMenu, APressOutsideClosesWithoutChoosing)
{
    Record record;
    QPointer<PopupMenu> menu = open_menu(record);
    // The point 2,2 lies in the margin outside menu_rect, so it counts as a press outside the
    // menu.
    QTest::mousePress(menu.data(), Qt::LeftButton, {}, QPoint(2, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(record.events, QStringList({"closed"}));
}

// Only an unmodified Escape and Ctrl+W on its own close the menu; adding Shift, or W with no Ctrl,
// does nothing.
TEST(PopupMenu, EscapeAndControlWCloseIt)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } cases[] = {{Qt::Key_Escape, Qt::NoModifier, true}, {Qt::Key_W, Qt::ControlModifier, true},
        {Qt::Key_Escape, Qt::ShiftModifier, false}, {Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_W, Qt::NoModifier, false}};
    for (const auto& c : cases) {
        Record record;
        QPointer<PopupMenu> menu = open_menu(record);
        press_key(*menu, c.key, c.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(record.events, c.closes ? QStringList({"closed"}) : QStringList()) << c.key << c.modifiers;
        if (menu)
            menu->close();
    }
}

TEST(PopupMenu, ArrowKeysSkipSeparatorsAndReturnChooses)
{
    // No row starts highlighted. Down reaches the first row and Up reaches the last. Moving skips
    // the separator and wraps, so Up then Down goes Night, then Classic.
    const struct {
        std::vector<Qt::Key> keys;
        QString chosen;
    } cases[] = {
        {{Qt::Key_Down}, "Classic"},
        {{Qt::Key_Down, Qt::Key_Down}, "Warm"},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, "Classic"},
        {{Qt::Key_Up}, "Night"},
        {{Qt::Key_Up, Qt::Key_Down}, "Classic"},
    };
    for (const auto& c : cases) {
        Record record;
        QPointer<PopupMenu> menu = open_menu(record);
        for (const Qt::Key key : c.keys)
            press_key(*menu, key);
        press_key(*menu, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(record.events, QStringList({c.chosen, "closed"})) << c.chosen.toStdString();
    }

    Record record;
    QPointer<PopupMenu> menu = open_menu(record);
    // Return with nothing highlighted runs no row and does not close the menu.
    press_key(*menu, Qt::Key_Return);
    EXPECT_TRUE(record.events.isEmpty()) << "Return with no row reached chooses nothing";
    menu->close();
}

TEST(PopupMenu, ShownAtAPointItStaysOnTheScreen)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    Record record;
    // A point well inside the screen keeps the box's top-left exactly there. Points near the
    // bottom-right, or beyond the top-left, must shift the box onto the screen.
    const struct {
        QPoint at;
        bool moved;
    } cases[] = {{room.topLeft() + QPoint(40, 30), false}, {room.bottomRight() - QPoint(5, 5), true},
        {room.topLeft() - QPoint(50, 50), true}};
    for (const auto& c : cases) {
        PopupMenu menu(QStringLiteral("test-menu"), rows(record), light, {}, nullptr);
        menu.show_at(c.at);
        const QRect box(menu.mapToGlobal(menu.menu_rect().topLeft()), menu.menu_rect().size());
        // The box is checked in global coordinates against the screen's available area.
        EXPECT_TRUE(room.contains(box)) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(box.topLeft() == c.at, !c.moved) << c.at.x() << "," << c.at.y();
        menu.hide();
    }
}

TEST(PopupMenu, ShownUnderAnAnchorFlushWithItsRightEdge)
{
    QWidget window;
    window.setGeometry(50, 40, 500, 300);
    auto* anchor = new QWidget(&window);
    anchor->setGeometry(200, 20, 120, 26);
    window.show();
    Record record;
    PopupMenu menu(QStringLiteral("test-menu"), rows(record), light, {}, &window);
    menu.show_under(*anchor);
    const QRect box(menu.mapToGlobal(menu.menu_rect().topLeft()), menu.menu_rect().size());
    const QPoint anchor_top_right = anchor->mapToGlobal(QPoint(anchor->width(), 0));
    // box.right() + 1 is the first pixel past the box, so the box ends flush with the anchor's
    // right edge.
    EXPECT_EQ(box.right() + 1, anchor_top_right.x());
    // The box top is 30 px below the anchor top; with the 26 px anchor, that leaves a 4 px gap.
    EXPECT_EQ(box.top(), anchor_top_right.y() + 30);
    menu.hide();
}

TEST(PopupMenu, TheMarkColumnLinesUpTheLabels)
{
    for (const auto* palette : {&light, &dark}) {
        PictureSheet sheet(QStringLiteral("popup-menu-") + scheme_name(*palette), *palette);
        Record record;
        PopupMenu menu(QStringLiteral("test-menu"), rows(record), *palette, {}, nullptr);
        menu.resize(menu.sizeHint());
        const QImage plain = grab(menu, *palette);
        sheet.add(QStringLiteral("rows"), plain);
        // The check mark and the chip are drawn; the unmarked row is blank
        // where the mark would be.
        const QRect checked = menu.row_rect(0);
        const QRect unmarked = menu.row_rect(3);
        // Ink is any pixel off the menu's own fill, taken at the row's end.
        auto inked = [&](const QRect& area) {
            // Pixels are compared with the fill taken 4 px inside row 0's right end, where nothing
            // is drawn, at the area's mid height. The tolerance is 40.
            const QRgb fill = plain.pixel(menu.row_rect(0).right() - 4, area.center().y());
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (!near(plain.pixel(x, y), fill, 40))
                        return true;
            return false;
        };
        // The mark column is a 14 by 16 area starting 8 px in and 4 px down from the row. The
        // marked row has ink there and the plain row has none.
        EXPECT_TRUE(inked(QRect(checked.left() + 8, checked.top() + 4, 14, 16)));
        EXPECT_FALSE(inked(QRect(unmarked.left() + 8, unmarked.top() + 4, 14, 16)));
        const QRect divider = menu.row_rect(1);
        // The separator's middle pixel is the divider colour over the sheet.
        EXPECT_TRUE(near(plain.pixel(divider.center().x(), divider.center().y()),
            blended(palette->divider, palette->sheet)));

        // A move over Warm must change the pixel near its right end; a tolerance of 0 means any
        // difference counts.
        QMouseEvent hover(QEvent::MouseMove, QPointF(menu.row_rect(2).center()),
            QPointF(menu.mapToGlobal(menu.row_rect(2).center())), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&menu, &hover);
        const QImage hovered = grab(menu, *palette);
        sheet.add(QStringLiteral("hovered"), hovered);
        EXPECT_FALSE(near(hovered.pixel(menu.row_rect(2).right() - 6, menu.row_rect(2).center().y()),
            plain.pixel(menu.row_rect(2).right() - 6, menu.row_rect(2).center().y()), 0));
    }
}

} // namespace
} // namespace kelvra::views
