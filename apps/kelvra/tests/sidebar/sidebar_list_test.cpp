/*
 * Tests the sidebar's library list. SidebarWindow places a Sidebar in a 260×600 window over a
 * RecordingOperator and SidebarFlags. Tests put rows, search text and other view fields into the
 * operator's state, call render, and find widgets by object name. They then click or press keys
 * and check the logged calls, sent commands and flags. The cases cover an empty or full library,
 * search and Return targets, a list that builds only the lines in view, a row held during a
 * refresh, scrolling, hints, recent items, dropped files, media rows with renaming, and saved
 * Bible passages.
 */
#include "views/sidebar/rows.hpp"
#include "views/sidebar/sidebar.hpp"

#include "recording_operator.hpp"
#include "sidebar_test_support.hpp"
#include "widget_test_support.hpp"

#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace kelvra::views::sidebar {
namespace {

using namespace views::testing;
using namespace sidebar::testing;
using Of = appcore::LibraryKind::Of;

// Builds count songs with ids 1 to count and titles "Song 1", "Song 2" and so on.
std::vector<appcore::LibraryRow> songs(int count)
{
    std::vector<appcore::LibraryRow> rows;
    for (int n = 0; n < count; ++n)
        rows.push_back(row(Of::Song, n + 1, "Song " + std::to_string(n + 1)));
    return rows;
}

std::vector<appcore::LibraryRow> full_library()
{
    std::vector<appcore::LibraryRow> rows = {
        row(Of::Song, 1, "Amazing Grace"),
        row(Of::Song, 2, "Be Thou My Vision"),
        row(Of::Song, 3, "Great Is Thy Faithfulness"),
        row(Of::Deck, 4, "Announcements"),
        row(Of::Presentation, 5, "Mission report"),
        row(Of::Service, 6, "Sunday Service"),
        row(Of::Service, 7, "Christmas Eve"),
    };
    // One row from the inbox, one with a warning and two dated services, so the pictures show each
    // kind of decoration.
    rows[1].from_inbox = true;
    rows[2].warning = "Two sections share a name";
    rows[5].detail = "20 Dec";
    rows[6].detail = "24 Dec";
    return rows;
}

struct SidebarWindow {
    RecordingOperator calls;
    SidebarFlags flags;
    QWidget window;
    // Declared after calls, flags and window, so all three exist when the Sidebar is built. The
    // window is its parent and deletes it.
    Sidebar* sidebar = new Sidebar(calls, flags, &window);

    explicit SidebarWindow(std::vector<appcore::LibraryRow> rows, std::string search = "")
    {
        // The state is set before the window shows, so the first render already sees these rows
        // and this search.
        calls.state.view.library_rows = shared(std::move(rows));
        calls.state.view.search = std::move(search);
        window.resize(260, 600);
        sidebar->resize(260, 600);
        window.show();
        QApplication::processEvents();
        // Showing the window puts the keyboard into the search field.
        sidebar->search_field().clearFocus();
        QApplication::processEvents();
        // The log is cleared so that what setup recorded is not counted by any test.
        calls.clear();
    }

    void render(const theme::Palette& palette = light)
    {
        sidebar->render(palette);
        QApplication::processEvents();
    }

    void open_service(int n)
    {
        // Opens service n in the view, with empty contents.
        calls.state.view.service = appcore::ServiceView { id_of(n), "Sunday Service", {}, {} };
    }

    template <typename T = QWidget>
    T* find(const QString& id) const
    {
        return widget_of<T>(window, id);
    }

    // Renders and saves a picture in light and in dark, then renders light again so later
    // assertions see the light palette.
    void picture(const QString& name)
    {
        for (const theme::Palette* palette : { &light, &dark }) {
            render(*palette);
            save_png(grab(*sidebar, *palette), QStringLiteral("sidebar-") + name + QLatin1Char('-') + scheme_name(*palette));
        }
        render(light);
    }
};

TEST(SidebarList, AnEmptyLibraryShowsTheBibleAndTheDropZone)
{
    SidebarWindow w({});
    w.render();
    // An empty library still gives two plan entries; the Bible source and the empty-library zone
    // are both found.
    ASSERT_EQ(w.sidebar->plan().size(), 2u);
    ASSERT_NE(w.find("src-bible"), nullptr);
    ASSERT_NE(w.find("library-empty"), nullptr);
    auto* import = w.find("library-import");
    ASSERT_NE(import, nullptr);
    click(*import);
    EXPECT_EQ(w.calls.calls, QStringList { "open_import" });
    // The last label on the Bible row is its count, plural even for zero.
    auto* meta_label = widgets_of<QLabel>(*w.find("src-bible")).back();
    EXPECT_EQ(meta_label->text(), "0 translations");
    w.calls.clear();
    click(*w.find("src-bible"));
    // Clicking the Bible source navigates to sidebar tab 2.
    EXPECT_EQ(w.calls.navigations, (std::vector<Navigation> { Navigation::to_tab(2) }));
    w.picture(QStringLiteral("empty-library"));
}

TEST(SidebarList, AFullLibraryListsItsGroups)
{
    SidebarWindow w(full_library());
    w.open_service(6);
    // Exactly one translation gives the singular "1 translation".
    w.calls.state.view.bible.translations.resize(1);
    appcore::MediaRow clip;
    clip.id = id_of(8);
    clip.title = "Welcome loop";
    clip.duration_ms = 59'000;
    w.calls.state.view.media.rows = std::make_shared<const std::vector<appcore::MediaRow>>(std::vector { clip });
    // visible holds indices into rows; here it shows the single clip.
    w.calls.state.view.media.visible = std::make_shared<const std::vector<std::size_t>>(std::vector<std::size_t> { 0 });
    w.render();
    ASSERT_NE(w.find("media-" + QString::fromStdString(model::to_string(id_of(8)))), nullptr);
    EXPECT_NE(w.find("library-new-library.slides"), nullptr);
    EXPECT_EQ(w.find("library-new-library.songs"), nullptr); // slides are there
    EXPECT_NE(w.find("library-new-service"), nullptr);
    // The row for open service 6 is drawn selected.
    auto* open = w.find<RowShell>("svc-" + QString::fromStdString(model::to_string(id_of(6))));
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->selected());
    EXPECT_EQ(widgets_of<QLabel>(*w.find("src-bible")).back()->text(), "1 translation");
    w.picture(QStringLiteral("full-library"));

    // Another service opens unfolded; the open one folds only while presenting.
    w.calls.clear();
    click(*w.find("svc-" + QString::fromStdString(model::to_string(id_of(7)))));
    // Clicking a different service opens it through act and gives the keyboard back.
    EXPECT_EQ(w.calls.calls, (QStringList { "act OpenService", "focus_main" }));
    w.calls.clear();
    // Clicking the already-open service while not presenting logs nothing and does not fold it.
    click(*open);
    EXPECT_TRUE(w.calls.calls.isEmpty());
    EXPECT_FALSE(w.flags.running_order_folded);
}

TEST(SidebarList, PresentingShowsTheOpenServicesRunningOrderUnlessFolded)
{
    SidebarWindow w(full_library());
    w.calls.state.presenting = true;
    w.open_service(6);
    w.render();
    // While presenting, the open service's running order appears as a line of its own in the plan.
    const auto order_line = std::find(w.sidebar->plan().begin(), w.sidebar->plan().end(), LibItem { LibItem::Kind::RunningOrder });
    EXPECT_NE(order_line, w.sidebar->plan().end());
    const QString open_id = "svc-" + QString::fromStdString(model::to_string(id_of(6)));
    EXPECT_EQ(w.find<IconView>("svc-fold")->icon(), Icon::ChevronDown);
    w.picture(QStringLiteral("present-inline-order"));
    // Clicking the open service while presenting folds it. The flag is set, the running-order line
    // leaves the plan, and the chevron turns right.
    click(*w.find(open_id));
    QApplication::processEvents();
    EXPECT_TRUE(w.flags.running_order_folded);
    EXPECT_EQ(std::count(w.sidebar->plan().begin(), w.sidebar->plan().end(), LibItem { LibItem::Kind::RunningOrder }), 0);
    EXPECT_EQ(w.find<IconView>("svc-fold")->icon(), Icon::ChevronRight);

    // With the running order put into the sidebar only the running order shows.
    w.flags.running_order_in_sidebar = true;
    w.render();
    EXPECT_FALSE(w.find("library")->isVisible());
    EXPECT_TRUE(w.sidebar->findChild<QWidget*>("service", Qt::FindDirectChildrenOnly)->isVisible());
}

TEST(SidebarList, ASearchPutsSongsFirstAndMarksTheReturnTarget)
{
    SidebarWindow w(full_library(), "a");
    // The deck is listed first, yet the song becomes the Return target. A reference is set too,
    // and the song still wins.
    w.calls.state.view.library_rows = shared({ row(Of::Deck, 4, "Announcements"), row(Of::Song, 1, "Amazing Grace") });
    w.calls.state.view.search_scripture = appcore::SearchScripture { "Joh 3,16", "nb88", {} };
    w.render();
    const QString song = "song-" + QString::fromStdString(model::to_string(id_of(1)));
    auto* target = w.find<RowShell>(song);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->selected());
    // The target row carries the return mark, and the hint below names the add.
    EXPECT_NE(widget_of<QLabel>(*target, "return-mark"), nullptr);
    EXPECT_EQ(w.find<QLabel>("library-return-hint")->text(), "Return ↩ adds it to the service");
    ASSERT_NE(w.find("bible-reference"), nullptr);
    // While searching, the new-songs button is absent but the new-slides button stays.
    EXPECT_EQ(w.find("library-new-library.songs"), nullptr); // searching
    EXPECT_NE(w.find("library-new-library.slides"), nullptr);
    w.picture(QStringLiteral("search-with-reference"));

    // Return is the Operator's field's own.
    w.calls.clear();
    // Return goes to the search field itself, and its first sent command dispatches AddToService
    // for the song.
    QTest::keyClick(&w.sidebar->search_field(), Qt::Key_Return);
    ASSERT_FALSE(w.calls.sent.empty());
    EXPECT_EQ(w.calls.sent.front(), (RecordingOperator::Sent { "dispatch", appcore::command::AddToService { id_of(1) } }));

    // Without a song the reference is the target and shows the verse when presenting.
    w.calls.state.view.library_rows = shared({ row(Of::Deck, 4, "Announcements") });
    w.calls.state.presenting = true;
    w.render();
    // With no song left, the reference becomes the Scripture target. While presenting, its hint
    // offers Return to show the verse and Ctrl+Return to add it.
    EXPECT_EQ(w.sidebar->return_target().kind, ReturnTarget::Kind::Scripture);
    EXPECT_TRUE(w.find<RowShell>("bible-reference")->selected());
    EXPECT_EQ(w.find<QLabel>("library-return-hint")->text(), "Return ↩ shows the verse · Ctrl+↩ adds it to the service");
    w.calls.clear();
    click(*w.find("bible-reference"));
    // Clicking the reference opens it in the Bible, with the flag logged as true.
    EXPECT_EQ(w.calls.calls, QStringList { "open_in_bible Joh 3,16 true" });
}

TEST(SidebarList, NothingFoundSaysSoUnlessAReferenceIsRead)
{
    SidebarWindow w({ row(Of::Service, 6, "Sunday") }, "zzz");
    w.render();
    ASSERT_NE(w.find<QLabel>("library-no-results"), nullptr);
    // With nothing matching "zzz", the label quotes the search in curly quotes.
    EXPECT_EQ(w.find<QLabel>("library-no-results")->text(), "No results for “zzz”");
    ASSERT_NE(w.find("bible-words"), nullptr);
    click(*w.find("bible-words"));
    // The words row opens the search text in the Bible, with the flag logged as false.
    EXPECT_EQ(w.calls.calls, QStringList { "open_in_bible zzz false" });
}

TEST(SidebarList, OnlyTheLinesInViewExist)
{
    SidebarWindow w(songs(5000));
    w.render();
    // 5000 songs plus the Bible entry and one heading make 5002 list entries, yet fewer than 30
    // line widgets exist.
    EXPECT_EQ(w.sidebar->list().count(), 5002u); // the Bible entry, the heading, the songs
    EXPECT_LT(w.sidebar->list().built().size(), 30u);
    EXPECT_LT(widgets_of<RowShell>(w.window).size(), 30u);
    // After scrolling far down, still fewer than 30 lines are built, and the first of them has
    // index 2400 or more. So the built lines follow the viewport and do not start from the top.
    w.sidebar->list().verticalScrollBar()->setValue(28 * 2500);
    QApplication::processEvents();
    EXPECT_LT(w.sidebar->list().built().size(), 30u);
    EXPECT_GE(w.sidebar->list().built().begin()->first, 2400u);
}

// A press on a row is where a drag starts once the pointer moves; a refresh
// coming between them (a picture made, the renderer's news) must not throw
// the pressed row away, or the drag never starts.
TEST(SidebarList, ARowHeldUnderThePointerOutlastsARefreshAndTheListCatchesUpAtTheRelease)
{
    SidebarWindow w(full_library());
    w.render();
    const QString song = "song-" + QString::fromStdString(model::to_string(id_of(1)));
    // QPointer becomes null if the row is deleted, so the check below can tell that the same
    // widget survived.
    const QPointer<RowShell> pressed = w.find<RowShell>(song);
    ASSERT_TRUE(pressed);
    QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(40, 10));
    std::vector<appcore::LibraryRow> renamed = full_library();
    renamed[0].title = "Amazing Grace (new)";
    w.calls.state.view.library_rows = shared(renamed);
    // A render while the button is down keeps the pressed row widget, even though the titles
    // changed.
    w.render();
    EXPECT_TRUE(w.sidebar->list().held());
    EXPECT_EQ(w.find<RowShell>(song), pressed.data()) << "the pressed row stays while the button is held";

    // On release the list catches up. The song's row is then a new widget showing the new title.
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(40, 10));
    QApplication::processEvents();
    EXPECT_FALSE(w.sidebar->list().held());
    const auto* now = w.find<RowShell>(song);
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, pressed.data());
    const std::vector<TitleText*> titles = widgets_of<TitleText>(*now);
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front()->text().toStdString(), "Amazing Grace (new)");
}

TEST(SidebarList, TheScrollStaysWhileTheLibraryChangesAndResetsWithTheSearch)
{
    SidebarWindow w(songs(200));
    w.render();
    QScrollBar& bar = *w.sidebar->list().verticalScrollBar();
    // Adding a song keeps the scroll value at 1000, while changing the search resets it to 0.
    bar.setValue(1000);
    w.calls.state.view.library_rows = shared(songs(201)); // a song added
    w.render();
    EXPECT_EQ(bar.value(), 1000);
    w.calls.state.view.search = "song";
    w.render();
    EXPECT_EQ(bar.value(), 0);
}

TEST(SidebarList, TheQuickSearchHintShowsOnlyInAnEmptyUnfocusedField)
{
    SidebarWindow w(songs(3));
    w.render();
    auto* hint = w.find<QLabel>("library-search-hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), "Ctrl+K");
    // A search of only spaces still hides the hint; it is not treated as empty.
    w.calls.state.view.search = "  ";
    w.render();
    EXPECT_FALSE(hint->isVisible());
    w.calls.state.view.search = "";
    w.render();
    w.window.activateWindow();
    // Focusing the field sets the flag, hides the hint and reports the focus to the operator.
    w.sidebar->search_field().setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(w.flags.search_focused);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(w.calls.calls.contains("set_search_focused true"));
}

TEST(SidebarList, FocusingTheEmptySearchShowsRecentItems)
{
    SidebarWindow w(full_library());
    // id 99 is in no row. The test checks only that the recent entries for ids 3 and 4 appear.
    w.calls.state.view.recent = { id_of(3), id_of(99), id_of(4) };
    w.flags.search_focused = true;
    w.render();
    ASSERT_NE(w.find("recent-" + QString::fromStdString(model::to_string(id_of(3)))), nullptr);
    ASSERT_NE(w.find("recent-" + QString::fromStdString(model::to_string(id_of(4)))), nullptr);
}

TEST(SidebarList, DroppedFilesAreImportedInOneCall)
{
    SidebarWindow w(songs(3));
    w.render();
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile("/tmp/one.txt"), QUrl::fromLocalFile("/tmp/two.pdf"),
                    QUrl::fromLocalFile("/tmp/three.mp4") });
    // All three files go to the operator in one import call, in the order they were dropped.
    EXPECT_TRUE(drop_on(*w.sidebar, files));
    ASSERT_EQ(w.calls.imported.size(), 1u);
    EXPECT_EQ(w.calls.imported[0], (std::vector<std::filesystem::path> { "/tmp/one.txt", "/tmp/two.pdf", "/tmp/three.mp4" }));

    // The same on the drop zone of an empty library.
    SidebarWindow empty({});
    empty.render();
    // The empty library's drop zone also imports in a single call.
    EXPECT_TRUE(drop_on(*empty.find("library-empty"), files));
    EXPECT_EQ(empty.calls.imported.size(), 1u);
}

appcore::MediaRows clips()
{
    appcore::MediaRow video;
    video.id = id_of(8);
    video.title = "Welcome loop";
    video.duration_ms = 59'000;
    // The audio clip copies the video and changes only its id, title and kind, so it keeps the
    // 59-second duration.
    appcore::MediaRow audio = video;
    audio.id = id_of(9);
    audio.title = "Prelude";
    audio.kind = model::MediaKind::Audio;
    return std::make_shared<const std::vector<appcore::MediaRow>>(std::vector { video, audio });
}

QString media_id(const char* prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::fromStdString(model::to_string(id_of(n)));
}

struct MediaWindow : SidebarWindow {
    // Library rows 8 and 9 match the media rows built by clips, and both are visible.
    MediaWindow()
        : SidebarWindow({ row(Of::Media, 8, "Welcome loop"), row(Of::Media, 9, "Prelude") })
    {
        calls.state.view.media.rows = clips();
        calls.state.view.media.visible = std::make_shared<const std::vector<std::size_t>>(std::vector<std::size_t> { 0, 1 });
        render();
    }

    void double_click_title(int n)
    {
        QWidget* title = find(media_id("media-title-", n));
        // A double-click on the title starts the rename. Two loop passes let the rename frame
        // appear and take focus.
        QTest::mouseDClick(title, Qt::LeftButton, {}, title->rect().center());
        QApplication::processEvents();
        QApplication::processEvents();
    }

    QLineEdit& input() { return sidebar->clip_rename().input(); }
};

TEST(SidebarList, MediaRowsShowTheirKindAndLengthAndAddOnHover)
{
    MediaWindow w;
    // The video row shows a camera and the audio row a waveform.
    EXPECT_EQ(widget_of<IconView>(*w.find(media_id("media-", 8)))->icon(), Icon::Camera);
    EXPECT_EQ(widget_of<IconView>(*w.find(media_id("media-", 9)))->icon(), Icon::Waveform);
    QWidget* add = w.find(media_id("media-add-", 8));
    ASSERT_NE(add, nullptr);
    // The add button stays hidden until the pointer enters the row. Clicking it then adds the clip
    // through act and gives focus back.
    EXPECT_FALSE(add->isVisible());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w.find(media_id("media-", 8)), &enter);
    EXPECT_TRUE(add->isVisible());
    click(*add);
    EXPECT_EQ(w.calls.calls, (QStringList { "act AddToService", "focus_main" }));
    w.calls.clear();
    // A single click on the title reaches the row.
    click(*w.find(media_id("media-title-", 8)));
    // A single click on the title reaches the row and focuses the item, without starting a rename.
    EXPECT_EQ(w.calls.calls, (QStringList { "act FocusItem", "focus_main" }));
}

TEST(SidebarList, RenamingAClipInItsRow)
{
    struct Case {
        const char* name;
        QString typed;
        int key;
        std::vector<RecordingOperator::Sent> sent;
    };
    // Return trims the spaces and dispatches RenameMedia. An unchanged title, a blank one, or
    // Escape send nothing. In every case the keyboard returns and the next render shows the title
    // again.
    const Case cases[] = {
        { "enter", QStringLiteral("  Welcome video  "), Qt::Key_Return,
          { { "dispatch", appcore::command::RenameMedia { id_of(8), "Welcome video" } } } },
        { "unchanged", QStringLiteral("Welcome loop"), Qt::Key_Return, {} },
        { "blank", QStringLiteral("   "), Qt::Key_Return, {} },
        { "escape", QStringLiteral("Welcome video"), Qt::Key_Escape, {} },
    };
    for (const Case& c : cases) {
        MediaWindow w;
        w.double_click_title(8);
        ASSERT_NE(w.find("media-rename-frame"), nullptr) << c.name;
        EXPECT_EQ(w.input().text(), QStringLiteral("Welcome loop"));
        EXPECT_TRUE(w.input().hasFocus()) << c.name;
        if (std::string_view(c.name) == "enter") {
            for (const theme::Palette* palette : { &light, &dark }) {
                w.sidebar->render(*palette);
                QApplication::processEvents();
                save_png(grab(*w.sidebar, *palette), QStringLiteral("sidebar-media-rename-") + scheme_name(*palette));
            }
            // A redraw while renaming keeps the input and its keyboard.
            EXPECT_TRUE(w.input().hasFocus());
        }
        w.calls.clear();
        w.input().setText(c.typed);
        QTest::keyClick(&w.input(), static_cast<Qt::Key>(c.key));
        QApplication::processEvents();
        EXPECT_EQ(w.calls.sent, c.sent) << c.name;
        EXPECT_TRUE(w.calls.calls.contains(QStringLiteral("focus_main"))) << c.name;
        w.render();
        EXPECT_EQ(w.find("media-rename-frame"), nullptr) << c.name;
        EXPECT_NE(w.find(media_id("media-title-", 8)), nullptr) << c.name;
    }
}

TEST(SidebarList, RenameClipForAnUnknownClipDoesNothing)
{
    MediaWindow w;
    // An id with no clip returns false and opens no rename frame. Clip 9 opens with its title
    // already in the input.
    EXPECT_FALSE(w.sidebar->rename_clip(media::RenameClip { id_of(77) }));
    QApplication::processEvents();
    EXPECT_EQ(w.find("media-rename-frame"), nullptr);
    EXPECT_TRUE(w.sidebar->rename_clip(media::RenameClip { id_of(9) }));
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_NE(w.find("media-rename-frame"), nullptr);
    EXPECT_EQ(w.input().text(), QStringLiteral("Prelude"));
    // Leaving the input commits.
    w.input().setText(QStringLiteral("Prelude in C"));
    w.calls.clear();
    // Moving focus away from the input commits the typed name through dispatch.
    w.sidebar->search_field().setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.calls.sent, (std::vector<RecordingOperator::Sent> {
                                { "dispatch", appcore::command::RenameMedia { id_of(9), "Prelude in C" } } }));
}

TEST(SidebarList, SavedPassagesShowUnderTheBibleWhileItIsChosen)
{
    SidebarWindow w({});
    // Saved passages show only while tab 2, the Bible, is chosen. With none saved, a hint explains
    // how to add one.
    w.calls.state.sidebar_tab = 2;
    w.render();
    ASSERT_NE(w.find<QLabel>("saved-none"), nullptr);
    EXPECT_EQ(w.find<QLabel>("saved-none")->text(), QStringLiteral("Click Save Passage to keep readings at hand."));
    w.calls.state.view.bible.screen.saved = { { "John 3:16-18", "KJV", true, false }, { "Psalm 23", "NB88", false, true } };
    w.render();
    EXPECT_EQ(w.find("saved-none"), nullptr);
    // Of the two saved passages, the test expects saved-1 and not saved-0 to be selected.
    EXPECT_TRUE(w.find<RowShell>("saved-1")->selected());
    EXPECT_FALSE(w.find<RowShell>("saved-0")->selected());
    w.picture(QStringLiteral("saved-passages"));
    QWidget* remove = w.find("saved-remove-1");
    ASSERT_NE(remove, nullptr);
    // The remove button is hidden, with its tooltip set, until the pointer enters its row. A click
    // sends RemoveSavedPassage with index 1.
    EXPECT_FALSE(remove->isVisible());
    EXPECT_EQ(remove->toolTip(), QStringLiteral("Remove from Saved Passages"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w.find("saved-1"), &enter);
    EXPECT_TRUE(remove->isVisible());
    click(*remove);
    EXPECT_EQ(w.calls.sent, (std::vector<RecordingOperator::Sent> { { "act", appcore::command::RemoveSavedPassage { 1 } } }));
    w.calls.clear();
    // Clicking a saved row opens that passage by its index.
    click(*w.find("saved-0"));
    EXPECT_EQ(w.calls.sent, (std::vector<RecordingOperator::Sent> { { "act", appcore::command::OpenSavedPassage { 0 } } }));
    // Not while the library is chosen.
    w.calls.state.sidebar_tab = 1;
    w.render();
    EXPECT_EQ(w.find("saved-0"), nullptr);
}

TEST(SidebarList, AReferenceRowAddsThePassageWhenASongIsTheReturnTarget)
{
    const appcore::SearchScripture psalm { "Psalm 23", "kjv", { kelvra::bible::RefRange {} } };
    // The song title matches the search, so the song is the Return target and the reference row
    // gets an add button.
    SidebarWindow w({ row(Of::Song, 1, "Psalm 23 (The Lord's my shepherd)") }, "Sal 23");
    w.calls.state.view.search_scripture = psalm;
    w.render();
    QWidget* add = w.find("bible-add");
    ASSERT_NE(add, nullptr);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The add button needs hover first. The click then sends AddScripture with the reference's
    // translation and ranges.
    QApplication::sendEvent(w.find("bible-reference"), &enter);
    click(*add);
    EXPECT_EQ(w.calls.sent, (std::vector<RecordingOperator::Sent> {
                                { "act", appcore::command::AddScripture { psalm.translation, psalm.ranges } } }));
    // Without the song the reference is the Return target and has no add button.
    SidebarWindow alone({}, "Sal 23");
    alone.calls.state.view.search_scripture = psalm;
    alone.render();
    // Without the song, the reference is the selected Return target and has no add button.
    EXPECT_EQ(alone.find("bible-add"), nullptr);
    EXPECT_TRUE(alone.find<RowShell>("bible-reference")->selected());
}

}
}
