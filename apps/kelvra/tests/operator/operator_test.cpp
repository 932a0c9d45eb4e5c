/*
 * Exercises the Operator on a seeded library, both on its own and inside a ConsoleWindow on the
 * offscreen platform. Commands and window actions change the core. The recording link keeps each
 * output state, identify call and keep-alive that would reach the renderer. Pump passes take in
 * queued renderer events, finished imports and the fake renderers' pictures. Window tests call
 * settle after each change so regions render, then find widgets by object name among the shown
 * ones. Timer waits are held until a test finishes them, and tests that change the theme or
 * language set them back at the end.
 */
#include "operator/operator_settings.hpp"
#include "operator_fixture.hpp"
#include "picture_support.hpp"
#include "startup/perf_hook.hpp"
#include "views/live/layer_bar.hpp"
#include "views/song_editor/slide_canvas.hpp"
#include "views/song_editor/song_editor.hpp"
#include "window/kit/appearance.hpp"
#include "window/kit/push_button.hpp"
#include "widget_test_support.hpp"

#include "kelvra/appcore/live/route.hpp"
#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/testing/temp_folder.hpp"
#include "runtime/local_time.hpp"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QThreadPool>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <future>

namespace kelvra::console {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Uses the shared fixture unchanged; the name only groups these tests.
class OperatorTest : public OperatorFixture { };

TEST_F(OperatorTest, OpensTheNewestServiceFocusedOnItsFirstSongOnThePrepareScreen)
{
    auto controller = open();
    // open() writes this ready line into log_. It names the seeded library's four rows and its
    // service.
    EXPECT_NE(log_.find("[app] ready: 4 library rows, service Some(\"Sunday Service\")"), std::string::npos) << log_;
    ASSERT_TRUE(controller->core().open_service_record());
    ASSERT_TRUE(controller->core().focus);
    // The focus is expected on entry index 1, which the test name takes to be the service's first
    // song.
    EXPECT_EQ(controller->core().focus->entry, std::optional<std::size_t>(1));
    EXPECT_FALSE(controller->presenting()) << "never live before";
}

TEST_F(OperatorTest, EnterAndRightGoLiveAndReachTheLinkInOrder)
{
    auto controller = open();
    // Switches to the presenting phase before anything is triggered.
    controller->navigate(shell::Navigation::phase(true));
    const std::size_t before = link_->states.size();
    // Each command sends exactly one state to the link. Next's state carries a higher revision
    // than Trigger's, so the states arrive as separate, newer steps in the order they were
    // dispatched.
    controller->dispatch(appcore::command::Trigger { 0 });
    ASSERT_EQ(link_->states.size(), before + 1);
    const std::uint64_t live = link_->states.back().revision;
    EXPECT_TRUE(link_->states.back().audience.slide);
    controller->dispatch(appcore::command::Next {});
    ASSERT_EQ(link_->states.size(), before + 2);
    EXPECT_GT(link_->states.back().revision, live);
}


TEST_F(OperatorTest, OpensOnTheOperateScreenOnlyWithinTwoHoursOfTodaysShow)
{
    // Opens the core directly, without an Operator, so opens_presenting is judged only from the
    // stored last live time.
    auto core = appcore::AppCore::open_with(profile_, library_dir_, now_, false).value();
    (void)open_latest_service(core, now_);
    // Stores a last live time `before` earlier than now, then asks again. A negative duration puts
    // that time in the future.
    const auto live_at = [&](std::chrono::nanoseconds before) {
        EXPECT_TRUE(appcore::store_last_live(profile_, now_.instant - before));
        return opens_presenting(core, now_);
    };
    EXPECT_FALSE(opens_presenting(core, now_)) << "never live";
    EXPECT_TRUE(live_at(1h));
    // 7200 s is two hours. The check is inclusive: 7200 s opens presenting, and one nanosecond
    // more does not.
    EXPECT_TRUE(live_at(7200s)) << "exactly 7200 s still counts";
    EXPECT_FALSE(live_at(7200s + 1ns));
    EXPECT_FALSE(live_at(-1s)) << "a last live time in the future";
}

TEST_F(OperatorTest, APumpPassFindsTheShowOnAirShowsTheOperateScreenAndRecordsTheTime)
{
    auto controller = open();
    // A trigger alone is not presenting. That waits for the renderer's Presented event carrying
    // the sent revision.
    controller->dispatch(appcore::command::Trigger { 0 });
    EXPECT_FALSE(controller->presenting());
    // Queues the event that the link hands back on the next poll.
    link_->events.push_back(ipc::renderer_event::Presented { link_->states.back().revision });
    controller->pump();
    // One pump pass sends exactly one keep-alive to the link.
    EXPECT_EQ(link_->keep_alives, 1);
    EXPECT_TRUE(controller->presenting());
    EXPECT_TRUE(controller->navigation().was_on_air);
    // The pump stores now_ as the last live time in the profile, which opens_presenting later
    // reads.
    EXPECT_EQ(appcore::load_last_live(profile_), now_.instant);
}

TEST_F(OperatorTest, ASaveThatCannotReachTheWorkerReturnsToTheCoreAsFailed)
{
    // Opened with saver_running false, so a save has no worker to reach.
    auto controller = open(false);
    const model::ItemId song = controller->core().songs.list().front().id;
    // Marks one song as pending by hand, with an empty value, so the flush has exactly one save to
    // emit.
    controller->core().autosave.pending[appcore::SaveKey { appcore::SaveKey::Kind::Song, song }] = {};
    appcore::Effects effects = controller->core().flush();
    ASSERT_EQ(effects.saves.size(), 1u);
    // flush puts the save in flight before the Operator sees the effects.
    EXPECT_FALSE(controller->core().autosave.in_flight.empty());
    // apply cannot hand the save to a worker and returns it to the core as failed, which empties
    // in_flight.
    controller->apply(std::move(effects));
    EXPECT_TRUE(controller->core().autosave.in_flight.empty()) << "never left in flight";
}

// The checklist's button and the settings window's share one timer: the
// numbers stay until three seconds after the last press from either.
TEST_F(OperatorTest, DisplayNumbersStayUntilThreeSecondsAfterTheLastPressFromEitherPlace)
{
    auto controller = open();
    OperatorSettings settings(*controller);
    // Each press sends identify(true) to the link and asks the held timers for one 3000 ms wait.
    controller->identify_briefly();
    ASSERT_EQ(timers_->waits.size(), 1u);
    EXPECT_EQ(timers_->waits[0].delay, 3000ms);
    // The settings window's press goes through the same wait as the controller's.
    settings.identify_briefly();
    ASSERT_EQ(timers_->waits.size(), 2u);
    // The first wait's alive pointer has expired, so finishing it would not run its call.
    EXPECT_TRUE(timers_->waits[0].cancelled()) << "a second press replaces the first wait";
    EXPECT_EQ(link_->identified, (std::vector<bool> { true, true }));
    // Finishing the newest wait is the three seconds passing, and it sends identify(false).
    timers_->waits[1].finish();
    EXPECT_EQ(link_->identified, (std::vector<bool> { true, true, false })) << "three seconds after the last press";

    // Closing the settings window ends the numbers and the wait at once.
    controller->identify_briefly();
    // Closing the settings window sends false at once, without waiting for the timer.
    settings.settings_closed();
    EXPECT_EQ(link_->identified.back(), false);
    EXPECT_TRUE(timers_->waits.back().cancelled());

    // Without a renderer link nothing is shown and nothing waits.
    controller->shutdown();
    const std::size_t waits = timers_->waits.size();
    controller->identify_briefly();
    EXPECT_EQ(timers_->waits.size(), waits);
}

TEST_F(OperatorTest, APhotoLoadedAfterTheSettingsHostWentIsDropped)
{
    auto controller = open();
    // A real PNG on disk for the settings host to load.
    const fs::path picture = folder_ / "logo.png";
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));
    // The global pool is shared with the rest of the process, so its thread count is saved here
    // and restored after each pass.
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    // Pass one keeps the host until the load ends. Pass two destroys the host while the load is
    // still held back.
    for (const bool host_stays : { true, false }) {
        // One loading thread, held, so the photo loads once the test lets it.
        pool.waitForDone();
        pool.setMaxThreadCount(1);
        std::promise<void> release;
        // Blocks the single thread until release is set, so the photo load queued after it cannot
        // start yet.
        pool.start([held = release.get_future().share()] { held.wait(); });
        auto settings = std::make_unique<OperatorSettings>(*controller);
        int redraws = 0;
        QObject::connect(settings.get(), &views::settings::SettingsHost::changed, [&redraws] { ++redraws; });
        // The first ask returns null and queues the load behind the held task.
        EXPECT_EQ(settings->photo(picture, 40), nullptr) << "the first ask starts the load";
        if (!host_stays)
            settings.reset();
        // Frees the thread. waitForDone then returns only after the load has run too.
        release.set_value();
        pool.waitForDone();
        pool.setMaxThreadCount(threads);
        // Delivers the load's result on the main thread. In the second pass the host is gone, and
        // the pass ends here.
        QCoreApplication::processEvents();
        if (!host_stays)
            continue;
        EXPECT_GE(redraws, 1) << "a loaded photo redraws the windows";
        // A second ask after the load returns the cached photo.
        EXPECT_NE(settings->photo(picture, 40), nullptr);
    }
}

TEST_F(OperatorTest, PerformanceScenesSetTheWindowUpAndTheVideoScriptGoesLiveFiveTimes)
{
    using Kind = perf::Scene::Kind;
    auto controller = open();
    QObject window;
    // The ProgramDeck scene leaves the Operator not presenting, and GridScroll makes it
    // presenting.
    run_perf_scene(*controller, window, perf::Scene { Kind::ProgramDeck });
    EXPECT_FALSE(controller->presenting());
    run_perf_scene(*controller, window, perf::Scene { Kind::GridScroll });
    EXPECT_TRUE(controller->presenting());

    testing::internal::CaptureStderr();
    const std::size_t sent = link_->states.size();
    // Runs the video scene on entry 1, with a script that waits zero milliseconds.
    run_perf_scene(*controller, window, perf::Scene { Kind::Video, 1 }, VideoScript { 0ms, 0ms });
    // The script advances as the event loop turns, so the test spins it 100 times for the script
    // to finish.
    for (int turn = 0; turn < 100; ++turn)
        QCoreApplication::processEvents();
    const std::string log = testing::internal::GetCapturedStderr();
    // The log must show the go-live numbered 4 and the done line.
    EXPECT_NE(log.find("[perf] scene video: go-live 4"), std::string::npos) << log;
    EXPECT_NE(log.find("[perf] scene video: done"), std::string::npos) << log;
    ASSERT_TRUE(controller->core().focus);
    // The focus ends on entry 1, the entry the scene named.
    EXPECT_EQ(controller->core().focus->entry, std::optional<std::size_t>(1));
    EXPECT_GE(link_->states.size(), sent + 1) << "the entry went live";

    testing::internal::CaptureStderr();
    // A BadVideo scene logs the form the KELVRA_PERF_SCENE setting expects.
    run_perf_scene(*controller, window, perf::Scene { Kind::BadVideo });
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[frame] KELVRA_PERF_SCENE=video:<entry>"), std::string::npos);
}

TEST_F(OperatorTest, QuitAsksWhileTheAudienceIsOnAirAndShutsDownCleanly)
{
    auto controller = open();
    ConsoleWindow window;
    // Gives the Operator a window to put its quit question on.
    controller->set_window(&window, &window);
    // With nothing on air, request_quit returns true at once and asks nothing.
    EXPECT_TRUE(controller->request_quit()) << "nothing on air";
    controller->dispatch(appcore::command::Trigger { 0 });
    // Once a trigger is on air, request_quit returns false and shows the question.
    EXPECT_FALSE(controller->request_quit());
    QWidget* question = controller->quit_question();
    ASSERT_TRUE(question);
    // A second request while the question is open also returns false.
    EXPECT_FALSE(controller->request_quit()) << "asked once at a time";
    auto* quit = question->findChild<QPushButton*>("quit-question-quit");
    ASSERT_TRUE(quit);
    // The button confirms the quit, and from then on request_quit returns true.
    quit->click();
    EXPECT_TRUE(controller->quit_confirmed());
    EXPECT_TRUE(controller->request_quit());

    testing::internal::CaptureStderr();
    // Through the link's shutdown, this sets the flag the fixture shares as shut_down_, and the
    // Operator drops its link.
    controller->shutdown();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(*shut_down_);
    EXPECT_FALSE(controller->has_link());
    EXPECT_NE(log.find("[app] shut down cleanly"), std::string::npos) << log;
    // Quitting while on air keeps the last live time in the profile.
    EXPECT_TRUE(appcore::load_last_live(profile_)) << "on air at quit: the time is kept";
}

}

TEST_F(OperatorTest, TheQuitQuestionSaysWhyInTheOperatorsLanguageLightAndDark)
{
    using appcore::i18n::Lang;
    // Kept so the global language can be set back after the cases.
    const Lang saved_language = appcore::i18n::current_language();
    struct Case {
        Lang lang;
        const char* name;
        const char* title;
        const char* quit;
    };
    const Case cases[] = {
        { Lang::En, "en", "Something Is on the Screen", "Quit" },
        { Lang::Nb, "nb", "Noe vises på skjermen", "Avslutt" },
    };
    for (const Case& each : cases) {
        // CHOICE is a global theme setting: 0 gives the light screenshots and 1 the dark ones.
        for (const std::uint8_t choice : { std::uint8_t(0), std::uint8_t(1) }) {
            theme::CHOICE = choice;
            theme::sync_appearance(0);
            auto controller = open();
            // After opening, which takes the language from the settings.
            appcore::i18n::set_current_language(each.lang);
            ConsoleWindow window;
            controller->set_window(&window, &window);
            // Puts something on air so request_quit has to ask.
            controller->dispatch(appcore::command::Trigger { 0 });
            ASSERT_FALSE(controller->request_quit());
            auto* question = qobject_cast<QMessageBox*>(controller->quit_question());
            ASSERT_TRUE(question);
            // The reason is in the prompt itself, not only in a title bar.
            EXPECT_EQ(question->text().toStdString(), each.title);
            // The prompt also carries an explanation beyond its title.
            EXPECT_FALSE(question->informativeText().isEmpty());
            auto* quit = question->findChild<QPushButton*>("quit-question-quit");
            ASSERT_TRUE(quit);
            EXPECT_EQ(quit->text().toStdString(), each.quit);
            QApplication::processEvents();
            views::testing::save_png(question->grab().toImage(),
                QStringLiteral("quit_question_%1_%2").arg(each.name, choice ? "dark" : "light"));
            // Closes the question and shuts down, so the next pass opens a fresh controller.
            question->close();
            controller->shutdown();
        }
    }
    // Sets back the theme value and the language, as the other theme tests do, so later tests are
    // not affected.
    theme::CHOICE = 2;
    theme::sync_appearance(0);
    appcore::i18n::set_current_language(saved_language);
}
}

namespace kelvra::console {
namespace {

// The console window around a real Operator, with its views drawn offscreen.
class ConsoleWindowTest : public OperatorFixture {
protected:
    // How many different pictures the pump wants now (slides may repeat).
    static std::size_t wanted(Operator& controller)
    {
        // Repeated slides give repeated keys, and the KeySet keeps each one once. Three slides
        // where two share a picture give three keys and a count of 2.
        const auto keys = controller.pictures().slide_images().wanted_keys(picture_sources(controller.view()));
        return pictures::KeySet(keys.begin(), keys.end()).size();
    }

    // Pumps until every wanted picture came back.
    static void pump_pictures_in(Operator& controller)
    {
        // The first pump sends the requests that the loop then waits on.
        controller.pump();
        const auto& images = controller.pictures().slide_images();
        // Loops until every distinct picture is made. If done() is not raised, the ASSERT fails
        // and returns from this void function instead of looping forever.
        while (images.made() < wanted(controller)) {
            ASSERT_TRUE(pictures::testing::raised(images.done())) << images.made() << " pictures came";
            controller.pump();
        }
    }

    // Opens the focused song in the editor as text and types a new last line
    // into its lyrics field; none when the editor does not show.
    static views::song_editor::SongEditor* type_new_lyric_line(ConsoleWindow& window, Operator& controller, const char* line)
    {
        // Returns null if the editor region does not show after the render.
        controller.dispatch(appcore::command::EnterEdit {});
        settle();
        auto* editor = find<views::song_editor::SongEditor>(window, "song-editor");
        if (!editor)
            return nullptr;
        // The lyrics field belongs to text mode, so the mode is switched before it is used.
        editor->set_mode(views::song_editor::EditorMode::Text);
        settle();
        QPlainTextEdit& lyrics = editor->lyrics();
        lyrics.setFocus();
        // Return after the end starts a line, so the typed words become the lyrics' new last line.
        lyrics.moveCursor(QTextCursor::End);
        QTest::keyClick(&lyrics, Qt::Key_Return);
        QTest::keyClicks(&lyrics, line);
        return editor;
    }
    static QColor centre_of_picture(QWidget& tile)
    {
        // Grabbing renders the tile. Its centre pixel lies inside the picture, away from the
        // edges: in a 256 x 144 grab it is (128, 72).
        const QImage shot = tile.grab().toImage();
        return shot.pixelColor(shot.width() / 2, shot.height() / 2);
    }
};

TEST_F(ConsoleWindowTest, ATileClickGoesLiveAndTheLayerBarsBlackButtonPutsBlackOnAir)
{
    auto controller = open();
    ConsoleWindow window;
    show(window, *controller);
    controller->navigate(shell::Navigation::phase(true));
    settle();

    // Tiles are named by slide index, so slide:2 is the third slide.
    QWidget* tile = find(window, "slide:2");
    ASSERT_TRUE(tile) << "the slide grid shows the focused song's slides";
    const std::size_t sent = link_->states.size();
    views::testing::click(*tile);
    settle();
    ASSERT_GT(link_->states.size(), sent) << "the click reached the renderer";
    const show::OutputState& live = link_->states.back();
    ASSERT_TRUE(controller->core().live);
    EXPECT_EQ(controller->core().live->slide, 2u) << "the third slide is live";
    EXPECT_TRUE(live.audience.slide);
    const std::uint64_t revision = live.revision;

    // The layer bar's Black button, found as a PushButtonWidget by name.
    auto* black = find<views::PushButtonWidget>(window, "black");
    ASSERT_TRUE(black) << "the layer bar under the window";
    views::testing::click(*black);
    settle();
    ASSERT_GT(link_->states.back().revision, revision);
    // Black shows as an override on the audience output, in a newer state than the live slide's.
    EXPECT_EQ(link_->states.back().audience.override_, std::optional(show::Override::Black));
}

TEST_F(ConsoleWindowTest, TheWindowShowsTheSidebarCentreAndRightColumnInBothPhasesLightAndDark)
{
    // Each pass opens its own controller and window under one theme choice.
    for (const auto& [choice, scheme] : { std::pair<std::uint8_t, std::string>(0, "light"), { 1, "dark" } }) {
        theme::CHOICE = choice;
        auto controller = open();
        ConsoleWindow window;
        show(window, *controller);
        ASSERT_FALSE(controller->presenting());
        QWidget* sidebar = find(window, "sidebar");
        ASSERT_TRUE(sidebar);
        // More than three child widgets in the sidebar shows that it holds the library.
        EXPECT_GT(sidebar->findChildren<QWidget*>().size(), 3) << "the sidebar region holds the library";
        EXPECT_TRUE(find(window, "program"));
        views::testing::save_png(window.grab().toImage(), QString::fromStdString("console_prepare_" + scheme));

        // Moves to the presenting phase, whose layout shows the slide grid and both outputs.
        controller->navigate(shell::Navigation::phase(true));
        settle();
        EXPECT_TRUE(find(window, "slide-grid"));
        EXPECT_TRUE(find(window, "audience"));
        EXPECT_TRUE(find(window, "stage"));
        views::testing::save_png(window.grab().toImage(), QString::fromStdString("console_present_" + scheme));
        // Shuts down before the next pass opens another Operator on the same profile.
        controller->shutdown();
    }
    theme::CHOICE = 2;
}

TEST_F(ConsoleWindowTest, WordsTypedIntoTheSongEditorSurviveAnImmediateQuit)
{
    auto controller = open();
    ConsoleWindow window;
    show(window, *controller);
    views::song_editor::SongEditor* editor = type_new_lyric_line(window, *controller, "Amen amen");
    ASSERT_TRUE(editor) << "the song editor region shows the song";
    // The song's id is taken from the view before shutdown, so the reopened core can be asked for
    // it.
    const model::ItemId song = controller->view().editor->id;
    testing::internal::CaptureStderr();
    controller->shutdown(); // at once: no commit has run yet
    testing::internal::GetCapturedStderr();

    // A fresh core on the same folders reads only what shutdown wrote to disk.
    auto again = appcore::AppCore::open_with(profile_, library_dir_, now_, false);
    ASSERT_TRUE(again);
    const model::Song* stored = again->songs.get(song);
    ASSERT_TRUE(stored);
    bool found = false;
    for (const model::Section& section : stored->sections) {
        for (const std::string& line : section.lines)
            found = found || line == "Amen amen";
    }
    EXPECT_TRUE(found) << "the typed line reached the song's file";
}

// The Bible view and the quick find put the keyboard in their search
// fields, where letters are typed rather than run as show keys, and Escape
// gives the keyboard back to the window.
TEST_F(ConsoleWindowTest, TheBibleViewAndQuickFindPutTheKeyboardInTheirSearchFields)
{
    auto controller = open();
    ConsoleWindow window;
    show(window, *controller);
    // Focus and key events reach widgets only once the window is active.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Returns the focused widget's object name, or an empty string when nothing has focus.
    const auto focused_name = [] {
        const QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString();
    };
    // Sends a key to whatever holds focus, then settles. A failed ASSERT leaves only this lambda.
    const auto key = [](int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClick(focused, static_cast<Qt::Key>(code), modifiers);
        settle();
    };
    ASSERT_TRUE(controller->main_has_focus());
    // The Bible search shows once the translations are read.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        controller->pump();
        return !controller->view().bible.translations.empty();
    }, 30'000));

    struct Case {
        const char* name;
        bool presenting;
        std::function<void()> move;
        QString field;
    };
    // Each case gives a phase, a way to move to a search field, and the name of the field that
    // should take the keyboard.
    const std::vector<Case> cases {
        { "Ctrl+B while preparing", false, [&] { key(Qt::Key_B, Qt::ControlModifier); }, "bible-search" },
        { "the Bible view while presenting", true, [&] { controller->navigate(shell::Navigation::bible()); },
            "bible-search" },
        { "Ctrl+K while preparing", false, [&] { key(Qt::Key_K, Qt::ControlModifier); }, "library-search" },
        { "Ctrl+K on the operate screen", true, [&] { key(Qt::Key_K, Qt::ControlModifier); }, "library-search" },
    };
    for (const Case& c : cases) {
        // Setting the phase first gives the keyboard back to the main focus before each move.
        controller->navigate(shell::Navigation::phase(c.presenting));
        settle();
        ASSERT_TRUE(controller->main_has_focus()) << c.name;
        c.move();
        // The field takes the keyboard once its region shows.
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused_name() == c.field; }, 5000))
            << c.name << ": " << focused_name().toStdString();
        EXPECT_FALSE(controller->main_has_focus()) << c.name;

        // Letters go into the field: "b" types, it does not put Black on air.
        key(Qt::Key_B);
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(field) << c.name;
        EXPECT_EQ(field->text(), QStringLiteral("b")) << c.name;
        // No override is on air, so the b was typed rather than run as the Black key.
        EXPECT_FALSE(controller->core().show.state().audience.override_) << c.name;
        // Backspace clears the b, so Escape then leaves the field.
        key(Qt::Key_Backspace);
        key(Qt::Key_Escape);
        EXPECT_TRUE(controller->main_has_focus()) << c.name << ": Escape gives the keyboard back";
    }
}

TEST_F(ConsoleWindowTest, SlideTilesShowTheirPicturesOnceThePumpTookThemIn)
{
    auto controller = open();
    ConsoleWindow window;
    show(window, *controller);
    controller->navigate(shell::Navigation::phase(true));
    settle();
    QWidget* tile = find(window, "slide:1");
    ASSERT_TRUE(tile);
    const QColor before = centre_of_picture(*tile);
    // Before any pump takes pictures in, the tile does not show the fake renderer's colour.
    EXPECT_NE(before, QColor(pictures::testing::fake_red, pictures::testing::fake_green, pictures::testing::fake_blue));

    int redraws = 0;
    // Counts the Operator's change signals while the pictures come in.
    QObject::connect(controller.get(), &Operator::changed, [&] { ++redraws; });
    pump_pictures_in(*controller);
    settle();
    EXPECT_GT(redraws, 0) << "a picture that came back redraws the window";
    // Looked up again, since the redraw may have replaced the tile.
    tile = find(window, "slide:1");
    ASSERT_TRUE(tile);
    const QColor after = centre_of_picture(*tile);
    EXPECT_EQ(after, QColor(pictures::testing::fake_red, pictures::testing::fake_green, pictures::testing::fake_blue))
        << "the tile paints its slide's picture";
    views::testing::save_png(window.grab().toImage(), QStringLiteral("console_present_pictures"));
}

TEST_F(ConsoleWindowTest, ClearingTheCachesDrawsThePicturesAgainAndQuitEndsThePictureThread)
{
    auto controller = open();
    ConsoleWindow window;
    show(window, *controller);
    pump_pictures_in(*controller);
    const auto& images = controller->pictures().slide_images();
    // The number of distinct pictures wanted, which equals the number drawn once they are all in.
    const std::size_t slides = wanted(*controller);
    const std::size_t drawn = images.made();
    ASSERT_EQ(drawn, slides);
    EXPECT_GT(images.cached_bytes(), 0u);

    // The pump after clear_caches drops every cached picture.
    controller->clear_caches();
    controller->pump();
    EXPECT_EQ(images.cached_bytes(), 0u) << "the pump forgot every picture";
    // The fake renderer's drawn list grows by one full set of slides, and the test waits on its
    // condition.
    ASSERT_TRUE(fake_->wait_for([&] { return fake_->drawn.size() >= drawn + slides; })) << "and drew them again";

    EXPECT_TRUE(images.has_worker());
    controller->shutdown();
    EXPECT_FALSE(images.has_worker());
    // alive is read under the fake state's lock.
    std::lock_guard guard(fake_->lock);
    EXPECT_EQ(fake_->alive, 0) << "the picture thread's renderer ended at quit";
}

TEST_F(ConsoleWindowTest, HurryingTakesTheEditorsLivePictureInWithoutAPump)
{
    auto controller = open();
    ConsoleWindow window;
    show(window, *controller);
    const appcore::PictureSpec typed = pictures::testing::spec("Typed just now");
    // A live-size picture request for text just typed, under the editor's slot.
    const pictures::PictureRequest live { typed, pictures::live_size.width, pictures::live_size.height };
    auto& images = controller->pictures().slide_images();
    images.request(pictures::Slot::Editor, std::span(&live, 1));
    EXPECT_TRUE(images.live_pending());

    // Hurrying lets the picture arrive without pump calls. The loops below only spin the event
    // loop, for at most 1000 turns or 20 s.
    controller->hurry_pictures();
    EXPECT_TRUE(controller->pictures().hurrying());
    QTimer limit;
    limit.start(std::chrono::seconds(20));
    for (int turn = 0; turn < 1000 && images.live_pending() && limit.isActive(); ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(images.live_pending()) << "the live picture came in between pumps";
    // The picture is in the cache at live size.
    EXPECT_TRUE(images.shown(typed, pictures::live_size, std::nullopt));
    // Hurrying ends by itself once no live picture is pending.
    for (int turn = 0; turn < 1000 && controller->pictures().hurrying() && limit.isActive(); ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(controller->pictures().hurrying()) << "nothing live is pending: the task ended";
}

}
}

#include "views/builder/program_builder.hpp"
#include "views/sidebar/dragging.hpp"

#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>

namespace kelvra::console {
namespace {

std::vector<std::string> program_titles(const Operator& controller)
{
    std::vector<std::string> titles;
    // Returns an empty list when the view has no program.
    if (const auto& program = controller.view().program)
        for (const auto& row : program->rows)
            titles.push_back(row.title);
    return titles;
}

// The builder on the real core: a new service, two pasted songs, a heading
// added from its action, named and dragged to the top; the service as saved
// is the one a new console reads.
TEST_F(ConsoleWindowTest, TheBuilderMakesAServiceThatANewConsoleReadsBack)
{
    // Kept outside the block, so the second console can open the same service by id.
    model::ItemId service;
    {
        auto controller = open();
        ConsoleWindow window;
        show(window, *controller);
        controller->dispatch(appcore::command::NewService {});
        // Each paste opens the song in the editor, and ExitEdit closes it before the next paste.
        for (const char* song : { "Amazing Grace\n\nAmazing grace how sweet the sound", "Be Thou My Vision\n\nBe thou my vision O Lord of my heart" }) {
            controller->dispatch(appcore::command::PasteSongIntoService { song });
            controller->dispatch(appcore::command::ExitEdit {});
        }
        settle();
        ASSERT_TRUE(controller->core().open_service_record());
        service = controller->core().open_service_record()->id;
        auto* builder = find<views::builder::ProgramBuilder>(window, "program-builder");
        ASSERT_TRUE(builder) << "the prepare layout shows the builder";
        ASSERT_EQ(program_titles(*controller).size(), 2u);

        // The AddHeading action shows the builder's heading input.
        app::run_window_action(*controller, app::WindowAction::AddHeading);
        settle();
        QLineEdit& heading = builder->heading_input();
        ASSERT_TRUE(heading.isVisible());
        heading.setText(QStringLiteral("Worship"));
        // Return commits the heading, which joins the end of the program.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&heading, &press);
        settle();
        ASSERT_EQ(program_titles(*controller), (std::vector<std::string> { "Amazing Grace", "Be Thou My Vision", "Worship" }));

        QWidget& rows = *builder->list().viewport();
        // The drop lands on the centre of row 0, so the heading moves to the top.
        const QPoint top = builder->list().element(QStringLiteral("program-row"), 0).center();
        // The payload names the dragged heading and its index, 2.
        views::PayloadMime mime(views::DraggedEntry { QStringLiteral("Worship"), views::Icon::LetterT, 2, {} });
        // Enter, move and drop are sent in the order a real drag produces them.
        QDragEnterEvent enter(top, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&rows, &enter);
        QDragMoveEvent move(top, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&rows, &move);
        QDropEvent drop(top, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&rows, &drop);
        settle();
        EXPECT_EQ(program_titles(*controller), (std::vector<std::string> { "Worship", "Amazing Grace", "Be Thou My Vision" }));
        views::testing::save_png(window.grab().toImage(), QStringLiteral("console_builder_made_service"));
        testing::internal::CaptureStderr();
        // Shutting down writes the service; its log is captured to keep it out of the output.
        controller->shutdown();
        testing::internal::GetCapturedStderr();
    }
    // A second Operator on the same profile and library.
    auto controller = open();
    ConsoleWindow window;
    show(window, *controller);
    controller->dispatch(appcore::command::OpenService { service });
    settle();
    EXPECT_EQ(program_titles(*controller), (std::vector<std::string> { "Worship", "Amazing Grace", "Be Thou My Vision" }));
    auto* builder = find<views::builder::ProgramBuilder>(window, "program-builder");
    ASSERT_TRUE(builder);
    // A program-header element at index 0 means the heading row is drawn as a header.
    EXPECT_FALSE(builder->list().element(QStringLiteral("program-header"), 0).isEmpty()) << "the heading heads the list";
    controller->shutdown();
}

// Pasting takes the clipboard's text as a song the editor opens marked just
// pasted; a blank clipboard sends nothing and says so.
TEST_F(OperatorTest, PastingTheClipboardMakesASongTheEditorOpensAsJustPasted)
{
    auto controller = open();
    controller->dispatch(appcore::command::NewService {});
    const std::size_t before = program_titles(*controller).size();

    // Whitespace only: nothing joins the program, a transient toast shows, and no editor opens.
    QGuiApplication::clipboard()->setText(QStringLiteral(" \n\t "));
    controller->paste_song_into_service();
    EXPECT_EQ(program_titles(*controller).size(), before);
    ASSERT_TRUE(controller->toasts().transient);
    EXPECT_FALSE(controller->view().editor);

    // Real text adds one song, opens it in the editor, and records it as the pasted song.
    QGuiApplication::clipboard()->setText(QStringLiteral("Amazing Grace\n\nAmazing grace how sweet the sound"));
    controller->paste_song_into_service();
    ASSERT_TRUE(controller->view().editor);
    EXPECT_EQ(controller->pasted_song(), controller->view().editor->id);
    EXPECT_EQ(program_titles(*controller).size(), before + 1);

    controller->dispatch(appcore::command::ExitEdit {});
    // With an empty clipboard, paste_song logs that there is no text.
    QGuiApplication::clipboard()->clear();
    testing::internal::CaptureStderr();
    controller->paste_song();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[app] paste song: clipboard has no text"), std::string::npos);
    controller->shutdown();
}

}
}

namespace kelvra::console {
namespace {

QColor centre_colour(const QImage& image)
{
    // The centre pixel of a 256 x 144 image is (128, 72).
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

TEST_F(ConsoleWindowTest, TheSongEditorDrawsTheOperatorsPicturesAndTypingOnASlideBringsItsNewPictureLightAndDark)
{
    // The flat colour the fake renderer paints every picture with.
    const QColor fake(pictures::testing::fake_red, pictures::testing::fake_green, pictures::testing::fake_blue);
    for (const auto& [choice, scheme] : { std::pair<std::uint8_t, std::string>(0, "light"), { 1, "dark" } }) {
        theme::CHOICE = choice;
        auto controller = open();
        ConsoleWindow window;
        show(window, *controller);
        controller->dispatch(appcore::command::EnterEdit {});
        settle();
        auto* editor = find<views::song_editor::SongEditor>(window, "song-editor");
        ASSERT_TRUE(editor);
        ASSERT_EQ(editor->mode(), views::song_editor::EditorMode::Slides) << "a song not just pasted opens on its slides";
        // The editor shows pictures only once the pump has brought them into the cache.
        pump_pictures_in(*controller);
        settle();
        ASSERT_TRUE(editor->canvas_picture()) << "the stage shows the selected slide's picture from the cache";
        // The stage shows slide 0's picture.
        EXPECT_EQ(editor->canvas_picture()->first, 0u);
        EXPECT_EQ(centre_colour(editor->canvas_picture()->second.picture.image), fake);
        QWidget* thumb = find(window, "lys-thumb-1");
        ASSERT_TRUE(thumb);
        EXPECT_EQ(centre_of_picture(*thumb), fake) << "the filmstrip draws the cached 256 x 144 pictures";
        views::testing::save_png(window.grab().toImage(), QString::fromStdString("song_editor_pictures_" + scheme));

        // A click on the slide starts typing; each key asks for the slide's
        // new picture under the editor's slot and hurries the worker.
        views::testing::click(editor->canvas());
        settle();
        ASSERT_TRUE(editor->typing());
        QTest::keyClicks(&editor->canvas(), "Zq");
        settle();
        const std::string typed = editor->typing()->edit.text;
        ASSERT_NE(typed.find("Zq"), std::string::npos) << typed;
        // Waits up to 20 s for the stage's picture text to equal the typed text, with no pump
        // called in between.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return editor->canvas_picture() && editor->canvas_picture()->second.text == typed;
            },
            20000))
            << "the typed text's picture came without a regular pump";
        EXPECT_FALSE(controller->pictures().slide_images().live_pending());
        views::testing::save_png(window.grab().toImage(), QString::fromStdString("song_editor_typed_" + scheme));
        controller->shutdown();
    }
    theme::CHOICE = 2;
}

// Escape closes the editor as Done does, from the lyrics field and from the
// console's own focus: the text and information follow the `ExitEdit` at once.
TEST_F(ConsoleWindowTest, EscapeLeavesTheSongEditorAsDoneDoesSendingTheTextAtOnce)
{
    // One pass presses Escape in the lyrics field, the other from the console's main focus.
    for (const bool from_field : { true, false }) {
        auto controller = open();
        ConsoleWindow window;
        show(window, *controller);
        views::song_editor::SongEditor* editor = type_new_lyric_line(window, *controller, "Sung at the door");
        ASSERT_TRUE(editor);
        const model::ItemId song = controller->view().editor->id;
        // The typed line is waiting to be committed when Escape is pressed.
        ASSERT_TRUE(editor->commit_pending());
        if (!from_field)
            controller->focus_main();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
        EXPECT_FALSE(controller->view().editor) << (from_field ? "from the field" : "from the main focus");
        EXPECT_FALSE(editor->commit_pending()) << "sent at once, not 300 ms later";
        const model::Song* stored = controller->core().songs.get(song);
        ASSERT_TRUE(stored);
        ASSERT_FALSE(stored->sections.empty());
        // The typed line is the last line of the stored song's last section.
        EXPECT_EQ(stored->sections.back().lines.back(), "Sung at the door");
        controller->shutdown();
    }
}

TEST_F(ConsoleWindowTest, ASongJustPastedOpensAsTextUnderThePasteTitle)
{
    auto controller = open();
    ConsoleWindow window;
    show(window, *controller);
    ASSERT_TRUE(controller->view().focused_id);
    // Marks the focused song as just pasted before it is opened in the editor.
    controller->set_pasted_song(controller->view().focused_id);
    controller->dispatch(appcore::command::EnterEdit {});
    settle();
    auto* editor = find<views::song_editor::SongEditor>(window, "song-editor");
    ASSERT_TRUE(editor);
    // A just pasted song opens in text mode, and its title follows the lyrics.
    EXPECT_EQ(editor->mode(), views::song_editor::EditorMode::Text);
    EXPECT_TRUE(editor->title_follows_lyrics());
    auto* subtitle = find<QLabel>(window, "editor-subtitle");
    ASSERT_TRUE(subtitle);
    // The subtitle starts with the paste title and a separator.
    EXPECT_TRUE(subtitle->text().startsWith(QStringLiteral("New Song from Clipboard · "))) << subtitle->text().toStdString();
    controller->shutdown();
}

}
}
