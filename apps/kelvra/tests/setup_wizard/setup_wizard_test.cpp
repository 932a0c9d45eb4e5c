/*
 * Tests SetupWizard's five pages (0 welcome, 1 screens, 2 look, 3 library, 4 done) against a
 * RecordingSetup that logs each call it receives as a string and holds the state the wizard reads.
 * Fixture builds the wizard over that recorder at window size and captures dialog requests
 * together with their answer callbacks, so a test can answer any dialog later. `show` moves to a
 * page, clears the log and renders, so each test compares only the calls made after it. The tests
 * cover navigation side effects, closing, finishing with a library choice, each page's widgets by
 * state, the two-column layout at two widths, the preview shadow, label fonts, and saved pictures.
 */
#include "views/setup_wizard/setup_wizard.hpp"

#include "recording_setup.hpp"
#include "widget_test_support.hpp"

#include "views/setup_wizard/setup_widgets.hpp"
#include "window/kit/segmented.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/model/store.hpp"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace kelvra::views::setup {
namespace {

using namespace views::testing;
using testing::RecordingSetup;
using appcore::LibraryChoice;

// Appends one character to a fixed id prefix, so look('1') spells `recommended`. The digit must be
// hex, or parse_uuid yields nothing to dereference.
model::ItemId look(char digit)
{
    return {*model::parse_uuid(std::string("6b1f0c52-3a7e-4d19-9c01-5e0a2b7d100") + digit)};
}

// The look the wizard makes the default on entering the look page when none is set.
const std::string recommended = "6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001";

// A wizard over a recording controller, drawn at the window's size.
struct Fixture {
    // Both handle arguments point at the same recorder.
    explicit Fixture(const theme::Palette& palette = light)
        : wizard(SetupHandle(&calls, &calls))
    {
        wizard.set_palette(palette);
        wizard.resize(1440, 900);
        // No dialog opens: the kind and the answer callback are stored, and tests call
        // answers.back() to pick a result.
        wizard.set_dialog_opener([this](SetupWizard::DialogKind kind, SetupWizard::Answer answer) {
            dialogs.push_back(kind);
            answers.push_back(std::move(answer));
        });
    }

    // The log is cleared after `go`, so navigation calls such as "identify on" drop out of later
    // comparisons.
    void show(std::size_t page)
    {
        wizard.go(page);
        calls.log.clear();
        wizard.render();
    }

    // Widgets exist only as built by the latest render, so a result may be null.
    QWidget* find(const QString& id) { return wizard.findChild<QWidget*>(id); }

    // Clicks the element and lets the wizard draw again.
    void press(const QString& id)
    {
        QWidget* widget = find(id);
        ASSERT_NE(widget, nullptr) << id.toStdString();
        click(*widget);
        // The wizard rebuilds its widgets on render, so later finds must see the new state.
        wizard.render();
    }

    QImage picture()
    {
        wizard.render();
        QApplication::processEvents();
        if (auto* scroll = wizard.findChild<QScrollArea*>(QStringLiteral("setup-scroll")); scroll && scroll->widget())
            scroll->widget()->adjustSize();
        return grab(wizard, light);
    }

    // Declared before `wizard`, so it is built before the wizard takes its address and destroyed
    // after it.
    RecordingSetup calls;
    SetupWizard wizard;
    std::vector<SetupWizard::DialogKind> dialogs;
    std::vector<SetupWizard::Answer> answers;
};

// Turns a brace list into a vector to compare with the log.
std::vector<std::string> lines(std::initializer_list<std::string> items)
{
    return items;
}

TEST(SetupWizard, GoLandsOnTheDonePageAtMostAndSwitchesNumbersAndThePreview)
{
    const struct {
        const char* name;
        std::size_t from;
        std::size_t to;
        bool default_theme;
        std::size_t page;
        std::vector<std::string> log;
    } cases[] = {
        {"past the end", 0, 7, false, 4, {}},
        {"into the screens", 0, 1, false, 1, {"identify on"}},
        {"screens to look, no look yet", 1, 2, false, 2,
            {"identify off", "dispatch SetTheme " + recommended, "dispatch PreviewLook on"}},
        {"screens to look with a look", 1, 2, true, 2, {"identify off", "dispatch PreviewLook on"}},
        {"look back to screens", 2, 1, true, 1, {"identify on", "dispatch PreviewLook off"}},
        {"look to library", 2, 3, true, 3, {"dispatch PreviewLook off"}},
        {"the same page", 1, 1, false, 1, {}},
        {"screens back to welcome", 1, 0, false, 0, {"identify off"}},
    };
    // Paging past the end stops on page 4 with no calls. Entering screens turns identify on, and
    // leaving turns it off. Entering look without a default first sets `recommended`, and leaving
    // look turns the preview off.
    for (const auto& c : cases) {
        Fixture fixture;
        // Set before `show`, so the look page already finds a default.
        if (c.default_theme)
            fixture.calls.state.library_settings.default_theme = look('4');
        fixture.show(c.from);
        fixture.wizard.go(c.to);
        EXPECT_EQ(fixture.wizard.page(), c.page) << c.name;
        EXPECT_EQ(fixture.calls.log, c.log) << c.name;
    }
}

TEST(SetupWizard, ClosingActionsApplyAndClose)
{
    const std::vector<std::string> closing = {"identify off", "close_setup", "focus_main"};
    // Every closing action logs identify off, close_setup and focus_main, with its own calls
    // before and after.
    const auto with = [&](std::vector<std::string> before, std::vector<std::string> after) {
        before.insert(before.end(), closing.begin(), closing.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    const struct {
        const char* name;
        std::size_t page;
        std::function<void(SetupWizard&)> act;
        std::vector<std::string> log;
    } cases[] = {
        // The wizard starts on the sample songs, which skipping never seeds.
        {"skip", 0, [](SetupWizard& w) { w.skip(); }, with({"apply /home/user/Documents/Kelvra"}, {})},
        {"open a package", 0, [](SetupWizard& w) { w.open_package(); },
            with({"apply /home/user/Documents/Kelvra"}, {"open_package_file"})},
        {"close on the done page", 4, [](SetupWizard& w) { w.close(); }, with({}, {})},
        {"close on the look page", 2, [](SetupWizard& w) { w.close(); }, with({"dispatch PreviewLook off"}, {})},
        {"practice", 4, [](SetupWizard& w) { w.practice(); }, with({}, {"open_practice"})},
    };
    for (const auto& c : cases) {
        Fixture fixture;
        fixture.show(c.page);
        ::testing::internal::CaptureStderr();
        c.act(fixture.wizard);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(fixture.calls.log, c.log) << c.name;
        EXPECT_NE(err.find("[setup] finished\n"), std::string::npos) << c.name;
        // The recorder reports setup closed after each action.
        EXPECT_FALSE(fixture.calls.setup_open) << c.name;
    }
}

TEST(SetupWizard, TheLinksOfTheWelcomePageSkipAndOpenAPackage)
{
    Fixture fixture;
    fixture.show(0);
    // Each link is pressed in a fresh fixture, so one link's close does not affect the next.
    fixture.press(QStringLiteral("setup-open-package"));
    EXPECT_EQ(fixture.calls.log.back(), "open_package_file");
    Fixture skipping;
    skipping.show(0);
    skipping.press(QStringLiteral("setup-skip"));
    EXPECT_EQ(skipping.calls.log.front(), "apply /home/user/Documents/Kelvra");
    Fixture starting;
    starting.show(0);
    starting.press(QStringLiteral("setup-start"));
    EXPECT_EQ(starting.wizard.page(), 1u);
}

TEST(SetupWizard, FinishAppliesTheLibraryChoiceAndTheChosenLook)
{
    const std::filesystem::path shared = "/srv/church";
    const struct {
        const char* name;
        LibraryChoice::Kind kind;
        std::optional<std::filesystem::path> folder;
        std::optional<model::ItemId> applied_default;
        std::vector<std::string> log;
        std::size_t page;
    } cases[] = {
        {"samples", LibraryChoice::Kind::Samples, {}, look('5'), {"apply /home/user/Documents/Kelvra samples"}, 4},
        {"local", LibraryChoice::Kind::Local, {}, look('5'), {"apply /home/user/Documents/Kelvra"}, 4},
        {"shared with a look of its own", LibraryChoice::Kind::Shared, shared, look('5'), {"apply /srv/church"}, 4},
        {"shared without a look", LibraryChoice::Kind::Shared, shared, std::nullopt,
            {"apply /srv/church", "dispatch SetTheme 6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1003"}, 4},
        {"shared, no folder yet", LibraryChoice::Kind::Shared, {}, std::nullopt, {}, 3},
    };
    for (const auto& c : cases) {
        Fixture fixture;
        // look('3') is the default before the look page, so chosen_look reads it.
        fixture.calls.state.library_settings.default_theme = look('3');
        fixture.show(2);
        EXPECT_EQ(fixture.wizard.chosen_look(), look('3'));
        fixture.show(3);
        // Stands for the default theme the applied library brings. Only when it is empty does
        // finish dispatch SetTheme with the chosen look('3').
        fixture.calls.applied_default_theme = c.applied_default;
        fixture.wizard.choose_library(c.kind);
        // Answers the folder dialog that choosing Shared opened.
        if (c.folder)
            fixture.answers.back()(c.folder);
        // Only finish's calls are compared; a Shared choice without a folder does nothing and
        // stays on page 3.
        fixture.calls.log.clear();
        fixture.wizard.finish();
        EXPECT_EQ(fixture.calls.log, c.log) << c.name;
        EXPECT_EQ(fixture.wizard.page(), c.page) << c.name;
    }
}

TEST(SetupWizard, NothingReachesAGoneControllerButTheWizardStillMoves)
{
    auto calls = std::make_unique<RecordingSetup>();
    SetupWizard wizard(SetupHandle(calls.get(), calls.get()));
    // The recorder is destroyed before any call. The wizard must keep changing pages, ending on 4.
    calls.reset();
    wizard.go(1);
    wizard.go(2);
    wizard.skip();
    wizard.close();
    wizard.finish();
    wizard.render();
    EXPECT_EQ(wizard.page(), 4u);
}

TEST(SetupWizard, TheHeaderAndThePageLine)
{
    Fixture fixture;
    const struct {
        std::size_t page;
        bool language;
        bool progress;
        QString step;
    } cases[] = {
        {0, true, false, {}},
        {1, false, true, "Step 1 of 3"},
        {2, false, true, "Step 2 of 3"},
        {3, false, true, "Step 3 of 3"},
        {4, false, false, {}},
    };
    for (const auto& c : cases) {
        fixture.show(c.page);
        // The language picker shows only on welcome; progress and "Step N of 3" show only on pages
        // 1 to 3.
        EXPECT_EQ(!fixture.find(QStringLiteral("setup-language"))->isHidden(), c.language) << c.page;
        EXPECT_EQ(!fixture.find(QStringLiteral("setup-progress"))->isHidden(), c.progress) << c.page;
        auto* step = static_cast<QLabel*>(fixture.find(QStringLiteral("setup-step")));
        EXPECT_EQ(!step->isHidden(), !c.step.isEmpty()) << c.page;
        if (!c.step.isEmpty()) {
            EXPECT_EQ(step->text(), c.step);
        }
    }

    // The page line comes once per page shown: 2, 3 and 2 again.
    Fixture lines;
    // The first page-2 line is written before capture. Later renders of the same page add nothing
    // until the page changes.
    lines.show(2);
    ::testing::internal::CaptureStderr();
    lines.wizard.render();
    lines.wizard.render();
    lines.wizard.go(3);
    lines.wizard.render();
    lines.wizard.go(2);
    lines.wizard.render();
    lines.wizard.render();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[setup] showing page 3\n[setup] showing page 2\n");
}

TEST(SetupWizard, TheLanguagePickerAlwaysNamesBothLanguagesInTheirOwn)
{
    Fixture fixture;
    fixture.show(0);
    auto* picker = static_cast<SegmentedWidget*>(fixture.find(QStringLiteral("setup-language")));
    // Segment 0 dispatches SetLanguage nb, and the start button's name switches to that language.
    click(*picker, picker->segment_rect(0).center());
    fixture.wizard.render();
    EXPECT_EQ((std::vector<std::string>{fixture.calls.log.begin(), fixture.calls.log.end()}),
        lines({"dispatch SetLanguage nb", "language_changed"}));
    EXPECT_EQ(static_cast<SetupButtonWidget*>(fixture.find(QStringLiteral("setup-start")))->accessibleName(), "Kom i gang  →");
    // Segment 1 sets the process-wide language back to English, so later tests run in English.
    click(*picker, picker->segment_rect(1).center());
    fixture.wizard.render();
    EXPECT_EQ(fixture.calls.log.back(), "language_changed");
    EXPECT_EQ(appcore::i18n::current_language(), appcore::i18n::Lang::En);
}

// What the screens page shows: the main button, the cards and the rows.
struct ScreensShown {
    // next is empty when the button is absent; when present, a pointing-hand cursor means enabled.
    std::optional<bool> next; // shown, and whether it is enabled
    bool windows = false;
    bool check = false;
    bool ready = false;
    bool help = false;
    std::size_t rows = 0;

    bool operator==(const ScreensShown&) const = default;
};

ScreensShown screens_shown(Fixture& fixture)
{
    ScreensShown shown;
    if (QWidget* next = fixture.find(QStringLiteral("setup-next")))
        shown.next = next->cursor().shape() == Qt::PointingHandCursor;
    shown.windows = fixture.find(QStringLiteral("setup-windows")) != nullptr;
    shown.check = fixture.find(QStringLiteral("setup-check")) != nullptr;
    shown.ready = fixture.find(QStringLiteral("setup-ready")) != nullptr;
    shown.help = fixture.find(QStringLiteral("setup-help")) != nullptr;
    // Counts rows by probing screen-role-0, -1, … until one is missing, so numbering must be
    // consecutive.
    while (fixture.find(QStringLiteral("screen-role-%1").arg(shown.rows)))
        ++shown.rows;
    return shown;
}

TEST(SetupWizard, TheScreensPageByItsState)
{
    using Case = appcore::RendererStatus::Case;
    const auto displays = testing::three_displays();
    const struct {
        const char* name;
        std::vector<ipc::DisplayInfo> displays;
        std::optional<std::string> console;
        Case renderer;
        ipc::ScreenAssignment screens;
        bool confirmed;
        ScreensShown shown;
    } cases[] = {
        {"waiting", {}, {}, Case::Starting, {}, false, {false, false, false, false, false, 0}},
        {"renderer missing", {}, {}, Case::NotFound, {}, false, {false, false, false, false, false, 0}},
        {"no projector", {}, {}, Case::Live, {}, false, {std::nullopt, true, false, false, true, 0}},
        {"only this computer", {displays[0]}, "dp-1", Case::Live, {}, false, {std::nullopt, true, false, false, true, 0}},
        {"no roles yet", displays, "DP-1", Case::Live, {}, false, {true, false, false, false, false, 3}},
        {"audience not confirmed", displays, "DP-1", Case::Live, {{"HDMI-1"}, {}}, false, {std::nullopt, false, true, false, false, 3}},
        {"audience confirmed", displays, "DP-1", Case::Live, {{"HDMI-1"}, {}}, true, {true, false, false, true, false, 3}},
        {"stage only", displays, "DP-1", Case::Live, {{}, {"DP-2"}}, false, {true, false, false, false, false, 3}},
    };
    for (const auto& c : cases) {
        Fixture fixture;
        fixture.calls.state.displays = c.displays;
        fixture.calls.state.operator_display = c.console;
        fixture.calls.state.renderer.kind = c.renderer;
        fixture.calls.state.settings.screens = c.screens;
        if (c.confirmed) {
            fixture.show(1);
            // Confirms on page 1, then the second show renders the confirmed state.
            fixture.wizard.confirm_screens(c.screens);
        }
        fixture.show(1);
        EXPECT_EQ(screens_shown(fixture), c.shown) << c.name;
    }
}

TEST(SetupWizard, TheCheckCardSwapsAndConfirms)
{
    Fixture fixture;
    fixture.calls.state.displays = testing::three_displays();
    fixture.calls.state.operator_display = "DP-1";
    fixture.calls.state.settings.screens = {{"HDMI-1"}, {"DP-2"}};
    fixture.show(1);
    // Swap exchanges the lists. The check then asks about "3" because the new audience, DP-2, is
    // index 2, shown as display 3.
    fixture.press(QStringLiteral("setup-swap"));
    EXPECT_EQ(fixture.calls.state.settings.screens, (ipc::ScreenAssignment{{"DP-2"}, {"HDMI-1"}}));
    auto* title = fixture.find(QStringLiteral("setup-check"))->findChildren<QLabel*>().front();
    EXPECT_EQ(title->text(), QString::fromUtf8("Do you see “3” on the big screen?"));

    // Confirming moves on to page 2 and stores the assignment; back on page 1 the ready card
    // shows.
    fixture.press(QStringLiteral("setup-confirm"));
    EXPECT_EQ(fixture.wizard.page(), 2u);
    EXPECT_EQ(fixture.wizard.confirmed_screens(), (ipc::ScreenAssignment{{"DP-2"}, {"HDMI-1"}}));
    fixture.show(1);
    EXPECT_NE(fixture.find(QStringLiteral("setup-ready")), nullptr);

    // A new pick brings the question back.
    auto* picker = static_cast<SegmentedWidget*>(fixture.find(QStringLiteral("screen-role-1")));
    // Row 1 (HDMI-1, now stage) to audience gives {"DP-2", "HDMI-1"} and no stage. That differs
    // from the confirmed assignment, so the check returns and next disappears.
    click(*picker, picker->segment_rect(0).center());
    fixture.wizard.render();
    EXPECT_EQ(fixture.calls.state.settings.screens, (ipc::ScreenAssignment{{"DP-2", "HDMI-1"}, {}}));
    EXPECT_NE(fixture.find(QStringLiteral("setup-check")), nullptr);
    EXPECT_EQ(fixture.find(QStringLiteral("setup-next")), nullptr);
}

TEST(SetupWizard, TheLookPageOffersTheTenLooksInRankOrder)
{
    Fixture fixture;
    fixture.calls.state.library_settings.default_theme = std::nullopt;
    fixture.show(1);
    // Entering from page 1 with no default sets `recommended` as the default.
    fixture.wizard.go(2);
    fixture.wizard.render();
    auto* looks = fixture.find(QStringLiteral("setup-looks"));
    ASSERT_NE(looks, nullptr);
    std::vector<QString> ids;
    // Direct children only, so nested widgets whose names match are not counted.
    for (QWidget* card : looks->findChildren<QWidget*>(QRegularExpression("^setup-theme-[0-9a-f-]+$"), Qt::FindDirectChildrenOnly))
        ids.push_back(card->objectName());
    ASSERT_EQ(ids.size(), 10u);
    const std::string digits = "123456789a";
    for (std::size_t rank = 0; rank < ids.size(); ++rank)
        EXPECT_EQ(ids[rank].toStdString(), "setup-theme-6b1f0c52-3a7e-4d19-9c01-5e0a2b7d100" + std::string(1, digits[rank]));
    // The recommended look was made the default on the way in.
    EXPECT_NE(fixture.find(QStringLiteral("setup-theme-") + QString::fromStdString(recommended))->findChild<QWidget*>(QStringLiteral("setup-theme-check")), nullptr);
    EXPECT_EQ(static_cast<QLabel*>(fixture.find(QStringLiteral("setup-look-description")))->text(), "Dark with white text. Suits most rooms.");
    EXPECT_EQ(looks->findChildren<QWidget*>(QStringLiteral("setup-recommended")).size(), 1u);

    // A card press sets the default to that look and moves the check to its card.
    fixture.press(QStringLiteral("setup-theme-6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1003"));
    EXPECT_EQ(fixture.calls.state.library_settings.default_theme, look('3'));
    EXPECT_NE(fixture.find(QStringLiteral("setup-theme-6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1003"))->findChild<QWidget*>(QStringLiteral("setup-theme-check")), nullptr);

    // A library theme as the default: no card chosen, no description.
    model::Theme own = fixture.calls.all_themes.front();
    own.id = model::ItemId::generate();
    own.name = "Ours";
    fixture.calls.all_themes.push_back(own);
    fixture.calls.state.themes.emplace_back(own.id, own.name);
    fixture.calls.state.library_settings.default_theme = own.id;
    fixture.wizard.render();
    EXPECT_EQ(fixture.find(QStringLiteral("setup-theme-check")), nullptr);
    EXPECT_EQ(fixture.find(QStringLiteral("setup-look-description")), nullptr);
    EXPECT_NE(fixture.find(QStringLiteral("setup-previews")), nullptr);
}

TEST(SetupWizard, TheOnAirLineWaitsForALiveRenderer)
{
    Fixture fixture;
    fixture.calls.state.displays = testing::three_displays();
    fixture.calls.state.settings.screens = {{"hdmi-1"}, {}};
    fixture.show(2);
    auto* line = fixture.find(QStringLiteral("setup-on-air"));
    ASSERT_NE(line, nullptr);
    // Audience "hdmi-1" matches HDMI-1 at index 1, so the line names display 2.
    EXPECT_EQ(line->findChild<QLabel*>()->text(), "On the screen (display 2) right now");
    // Once the renderer is reconnecting the line goes, but the previews stay.
    fixture.calls.state.renderer.kind = appcore::RendererStatus::Case::Reconnecting;
    fixture.wizard.render();
    EXPECT_EQ(fixture.find(QStringLiteral("setup-on-air")), nullptr);
    EXPECT_NE(fixture.find(QStringLiteral("setup-previews")), nullptr);
}

class TempLibrary {
public:
    TempLibrary()
    {
        char pattern[] = "/tmp/kelvra-setup-XXXXXX";
        // mkdtemp replaces the X's in `pattern` in place and returns it; the path is copied before
        // `pattern` ends.
        path_ = ::mkdtemp(pattern);
    }
    // Removes the folder and everything the test saved in it.
    ~TempLibrary() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

TEST(SetupWizard, TheLibraryChoicesAndThePreviewPanel)
{
    TempLibrary folder;
    const auto library = model::Library::open(folder.path());
    ASSERT_TRUE(library);
    for (const char* title : {"Zion", "Abide", "Cornerstone", "Be Still", "Amazing Grace", "Holy", "Oceans"}) {
        model::Song song;
        song.id = model::ItemId::generate();
        song.meta.title = title;
        ASSERT_TRUE(library->save(song));
    }

    Fixture fixture;
    fixture.show(3);
    EXPECT_EQ(fixture.wizard.library_choice().kind, LibraryChoice::Kind::Samples);
    fixture.press(QStringLiteral("songs-shared"));
    // Choosing Shared opens the folder dialog, and Finish shows an arrow cursor until a folder is
    // chosen.
    EXPECT_EQ(fixture.dialogs, (std::vector{SetupWizard::DialogKind::Folder}));
    EXPECT_EQ(fixture.find(QStringLiteral("setup-next"))->cursor().shape(), Qt::ArrowCursor) << "Finish waits for a folder";
    // Clicking the chosen card again opens nothing; the folder row does.
    fixture.press(QStringLiteral("songs-shared"));
    EXPECT_EQ(fixture.dialogs.size(), 1u);
    fixture.press(QStringLiteral("songs-folder"));
    EXPECT_EQ(fixture.dialogs.size(), 2u);
    // Only the newest dialog's answer counts.
    fixture.answers.front()(std::filesystem::path("/nowhere"));
    EXPECT_FALSE(fixture.wizard.library_choice().folder);
    fixture.answers.back()(folder.path());
    fixture.wizard.render();
    EXPECT_EQ(fixture.wizard.library_choice().folder, folder.path());
    ASSERT_TRUE(fixture.wizard.library_preview());
    EXPECT_EQ(fixture.wizard.library_preview()->song_count, 7u);
    std::vector<QString> listed;
    for (auto* label : fixture.find(QStringLiteral("songs-list"))->findChildren<QLabel*>())
        listed.push_back(label->text());
    // The seven titles sort to Abide, Amazing Grace, Be Still, Cornerstone, Holy, Oceans, Zion.
    // The first four are listed, then 7 - 4 = 3 more.
    EXPECT_EQ(listed, (std::vector<QString>{"Songs", "7", "Abide", "Amazing Grace", "Be Still", "Cornerstone", "and 3 more"}));
    EXPECT_NE(fixture.find(QStringLiteral("songs-program")), nullptr);
    EXPECT_EQ(fixture.find(QStringLiteral("setup-next"))->cursor().shape(), Qt::PointingHandCursor);

    fixture.press(QStringLiteral("songs-local"));
    // Choosing Local drops the shared folder and the program panel.
    EXPECT_EQ(fixture.wizard.library_choice(), (LibraryChoice{LibraryChoice::Kind::Local, std::nullopt}));
    EXPECT_EQ(fixture.find(QStringLiteral("songs-program")), nullptr);
    fixture.press(QStringLiteral("songs-samples"));
    listed.clear();
    for (auto* label : fixture.find(QStringLiteral("songs-list"))->findChildren<QLabel*>())
        listed.push_back(label->text());
    EXPECT_EQ(listed, (std::vector<QString>{"Songs", "3", "Morgenlys", "Here in the Quiet", QString::fromUtf8("Nåde over nåde")}));
}

TEST(SetupWizard, TheDonePageSumsUpTheChoices)
{
    TempLibrary folder;
    const std::filesystem::path picture = folder.path() / "photo.jpeg";
    // The file has an image extension but no image in it.
    std::ofstream(picture) << "not really a picture";

    Fixture fixture;
    fixture.calls.folder = folder.path();
    fixture.calls.state.displays = testing::three_displays();
    fixture.calls.state.settings.screens = {{"HDMI-1"}, {"DP-2"}};
    fixture.calls.state.library_settings.default_theme = look('2');
    fixture.show(4);
    const auto texts = [&] {
        std::vector<QString> found;
        for (auto* label : fixture.find(QStringLiteral("done-summary"))->findChildren<QLabel*>(QStringLiteral("done-line")))
            found.push_back(label->text());
        return found;
    };
    // look('2') names the second of the recorder's themes.
    const QString look_name = QString::fromStdString("Look: " + fixture.calls.all_themes[1].name);
    // Audience HDMI-1 is index 1 and stage DP-2 is index 2, so they read as displays 2 and 3.
    EXPECT_EQ(texts(), (std::vector<QString>{"The big screen is display 2, the stage is display 3", look_name,
                           "Sample songs on this computer", "Logo: none chosen"}));
    EXPECT_EQ(fixture.find(QStringLiteral("done-logo"))->accessibleName(), QString::fromUtf8("Choose Image …"));

    fixture.press(QStringLiteral("done-logo"));
    ASSERT_EQ(fixture.dialogs, (std::vector{SetupWizard::DialogKind::Logo}));
    fixture.answers.back()(picture);
    fixture.wizard.render();
    // The picture is imported as "logo" with its own extension, and the button turns into
    // "Change".
    EXPECT_EQ(fixture.calls.log.back(), "dispatch SetLogo logo.jpeg");
    EXPECT_EQ(texts().back(), "Logo: logo.jpeg");
    EXPECT_EQ(fixture.find(QStringLiteral("done-logo"))->accessibleName(), "Change");

    const struct {
        const char* id;
        std::size_t page;
    } changes[] = {{"done-screens", 1}, {"done-theme", 2}, {"done-songs", 3}};
    // Each change link leads back to its page; show(4) returns to the done page before each press.
    for (const auto& change : changes) {
        fixture.show(4);
        fixture.press(QString::fromLatin1(change.id));
        EXPECT_EQ(fixture.wizard.page(), change.page) << change.id;
    }
    fixture.show(4);
    fixture.press(QStringLiteral("setup-print-keys"));
    EXPECT_EQ(fixture.calls.log.back(), "print_shortcuts");
    EXPECT_EQ(fixture.find(QStringLiteral("done-keys"))->findChildren<QWidget*>(QStringLiteral("done-key")).size(), 4u);
}

TEST(SetupWizard, AFailedLogoImportShowsAToast)
{
    Fixture fixture;
    fixture.calls.folder = "/nonexistent/library";
    fixture.show(4);
    fixture.wizard.choose_logo();
    fixture.answers.back()(std::filesystem::path("/nonexistent/picture.png"));
    ASSERT_FALSE(fixture.calls.log.empty());
    // rfind from position 0 is a starts-with test on the last log entry.
    EXPECT_EQ(fixture.calls.log.back().rfind("toast Could not use the logo: ", 0), 0u) << fixture.calls.log.back();
    // A failed import leaves the logo unset.
    EXPECT_FALSE(fixture.calls.state.library_settings.logo_path);
}

// The direct child of `page` that holds `element`: one of the page's columns.
QWidget* column_holding(QWidget* page, QWidget* element)
{
    // Walks up until the parent is `page`. If `element` is not under `page`, the walk passes the
    // top widget and returns null.
    while (element && element->parentWidget() != page)
        element = element->parentWidget();
    return element;
}

QRect in_page(QWidget* page, QWidget* widget)
{
    // The widget's rectangle in `page` coordinates.
    return {widget->mapTo(page, QPoint(0, 0)), widget->size()};
}

// The welcome and look pages put their two columns side by side when the
// window is wide, and stack them, each centred, when it is narrow; the
// stacked page grows and scrolls.
TEST(SetupWizard, TheWelcomeAndLookPagesStackTheirColumnsWhenTheWindowIsNarrow)
{
    const struct {
        const char* name;
        std::size_t page;
        const char* first;
        const char* second;
        int first_width;
        int second_width;
    } pages[] = {
        {"welcome", 0, "setup-start", "setup-room", 500, 680},
        {"look", 2, "setup-looks", "setup-previews", 440, 720},
    };
    for (const auto& c : pages) {
        // 1440 wide puts the columns side by side; 1000 wide stacks them.
        for (const int width : {1440, 1000}) {
            const std::string name = std::string(c.name) + " at " + std::to_string(width);
            Fixture fixture;
            fixture.calls.state.displays = testing::three_displays();
            fixture.wizard.resize(width, 900);
            fixture.wizard.show();
            fixture.show(c.page);
            QApplication::processEvents();
            auto* scroll = fixture.wizard.findChild<QScrollArea*>(QStringLiteral("setup-scroll"));
            ASSERT_NE(scroll, nullptr);
            QWidget* page = scroll->widget();
            ASSERT_NE(page, nullptr);
            QWidget* first = column_holding(page, fixture.find(QString::fromLatin1(c.first)));
            QWidget* second = column_holding(page, fixture.find(QString::fromLatin1(c.second)));
            ASSERT_TRUE(first && second && first != second) << name;
            const QRect a = in_page(page, first);
            const QRect b = in_page(page, second);
            EXPECT_EQ(a.width(), c.first_width) << name;
            EXPECT_EQ(b.width(), c.second_width) << name;
            // The page tracks the viewport's width, so it never scrolls sideways.
            EXPECT_EQ(page->width(), scroll->viewport()->width()) << name;
            if (width == 1440) {
                // QRect::right is left + width - 1, so a 32-pixel gap makes b.left equal a.right +
                // 1 + 32.
                EXPECT_EQ(b.left(), a.right() + 1 + 32) << name;
                // Left and right margins may differ by one pixel when the free width is odd.
                EXPECT_LE(std::abs(a.left() - (page->width() - 1 - b.right())), 1) << name << ": the pair is centred";
                EXPECT_LT(b.top(), a.bottom()) << name;
                EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << name << ": the page fits the window";
            } else {
                EXPECT_GE(b.top(), a.bottom() + 1 + 32) << name;
                for (const QRect& column : {a, b})
                    EXPECT_LE(std::abs(column.center().x() - page->width() / 2), 1) << name << ": each column centred";
                // The page keeps at least 48 pixels below the lower column and, at 900 tall, must
                // scroll.
                EXPECT_GE(page->height(), b.bottom() + 1 + 48) << name << ": the whole stack is in the page";
                EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << name << ": the page scrolls";
            }
        }
    }
}

// The preview frames lie on a soft shadow that reaches below them.
TEST(SetupWizard, ThePreviewFramesCastASoftShadow)
{
    Fixture fixture;
    fixture.wizard.show();
    fixture.show(2);
    QApplication::processEvents();
    auto* scroll = fixture.wizard.findChild<QScrollArea*>(QStringLiteral("setup-scroll"));
    QWidget* page = scroll->widget();
    const QList<QWidget*> frames = page->findChildren<QWidget*>(QStringLiteral("setup-preview"));
    ASSERT_EQ(frames.size(), 3);
    const QImage image = grab(*page, light);
    // The plain background, in the form grab produces, to compare pixels against.
    const QRgb canvas = blended(light.bg, light.bg);
    for (QWidget* frame : frames) {
        const QRect box = in_page(page, frame);
        // Six pixels below each frame the shadow must be more than 3 grey levels darker than the
        // background.
        const QRgb under = image.pixel(box.center().x(), box.bottom() + 6);
        EXPECT_LT(qGray(under), qGray(canvas) - 3) << "a shadow under the frame at " << box.x() << "," << box.y();
    }
    // It fades out below the lowest frames, and nothing else casts one.
    const QRect lowest = in_page(page, frames.back());
    // 48 pixels below the lowest frame the shadow has faded to the background.
    EXPECT_TRUE(near(image.pixel(lowest.center().x(), lowest.bottom() + 48), canvas));
    const QRect looks = in_page(page, fixture.find(QStringLiteral("setup-looks")));
    EXPECT_TRUE(near(image.pixel(looks.center().x(), looks.top() - 2), canvas)) << "no shadow over the cards";
}

// The small texts keep their half sizes; the eyebrow is in upper case,
// "ß" becoming "SS".
TEST(SetupWizard, TheSmallTextsKeepTheirSizes)
{
    // Built without a parent, so deleted by hand at the end.
    QLabel* eyebrow_label = eyebrow(nullptr, QStringLiteral("Straße"), light);
    QLabel* note = later_note(nullptr, light);
    const struct {
        QLabel* label;
        double pixels;
        int weight;
        QString text;
    } cases[] = {
        {eyebrow_label, 11.5, 600, QStringLiteral("STRASSE")},
        {note, 12.5, 400, QStringLiteral("You can change this later in Settings.")},
    };
    for (const auto& c : cases) {
        // Pixel size is points × dpi / 72; a 11.5 pt font at 72 dpi gives 11.5 pixels.
        const double pixels = c.label->font().pointSizeF() * c.label->logicalDpiY() / 72.0;
        EXPECT_NEAR(pixels, c.pixels, 0.01) << c.text.toStdString();
        EXPECT_EQ(c.label->font().weight(), c.weight) << c.text.toStdString();
        EXPECT_EQ(c.label->text(), c.text);
    }
    delete eyebrow_label;
    delete note;
}

// Pictures of every page in its states; the welcome and look pages dark too.
TEST(SetupWizard, Pictures)
{
    for (const auto* palette : {&light, &dark}) {
        const QString scheme = scheme_name(*palette);
        Fixture welcome(*palette);
        welcome.wizard.show();
        welcome.show(0);
        QApplication::processEvents();
        save_png(grab(welcome.wizard, *palette), QStringLiteral("setup_welcome_") + scheme);
        Fixture looks(*palette);
        looks.calls.state.displays = testing::three_displays();
        looks.calls.state.settings.screens = {{"HDMI-1"}, {}};
        looks.wizard.show();
        looks.show(2);
        looks.wizard.render();
        QApplication::processEvents();
        save_png(grab(looks.wizard, *palette), QStringLiteral("setup_look_") + scheme);
        // A narrow window, tall enough to show the whole stacked page.
        for (const std::size_t page : {0u, 2u}) {
            Fixture narrow(*palette);
            narrow.calls.state.displays = testing::three_displays();
            narrow.calls.state.settings.screens = {{"HDMI-1"}, {}};
            // 1900 tall, so the whole stacked page fits in the picture.
            narrow.wizard.resize(1000, 1900);
            narrow.wizard.show();
            narrow.show(page);
            QApplication::processEvents();
            save_png(grab(narrow.wizard, *palette),
                QStringLiteral("setup_%1_narrow_").arg(page == 0 ? QStringLiteral("welcome") : QStringLiteral("look")) + scheme);
        }
    }
    using Case = appcore::RendererStatus::Case;
    const struct {
        const char* name;
        std::vector<ipc::DisplayInfo> displays;
        Case renderer;
        ipc::ScreenAssignment screens;
        bool confirmed;
    } screens[] = {
        {"waiting", {}, Case::Starting, {}, false},
        {"no_projector", {}, Case::Live, {}, false},
        {"displays", testing::three_displays(), Case::Live, {}, false},
        {"check", testing::three_displays(), Case::Live, {{"HDMI-1"}, {"DP-2"}}, false},
        {"ready", testing::three_displays(), Case::Live, {{"HDMI-1"}, {"DP-2"}}, true},
    };
    for (const auto& state : screens) {
        Fixture fixture;
        fixture.calls.state.displays = state.displays;
        fixture.calls.state.operator_display = "DP-1";
        fixture.calls.state.renderer.kind = state.renderer;
        fixture.calls.state.settings.screens = state.screens;
        if (state.confirmed)
            fixture.wizard.confirm_screens(state.screens);
        fixture.show(1);
        save_png(grab(fixture.wizard, light), QStringLiteral("setup_screens_") + state.name);
    }
    for (const auto kind : {LibraryChoice::Kind::Samples, LibraryChoice::Kind::Local, LibraryChoice::Kind::Shared}) {
        Fixture fixture;
        fixture.show(3);
        fixture.wizard.choose_library(kind);
        fixture.wizard.render();
        const char* names[] = {"samples", "local", "shared"};
        // Indexes names by the enum's value, so Samples, Local and Shared must be 0, 1 and 2.
        save_png(grab(fixture.wizard, light), QStringLiteral("setup_library_") + names[static_cast<int>(kind)]);
    }
    Fixture done;
    done.calls.state.displays = testing::three_displays();
    done.calls.state.settings.screens = {{"HDMI-1"}, {}};
    done.show(4);
    save_png(grab(done.wizard, light), QStringLiteral("setup_done"));
}

} // namespace
} // namespace kelvra::views::setup
