// The first-run wizard over a real Operator and its window, offscreen, with
// a picture thread that paints every picture one colour: the look page asks
// the Operator's picture store for its three samples, shows them once the
// pump took them in, and withdraws them when another page shows.

#include "fake_renderer.hpp"
#include "operator/operator.hpp"
#include "picture_support.hpp"
#include "runtime/local_time.hpp"
#include "startup/console_window.hpp"
#include "views/setup_wizard/setup_wizard.hpp"

#include "kelvra/appcore/settings/setup_pages.hpp"
#include "kelvra/appcore/slides/slide_images.hpp"
#include "kelvra/appcore/slides/templates.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/testing/temp_folder.hpp"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace kelvra::console {
namespace {

namespace fs = std::filesystem;

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

QColor centre_of(QWidget& widget)
{
    const QImage shot = widget.grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

// The keys the pump wants, each once, in order.
std::vector<pictures::PictureKey> wanted(Operator& controller)
{
    std::vector<pictures::PictureKey> keys;
    for (const auto& key : controller.pictures().slide_images().wanted_keys(picture_sources(controller.view()))) {
        if (std::ranges::find(keys, key) == keys.end())
            keys.push_back(key);
    }
    return keys;
}

TEST(OperatorSetup, TheLookPageShowsItsSamplesFromTheOperatorsPictureStore)
{
    appcore::i18n::set_current_language(appcore::i18n::Lang::En);
    base::testing::TempFolder folder;
    const show::Now now = now_local();
    auto core = appcore::AppCore::open_with(folder / "profile", folder / "library", now, false);
    ASSERT_TRUE(core);
    ASSERT_TRUE(core->first_run);
    auto fake = std::make_shared<pictures::testing::FakeState>();
    Operator::Options options;
    options.now = [now] { return now; };
    options.run_loops = false;
    options.picture_renderers = pictures::testing::fake_renderers(fake);
    ::testing::internal::CaptureStderr();
    Saver saver = Saver::start(model::Library::open(folder / "library").value(), Signal {});
    Operator controller(std::move(*core), nullptr, std::move(saver), Signal {}, std::move(options));
    ConsoleWindow window;
    window.set_operator(controller);
    window.resize(1440, 900);
    window.show();
    settle();
    auto* wizard = static_cast<views::setup::SetupWizard*>(window.findChild<QWidget*>(QStringLiteral("setup-wizard")));
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(wizard->isVisible());

    wizard->go(2);
    settle();
    // The samples are in the console's language, whatever it is at a first run.
    const auto text = [](std::string_view key) { return appcore::i18n::t_in(appcore::i18n::current_language(), key); };
    // The recommended look became the default on the way in; its three
    // samples are wanted, the large one first.
    const auto theme = std::ranges::find(controller.core().themes, appcore::recommended_look_id(), &model::Theme::id);
    ASSERT_NE(theme, controller.core().themes.end());
    const std::vector<appcore::PictureSpec> samples = appcore::theme_samples(*theme,
        {"Amazing grace! How sweet the sound", "That saved a wretch like me!"}, "Amazing Grace · John Newton · Allemannseie",
        std::string(text("setup.theme.scripture_sample")), std::string(text("setup.theme.scripture_ref")),
        appcore::templates::coming_sunday(local_date(now)));
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(wanted(controller), (std::vector<pictures::PictureKey> {{samples[0].key, 1106, 622},
                                      {samples[1].key, 706, 397}, {samples[2].key, 706, 397}}));

    const QList<QWidget*> frames = wizard->findChildren<QWidget*>(QStringLiteral("setup-preview"));
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames[0]->width(), 553);
    const QColor painted(pictures::testing::fake_red, pictures::testing::fake_green, pictures::testing::fake_blue);
    EXPECT_NE(centre_of(*frames[0]), painted) << "a placeholder until the picture is made";

    controller.pump();
    const auto& images = controller.pictures().slide_images();
    while (images.made() < 3) {
        ASSERT_TRUE(pictures::testing::raised(images.done())) << images.made() << " pictures came";
        controller.pump();
    }
    settle();
    const QList<QWidget*> shown = wizard->findChildren<QWidget*>(QStringLiteral("setup-preview"));
    ASSERT_EQ(shown.size(), 3);
    for (QWidget* frame : shown)
        EXPECT_EQ(centre_of(*frame), painted) << frame->width() << " wide";

    wizard->go(3);
    settle();
    EXPECT_TRUE(wanted(controller).empty()) << "another page withdraws the samples";
    ::testing::internal::GetCapturedStderr();
}

}
}
