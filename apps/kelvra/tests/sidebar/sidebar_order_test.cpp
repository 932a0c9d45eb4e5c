#include "views/sidebar/rows.hpp"
#include "views/sidebar/running_order.hpp"
#include "views/sidebar/sidebar.hpp"

#include "recording_operator.hpp"
#include "sidebar_test_support.hpp"
#include "widget_test_support.hpp"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kelvra::views::sidebar {
namespace {

using namespace views::testing;
using namespace sidebar::testing;
using appcore::EntryKind;
using Sent = RecordingOperator::Sent;

appcore::EntryRow entry(std::string title, EntryKind kind)
{
    appcore::EntryRow row;
    row.title = std::move(title);
    row.kind = kind;
    return row;
}

appcore::ServiceView five_entries()
{
    appcore::ServiceView service { id_of(6), "Sunday Service", {}, {} };
    service.rows = { entry("Welcome", EntryKind::Heading), entry("Amazing Grace", EntryKind::Song),
                     entry("John 3:16", EntryKind::Scripture), entry("Lost song", EntryKind::Missing),
                     entry("Announcements", EntryKind::Deck) };
    service.rows[1].live = true;
    service.rows[2].focused = true;
    service.rows[4].detail = "12 slides";
    return service;
}

struct OrderWindow {
    RecordingOperator calls;
    QWidget window;

    explicit OrderWindow(std::optional<appcore::ServiceView> service, const theme::Palette& palette = light)
    {
        calls.state.view.service = std::move(service);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(service_block(calls, palette));
        window.resize(260, 320);
        window.show();
        QApplication::processEvents();
        calls.clear();
    }

    template <typename T = QWidget>
    T* find(const QString& id) const
    {
        return widget_of<T>(window, id);
    }
};

TEST(SidebarOrder, WithoutAServiceOrEntriesItSaysSo)
{
    OrderWindow none(std::nullopt);
    EXPECT_EQ(widgets_of<QLabel>(none.window).size(), 2u);
    EXPECT_EQ(widgets_of<QLabel>(none.window).back()->text(), "No service is open");
    EXPECT_EQ(none.find("entry-end"), nullptr);
    OrderWindow empty(appcore::ServiceView { id_of(6), "Sunday", {}, {} });
    ASSERT_NE(empty.find<QLabel>("service-empty"), nullptr);
    EXPECT_EQ(empty.find("entry-end"), nullptr);
}

TEST(SidebarOrder, RowsShowTheirMarksAndToolsWithDisabledEnds)
{
    for (const theme::Palette* palette : { &light, &dark }) {
        OrderWindow w(five_entries(), *palette);
        ASSERT_NE(w.find("entry-header-0"), nullptr);
        EXPECT_TRUE(w.find<RowShell>("entry-2")->selected());
        EXPECT_EQ(widgets_of<QLabel>(*w.find("entry-1")).front()->text(), "Live");
        EXPECT_EQ(widgets_of<QLabel>(*w.find("entry-3")).front()->text(), "Missing");
        EXPECT_EQ(widgets_of<QLabel>(*w.find("entry-4")).front()->text(), "12 slides");
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(w.find("entry-4"), &enter);
        save_png(grab(w.window, *palette), QStringLiteral("sidebar-running-order-") + scheme_name(*palette));
    }
    OrderWindow w(five_entries());
    EXPECT_TRUE(w.find<IconButton>("entry-up-1")->enabled_button());
    EXPECT_FALSE(w.find<IconButton>("entry-down-4")->enabled_button());
    EXPECT_TRUE(w.find<IconButton>("entry-remove-4")->enabled_button());
    // The first row with tools is 1 here; a service starting with a song has
    // its Move Up disabled on row 0.
    appcore::ServiceView songs_first = five_entries();
    songs_first.rows.erase(songs_first.rows.begin());
    OrderWindow first(songs_first);
    EXPECT_FALSE(first.find<IconButton>("entry-up-0")->enabled_button());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(first.find("entry-0"), &enter);
    QTest::mouseClick(first.find("entry-up-0"), Qt::LeftButton);
    EXPECT_TRUE(first.calls.calls.isEmpty());
    QTest::mouseClick(first.find("entry-down-0"), Qt::LeftButton);
    EXPECT_EQ(first.calls.sent, (std::vector<Sent> { { "act", appcore::command::MoveEntry { 0, 1 } } }));
}

TEST(SidebarOrder, ClicksFocusEntriesButNotMissingOnes)
{
    OrderWindow w(five_entries());
    click(*w.find("entry-2"));
    EXPECT_EQ(w.calls.calls, (QStringList { "act FocusEntry", "focus_main" }));
    w.calls.clear();
    click(*w.find("entry-3"));
    EXPECT_TRUE(w.calls.calls.isEmpty());
}

TEST(SidebarOrder, EntryTwoDroppedOnRowsAndTheEndZone)
{
    OrderWindow w(five_entries());
    const PayloadMime dragged(DraggedEntry { QStringLiteral("John 3:16"), Icon::Book, 2, light });
    struct Case {
        const char* target;
        std::vector<Sent> sent;
    };
    using appcore::command::MoveEntry;
    const Case cases[] = {
        { "entry-drop-3", {} },
        { "entry-drop-4", { { "act", MoveEntry { 2, 3 } } } },
        { "entry-drop-0", { { "act", MoveEntry { 2, 0 } } } },
        { "entry-end", { { "act", MoveEntry { 2, 4 } } } },
    };
    for (const Case& c : cases) {
        w.calls.clear();
        QWidget* target = w.find(c.target);
        ASSERT_NE(target, nullptr) << c.target;
        // Dropped onto the row itself, as the pointer finds it.
        QWidget* under = target->childAt(target->rect().center());
        drop_on(under ? *under : *target, dragged, (under ? under : target)->rect().center());
        EXPECT_EQ(w.calls.sent, c.sent) << c.target;
    }
    // A Missing row can be dropped on as well.
    w.calls.clear();
    const PayloadMime item(DraggedLibraryItem { QStringLiteral("Be Thou My Vision"), Icon::MusicNote, id_of(9), light });
    drop_on(*w.find("entry-drop-3"), item);
    EXPECT_EQ(w.calls.sent, (std::vector<Sent> { { "act", appcore::command::InsertEntry { id_of(9), 3 } } }));
}

TEST(SidebarOrder, PresentingWithTheOrderInTheSidebarShowsOnlyIt)
{
    RecordingOperator calls;
    SidebarFlags flags;
    calls.state.presenting = true;
    calls.state.sidebar_tab = 0;
    calls.state.view.library_rows = shared({ row(appcore::LibraryKind::Of::Song, 1, "Amazing Grace") });
    calls.state.view.service = five_entries();
    QWidget window;
    auto* sidebar = new Sidebar(calls, flags, &window);
    window.resize(260, 400);
    sidebar->resize(260, 400);
    window.show();
    for (const theme::Palette* palette : { &light, &dark }) {
        sidebar->render(*palette);
        QApplication::processEvents();
        save_png(grab(*sidebar, *palette), QStringLiteral("sidebar-present-order-only-") + scheme_name(*palette));
    }
    EXPECT_FALSE(widget_of<QWidget>(window, "library")->isVisible());
    EXPECT_NE(widget_of<RowShell>(window, "entry-1"), nullptr);
    EXPECT_NE(widget_of<QWidget>(window, "entry-end"), nullptr);
}

}
}
