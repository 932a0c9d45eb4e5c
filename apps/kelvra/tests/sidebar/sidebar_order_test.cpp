/*
 * Widget tests for the running-order block of the sidebar. Each test puts a ServiceView into a
 * RecordingOperator's state, builds and shows the block, then drives it with clicks, enter and
 * leave events and drops. It checks the recorded commands and calls, and the labels, tools and
 * focus rings it finds by object name. Several tests also save light and dark screenshots.
 * OrderWindow clears the recorder after the first layout, so only calls caused by the test itself
 * are left to compare.
 */
#include "views/sidebar/rows.hpp"
#include "views/sidebar/running_order.hpp"
#include "views/sidebar/sidebar.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/program/dates.hpp"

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

// Heading, song, scripture, missing and deck, in that order. Row 1 is live, row 2 is focused and
// row 4 carries a detail text, and the tests below rely on these indexes.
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

// calls and flags are declared before window, so they exist before the block is built and are
// destroyed only after the window and its children.
struct OrderWindow {
    RecordingOperator calls;
    SidebarFlags flags;
    QWidget window;

    explicit OrderWindow(std::optional<appcore::ServiceView> service, const theme::Palette& palette = light,
                         const SidebarContext& context = {}, SidebarFlags start = {})
        : flags(start)
    {
        // The service goes into the state before the block is built from it.
        calls.state.view.service = std::move(service);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(service_block(calls, flags, context, palette, window));
        window.resize(260, 320);
        window.show();
        // Lets the first layout and any pending events run. Clearing afterwards drops the calls
        // made while showing the window.
        QApplication::processEvents();
        calls.clear();
    }

    // Finds a descendant by object name. The tests compare the result with nullptr when a widget
    // should be absent.
    template <typename T = QWidget>
    T* find(const QString& id) const
    {
        return widget_of<T>(window, id);
    }
};

TEST(SidebarOrder, WithoutAServiceOrEntriesItSaysSo)
{
    OrderWindow none(std::nullopt);
    // Without a service there are two labels, the last one saying "No service is open", and no end
    // drop zone. An open but empty service shows service-empty and no end zone either.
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
        // Row 2 is drawn selected because its entry is focused. Each row's first label is its
        // mark: Live, Missing, or the detail text.
        EXPECT_TRUE(w.find<RowShell>("entry-2")->selected());
        EXPECT_EQ(widgets_of<QLabel>(*w.find("entry-1")).front()->text(), "Live");
        EXPECT_EQ(widgets_of<QLabel>(*w.find("entry-3")).front()->text(), "Missing");
        EXPECT_EQ(widgets_of<QLabel>(*w.find("entry-4")).front()->text(), "12 slides");
        // Entering row 4 before the grab makes its hover tools appear in the screenshot.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(w.find("entry-4"), &enter);
        save_png(grab(w.window, *palette), QStringLiteral("sidebar-running-order-") + scheme_name(*palette));
    }
    OrderWindow w(five_entries());
    // Row 0 is a heading, so row 1 is the first row with tools. The last row's Move Down is
    // disabled, but its Remove stays enabled.
    EXPECT_TRUE(w.find<IconButton>("entry-up-1")->enabled_button());
    EXPECT_FALSE(w.find<IconButton>("entry-down-4")->enabled_button());
    EXPECT_TRUE(w.find<IconButton>("entry-remove-4")->enabled_button());
    // The first row with tools is 1 here; a service starting with a song has
    // its Move Up disabled on row 0.
    appcore::ServiceView songs_first = five_entries();
    songs_first.rows.erase(songs_first.rows.begin());
    OrderWindow first(songs_first);
    EXPECT_FALSE(first.find<IconButton>("entry-up-0")->enabled_button());
    // Row 0 is entered first so its tools are up. Clicking the disabled Move Up records nothing,
    // while Move Down sends MoveEntry{0, 1}.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(first.find("entry-0"), &enter);
    first.calls.clear();
    QTest::mouseClick(first.find("entry-up-0"), Qt::LeftButton);
    EXPECT_TRUE(first.calls.calls.isEmpty());
    QTest::mouseClick(first.find("entry-down-0"), Qt::LeftButton);
    EXPECT_EQ(first.calls.sent, (std::vector<Sent> { { "act", appcore::command::MoveEntry { 0, 1 } } }));
}

TEST(SidebarOrder, ClicksFocusEntriesButNotMissingOnes)
{
    OrderWindow w(five_entries());
    // A normal entry sends FocusEntry and then focus_main, in that order. The Missing row 3 sends
    // nothing.
    click(*w.find("entry-2"));
    EXPECT_EQ(w.calls.calls, (QStringList { "act FocusEntry", "focus_main" }));
    w.calls.clear();
    click(*w.find("entry-3"));
    EXPECT_TRUE(w.calls.calls.isEmpty());
}

TEST(SidebarOrder, EntryTwoDroppedOnRowsAndTheEndZone)
{
    // Entry 2 is dragged in every case, so dropping it on row 3, the row just below, is no move.
    // The end zone sends MoveEntry{2, 4}.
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
        // The drop goes to the child under the centre when there is one, so the row has to handle
        // drops that arrive through its children.
        drop_on(under ? *under : *target, dragged, (under ? under : target)->rect().center());
        EXPECT_EQ(w.calls.sent, c.sent) << c.target;
    }
    // A Missing row can be dropped on as well.
    w.calls.clear();
    // A library item dropped on the Missing row 3 is inserted at position 3.
    const PayloadMime item(DraggedLibraryItem { QStringLiteral("Be Thou My Vision"), Icon::MusicNote, id_of(9), light });
    drop_on(*w.find("entry-drop-3"), item);
    EXPECT_EQ(w.calls.sent, (std::vector<Sent> { { "act", appcore::command::InsertEntry { id_of(9), 3 } } }));
}

TEST(SidebarOrder, PresentingWithTheOrderInTheSidebarShowsOnlyIt)
{
    RecordingOperator calls;
    SidebarFlags flags;
    // Presenting on sidebar tab 0, with one song in the library, hands the sidebar to the running
    // order. The library widget is then hidden while the entries and the end zone are built.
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

TEST(SidebarOrder, TheLiveRowNamesWhatCoversTheOutput)
{
    struct Case {
        std::optional<show::Override> cover;
        QString label;
    };
    // With no override the live row reads "Live" in the palette's live colour. Black or Logo makes
    // it read "Behind Black" or "Behind Logo" in the faint text colour.
    const Case cases[] = { { std::nullopt, "Live" }, { show::Override::Black, "Behind Black" },
                           { show::Override::Logo, "Behind Logo" } };
    for (const Case& c : cases) {
        EXPECT_EQ(tr_key(cover_label_key(c.cover)), c.label);
        EXPECT_EQ(mark_colour(c.cover, light), c.cover ? light.text_faint : light.live);
        // The context holds the cover first and the coach target second.
        OrderWindow w(five_entries(), light, SidebarContext { c.cover, std::nullopt });
        EXPECT_EQ(widgets_of<QLabel>(*w.find("entry-1")).front()->text(), c.label);
    }
    for (const theme::Palette* palette : { &light, &dark }) {
        OrderWindow w(five_entries(), *palette, SidebarContext { show::Override::Logo, std::nullopt });
        save_png(grab(w.window, *palette), QStringLiteral("sidebar-running-order-behind-logo-") + scheme_name(*palette));
    }
}

TEST(SidebarOrder, ChangedRowsShowTheBadgeUntilThePointerIsOverThem)
{
    appcore::ServiceView service = five_entries();
    // Only row 4 is marked changed, so only it gets a badge. Entering the row hides the badge and
    // shows the Remove tool in its place.
    service.rows[4].changed = true;
    OrderWindow w(service);
    QWidget* badge = w.find("entry-changed-4");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(w.find<QLabel>("entry-changed-4")->text(), QStringLiteral("Changed"));
    EXPECT_EQ(badge->toolTip(), QStringLiteral("Changed since you opened the service. Look it over before it starts."));
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(w.find("entry-changed-2"), nullptr);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w.find("entry-4"), &enter);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_TRUE(w.find("entry-remove-4")->isVisible());
}

TEST(SidebarOrder, ThePointerOverARowIsReportedOnce)
{
    OrderWindow w(five_entries());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    // A hover is reported only when it changes. The second enter on row 2 adds nothing, and
    // leaving row 2 after row 4 was entered clears nothing. Leaving row 4 reports none, and the
    // heading reports itself as entry 0, which is also left in flags.
    QApplication::sendEvent(w.find("entry-2"), &enter);
    QApplication::sendEvent(w.find("entry-2"), &enter);
    QApplication::sendEvent(w.find("entry-4"), &enter);
    // Leaving row 2 after row 4 was entered clears nothing.
    QApplication::sendEvent(w.find("entry-2"), &leave);
    QApplication::sendEvent(w.find("entry-4"), &leave);
    QApplication::sendEvent(w.find("entry-header-0"), &enter);
    EXPECT_EQ(w.calls.calls, (QStringList { "set_hovered_entry 2", "set_hovered_entry 4", "set_hovered_entry none",
                                            "set_hovered_entry 0" }));
    EXPECT_EQ(w.flags.hovered_entry, 0u);
    // A row built under the pointer shows its tools at once.
    w.flags.hovered_entry = 3;
    OrderWindow again(five_entries(), light, {}, w.flags);
    EXPECT_TRUE(again.find("entry-remove-3")->isVisible());
    EXPECT_FALSE(again.find("entry-remove-4")->isVisible());
}

// A ring counts when a direct child named "ring" of the element's parent has its ring_for property
// pointing at the element. A null element or one without a parent is never rung.
bool rung(QWidget* element)
{
    if (!element || !element->parentWidget())
        return false;
    for (QObject* ring : element->parentWidget()->findChildren<QWidget*>(QStringLiteral("ring"), Qt::FindDirectChildrenOnly)) {
        if (ring->property("ring_for").value<QObject*>() == element)
            return true;
    }
    return false;
}

TEST(SidebarOrder, TheCoachRingsTheBlockOrARow)
{
    // An Entry target with entry 2 rings only that row's drop zone. A Program target rings only
    // the whole service block.
    CoachTarget row_two { CoachTarget::Entry };
    row_two.entry = 2;
    OrderWindow rows(five_entries(), light, SidebarContext { std::nullopt, row_two });
    EXPECT_TRUE(rung(rows.find("entry-drop-2")));
    EXPECT_FALSE(rung(rows.find("entry-drop-4")));
    EXPECT_FALSE(rung(rows.find("service-block")));
    OrderWindow block(five_entries(), light, SidebarContext { std::nullopt, CoachTarget { CoachTarget::Program } });
    EXPECT_TRUE(rung(block.find("service-block")));
    EXPECT_FALSE(rung(block.find("entry-drop-2")));
    for (const theme::Palette* palette : { &light, &dark }) {
        OrderWindow w(five_entries(), *palette, SidebarContext { std::nullopt, row_two });
        save_png(grab(w.window, *palette), QStringLiteral("sidebar-running-order-ring-") + scheme_name(*palette));
    }
}

TEST(SidebarOrder, TheHeadingShowsTheShortDateUnlessTheTitleIsTheDate)
{
    // With its own title the heading shows the short date in a separate label. When the title
    // equals date_title(date), the date label is left out.
    const model::Date date { 2026, 12, 20 };
    appcore::ServiceView named = five_entries();
    named.date = date;
    OrderWindow with_date(named);
    EXPECT_EQ(with_date.find<TitleText>("service-title")->text(), QStringLiteral("Sunday Service"));
    ASSERT_NE(with_date.find<QLabel>("service-date"), nullptr);
    EXPECT_EQ(with_date.find<QLabel>("service-date")->text(), qt_text(appcore::program::short_date(date)));
    appcore::ServiceView dated = named;
    dated.title = appcore::program::date_title(date);
    OrderWindow long_date(dated);
    EXPECT_EQ(long_date.find("service-date"), nullptr);
}

}
}
