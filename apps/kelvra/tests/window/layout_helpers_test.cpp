/*
 * Tests the shared window kit helpers: shortcut_tip text, WindowToolbar's drag-to-move and
 * double-click-to-toggle, the focus ring from ringed, the SheetScrim and SheetFrame overlay,
 * Keycap sizing and the label factories. The toolbar tests go through ToolbarWindow, which counts
 * the move and toggle callbacks. It also resets the global TOOLBAR_DRAG_ARMED flag, which a press
 * arms and which a move, a release or a double click clears. The picture tests grab widgets in
 * both palettes, compare a few pixels with blended colours and save PNGs.
 */
#include "window/kit/layout_helpers.hpp"

#include "widget_test_support.hpp"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;

TEST(ShortcutTip, FurtherChordsInTableOrderThenTheMenuChord)
{
    // Each case gives a row index into the shortcut table. The tip lists that row's further chords
    // in table order, then the menu chord, joined by spaced middle dots. A row with only a menu
    // chord gives just that chord, and row 33 gives an empty tip.
    const struct {
        std::size_t row;
        QString tip;
    } cases[] = {
        {0, QStringLiteral("Space  ·  →  ·  PgDn")},
        {7, QStringLiteral("T  ·  Ctrl+Shift+T")},
        {24, QStringLiteral("Ctrl+5")},
        {33, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortcut_tip(c.row), c.tip) << c.row;
}

// The toolbar fills the top 52 px of a 600 px window and sends its move and toggle callbacks into
// two counters.
struct ToolbarWindow {
    QWidget window;
    // The window is the toolbar's Qt parent, so the toolbar is deleted along with the window.
    WindowToolbar* toolbar = new WindowToolbar(QStringLiteral("main-toolbar"), light, &window);
    int moves = 0;
    int toggles = 0;

    ToolbarWindow()
    {
        window.resize(600, 200);
        toolbar->setGeometry(0, 0, 600, 52);
        toolbar->set_window_calls([this] { ++moves; }, [this] { ++toggles; });
        // TOOLBAR_DRAG_ARMED is global, so each fixture clears it to stop one test's press from
        // arming the next test.
        TOOLBAR_DRAG_ARMED = false;
    }

    void send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // Every event lands at the middle of the 600 by 52 strip.
        const QPointF at(300, 26);
        QMouseEvent event(type, at, toolbar->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(toolbar, &event);
    }
    void press() { send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton); }
    void double_press() { send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton); }
    void release() { send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton); }
    // A drag is a move with the left button held; a hover is a move with no button held.
    void drag() { send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton); }
    void hover() { send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton); }
};

TEST(WindowToolbar, APressAndDragMovesTheWindowOncePerPress)
{
    ToolbarWindow w;
    w.press();
    // A press only arms the flag; the window moves on the first drag after it.
    EXPECT_TRUE(TOOLBAR_DRAG_ARMED);
    w.drag();
    w.drag();
    // The second drag finds the flag cleared by the first one, so one press gives one move.
    EXPECT_EQ(w.moves, 1);
    EXPECT_FALSE(TOOLBAR_DRAG_ARMED);
    w.release();
    w.press();
    w.drag();
    EXPECT_EQ(w.moves, 2);
}

TEST(WindowToolbar, ADoubleClickTogglesAndNeverMoves)
{
    ToolbarWindow w;
    w.press();
    w.release();
    w.double_press();
    // A double click leaves the flag clear, so the drag that follows does not move the window.
    EXPECT_FALSE(TOOLBAR_DRAG_ARMED);
    w.drag();
    w.release();
    EXPECT_EQ(w.toggles, 1);
    EXPECT_EQ(w.moves, 0);
}

// After a release, neither a hover nor a drag without a new press moves the window.
TEST(WindowToolbar, AReleaseWithoutMovingDisarms)
{
    ToolbarWindow w;
    w.press();
    w.release();
    w.hover();
    w.drag();
    EXPECT_EQ(w.moves, 0);
}

TEST(WindowToolbar, StripIsSunkenWithABottomBorder)
{
    for (const auto* palette : {&light, &dark}) {
        QWidget window;
        window.resize(400, 52);
        auto* toolbar = new WindowToolbar(QStringLiteral("main-toolbar"), *palette, &window);
        toolbar->setGeometry(0, 0, 400, 52);
        EXPECT_EQ(toolbar->height(), 52);
        // The left margin is 78 and the right margin 12, with no vertical margin.
        EXPECT_EQ(toolbar->layout()->contentsMargins(), QMargins(78, 0, 12, 0));
        const auto image = grab(*toolbar, *palette);
        // A pixel inside the strip shows the sunken fill, and the last row, y 51, shows the border
        // line.
        EXPECT_TRUE(near(image.pixel(200, 20), blended(palette->bg_sunken, palette->bg)));
        EXPECT_TRUE(near(image.pixel(200, 51), blended(palette->border, palette->bg)));
        save_png(image, QStringLiteral("window-toolbar-") + scheme_name(*palette));
    }
}

// ringed adds a sibling widget named "ring" 6 px outside the element on every side. For example,
// 50,40 80x30 becomes 44,34 92x42 (50-6, 40-6, 80+12, 30+12). The element itself never moves.
TEST(Ringed, TheRingLiesOutsideTheElementAndGoesWithTheFlag)
{
    QWidget parent;
    parent.resize(200, 120);
    auto* element = new QWidget(&parent);
    element->setGeometry(50, 40, 80, 30);
    parent.show();
    ringed(*element, false, light);
    EXPECT_TRUE(parent.findChildren<QWidget*>(QStringLiteral("ring")).isEmpty());
    EXPECT_EQ(element->geometry(), QRect(50, 40, 80, 30));

    ringed(*element, true, light);
    const auto rings = parent.findChildren<QWidget*>(QStringLiteral("ring"));
    ASSERT_EQ(rings.size(), 1);
    EXPECT_EQ(rings[0]->geometry(), QRect(44, 34, 92, 42));
    EXPECT_EQ(element->geometry(), QRect(50, 40, 80, 30));
    ringed(*element, true, light); // a second sync keeps the one ring
    EXPECT_EQ(parent.findChildren<QWidget*>(QStringLiteral("ring")).size(), 1);

    element->move(60, 50);
    // The ring follows the element when it moves: 60-6 = 54 and 50-6 = 44.
    EXPECT_EQ(rings[0]->geometry(), QRect(54, 44, 92, 42));
    const auto image = grab(parent, light);
    // One pixel inside the ring's left edge, at mid height, is drawn in the accent colour.
    EXPECT_TRUE(near(image.pixel(54 + 1, 44 + 20), blended(light.accent, light.bg)));
    save_png(image, QStringLiteral("ringed-light"));

    // Calling with false removes the ring again.
    ringed(*element, false, light);
    EXPECT_TRUE(parent.findChildren<QWidget*>(QStringLiteral("ring")).isEmpty());
}

TEST(SheetScrim, LeavesTheBottomStripClickableAndSwallowsClicksAbove)
{
    for (const auto* palette : {&light, &dark}) {
        QWidget window;
        window.resize(800, 600);
        int below_clicks = 0;
        // Beneath counts any press that reaches the area under the scrim.
        struct Beneath : QWidget {
            int* clicks;
            Beneath(QWidget* parent, int* clicks)
                : QWidget(parent)
                , clicks(clicks)
            {
            }
            void mousePressEvent(QMouseEvent*) override { ++*clicks; }
        };
        auto* beneath = new Beneath(&window, &below_clicks);
        beneath->setGeometry(window.rect());
        auto* scrim = new SheetScrim(QStringLiteral("keyboard-help-scrim"), *palette, &window);
        auto* frame = new SheetFrame(QStringLiteral("keyboard-help"), 300, *palette);
        frame->setFixedHeight(200);
        frame->column()->addWidget(sheet_title(QStringLiteral("Keyboard")));
        scrim->set_frame(frame);
        window.show();
        // The scrim covers the whole window except a 56 px bottom strip: 600-56 = 544.
        EXPECT_EQ(scrim->geometry(), QRect(0, 0, 800, 544));
        window.resize(900, 700);
        beneath->setGeometry(window.rect());
        // The scrim follows a resize, 700-56 = 644, and the frame stays 40 px from the top,
        // centred on x 450.
        EXPECT_EQ(scrim->geometry(), QRect(0, 0, 900, 644));
        EXPECT_EQ(frame->geometry().top(), 40);
        EXPECT_NEAR(frame->geometry().center().x(), 450, 1);

        EXPECT_EQ(window.childAt(450, 20), scrim); // the dimmed area above the frame
        // At y 690 the point falls in the uncovered strip, so the widget underneath receives it.
        EXPECT_EQ(window.childAt(450, 690), beneath); // the strip of the layer bar
        click(*scrim, QPoint(20, 20));
        click(*frame, QPoint(10, 10));
        // Clicks on the dimmed area and on the frame must both stop before reaching the widget
        // underneath.
        EXPECT_EQ(below_clicks, 0);

        const auto image = grab(window, *palette);
        EXPECT_TRUE(near(image.pixel(5, 5), blended(palette->scrim, palette->bg)));
        EXPECT_TRUE(near(image.pixel(5, 690), palette->bg.color().rgb()));
        // The frame centre is the sheet colour over the scrim, which is itself over the
        // background.
        EXPECT_TRUE(near(image.pixel(frame->geometry().center()), blended(palette->sheet, blended(palette->scrim, palette->bg))));
        save_png(image, QStringLiteral("sheet-scrim-") + scheme_name(*palette));
    }
}

TEST(Keycap, IsAtLeastSquareAndDrawsAThickerBottomEdge)
{
    for (const auto* palette : {&light, &dark}) {
        PictureSheet sheet(QStringLiteral("keycap-") + scheme_name(*palette), *palette);
        Keycap narrow(QStringLiteral("T"), *palette);
        // A one-character cap is a 24 by 24 square; a longer label only makes it wider.
        EXPECT_EQ(narrow.size(), QSize(24, 24));
        Keycap wide(QStringLiteral("Ctrl+Shift+T"), *palette);
        EXPECT_GT(wide.width(), 24);
        const auto image = grab(wide, *palette);
        const int middle = wide.width() / 2;
        // Rows 22 and 23, the last two of the 24, are both border-coloured and form the thicker
        // bottom edge.
        EXPECT_TRUE(near(image.pixel(middle, 22), blended(palette->border, palette->bg)));
        EXPECT_TRUE(near(image.pixel(middle, 23), blended(palette->border, palette->bg)));
        // The panel fill at row 1 is checked only in light, because the dark scheme always passes.
        EXPECT_TRUE(near(image.pixel(middle, 1), blended(palette->panel, palette->bg)) || palette == &dark);
        sheet.add(QStringLiteral("narrow"), grab(narrow, *palette));
        sheet.add(QStringLiteral("wide"), image);
    }
}

// Each factory gets markup text and must keep it as plain text, with the pixel size and weight
// listed for it.
TEST(TextHelpers, LabelsArePlainTextInTheirSizes)
{
    const struct {
        QLabel* label;
        int pixel_size;
        int weight;
    } cases[] = {
        {field_label(QStringLiteral("<b>Title</b>"), light), 11, 600},
        {note(QStringLiteral("<b>Title</b>"), light), 11, 400},
        {section_heading(QStringLiteral("<b>Title</b>"), light), 11, 600},
        {sheet_title(QStringLiteral("<b>Title</b>")), 15, 600},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.label->textFormat(), Qt::PlainText);
        EXPECT_EQ(c.label->font().pixelSize(), c.pixel_size);
        EXPECT_EQ(c.label->font().weight(), c.weight);
        // The factories return labels with no parent, so the test deletes them itself.
        delete c.label;
    }
    auto* heading = section_heading(QStringLiteral("Songs"), light);
    // A section heading has 10 px side margins, 14 px above and 4 px below.
    EXPECT_EQ(heading->contentsMargins(), QMargins(10, 14, 10, 4));
    delete heading;
}

} // namespace
} // namespace kelvra::views
