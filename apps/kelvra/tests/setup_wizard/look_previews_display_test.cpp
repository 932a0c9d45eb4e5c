// The look page with the real off-screen renderer, under an X display: the
// three samples of the chosen look arrive in their frames, and pictures of
// the page light and dark are kept under KELVRA_TEST_OUT.

#include "views/setup_wizard/setup_wizard.hpp"

#include "picture_support.hpp"
#include "recording_setup.hpp"
#include "widget_test_support.hpp"

#include "pictures/slide_images.hpp"

#include "kelvra/base/testing/temp_folder.hpp"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace kelvra::views::setup {
namespace {

using namespace views::testing;

// Near-white pixels inside the frame's border, on a coarse grid: the
// sample's text.
int light_pixels(QWidget& frame)
{
    const QImage shot = frame.grab().toImage();
    int light = 0;
    for (int y = 4; y < shot.height() - 4; y += 2)
        for (int x = 4; x < shot.width() - 4; x += 2)
            light += qGray(shot.pixel(x, y)) > 200;
    return light;
}

TEST(LookPreviews, TheChosenLooksSamplesArriveFromTheRenderer)
{
    base::testing::TempFolder library;
    for (const auto* palette : {&light, &dark}) {
        testing::RecordingSetup calls;
        console::pictures::SlideImages images;
        calls.images = &images;
        calls.state.displays = testing::three_displays();
        calls.state.settings.screens = {{"HDMI-1"}, {}};
        SetupWizard wizard(SetupHandle(&calls, &calls));
        wizard.set_palette(*palette);
        wizard.resize(1440, 900);
        wizard.go(2);
        wizard.render();
        const QList<QWidget*> frames = wizard.findChildren<QWidget*>(QStringLiteral("setup-preview"));
        ASSERT_EQ(frames.size(), 3);
        for (QWidget* frame : frames)
            EXPECT_LT(light_pixels(*frame), 10) << "the recommended look's dark placeholder";

        images.pump({}, library.path());
        while (images.made() + images.failed_count() < 3) {
            ASSERT_TRUE(console::pictures::testing::raised(images.done())) << images.made() << " pictures came";
            images.pump({}, library.path());
        }
        EXPECT_EQ(images.failed_count(), 0u);
        wizard.render();
        QApplication::processEvents();
        for (QWidget* frame : wizard.findChildren<QWidget*>(QStringLiteral("setup-preview")))
            EXPECT_GT(light_pixels(*frame), 100) << frame->width() << " wide: the sample's white text";
        save_png(grab(wizard, *palette), QStringLiteral("setup_look_rendered_") + scheme_name(*palette));
        images.stop(std::chrono::seconds(5));
    }
}

}
}
