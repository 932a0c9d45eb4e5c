// The operate screen over the real renderer: a click on a slide tile reaches
// the audience screen, whose preview then shows the slide's text, and Black
// turns the preview black.

#include "core_fixture.hpp"
#include "noting_link.hpp"
#include "operator/operator.hpp"
#include "output_program.hpp"
#include "runtime/local_time.hpp"
#include "startup/console_window.hpp"
#include "views/live/layer_bar.hpp"
#include "widget_test_support.hpp"
#include "window/kit/push_button.hpp"

#include "kelvra/appcore/settings/settings.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include <QApplication>
#include <QTest>

#include <algorithm>

namespace kelvra::console {
namespace {

using namespace std::chrono_literals;

// Pixels brighter than any theme background: the slide's white text.
std::size_t text_pixels(const QImage& picture)
{
    // Counts pixels whose red, green and blue each exceed 180: (200, 200, 200) counts and (200,
    // 200, 170) does not; an image with no pixels gives 0.
    std::size_t count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            count += colour.red() > 180 && colour.green() > 180 && colour.blue() > 180 ? 1 : 0;
        }
    return count;
}

// True only if no channel of any pixel exceeds 8, so (8, 8, 8) still passes; it returns at the
// first brighter pixel, and an image with no pixels counts as black.
bool all_black(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            if (std::max({ colour.red(), colour.green(), colour.blue() }) > 8)
                return false;
        }
    return true;
}

// SetUp stores English settings and a library with one hymn and a service named Today, dated
// today, whose only entry is that hymn; open then builds the Operator the test drives.
class LiveOnTheRenderer : public ipc::OutputProgram {
protected:
    void SetUp() override
    {
        OutputProgram::SetUp();
        appcore::i18n::set_current_language(appcore::i18n::Lang::En);
        appcore::MachineSettings settings;
        settings.language = appcore::i18n::Lang::En;
        ASSERT_TRUE(settings.save(profile_));
        model::Library library = model::Library::open(library_dir_).value();
        const model::Song song = appcore::testing::hymn();
        ASSERT_TRUE(library.save(song));
        model::Service service;
        service.id = model::ItemId::generate();
        service.name = "Today";
        service.date = local_date(now_local());
        service.entries = { appcore::testing::item_entry(song.id) };
        ASSERT_TRUE(library.save_service(service));
    }

    void TearDown() override
    {
        // The Operator is shut down and released before the base fixture's teardown runs.
        if (controller_)
            controller_->shutdown();
        controller_.reset();
        OutputProgram::TearDown();
    }

    void open()
    {
        auto core = appcore::AppCore::open_with(profile_, library_dir_, now_local(), false);
        // A failed ASSERT only returns from open, so the test body checks controller_ afterwards.
        ASSERT_TRUE(core);
        ipc::SupervisorTimings timings;
        timings.connect_deadline = 30s;
        timings.handshake_timeout = 5s;
        // The supervisor link is wrapped in a NotingLink sharing presented_, so the test sees
        // which revisions the renderer reports presented.
        auto link = std::make_unique<NotingLink>(
            std::make_unique<SupervisorLink>(ipc::Supervisor::attach_or_spawn(profile_, KELVRA_OUTPUT_PROGRAM,
                library_dir_, ipc::WindowTitles { "Kelvra \u2013 Audience", "Kelvra \u2013 Stage" }, timings)),
            presented_);
        const model::Library library = model::Library::open(library_dir_).value();
        Signal signal;
        Saver saver = Saver::start(library, signal);
        Operator::Options options;
        options.spotify = [](Monotonic now) {
            return app::platform::SpotifyPanel(false, now, nullptr, nullptr);
        };
        controller_ = std::make_unique<Operator>(std::move(*core), std::move(link), std::move(saver), signal,
            std::move(options));
    }

    // Runs the window and the Operator's loops until `done` holds.
    template <typename Done> static bool run_until(Done done)
    {
        // Processes Qt events until done holds, for at most 60000 ms; it returns false on timeout,
        // which the ASSERTs around it turn into a failure.
        return QTest::qWaitFor(done, 60'000);
    }

    std::filesystem::path profile_ = folder_ / "profile";
    std::filesystem::path library_dir_ = folder_ / "library";
    std::unique_ptr<Operator> controller_;
    // Shared with the NotingLink and filled only while run_until lets the Operator poll the link.
    std::shared_ptr<std::vector<std::uint64_t>> presented_ = std::make_shared<std::vector<std::uint64_t>>();
};

TEST_F(LiveOnTheRenderer, ATileClickReachesTheAudienceAndBlackTurnsThePreviewBlack)
{
    open();
    ASSERT_TRUE(controller_);
    Operator& controller = *controller_;
    ConsoleWindow window;
    window.set_operator(controller);
    window.resize(1320, 820);
    window.show();
    controller.navigate(shell::Navigation::phase(true));
    ASSERT_TRUE(run_until([&] {
        return controller.core().renderer_status.kind == appcore::RendererStatus::Case::Live;
    })) << log_text();
    ASSERT_TRUE(run_until([&] { return !controller.audience_preview().isNull(); })) << "the first preview";
    EXPECT_EQ(text_pixels(controller.audience_preview()), 0u) << "nothing is on the screen yet";

    QWidget* tile = nullptr;
    ASSERT_TRUE(run_until([&] {
        // Tiles are numbered from 0, so slide:2 is the third slide, matching the live slide index
        // checked below; the lookup repeats because the grid may not be built yet.
        tile = window.findChild<QWidget*>(QStringLiteral("slide:2"));
        return tile && tile->isVisible();
    }));
    views::testing::click(*tile);
    ASSERT_TRUE(controller.core().live);
    EXPECT_EQ(controller.core().live->slide, 2u);
    // Taken after the click: any presented revision at or above it means the renderer showed a
    // state that includes this slide.
    const std::uint64_t revision = controller.core().show.state().revision;
    // More than 100 bright pixels is taken as the slide's text in the preview.
    ASSERT_TRUE(run_until([&] {
        const bool shown = std::ranges::any_of(*presented_, [&](std::uint64_t r) { return r >= revision; });
        return shown && text_pixels(controller.audience_preview()) > 100;
    })) << "the renderer showed the third slide and the preview its text";
    // When KELVRA_TEST_OUT is set, the preview is saved as a PNG in that folder, which is created
    // if missing.
    if (const char* out = std::getenv("KELVRA_TEST_OUT")) {
        std::filesystem::create_directories(out);
        controller.audience_preview().save(QString::fromStdString((std::filesystem::path(out) / "e2e_audience_live.png").string()));
    }

    auto* black = window.findChild<views::PushButtonWidget*>(QStringLiteral("black"));
    ASSERT_TRUE(black);
    views::testing::click(*black);
    EXPECT_EQ(controller.core().show.state().audience.override_, std::optional(show::Override::Black));
    // Black changes the show state, so its revision must be above the slide's.
    const std::uint64_t blacked = controller.core().show.state().revision;
    EXPECT_GT(blacked, revision);
    // Both must hold at once: a presented revision at or above Black's and a preview with no pixel
    // brighter than 8.
    ASSERT_TRUE(run_until([&] {
        const bool shown = std::ranges::any_of(*presented_, [&](std::uint64_t r) { return r >= blacked; });
        return shown && all_black(controller.audience_preview());
    })) << "Black on air and a black preview";
}

}
}
