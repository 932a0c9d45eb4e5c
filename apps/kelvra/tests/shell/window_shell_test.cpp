/*
 * Tests WindowShell in two ways. First, main_area alone decides which screen shows for a set of
 * facts. Then a live 1320×820 shell, driven by a RecordingOperator, is checked for region
 * geometry, toolbar visibility, how often each region renders, the layer bar and setup wizard,
 * typing detection, dropped files, and saved pictures. The Console fixture owns the shell. Its
 * settle method calls notify and then runs the event loop twice, and tests call it after each
 * state change before reading geometry.
 */
#include "window/window_shell.hpp"

#include "recording_operator.hpp"
#include "widget_test_support.hpp"
#include "window/kit/segmented.hpp"
#include "window/kit/text.hpp"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace kelvra::app {
namespace {

using region::RegionName;
using shell::LearnPage;
using shell::Navigation;
using views::testing::RecordingOperator;

TEST(MainAreaTable, PracticeThenEditorsThenTheLibraryAndPhase)
{
    struct Case {
        const char* name;
        MainAreaFacts facts;
        MainArea area;
    };
    // facts fills the four basic flags. with copies a facts value and applies one change to the
    // copy, for the extra flags.
    auto facts = [](bool empty, bool search, bool presenting, bool bible) {
        MainAreaFacts f;
        f.library_empty = empty;
        f.search_set = search;
        f.presenting = presenting;
        f.bible_view = bible;
        return f;
    };
    auto with = [](MainAreaFacts f, auto change) {
        change(f);
        return f;
    };
    // The order of precedence: a practice page beats the canvas, and the canvas beats the song
    // editor. The song editor beats the Bible view. An empty library shows onboarding unless a
    // search is typed or the Bible view is chosen. After that, presenting picks Present and not
    // presenting picks Prepare.
    const Case cases[] = {
        {"prepare", facts(false, false, false, false), MainArea::Prepare},
        {"present", facts(false, false, true, false), MainArea::Present},
        {"Bible", facts(false, false, true, true), MainArea::Bible},
        {"empty library", facts(true, false, true, false), MainArea::Onboarding},
        {"empty library, typing a search", facts(true, true, true, false), MainArea::Present},
        {"empty library, Bible", facts(true, false, false, true), MainArea::Bible},
        {"song editor", with(facts(false, false, true, true), [](auto& f) { f.song_editor_open = true; }),
            MainArea::SongEditor},
        {"canvas over song editor", with(facts(true, false, true, false), [](auto& f) {
             f.song_editor_open = true;
             f.canvas_open = true;
         }),
            MainArea::Canvas},
        {"practice page", with(facts(false, false, true, false), [](auto& f) {
             f.canvas_open = true;
             f.practice_page = LearnPage::Practice;
         }),
            MainArea::Practice},
        {"learn home", with(facts(false, false, true, false), [](auto& f) { f.practice_page = LearnPage::Home; }),
            MainArea::Learn},
    };
    for (const auto& test : cases)
        EXPECT_EQ(main_area(test.facts), test.area) << test.name;
    // The main toolbar shows over onboarding but not over the full-window song editor or the
    // practice page.
    EXPECT_TRUE(has_main_toolbar(MainArea::Onboarding));
    EXPECT_FALSE(has_main_toolbar(MainArea::SongEditor));
    EXPECT_FALSE(has_main_toolbar(MainArea::Practice));
}

appcore::LibraryRow row(appcore::LibraryKind::Of kind, std::string title)
{
    appcore::LibraryRow r;
    r.kind.of = kind;
    r.title = std::move(title);
    return r;
}

struct Console {
    // Stands for the operator's lifetime. Resetting it makes regions render an empty body.
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    RecordingOperator op;
    // Read through the lambda on every render, so a Console built with a different scheme draws in
    // that palette. Pictures names 0 light and 2 dark.
    std::uint8_t appearance = 0;
    std::unique_ptr<WindowShell> shell;

    explicit Console(std::uint8_t scheme = 0)
        : appearance(scheme)
    {
        // One song keeps the library non-empty, so the shell does not start on onboarding.
        op.state.view.library_rows.rows = std::make_shared<const std::vector<appcore::LibraryRow>>(
            std::vector{row(appcore::LibraryKind::Of::Song, "Amazing Grace")});
        shell = std::make_unique<WindowShell>(*owner, op, [this] { return appearance; }, true);
        shell->resize(1320, 820);
        shell->show();
        settle();
    }

    void settle()
    {
        // Two passes of the loop let work queued during the first pass run before the test looks.
        shell->notify();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QRect at(RegionName name) const
    {
        // A hidden region reports an empty QRect, so a test can assert that it is absent.
        auto& region = shell->regions()[name];
        return region.isVisible() ? region.geometry() : QRect();
    }
};

TEST(WindowShell, PresentLayoutSizes)
{
    Console c;
    c.op.state.presenting = true;
    c.settle();
    EXPECT_EQ(c.shell->shown(), MainArea::Present);
    // The toolbar is 52 high, so regions start at y 52 and are 820 − 52 = 768 tall. The sidebar is
    // 260 wide, the right column 320, and the show centre 1320 − 260 − 320 = 740.
    EXPECT_EQ(c.at(RegionName::Sidebar), QRect(0, 52, 260, 768));
    EXPECT_EQ(c.at(RegionName::ShowCenter), QRect(260, 52, 1320 - 260 - 320, 768));
    // The right column starts at x 1000 with a one-pixel border, so the audience starts at 1001
    // and is 319 wide. The stage begins at 52 + 202 = 254.
    EXPECT_EQ(c.at(RegionName::Audience), QRect(1001, 52, 319, 202));
    EXPECT_EQ(c.at(RegionName::Stage), QRect(1001, 254, 319, 768 - 202));
    EXPECT_EQ(c.at(RegionName::Program), QRect());
    // The border pixel at x 1000 and the surface at x 1100 confirm the divider is actually painted
    // in the light palette. near allows small colour differences.
    const auto image = c.shell->grab().toImage();
    const auto light = theme::Palette::for_appearance(0);
    EXPECT_TRUE(views::testing::near(image.pixel(1000, 400), light.border.color().rgb()));
    EXPECT_TRUE(views::testing::near(image.pixel(1100, 400), light.surface.color().rgb()));
}

TEST(WindowShell, PrepareLayoutAndTheToolbarOnlyAboveThePhases)
{
    Console c;
    EXPECT_EQ(c.shell->shown(), MainArea::Prepare);
    EXPECT_EQ(c.at(RegionName::Sidebar), QRect(0, 52, 260, 768));
    // In prepare, the program fills the rest of the width: 1320 − 260 = 1060.
    EXPECT_EQ(c.at(RegionName::Program), QRect(260, 52, 1060, 768));
    EXPECT_EQ(c.at(RegionName::ShowCenter), QRect());
    auto* toolbar = c.shell->findChild<QWidget*>(QStringLiteral("main-toolbar"));
    ASSERT_TRUE(toolbar);
    EXPECT_TRUE(toolbar->isVisible());

    c.op.state.song_editor_open = true;
    c.settle();
    // The song editor covers the whole window, toolbar area included, and the toolbar hides.
    EXPECT_EQ(c.at(RegionName::SongEditor), QRect(0, 0, 1320, 820));
    EXPECT_FALSE(toolbar->isVisible());
    c.op.state.canvas_editor_open = true;
    c.settle();
    // The canvas editor replaces the song editor; the two are never both placed.
    EXPECT_EQ(c.at(RegionName::CanvasEditor), QRect(0, 0, 1320, 820));
    EXPECT_EQ(c.at(RegionName::SongEditor), QRect());
}

TEST(WindowShell, AnEmptyLibraryShowsTheOnboardingUntilASearchIsTyped)
{
    Console c;
    // A library holding only a service counts as empty, so the onboarding region fills the area
    // below the toolbar.
    c.op.state.view.library_rows.rows = std::make_shared<const std::vector<appcore::LibraryRow>>(
        std::vector{row(appcore::LibraryKind::Of::Service, "Sunday")});
    c.op.state.presenting = true;
    c.settle();
    EXPECT_EQ(c.at(RegionName::Empty), QRect(0, 52, 1320, 768));
    c.op.state.view.search = "grace";
    c.settle();
    EXPECT_EQ(c.shell->shown(), MainArea::Present);
}

TEST(WindowShell, ThePhasePickerNavigatesUnlessSetupOrPracticeHoldIt)
{
    Console c;
    auto* picker = c.shell->findChild<views::SegmentedWidget*>(QStringLiteral("phase"));
    ASSERT_TRUE(picker);
    // Clicking segment 1 logs a single navigation, Navigation::phase(true).
    views::testing::click(*picker, picker->segment_rect(1).center());
    EXPECT_EQ(c.op.navigations, std::vector{Navigation::phase(true)});
    c.op.clear();
    // Setup open blocks the click. Then the practice page blocks it as well, so neither click logs
    // anything.
    c.op.state.setup_open = true;
    views::testing::click(*picker, picker->segment_rect(1).center());
    c.op.state.setup_open = false;
    c.op.state.practice_page = LearnPage::Practice;
    views::testing::click(*picker, picker->segment_rect(1).center());
    EXPECT_TRUE(c.op.calls.isEmpty());
}

TEST(WindowShell, RegionsRenderWhenNotifiedAndOnlyWherePlaced)
{
    // REGIONS counts renders per region name. It is cleared again after construction, so only
    // renders caused by settle are counted.
    frame_timing::REGIONS.clear();
    Console c;
    auto renders = [](RegionName name) { return frame_timing::REGIONS[std::string(region::region_name(name))]; };
    int built = 0;
    // The render lays out the body only if it has no layout yet. built counts those first builds,
    // so later renders that reuse the body do not raise it.
    c.shell->regions()[RegionName::Program].set_render([&](QWidget& body, views::OperatorCalls&, const theme::Palette&) {
        if (!body.layout()) {
            ++built;
            auto* column = new QVBoxLayout(&body);
            column->addWidget(new QLabel(QStringLiteral("program"), &body));
        }
    });
    frame_timing::REGIONS.clear();
    c.settle();
    EXPECT_EQ(renders(RegionName::Program), 1u);
    EXPECT_EQ(renders(RegionName::Sidebar), 1u);
    // Only regions placed in the current layout render, so the show centre gets no render in
    // prepare.
    EXPECT_EQ(renders(RegionName::ShowCenter), 0u) << "not placed in the prepare layout";
    EXPECT_EQ(built, 1);

    // The preview tick redraws the audience region alone.
    c.op.state.presenting = true;
    c.settle();
    frame_timing::REGIONS.clear();
    // Three notifies of the audience region alone give exactly three audience renders, and none
    // elsewhere.
    for (int tick = 0; tick < 3; ++tick) {
        c.shell->regions()[RegionName::Audience].notify();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(renders(RegionName::Audience), 3u);
    EXPECT_EQ(renders(RegionName::ShowCenter), 0u);
    // The map holds two keys because renders() uses operator[], which inserts an entry for the
    // show centre when the lookup above reads it.
    EXPECT_EQ(frame_timing::REGIONS.size(), 2u) << "audience and the untouched show centre lookup";

    // Once the Operator is gone a region shows an empty body.
    c.op.state.presenting = false;
    c.settle();
    // With the owner gone, a notified region leaves its body without the label. built stays 1, so
    // the render callback was not called again.
    c.owner.reset();
    c.shell->regions()[RegionName::Program].notify();
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.shell->regions()[RegionName::Program].body().findChildren<QLabel*>().isEmpty());
    EXPECT_EQ(built, 1);
}

TEST(WindowShell, TheLayerBarAndStripHideBehindTheSetupWizard)
{
    Console c;
    auto* bar = new QWidget;
    bar->setFixedHeight(56);
    c.shell->set_layer_bar(bar);
    auto* wizard = new QLabel(QStringLiteral("wizard"));
    c.shell->set_setup_wizard(wizard);
    c.settle();
    // The 56-high layer bar sits at the bottom, at y 820 − 56 = 764. The sidebar shrinks to 764 −
    // 52 = 712.
    EXPECT_EQ(bar->geometry(), QRect(0, 764, 1320, 56));
    EXPECT_EQ(c.at(RegionName::Sidebar).height(), 764 - 52);
    EXPECT_FALSE(wizard->isVisible());
    // While setup is open, the wizard shows at the shell's top-left corner and the layer bar
    // hides. Closing setup brings the bar back.
    c.op.state.setup_open = true;
    c.settle();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->mapTo(c.shell.get(), QPoint()), QPoint());
    c.op.state.setup_open = false;
    c.settle();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_TRUE(bar->isVisible());
}

TEST(WindowShell, TypingMeansAFieldOfThePresentScreenHasTheKeyboard)
{
    Console c;
    c.op.state.presenting = true;
    auto* field = new QLineEdit(&c.shell->regions()[RegionName::Sidebar].body());
    field->show();
    // The window must be active, or setFocus would not give the field the keyboard.
    c.shell->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.shell.get()));
    field->setFocus();
    c.settle();
    // typing is true only while a field inside the present screen has focus. It turns false when
    // main_focus takes the keyboard, and stays false under an open keyboard help sheet even with
    // the field focused.
    EXPECT_TRUE(c.shell->typing());
    c.shell->main_focus().setFocus();
    c.settle();
    EXPECT_FALSE(c.shell->typing());
    field->setFocus();
    c.op.state.sheets.keyboard_help = true;
    c.settle();
    EXPECT_FALSE(c.shell->typing());
}

TEST(WindowShell, DroppedFilesAreImported)
{
    Console c;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/song.txt")), QUrl(QStringLiteral("https://example.org/x"))});
    EXPECT_TRUE(c.shell->acceptDrops());
    // Only the local file is imported, in one call; the https URL is left out.
    EXPECT_TRUE(c.shell->import_dropped(&data));
    ASSERT_EQ(c.op.imported.size(), 1u);
    EXPECT_EQ(c.op.imported[0], std::vector<std::filesystem::path>{"/tmp/song.txt"});
}

// The window in prepare and present, light and dark, in both languages, with
// each region's name drawn in it so the picture shows the placement.
TEST(WindowShell, Pictures)
{
    // The language is global, so it is saved here and restored at the end of the test.
    const auto saved = appcore::i18n::current_language();
    for (const auto lang : {appcore::i18n::Lang::En, appcore::i18n::Lang::Nb}) {
        appcore::i18n::set_current_language(lang);
        for (const std::uint8_t scheme : {std::uint8_t(0), std::uint8_t(2)}) {
            Console c(scheme);
            // Every region except the last index in region_count gets a render that draws its own
            // name once.
            for (std::size_t i = 0; i + 1 < region::region_count; ++i) {
                const auto name = static_cast<RegionName>(i);
                c.shell->regions()[name].set_render([name](QWidget& body, views::OperatorCalls&, const theme::Palette& p) {
                    if (body.layout())
                        return;
                    auto* column = new QVBoxLayout(&body);
                    auto* label = new QLabel(QString::fromLatin1(region::region_name(name).data()), &body);
                    QPalette colours = label->palette();
                    colours.setColor(QPalette::WindowText, p.text_muted.color());
                    label->setPalette(colours);
                    column->addWidget(label, 0, Qt::AlignCenter);
                });
            }
            c.op.state.toasts.transient = appcore::Toast::from("Added “Amazing Grace” to the service");
            for (const bool presenting : {false, true}) {
                c.op.state.presenting = presenting;
                // The present pictures also show the keyboard help sheet, and every picture
                // carries the same toast.
                c.op.state.sheets.keyboard_help = presenting;
                c.settle();
                c.settle();
                views::testing::save_png(c.shell->grab().toImage(),
                    QStringLiteral("window-%1-%2-%3")
                        .arg(presenting ? QStringLiteral("present") : QStringLiteral("prepare"),
                            lang == appcore::i18n::Lang::En ? QStringLiteral("en") : QStringLiteral("nb"),
                            scheme ? QStringLiteral("dark") : QStringLiteral("light")));
            }
        }
    }
    appcore::i18n::set_current_language(saved);
}

} // namespace
} // namespace kelvra::app
