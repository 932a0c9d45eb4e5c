/*
 * Drives the settings sheet and its window manager through a RecordingHost, which answers from
 * plain fields and records each host call and command in order, and through HeldServices, whose
 * dialogs stay open until a test finishes them. Each test builds a Fixture, opens a sheet, acts on
 * it with clicks, keys or direct calls, then compares the recorded calls or taken commands with
 * what it expects. The global theme::CHOICE is shared by all fixtures, so each fixture sets it on
 * creation and resets it to 0 when destroyed. The picture tests save PNG grabs of every pane in
 * both schemes.
 */
#include "views/settings/panes.hpp"
#include "views/settings/settings_sheet.hpp"
#include "views/settings/settings_window.hpp"
#include "views/settings/tab_button.hpp"

#include "recording_host.hpp"
#include "widget_test_support.hpp"
#include "window/kit/appearance.hpp"
#include "window/kit/popup_button.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/segmented.hpp"
#include "window/kit/toggles.hpp"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace kelvra::views::settings {
namespace {

using namespace views::testing;
using namespace settings::testing;
using appcore::Command;
namespace command = appcore::command;

// parse_uuid's result is unwrapped with value(), so text that does not parse throws
// std::bad_optional_access; for the two constants below that would happen while the test program
// starts, before any test runs.
model::ItemId item_id(std::string_view text)
{
    return model::ItemId {model::parse_uuid(text).value()};
}

// Two fixed ids used as theme rows in the look tests; an id ending 1009 elsewhere deliberately
// matches neither.
const model::ItemId evening_id = item_id("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001");
const model::ItemId morning_id = item_id("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1002");

// Only the id and name vary between test displays; the remaining fields are the same for each, so
// any difference the sheet shows comes from id or name alone.
ipc::DisplayInfo display(std::string id, std::string name)
{
    return {std::move(id), std::move(name), 1920, 1080, 0, 0, 1.0f};
}

// A host, its held services and an open sheet, drawn light unless asked.
struct Fixture {
    // Declared before `sheet`, so members are destroyed in reverse: the sheet goes first while the
    // host and held services it points into are still alive.
    RecordingHost host;
    // Keeps every dialog the sheet opens, in opening order, so a test can finish the first or the
    // second by index.
    HeldServices held;
    // Empty until open() is called; the tests that need a sheet without the fixture's host build
    // their own instead.
    std::unique_ptr<SettingsSheet> sheet;

    // choice 0 draws the light scheme and 1 the dark one, as the picture tests pick `light` or
    // `dark` from the same number. The two held devices give the sound menu its rows after the
    // first.
    explicit Fixture(std::uint8_t choice = 0)
    {
        // theme::CHOICE is global, so it is set here before any widget is made and read its
        // colours.
        theme::CHOICE = choice;
        held.devices = {{"pulse/desk", "Sound desk"}, {"pulse/hdmi", "HDMI output"}};
    }

    // Putting the choice back to 0 keeps a dark fixture from leaking its scheme into the next
    // test.
    ~Fixture()
    {
        theme::CHOICE = 0;
    }

    // Each call replaces the sheet, so a second open() destroys the first sheet before the new one
    // is made.
    SettingsSheet& open()
    {
        sheet = std::make_unique<SettingsSheet>(&host, held.services());
        // Turned off so close() only hides the sheet; with deletion on close Qt would delete a
        // widget the unique_ptr still owns, and tests read isVisible() and the recorded calls
        // after closing.
        sheet->setAttribute(Qt::WA_DeleteOnClose, false);
        // 620 by 470 is the size settings_geometry gives under a tall main window, so pictures and
        // layouts match what users see.
        sheet->resize(620, 470);
        sheet->show();
        return *sheet;
    }

    // Looks the child up by object name anywhere under the sheet; a miss is recorded as a failure
    // that names the id.
    template <typename Widget>
    Widget& find(const QString& id)
    {
        auto* widget = sheet->findChild<Widget*>(id);
        EXPECT_NE(widget, nullptr) << id.toStdString();
        return *widget;
    }

    // The commands sent since the last look.
    std::vector<Command> taken()
    {
        // A moved-from vector is left valid but unspecified, so clear() below makes it empty for
        // the next look. The call list is cleared as well, so later checks of `calls` see only
        // what followed this point.
        auto sent = std::move(host.sent);
        host.sent.clear();
        host.calls.clear();
        return sent;
    }
};

// Sends only a key press, with no release, straight to the widget and synchronously, so the effect
// can be checked on the next line without running the event loop.
void press_key(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&widget, &press);
}

// Focus first and select everything so the clicked keys replace the whole old text instead of
// adding to it; typing marks the field as edited but sends nothing by itself.
void type_into(QLineEdit& field, const QString& text)
{
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, text);
}

// Return is the key the sheet treats as commit for a single field.
void enter(QLineEdit& field)
{
    QTest::keyClick(&field, Qt::Key_Return);
}

// A synthetic focus-out event; real focus does not move, but the field reacts as if the user
// tabbed away, which commits it.
void leave(QLineEdit& field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&field, &out);
}

// Clicks the centre of the segment's rectangle, so the picker must already be laid out and sized.
void pick_segment(SegmentedWidget& picker, std::size_t index)
{
    click(picker, picker.segment_rect(index).center());
}

// Same as pick_segment, for one row of an open popup menu.
void click_row(PopupMenu& menu, std::size_t row)
{
    click(menu, menu.row_rect(row).center());
}

// --- Opening and the frame -------------------------------------------------

TEST(SettingsWindow, SizedAndPlacedFromTheMainWindow)
{
    // Each case gives the main window's rectangle and the settings window expected for it.
    struct Case {
        QRect main;
        QRect expected;
    };
    // The expected rects centre the 620-wide window on the main window (100 + (1000 − 620) / 2 =
    // 290) and put its top 48 below the main window's top (50 + 48 = 98). The heights show the
    // range: 470 at most (main 900 or 600), 360 at least (main 300 gives 360, taller than the main
    // window), and in between 40 less than the main window (480 gives 440).
    const Case cases[] = {
        {{100, 50, 1000, 900}, {290, 98, 620, 470}},
        {{0, 0, 1000, 300}, {190, 48, 620, 360}},
        {{0, 0, 1000, 480}, {190, 48, 620, 440}},
        {{0, 0, 1000, 600}, {190, 48, 620, 470}},
    };
    // The main height is printed on failure because it is the only value that changes the expected
    // height.
    for (const auto& test : cases)
        EXPECT_EQ(settings_geometry(test.main), test.expected) << test.main.height();
}

TEST(SettingsWindow, OneWindowAtATime)
{
    RecordingHost host;
    HeldServices held;
    // The factory makes fresh held services each time a window is opened.
    SettingsWindows windows([&] { return held.services(); });
    QWidget main;
    main.setGeometry(100, 50, 1000, 900);
    // Two opens in the same event yield one window: opening waits until the current event has been
    // handled.
    windows.open(&main, host);
    windows.open(&main, host);
    EXPECT_EQ(windows.window(), nullptr) << "opened once the current event is handled";
    QCoreApplication::processEvents();
    SettingsSheet* first = windows.window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), QSize(620, 470));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("General"));
    // topLevelWidgets() is counted for the first window itself, which must appear exactly once.
    EXPECT_EQ(QApplication::topLevelWidgets().count(QPointer<QWidget>(first).data()), 1);
    int sheets = 0;
    for (auto* widget : QApplication::topLevelWidgets())
        sheets += widget->objectName() == QStringLiteral("settings-window") && widget->isVisible();
    EXPECT_EQ(sheets, 1);

    // Selecting a pane before opening again shows that a second open raises the existing window
    // without resetting its pane.
    first->select(Pane::Church);
    windows.open(&main, host);
    QCoreApplication::processEvents();
    EXPECT_EQ(windows.window(), first) << "the open window comes to the front";
    EXPECT_EQ(first->pane(), Pane::Church);

    // After closing, the manager forgets the window and tells the host; a later open builds a new
    // window that starts on General.
    first->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(windows.window(), nullptr);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("settings_closed")));
    windows.open(&main, host);
    QCoreApplication::processEvents();
    ASSERT_NE(windows.window(), nullptr);
    EXPECT_EQ(windows.window()->pane(), Pane::General);
    windows.window()->close();
    QCoreApplication::processEvents();
}

TEST(SettingsWindow, NothingOpensOnceTheHostHasGone)
{
    // The host lives in a unique_ptr so it can be destroyed between the open call and the event
    // that would create the window.
    auto host = std::make_unique<RecordingHost>();
    HeldServices held;
    SettingsWindows windows([&] { return held.services(); });
    // A null parent is accepted; only the host's lifetime matters here.
    windows.open(nullptr, *host);
    // The host goes before processEvents runs the deferred open, and the test expects no window to
    // appear.
    host.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(windows.window(), nullptr);
}

TEST(SettingsWindow, EachTabTitlesTheWindowAfterItsPane)
{
    Fixture fixture;
    auto& sheet = fixture.open();
    // Every pane paired with its title; General comes last so the loop also switches back to the
    // first pane.
    const std::pair<Pane, const char*> titles[] = {
        {Pane::Screens, "Displays"},
        {Pane::Church, "Church"},
        {Pane::Look, "Look"},
        {Pane::Bible, "Bible"},
        {Pane::Reports, "Reports"},
        {Pane::Advanced, "Advanced"},
        {Pane::General, "General"},
    };
    for (const auto& [pane, title] : titles) {
        click(sheet.tab(pane));
        EXPECT_EQ(sheet.pane(), pane);
        EXPECT_EQ(sheet.windowTitle(), QString::fromUtf8(title));
        EXPECT_TRUE(sheet.tab(pane).selected());
        EXPECT_TRUE(sheet.pane_widget(pane).isVisible());
        // Tab object names are "settings-tab-" followed by pane_id, which other tests and tools
        // find tabs by.
        EXPECT_EQ(sheet.tab(pane).objectName(), QStringLiteral("settings-tab-%1").arg(pane_id(pane)));
    }
}

TEST(SettingsWindow, EscapeAndCtrlWCloseTheWindowOtherChordsPassOn)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    // Escape closes only with no modifier. Ctrl+W closes with Control alone or with Control and
    // Meta; Shift or Alt with it, or W alone, passes on.
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, true},
        {Qt::Key_Escape, Qt::ShiftModifier, false},
        {Qt::Key_Escape, Qt::ControlModifier, false},
        {Qt::Key_Escape, Qt::AltModifier, false},
        {Qt::Key_W, Qt::ControlModifier, true},
        {Qt::Key_W, Qt::ControlModifier | Qt::MetaModifier, true},
        {Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_W, Qt::ControlModifier | Qt::AltModifier, false},
        {Qt::Key_W, Qt::NoModifier, false},
    };
    for (const auto& test : cases) {
        // A new fixture per case, since a closed sheet cannot be reused for the next chord.
        Fixture fixture;
        auto& sheet = fixture.open();
        // The key goes to the church name field, so a closing chord is expected to work from
        // inside a text field as well.
        press_key(fixture.sheet->field(Field::Church), test.key, test.modifiers);
        EXPECT_EQ(!sheet.isVisible(), test.closes) << test.key << " " << test.modifiers.toInt();
        EXPECT_EQ(fixture.host.calls.contains(QStringLiteral("settings_closed")), test.closes);
    }
}

TEST(SettingsWindow, EscapeWithAMenuOpenClosesOnlyTheMenu)
{
    Fixture fixture;
    auto& sheet = fixture.open();
    // The language button is found by object name because the General pane holds it, not the sheet
    // itself.
    click(fixture.find<PopupButtonWidget>(QStringLiteral("settings-language")));
    ASSERT_EQ(sheet.open_menu(), SettingsMenu::Language);
    QPointer<PopupMenu> menu = sheet.menu();
    ASSERT_TRUE(menu);
    // Escape sent to the menu closes it; the menu closes after the event loop runs, hence
    // processEvents before checking.
    press_key(*menu, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.open_menu(), std::nullopt);
    EXPECT_TRUE(sheet.isVisible());

    click(fixture.find<PopupButtonWidget>(QStringLiteral("settings-language")));
    // With a menu open, Ctrl+W closes that menu and the window stays; the following bare Escape,
    // with no menu left, closes the window.
    press_key(sheet, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(sheet.open_menu(), std::nullopt);
    EXPECT_TRUE(sheet.isVisible()) << "the window stays while a menu closes";
    press_key(sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
}

TEST(SettingsWindow, APressOutsideTheMenuClosesIt)
{
    Fixture fixture;
    auto& sheet = fixture.open();
    click(fixture.find<PopupButtonWidget>(QStringLiteral("settings-language")));
    ASSERT_TRUE(sheet.menu());
    PopupMenu& menu = *sheet.menu();
    // The press at (-40, -40) is relative to the menu, so it falls outside it; the menu closes and
    // no row's command is sent.
    QTest::mousePress(&menu, Qt::LeftButton, {}, QPoint(-40, -40));
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.open_menu(), std::nullopt);
    EXPECT_TRUE(fixture.host.sent.empty());
}

TEST(SettingsWindow, QuitCommitsThenAsksInTheMainWindow)
{
    Fixture fixture;
    fixture.host.values.library.church_name = "Old";
    auto& sheet = fixture.open();
    // The church name is typed but not committed, so quitting has something to commit first.
    type_into(sheet.field(Field::Church), QStringLiteral("New"));
    // The expected order is: commit the typed field, raise the main window, ask the host, then
    // quit only if request_quit returns true.
    sheet.quit();
    EXPECT_EQ(fixture.host.calls,
        QStringList({"dispatch SetChurchName", "raise_main_window", "request_quit", "quit"}));

    // The second quit sends no SetChurchName even though the stored name is still "Old": the typed
    // text already went out on the first call.
    fixture.host.calls.clear();
    fixture.host.quit_allowed = false;
    sheet.quit();
    EXPECT_EQ(fixture.host.calls, QStringList({"raise_main_window", "request_quit"}));

    fixture.host.calls.clear();
    // Without a main window quitting does nothing at all, not even raising or asking.
    fixture.host.main_window = false;
    sheet.quit();
    EXPECT_TRUE(fixture.host.calls.isEmpty()) << "without the main window nothing happens";
}

TEST(SettingsWindow, WithTheHostGoneTheWindowShowsNothingAndDoesNothing)
{
    auto host = std::make_unique<RecordingHost>();
    HeldServices held;
    SettingsSheet sheet(host.get(), held.services());
    sheet.resize(620, 470);
    sheet.show();
    type_into(sheet.field(Field::Church), QStringLiteral("Typed"));
    // The host is destroyed while the sheet still holds its pointer; every call below must then do
    // nothing, and the test passes if none of them fails.
    host.reset();
    sheet.sync();
    // After sync with no host the form is hidden instead of showing stale values.
    EXPECT_FALSE(sheet.form().isVisible());
    sheet.commit_fields();
    sheet.identify();
    sheet.pick(PickKind::Logo);
    sheet.finish();
    // Finishing the held logo dialog after the host is gone must also be dropped.
    held.dialogs.front().finish(std::filesystem::path("/tmp/logo.png"));
}

// --- Field commits -----------------------------------------------------------

TEST(SettingsFields, StartWithTheStoredValuesAndTheirPlaceholders)
{
    Fixture fixture;
    fixture.host.values.library.ccli_licence = "1234567";
    fixture.host.values.library.tech_contact_name = "Kari";
    auto& sheet = fixture.open();
    EXPECT_EQ(sheet.field(Field::Ccli).text(), QStringLiteral("1234567"));
    EXPECT_EQ(sheet.field(Field::TechName).text(), QStringLiteral("Kari"));
    // An unset church name leaves the field empty so its placeholder shows.
    EXPECT_EQ(sheet.field(Field::Church).text(), QString());
    EXPECT_EQ(sheet.field(Field::Church).placeholderText(), QStringLiteral("For example City Church"));
    EXPECT_EQ(sheet.field(Field::Ccli).placeholderText(), QStringLiteral("For example 1234567"));
    EXPECT_EQ(sheet.field(Field::TechName).placeholderText(), QStringLiteral("Name"));
    EXPECT_EQ(sheet.field(Field::TechPhone).placeholderText(), QStringLiteral("Phone"));
}

TEST(SettingsFields, EnterCommitsTheTrimmedTextOnceAndTypingAloneNothing)
{
    Fixture fixture;
    auto& sheet = fixture.open();
    click(sheet.tab(Pane::Church));
    auto& ccli = sheet.field(Field::Ccli);
    // The spaces around the number are kept in the field but trimmed from the committed value.
    type_into(ccli, QStringLiteral("  1234567 "));
    EXPECT_TRUE(fixture.taken().empty()) << "typing commits nothing";
    enter(ccli);
    // Enter sends the trimmed text, "1234567", as one command.
    EXPECT_EQ(fixture.taken(), std::vector<Command>({command::SetCcliLicence {"1234567"}}));
    // Once the stored value equals the trimmed text, a second Enter sends nothing, so a repeated
    // Enter does not send duplicates.
    fixture.host.values.library.ccli_licence = "1234567";
    enter(ccli);
    EXPECT_TRUE(fixture.taken().empty());
    EXPECT_EQ(ccli.text(), QStringLiteral("  1234567 ")) << "the field keeps its spaces";
}

TEST(SettingsFields, ClearingTheChurchNameAndLeavingSendsNone)
{
    Fixture fixture;
    fixture.host.values.library.church_name = "City Church";
    auto& sheet = fixture.open();
    auto& church = sheet.field(Field::Church);
    church.setFocus();
    church.selectAll();
    // Selecting all and pressing Backspace empties the field; leaving it commits an empty name as
    // std::nullopt, not as an empty string.
    QTest::keyClick(&church, Qt::Key_Backspace);
    leave(church);
    EXPECT_EQ(fixture.taken(), std::vector<Command>({command::SetChurchName {std::nullopt}}));
}

TEST(SettingsFields, TheTechContactIsOneCommandWithBothParts)
{
    struct Case {
        QString name;
        QString phone;
        Command expected;
    };
    // Case 1 edits only the phone: the name comes from the stored "Kari" and the phone is trimmed
    // to "555 0101". Case 2 types only spaces as the name: it trims to empty and becomes
    // std::nullopt, while the phone keeps the stored "555 0100". Case 3 sets both.
    const Case cases[] = {
        {{}, QStringLiteral(" 555 0101 "), command::SetTechContact {"Kari", "555 0101"}},
        {QStringLiteral("   "), {}, command::SetTechContact {std::nullopt, "555 0100"}},
        {QStringLiteral("Ola"), QStringLiteral("555 0199"), command::SetTechContact {"Ola", "555 0199"}},
    };
    for (const auto& test : cases) {
        Fixture fixture;
        fixture.host.values.library.tech_contact_name = "Kari";
        fixture.host.values.library.tech_contact_phone = "555 0100";
        auto& sheet = fixture.open();
        // A null QString, made by {}, means the field is not touched at all, while "   " is typed;
        // isNull tells the two apart.
        if (!test.name.isNull())
            type_into(sheet.field(Field::TechName), test.name);
        if (!test.phone.isNull())
            type_into(sheet.field(Field::TechPhone), test.phone);
        sheet.commit_fields();
        EXPECT_EQ(fixture.taken(), std::vector<Command>({test.expected})) << test.name.toStdString();
    }
}

TEST(SettingsFields, CommittedInOrderOnATabSwitchAndOnClosing)
{
    Fixture fixture;
    auto& sheet = fixture.open();
    click(sheet.tab(Pane::Church));
    type_into(sheet.field(Field::TechPhone), QStringLiteral("555"));
    type_into(sheet.field(Field::Church), QStringLiteral("Grace"));
    type_into(sheet.field(Field::Ccli), QStringLiteral("42"));
    // Typing sends nothing, but the lists are cleared so only what the tab switch commits is seen.
    fixture.host.calls.clear();
    fixture.host.sent.clear();
    click(sheet.tab(Pane::Look));
    // The fields were typed as phone, church name, licence, yet commands go out as licence, church
    // name, tech contact: the commit order is fixed, not the order of typing. The contact name is
    // unset, so it is std::nullopt.
    EXPECT_EQ(fixture.taken(), std::vector<Command>({command::SetCcliLicence {"42"}, command::SetChurchName {"Grace"},
                                   command::SetTechContact {std::nullopt, "555"}}));
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Look"));

    type_into(sheet.field(Field::Church), QStringLiteral("Grace Church"));
    fixture.host.sent.clear();
    fixture.host.calls.clear();
    // Closing commits the edited church name and only then tells the host the window closed.
    sheet.close();
    EXPECT_EQ(fixture.host.calls, QStringList({"dispatch SetChurchName", "settings_closed"}));
}

// The fields are not refilled while the window is open, so a field the
// operator did not touch must not write its old text over a newer stored
// value (changed in practice mode or by another computer).
TEST(SettingsFields, AFieldNotEditedSinceItWasFilledIsNeverSent)
{
    Fixture fixture;
    fixture.host.values.library.church_name = "City Church";
    fixture.host.values.library.ccli_licence = "111";
    fixture.host.values.library.tech_contact_name = "Kari";
    auto& sheet = fixture.open();
    // The stored values change after the fields are filled, as another computer or practice mode
    // would change them.
    fixture.host.values.library.church_name = "Grace Church";
    fixture.host.values.library.ccli_licence = "222";
    fixture.host.values.library.tech_contact_name = "Ola";
    type_into(sheet.field(Field::TechPhone), QStringLiteral("555"));
    sheet.close();
    // Only the contact phone is edited, yet the contact command carries "Ola": the unedited name
    // part is taken from the current stored value, not from the field's older text.
    EXPECT_EQ(fixture.taken(), std::vector<Command>({command::SetTechContact {"Ola", "555"}}));

    // A second sheet where nothing is edited: a tab switch and closing still send nothing.
    Fixture untouched;
    untouched.host.values.library.church_name = "City Church";
    auto& second = untouched.open();
    untouched.host.values.library.church_name = "Grace Church";
    click(second.tab(Pane::Church));
    second.close();
    EXPECT_TRUE(untouched.taken().empty());
}

// --- General pane --------------------------------------------------------------

TEST(GeneralPane, TheLanguageMenuListsNorwegianFirstEachInItsOwnLanguage)
{
    // Both stored languages are tried so the button's name is checked in each, each language
    // written in its own language.
    for (const auto language : {appcore::i18n::Lang::Nb, appcore::i18n::Lang::En}) {
        Fixture fixture;
        fixture.host.values.machine.language = language;
        auto& sheet = fixture.open();
        auto& button = fixture.find<PopupButtonWidget>(QStringLiteral("settings-language"));
        EXPECT_EQ(button.accessibleName(),
            language == appcore::i18n::Lang::Nb ? QStringLiteral("Norsk (bokmål)") : QStringLiteral("English"));
        click(button);
        ASSERT_TRUE(sheet.menu());
        // Two rows: Norwegian in row 0, English in row 1.
        ASSERT_EQ(sheet.menu()->row_count(), 2u);
        click_row(*sheet.menu(), 1);
        // Choosing a language dispatches it, then gives the remote the new language, then rebuilds
        // the menus, in that order.
        EXPECT_EQ(fixture.host.calls,
            QStringList({"dispatch SetLanguage", "set_remote_language en", "install_menus"}));
        EXPECT_EQ(fixture.host.sent, std::vector<Command>({command::SetLanguage {appcore::i18n::Lang::En}}));
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet.open_menu(), std::nullopt) << "a chosen row closes the menu";
    }
}

TEST(GeneralPane, AppearanceRemoteAndPlanAiRunInTheMainWindow)
{
    Fixture fixture;
    fixture.host.values.library.plan_ai = appcore::PlanAi::Never;
    fixture.host.values.machine.remote_enabled = true;
    auto& sheet = fixture.open();
    auto& plan_ai = fixture.find<SegmentedWidget>(QStringLiteral("settings-plan-ai"));
    auto& appearance = fixture.find<SegmentedWidget>(QStringLiteral("appearance"));
    auto& remote = fixture.find<SwitchWidget>(QStringLiteral("settings-remote"));

    // Segment 1 of the appearance picker is Dark; the host is then asked to sync its appearance.
    pick_segment(appearance, 1);
    EXPECT_EQ(fixture.host.calls, QStringList({"dispatch SetAppearance", "sync_appearance"}));
    EXPECT_EQ(fixture.taken(), std::vector<Command>({command::SetAppearance {appcore::Appearance::Dark}}));
    click(remote);
    // Remote starts enabled, so the switch turns it off and stops the remote.
    EXPECT_EQ(fixture.host.calls, QStringList({"dispatch SetRemoteEnabled", "stop_remote"}));
    EXPECT_EQ(fixture.taken(), std::vector<Command>({command::SetRemoteEnabled {false}}));
    // The switch follows the stored value only after sync; turning it back on starts the remote,
    // then refreshes the pairing.
    fixture.host.values.machine.remote_enabled = false;
    sheet.sync();
    click(remote);
    EXPECT_EQ(fixture.host.calls, QStringList({"dispatch SetRemoteEnabled", "start_remote", "refresh_pairing"}));
    fixture.taken();
    pick_segment(plan_ai, 0);
    EXPECT_EQ(fixture.taken(), std::vector<Command>({command::SetPlanAi {appcore::PlanAi::Auto}}));

    // Without a main window these three controls do nothing, and not even the command is
    // dispatched.
    fixture.host.main_window = false;
    pick_segment(appearance, 0);
    click(remote);
    pick_segment(plan_ai, 1);
    EXPECT_TRUE(fixture.host.calls.isEmpty()) << "dropped without the main window";
}

TEST(GeneralPane, TheRestartLineShowsOnlyForAnotherFolder)
{
    Fixture fixture;
    auto& sheet = fixture.open();
    auto& restart = fixture.find<QLabel>(QStringLiteral("library-folder-restart"));
    EXPECT_FALSE(restart.isVisible());
    // The host's folder is "/srv/kelvra/library"; a trailing separator still counts as the same
    // folder, since the paths are compared part by part.
    fixture.host.values.machine.library_path = std::filesystem::path("/srv/kelvra/library/");
    sheet.sync();
    EXPECT_FALSE(restart.isVisible()) << "the same folder, part by part";
    // Any other folder shows the line saying it takes effect on the next start.
    fixture.host.values.machine.library_path = std::filesystem::path("/srv/kelvra/other");
    sheet.sync();
    EXPECT_TRUE(restart.isVisible());
    EXPECT_EQ(restart.text(), QStringLiteral("Kelvra uses the new folder the next time it starts."));
}

TEST(GeneralPane, ChoosingAFolderSendsItsPathUnchanged)
{
    Fixture fixture;
    fixture.open();
    click(fixture.find<PushButtonWidget>(QStringLiteral("choose-library")));
    ASSERT_EQ(fixture.held.dialogs.size(), 1u);
    EXPECT_EQ(fixture.held.dialogs[0].kind, PickKind::LibraryFolder);
    EXPECT_EQ(fixture.held.dialogs[0].prompt, QStringLiteral("Choose Folder…"));
    // Finishing with std::nullopt is how a cancelled dialog ends; nothing is sent.
    fixture.held.dialogs[0].finish(std::nullopt);
    EXPECT_TRUE(fixture.host.sent.empty()) << "a cancelled dialog changes nothing";
    click(fixture.find<PushButtonWidget>(QStringLiteral("choose-library")));
    // The second click adds a second held dialog, at index 1. The trailing slash and the space in
    // the path are sent as chosen.
    fixture.held.dialogs[1].finish(std::filesystem::path("/home/kari/Kelvra Library/"));
    EXPECT_EQ(fixture.taken(),
        std::vector<Command>({command::SetLibraryPath {std::filesystem::path("/home/kari/Kelvra Library/")}}));
}

// --- Displays pane -------------------------------------------------------------

TEST(DisplaysPane, AssignedDisplaysAudienceFirstOrTheWindowedNote)
{
    Fixture fixture;
    fixture.host.values.displays = {display("DP-1", "Stage monitor"), display("DP-2", "")};
    auto& sheet = fixture.open();
    click(sheet.tab(Pane::Screens));
    auto* displays = static_cast<DisplaysPane*>(&sheet.pane_widget(Pane::Screens));
    // With no screens assigned the assigned list shows the windowed note.
    EXPECT_NE(displays->assigned().findChild<QLabel*>(QStringLiteral("screens-windowed")), nullptr);

    // The stored id "dp-2" matches the display "DP-2", so ids are matched without regard to case.
    // The first list holds audience displays and the second stage displays.
    fixture.host.values.machine.screens = {{"dp-2"}, {"DP-1"}};
    sheet.sync();
    QCoreApplication::processEvents();
    const auto rows = displays->assigned().findChildren<QWidget*>(QRegularExpression("^assigned-"),
        Qt::FindDirectChildrenOnly);
    ASSERT_EQ(rows.size(), 2);
    // Row names end in the display's place in `displays`, counting from 1: DP-2 is second, so its
    // row is "assigned-2" and comes first because it is the audience display.
    EXPECT_EQ(rows[0]->objectName(), QStringLiteral("assigned-2"));
    EXPECT_EQ(rows[1]->objectName(), QStringLiteral("assigned-1"));
}

TEST(DisplaysPane, TheEditorLeavesTheConsolesDisplayOnlyNotUsed)
{
    Fixture fixture;
    fixture.host.values.displays = {display("DP-1", "Built-in"), display("DP-2", "Projector")};
    fixture.host.values.operator_display = "dp-1";
    // DP-2 is audience and nothing is stage; the console is on "dp-1", which matches DP-1
    // regardless of case.
    fixture.host.values.machine.screens = {{"DP-2"}, {}};
    auto& sheet = fixture.open();
    click(sheet.tab(Pane::Screens));
    auto* displays = static_cast<DisplaysPane*>(&sheet.pane_widget(Pane::Screens));
    EXPECT_FALSE(displays->editor().isVisible());
    click(fixture.find<PushButtonWidget>(QStringLiteral("edit-screens")));
    auto* console_row = displays->editor().findChild<SegmentedWidget*>(QStringLiteral("screen-role-0"));
    auto* projector_row = displays->editor().findChild<SegmentedWidget*>(QStringLiteral("screen-role-1"));
    ASSERT_NE(console_row, nullptr);
    ASSERT_NE(projector_row, nullptr);
    // Segments 0 and 1 (audience and stage) are disabled on the console's row, so both clicks send
    // nothing.
    pick_segment(*console_row, 0);
    pick_segment(*console_row, 1);
    EXPECT_TRUE(fixture.taken().empty()) << "audience and stage are disabled on the console's display";
    pick_segment(*projector_row, 1);
    // Segment 1 moves DP-2 from the audience list to the stage list; segment 2 below removes it
    // from both, so its display is not used.
    EXPECT_EQ(fixture.taken(), std::vector<Command>({command::AssignScreens {{{}, {"DP-2"}}}}));
    pick_segment(*projector_row, 2);
    EXPECT_EQ(fixture.taken(), std::vector<Command>({command::AssignScreens {{{}, {}}}}));
}

TEST(DisplaysPane, ARolePickedWhileTheConsoleChangesIsTaken)
{
    Fixture fixture;
    fixture.host.values.displays = {display("DP-1", "Built-in"), display("DP-2", "Projector")};
    fixture.host.values.operator_display = "dp-1";
    auto& sheet = fixture.open();
    click(sheet.tab(Pane::Screens));
    click(fixture.find<PushButtonWidget>(QStringLiteral("edit-screens")));
    auto* displays = static_cast<DisplaysPane*>(&sheet.pane_widget(Pane::Screens));
    QPointer<SegmentedWidget> picker = displays->editor().findChild<SegmentedWidget*>(QStringLiteral("screen-role-1"));
    ASSERT_NE(picker, nullptr);
    // The point is taken before the press because sync may rebuild the editor and change layouts.
    const QPoint audience = picker->segment_rect(0).center();
    // The window syncs with the console between the press and the release.
    QTest::mousePress(picker, Qt::LeftButton, {}, audience);
    // Sync runs between press and release, and deferred deletions are flushed, to prove the
    // pressed picker is not deleted; without that, the QPointer would become null.
    sheet.sync();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(picker) << "the picker pressed is kept";
    QTest::mouseRelease(picker, Qt::LeftButton, {}, audience);
    EXPECT_EQ(fixture.taken(), std::vector<Command>({command::AssignScreens {{{"DP-2"}, {}}}}));
}

// How long the numbers stay is the Operator's one timer (tested there).
TEST(DisplaysPane, ShowDisplayNumbersFlashesTheNumbersOnEachPress)
{
    Fixture fixture;
    fixture.host.values.displays = {display("DP-1", "")};
    auto& sheet = fixture.open();
    click(sheet.tab(Pane::Screens));
    // Each press flashes the numbers again; the sheet does not keep a timer of its own here.
    auto& identify = fixture.find<PushButtonWidget>(QStringLiteral("identify"));
    click(identify);
    click(identify);
    EXPECT_EQ(fixture.host.calls, QStringList({"identify_briefly", "identify_briefly"}));
    // finish tells the host the settings are closed, and the host's handling of that is what ends
    // the numbers.
    sheet.finish();
    EXPECT_EQ(fixture.host.calls.last(), QStringLiteral("settings_closed")) << "closing stops the numbers";
}

TEST(DisplaysPane, ShowDisplayNumbersKeepsTheFolderBeingChosen)
{
    Fixture fixture;
    fixture.host.values.displays = {display("DP-1", "")};
    auto& sheet = fixture.open();
    sheet.pick(PickKind::LibraryFolder);
    // Identifying must not cancel the open folder dialog: its handle is still alive, and finishing
    // it still sends the path.
    sheet.identify();
    ASSERT_EQ(fixture.held.dialogs.size(), 1u);
    EXPECT_FALSE(fixture.held.dialogs[0].cancelled());
    fixture.held.dialogs[0].finish(std::filesystem::path("/media/usb/Library"));
    EXPECT_EQ(fixture.host.sent,
        std::vector<Command>({command::SetLibraryPath {std::filesystem::path("/media/usb/Library")}}));
}

TEST(DisplaysPane, WithoutDisplaysTheNumbersAreDisabledAndTheEditorSaysSo)
{
    // No displays are stored, so identify is disabled and its click records no call.
    Fixture fixture;
    auto& sheet = fixture.open();
    click(sheet.tab(Pane::Screens));
    click(fixture.find<PushButtonWidget>(QStringLiteral("identify")));
    EXPECT_TRUE(fixture.host.calls.isEmpty());
    auto& edit = fixture.find<PushButtonWidget>(QStringLiteral("edit-screens"));
    // The edit button's accessible name switches from "Change …" to "Hide" while the editor is
    // open.
    EXPECT_EQ(edit.accessibleName(), QStringLiteral("Change …"));
    click(edit);
    EXPECT_TRUE(sheet.editing_screens());
    EXPECT_EQ(edit.accessibleName(), QStringLiteral("Hide"));
    auto* displays = static_cast<DisplaysPane*>(&sheet.pane_widget(Pane::Screens));
    EXPECT_TRUE(displays->editor().isVisible());
    EXPECT_NE(displays->editor().findChild<QLabel*>(QStringLiteral("screens-none-found")), nullptr);
    EXPECT_NE(displays->assigned().findChild<QLabel*>(QStringLiteral("screens-windowed")), nullptr);
    click(sheet.tab(Pane::Church));
    click(sheet.tab(Pane::Screens));
    EXPECT_TRUE(sheet.editing_screens()) << "switching panes keeps the editor open";
}

TEST(DisplaysPane, TheSoundMenuAndAMissingDevice)
{
    Fixture fixture;
    // "pulse/usb" is not one of the held devices, so the button shows the stored id instead of a
    // name.
    fixture.host.values.machine.audio_device = "pulse/usb";
    auto& sheet = fixture.open();
    click(sheet.tab(Pane::Screens));
    auto& device = fixture.find<PopupButtonWidget>(QStringLiteral("settings-audio-device"));
    EXPECT_EQ(device.accessibleName(), QStringLiteral("pulse/usb")) << "a missing output shows its stored id";
    click(device);
    ASSERT_TRUE(sheet.menu());
    EXPECT_EQ(sheet.open_menu(), SettingsMenu::AudioDevice);
    // Three rows: row 0 clears the choice (std::nullopt), then one row for each of the two held
    // devices in order.
    ASSERT_EQ(sheet.menu()->row_count(), 3u);
    // Row 1 below is the first device, "pulse/desk".
    click_row(*sheet.menu(), 0);
    EXPECT_EQ(fixture.taken(), std::vector<Command>({command::SetAudioDevice {std::nullopt}}));

    fixture.host.values.machine.audio_device = "pulse/hdmi";
    sheet.sync();
    EXPECT_EQ(device.accessibleName(), QStringLiteral("HDMI output"));
    click(device);
    click_row(*sheet.menu(), 1);
    EXPECT_EQ(fixture.taken(), std::vector<Command>({command::SetAudioDevice {"pulse/desk"}}));
}

TEST(DisplaysPane, TheTestSoundIsDisabledWhilePlayingAndThenSaysWhereItWent)
{
    Fixture fixture;
    auto& sheet = fixture.open();
    click(sheet.tab(Pane::Screens));
    auto& tone = fixture.find<PushButtonWidget>(QStringLiteral("settings-test-tone"));
    // The first click asks for a tone; once a check with a device is stored, the button is
    // disabled and a second click sends nothing.
    click(tone);
    EXPECT_EQ(fixture.taken(), std::vector<Command>({command::PlayTestTone {}}));
    appcore::AudioCheck check;
    check.device = "pulse/desk";
    fixture.host.values.audio_check = check;
    sheet.sync();
    // While the check has its default state the line reads as playing; a WentTo state names the
    // device by its display name, and an id not among the devices gives the not-connected line.
    click(tone);
    EXPECT_TRUE(fixture.taken().empty());
    EXPECT_EQ(audio_check_line(check, fixture.held.devices), QStringLiteral("Playing test sound…"));
    check.state = {appcore::AudioCheckState::Case::WentTo, "pulse/desk", {}};
    EXPECT_EQ(audio_check_line(check, fixture.held.devices), QStringLiteral("Sound went to: Sound desk"));
    check.state.device = "pulse/gone";
    EXPECT_EQ(audio_check_line(check, fixture.held.devices),
        QStringLiteral("The sound output you chose isn't connected. Pick another in Settings."));
}

// --- Church pane ---------------------------------------------------------------

TEST(ChurchPane, TheLogoFitsItsPreviewAndCanBeRemoved)
{
    struct Case {
        QSize picture;
        QRectF expected;
    };
    // The preview is 72 by 40 with a 1-pixel inset, leaving 70 by 38. A 400 by 100 picture scales
    // by 70 / 400 = 0.175 to 70 by 17.5, centred at y = 1 + (38 − 17.5) / 2 = 11.25. A 200 by 200
    // picture fits the height at 38 by 38, centred at x = 1 + (70 − 38) / 2 = 17.
    const Case cases[] = {
        {{400, 100}, {1, 11.25, 70, 17.5}},
        {{200, 200}, {17, 1, 38, 38}},
    };
    for (const auto& test : cases) {
        Fixture fixture;
        fixture.host.values.library.logo_path = "logo.png";
        QImage picture(test.picture, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        // The key is the host folder joined with the stored relative path "logo.png", which is
        // where the sheet is expected to ask for the photo.
        fixture.host.pictures["/srv/kelvra/library/logo.png"] = std::make_shared<const QImage>(picture);
        auto& sheet = fixture.open();
        click(sheet.tab(Pane::Church));
        auto* church = static_cast<ChurchPane*>(&sheet.pane_widget(Pane::Church));
        const auto& preview = static_cast<LogoPreview&>(church->logo_preview());
        EXPECT_EQ(preview.size(), QSize(72, 40));
        EXPECT_EQ(preview.picture_rect(), test.expected);
        // The centre pixel (36, 20) lies inside the picture in both cases and is white.
        const QImage drawn = grab(church->logo_preview(), light);
        EXPECT_TRUE(near(drawn.pixel(36, 20), qRgb(255, 255, 255)));
        const bool wide = test.picture.width() > test.picture.height();
        // The band point lies outside the picture: y = 4 is above the wide one (11.25 to 28.75),
        // and x = 6 is left of the square one (17 to 55).
        const QPoint band = wide ? QPoint(36, 4) : QPoint(6, 20);
        EXPECT_TRUE(near(drawn.pixel(band), blended(light.screen, light.bg))) << "screen-dark bands";
        if (wide)
            save_png(grab(sheet, light), QStringLiteral("settings_church_with_logo"));

        EXPECT_TRUE(church->remove_logo().isVisible());
        // Removing sends SetLogo with no path; after sync with no stored logo, the remove button
        // hides.
        click(church->remove_logo());
        EXPECT_EQ(fixture.taken(), std::vector<Command>({command::SetLogo {std::nullopt}}));
        fixture.host.values.library.logo_path.reset();
        sheet.sync();
        EXPECT_FALSE(church->remove_logo().isVisible());
    }
}

TEST(ChurchPane, ALogoThatCannotBeUsedShowsAToast)
{
    Fixture fixture;
    // A folder that does not exist, so the chosen picture cannot be used.
    fixture.host.folder = "/nonexistent/kelvra-library";
    auto& sheet = fixture.open();
    click(sheet.tab(Pane::Church));
    click(fixture.find<PushButtonWidget>(QStringLiteral("choose-logo")));
    ASSERT_EQ(fixture.held.dialogs.size(), 1u);
    EXPECT_EQ(fixture.held.dialogs[0].kind, PickKind::Logo);
    EXPECT_EQ(fixture.held.dialogs[0].prompt, QStringLiteral("Choose Image…"));
    fixture.host.calls.clear();
    // The failure shows up as one toast with the reason after the prefix, and no command is sent.
    fixture.held.dialogs[0].finish(std::filesystem::path("/nonexistent/picture.png"));
    ASSERT_EQ(fixture.host.calls.size(), 1);
    EXPECT_TRUE(fixture.host.calls[0].startsWith(QStringLiteral("toast Could not use the logo: ")))
        << fixture.host.calls[0].toStdString();
    EXPECT_TRUE(fixture.host.sent.empty());
}

// --- Look, Bible and advanced panes --------------------------------------------

TEST(LookPane, LinesPerSlideOutsideOneToFourSelectsNoSegment)
{
    struct Case {
        std::uint8_t stored;
        std::optional<std::size_t> selected;
    };
    // Stored 0 and 5 lie outside 1 to 4 and select no segment; 1 selects segment 0 and 3 selects
    // segment 2.
    const Case cases[] = {{0, std::nullopt}, {5, std::nullopt}, {1, 0}, {3, 2}};
    for (const auto& test : cases) {
        Fixture fixture;
        fixture.host.values.library.default_lines_per_slide = test.stored;
        auto& sheet = fixture.open();
        click(sheet.tab(Pane::Look));
        auto& lines = fixture.find<SegmentedWidget>(QStringLiteral("default-lines"));
        // The same picker with nothing selected, to tell a selection by.
        SegmentedWidget plain;
        // A picker with the same four labels and nothing selected, sized like the real one, to
        // compare pixels against.
        plain.sync(Segmented(QStringLiteral("plain"),
            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, light));
        plain.resize(lines.size());
        const QImage drawn = grab(lines, light);
        const QImage unselected = grab(plain, light);
        for (std::size_t segment = 0; segment < 4; ++segment) {
            // A point 5 pixels inside each segment's top-left corner differs from the plain picker
            // only where that segment is selected.
            const QPoint corner = lines.segment_rect(segment).topLeft() + QPoint(5, 5);
            EXPECT_EQ(drawn.pixel(corner) != unselected.pixel(corner), test.selected == segment)
                << int(test.stored) << " " << segment;
        }
        // Segment 1 stands for two lines, whatever was selected before.
        pick_segment(lines, 1);
        EXPECT_EQ(fixture.taken(), std::vector<Command>({command::SetDefaultLinesPerSlide {2}}));
    }
}

TEST(LookPane, TheDefaultLookMenu)
{
    Fixture fixture;
    // The third value of each row is its swatch colour.
    fixture.host.theme_rows = {{"Evening", evening_id, {0.6f, 0.5f, 0.2f, 1}}, {"Morning", morning_id, {0.1f, 0.5f, 0.8f, 1}}};
    // This id matches neither row, so the button falls back to the first row, "Evening".
    fixture.host.values.library.default_theme = item_id("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1009");
    auto& sheet = fixture.open();
    click(sheet.tab(Pane::Look));
    auto& button = fixture.find<PopupButtonWidget>(QStringLiteral("settings-theme"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Evening")) << "an unknown default shows the first look";
    EXPECT_FALSE(button.swatch_rect().isEmpty());
    click(button);
    ASSERT_TRUE(sheet.menu());
    EXPECT_EQ(sheet.open_menu(), SettingsMenu::Theme);
    save_png(sheet.menu()->grab().toImage(), QStringLiteral("settings_popup_menu_light"));
    click_row(*sheet.menu(), 1);
    EXPECT_EQ(fixture.taken(), std::vector<Command>({command::SetTheme {morning_id}}));

    // A second fixture with no looks: an empty name, no swatch, and a menu with no rows that is
    // still at least 180 wide.
    Fixture empty;
    empty.open();
    click(empty.sheet->tab(Pane::Look));
    auto& none = empty.find<PopupButtonWidget>(QStringLiteral("settings-theme"));
    EXPECT_EQ(none.accessibleName(), QString());
    EXPECT_TRUE(none.swatch_rect().isEmpty());
    click(none);
    ASSERT_TRUE(empty.sheet->menu());
    EXPECT_EQ(empty.sheet->menu()->row_count(), 0u);
    EXPECT_GE(empty.sheet->menu()->menu_rect().width(), 180);
}

TEST(BiblePane, TheHintAndTheYouVersionButton)
{
    SettingsSnapshot snapshot;
    // With no translations and no status the hint is the default text.
    EXPECT_EQ(youversion_hint(snapshot), QStringLiteral("Translations Kelvra is licensed for at YouVersion. The text "
                                                         "is fetched online and kept in the program."));
    bible::Version first;
    first.abbreviation = "NIV";
    bible::Version second;
    second.abbreviation = "N11BM";
    snapshot.library.youversion = {first, second};
    // Added translations are listed as "Added: " followed by their abbrev() values joined by ", ";
    // a status text, when set, replaces the whole hint.
    EXPECT_EQ(youversion_hint(snapshot), QString::fromStdString("Added: " + first.abbrev() + ", " + second.abbrev()));
    snapshot.youversion_status = "Kelvra has no YouVersion key.";
    EXPECT_EQ(youversion_hint(snapshot), QStringLiteral("Kelvra has no YouVersion key."));

    Fixture fixture;
    auto& sheet = fixture.open();
    click(sheet.tab(Pane::Bible));
    click(fixture.find<PushButtonWidget>(QStringLiteral("settings-youversion")));
    // The picker is opened in the main window, so the host raises it after the command.
    EXPECT_EQ(fixture.host.calls, QStringList({"dispatch OpenYouVersionPicker", "raise_main_window"}));
}

TEST(AdvancedPane, PracticeResetAndTheSpotifyRow)
{
    Fixture fixture;
    auto& sheet = fixture.open();
    click(sheet.tab(Pane::Advanced));
    auto* advanced = static_cast<AdvancedPane*>(&sheet.pane_widget(Pane::Advanced));
    click(fixture.find<PushButtonWidget>(QStringLiteral("practice-reset")));
    // With no lesson done the reset button is disabled and its click sends nothing.
    EXPECT_TRUE(fixture.host.sent.empty()) << "no lesson done: disabled";
    // One divider means two rows; with Spotify available a third row and a second divider appear.
    EXPECT_EQ(advanced->card().divider_count(), 1) << "two rows without Spotify";
    click(fixture.find<PushButtonWidget>(QStringLiteral("print-keys")));
    EXPECT_EQ(fixture.host.calls, QStringList({"print_shortcuts"}));

    // One finished lesson enables reset; available Spotify adds the link row after sync.
    fixture.host.values.machine.practice.done = {"first-song"};
    fixture.host.spotify = true;
    sheet.sync();
    click(fixture.find<PushButtonWidget>(QStringLiteral("practice-reset")));
    EXPECT_EQ(advanced->card().divider_count(), 2);
    auto& spotify = fixture.find<PushButtonWidget>(QStringLiteral("spotify-link-toggle"));
    EXPECT_EQ(spotify.accessibleName(), QStringLiteral("Control Spotify from Kelvra"));
    click(spotify);
    fixture.host.values.machine.spotify_linked = true;
    sheet.sync();
    EXPECT_EQ(spotify.accessibleName(), QStringLiteral("Disconnect"));
    click(spotify);
    // Nothing was taken earlier in this test, so the list holds the reset and both Spotify
    // commands in the order of the clicks.
    EXPECT_EQ(fixture.taken(),
        std::vector<Command>({command::ResetPractice {}, command::LinkSpotify {}, command::UnlinkSpotify {}}));
}

// --- Pictures ----------------------------------------------------------------------

// Something in every row of every pane: displays with roles, a sound
// output, the church's name and contact, a look, and Spotify.
void fill_every_pane(RecordingHost& host)
{
    // The console is on DP-1 and DP-2 is the audience display, so the displays rows are not empty.
    host.values.displays = {display("DP-1", "Built-in"), display("DP-2", "Projector")};
    host.values.machine.screens = {{"DP-2"}, {}};
    host.values.operator_display = "DP-1";
    host.values.machine.audio_device = "pulse/desk";
    host.values.library.church_name = "City Church";
    host.values.library.tech_contact_name = "Kari";
    host.theme_rows = {{"Evening", evening_id, {0.6f, 0.5f, 0.2f, 1}}};
    host.spotify = true;
}

// Every wrapped line of text gets the height its width needs, in each pane,
// after the pane's texts change and after the window is made narrower.
TEST(SettingsForm, WrappedTextIsNeverSqueezed)
{
    // Finds visible word-wrapped labels that are shorter than the height their width needs, and
    // returns them as one string so a failure names each label with both heights.
    const auto squeezed = [](SettingsSheet& sheet) {
        QStringList found;
        for (QLabel* label : sheet.findChildren<QLabel*>()) {
            if (label->isVisible() && label->wordWrap() && label->height() < label->heightForWidth(label->width()))
                found << QStringLiteral("%1 (%2 < %3)").arg(label->text()).arg(label->height()).arg(label->heightForWidth(label->width()));
        }
        return found.join(QStringLiteral("; ")).toStdString();
    };
    // Both schemes are checked, since each draws with its own colours.
    for (const std::uint8_t choice : {0, 1}) {
        Fixture fixture(choice);
        fill_every_pane(fixture.host);
        fixture.host.values.machine.library_path = "/srv/elsewhere/library";
        auto& sheet = fixture.open();
        for (std::size_t index = 0; index < pane_count; ++index) {
            click(sheet.tab(static_cast<Pane>(index)));
            QCoreApplication::processEvents();
            EXPECT_EQ(squeezed(sheet), "") << pane_id(static_cast<Pane>(index)) << " " << int(choice);
        }
        click(sheet.tab(Pane::Screens));
        appcore::AudioCheck check;
        // A WentTo state naming a device that is not connected gives the longer not-connected
        // line.
        check.device = "pulse/gone";
        check.state = {appcore::AudioCheckState::Case::WentTo, "pulse/gone", {}};
        fixture.host.values.audio_check = check;
        sheet.sync();
        QCoreApplication::processEvents();
        EXPECT_EQ(squeezed(sheet), "") << "a longer hint";
        // Narrowing to 420 makes wrapped lines take more height; none may be cut.
        sheet.resize(420, 470);
        QCoreApplication::processEvents();
        EXPECT_EQ(squeezed(sheet), "") << "a narrower window";
    }
}

TEST(SettingsPictures, EachPane)
{
    for (const std::uint8_t choice : {0, 1}) {
        // The picture's scheme must match the fixture's choice so each file name tells which
        // scheme it shows.
        const auto& palette = choice == 0 ? light : dark;
        Fixture fixture(choice);
        fill_every_pane(fixture.host);
        auto& sheet = fixture.open();
        for (std::size_t index = 0; index < pane_count; ++index) {
            const auto pane = static_cast<Pane>(index);
            click(sheet.tab(pane));
            QCoreApplication::processEvents();
            save_png(grab(sheet, palette), QStringLiteral("settings_%1_%2").arg(pane_id(pane), scheme_name(palette)));
        }
    }
}

TEST(SettingsPictures, DisplaysWithTheEditorOpenAndWithNoDisplay)
{
    Fixture fixture;
    // No screens are assigned here, unlike fill_every_pane, so the editor shows both displays
    // unassigned.
    fixture.host.values.displays = {display("DP-1", "Built-in"), display("DP-2", "Projector")};
    fixture.host.values.operator_display = "DP-1";
    auto& sheet = fixture.open();
    click(sheet.tab(Pane::Screens));
    click(fixture.find<PushButtonWidget>(QStringLiteral("edit-screens")));
    QCoreApplication::processEvents();
    save_png(grab(sheet, light), QStringLiteral("settings_screens_editor_light"));

    // A fixture with no displays, for the editor's none-found note.
    Fixture none;
    auto& empty = none.open();
    click(empty.tab(Pane::Screens));
    click(none.find<PushButtonWidget>(QStringLiteral("edit-screens")));
    QCoreApplication::processEvents();
    save_png(grab(empty, light), QStringLiteral("settings_screens_no_display_light"));
}

} // namespace
} // namespace kelvra::views::settings
