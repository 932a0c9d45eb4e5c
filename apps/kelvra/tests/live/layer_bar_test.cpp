/*
 * Tests the layer bar widget by building live views from the fixtures, syncing them into a shown
 * bar, and checking the bar's child widgets by object name. BarWindow owns the bar together with
 * the RecordingOperator it reports to and the LiveContext it reads. The bar reads the context only
 * during sync, so each test changes the view or context and then calls sync before checking.
 * Clicks are checked through what the operator records: commands sent through "act", navigations,
 * toast actions, and the trailing "focus_main" call.
 */
#include "views/live/layer_bar.hpp"
#include "views/live/pill.hpp"
#include "window/kit/push_button.hpp"

#include "live_fixtures.hpp"
#include "recording_operator.hpp"
#include "widget_test_support.hpp"

#include <QApplication>
#include <QLayout>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;
namespace command = appcore::command;
using Sent = RecordingOperator::Sent;

// Members are initialised in declaration order, so calls must stay above bar, which is built with
// a reference to it.
struct BarWindow {
    RecordingOperator calls;
    LayerBar bar{calls};
    // Tests change these fields directly and then call sync, because the bar reads the context
    // only there.
    LiveContext context;

    // The default width of 1320 is above the 1280 boundary in HintsAndGapFollowTheWindowWidth, so
    // the bar starts with its wide layout.
    explicit BarWindow(const LiveView& view, int width = 1320, const theme::Palette& palette = light)
    {
        // The width is set before the first sync so that the first layout already uses it.
        context.window_width = width;
        bar.resize(width, 56);
        bar.show();
        sync(view, palette);
    }

    void sync(const LiveView& view, const theme::Palette& palette = light)
    {
        bar.sync(view, context, palette);
        // Keeps the height the bar chose for its mode during sync (56, 44 or 36 in these tests)
        // and only applies the context's width; processEvents lets layouts and visibility settle
        // before the checks.
        bar.resize(context.window_width, bar.height());
        QApplication::processEvents();
    }

    // Returns null when no button has that id, and callers dereference it directly, so a wrong id
    // crashes the test rather than failing it.
    PushButtonWidget* button(const char* id) const { return find<PushButtonWidget>(bar, QString::fromLatin1(id)); }
    bool visible(const char* id) const { return shown(bar, QString::fromLatin1(id)); }
};

TEST(LayerBar, HintsAndGapFollowTheWindowWidth)
{
    // 1279 and 1280 sit on either side of the width boundary: below it the buttons drop their key
    // hints and the gap shrinks from 20 to 12.
    const struct {
        int width;
        bool letters;
        int gap;
    } cases[] = {{1279, false, 12}, {1280, true, 20}};
    for (const auto& c : cases) {
        BarWindow w(live_song_view(4, 1), c.width);
        EXPECT_EQ(w.bar.height(), 56);
        const QString t = w.button("clear-slide")->accessibleName();
        EXPECT_EQ(t.endsWith(QStringLiteral(" T")), c.letters) << c.width;
        EXPECT_EQ(w.button("black")->accessibleName().endsWith(QStringLiteral(" B")), c.letters) << c.width;
        EXPECT_EQ(w.button("show-prev")->accessibleName() != QStringLiteral("Previous"), c.letters) << c.width << w.button("show-prev")->accessibleName().toStdString();
        EXPECT_NE(w.button("show-next")->accessibleName(), QStringLiteral("Next")) << c.width; // Next always shows its key
        // Three parents up from a button is the row whose layout spacing holds the gap, so this
        // check breaks if the nesting changes.
        auto* full = w.button("clear-slide")->parentWidget()->parentWidget()->parentWidget();
        EXPECT_EQ(full->layout()->spacing(), c.gap) << c.width;
    }
}

TEST(LayerBar, EnabledDisabledAndOnAir)
{
    LiveView quiet = song_view(4);
    BarWindow w(quiet);
    // A pointing-hand cursor is how these tests tell that a button is interactive.
    EXPECT_FALSE(w.button("clear-slide")->isEnabled() && w.button("clear-slide")->cursor().shape() == Qt::PointingHandCursor);
    const auto interactive = [&](const char* id) { return w.button(id)->cursor().shape() == Qt::PointingHandCursor; };
    EXPECT_FALSE(interactive("clear-slide"));
    EXPECT_FALSE(interactive("clear-all"));
    EXPECT_FALSE(interactive("clear-audio"));
    EXPECT_TRUE(interactive("logo"));
    EXPECT_TRUE(interactive("show-prev"));

    // Active media that is not idle enables both clear-all and clear-audio, while clear-slide
    // stays off because no text is on air.
    LiveView media_only = quiet;
    media_only.media_active = true;
    media_only.audio_idle = false;
    w.sync(media_only);
    EXPECT_TRUE(interactive("clear-all"));
    EXPECT_TRUE(interactive("clear-audio"));
    EXPECT_FALSE(interactive("clear-slide"));

    // With the logo override on air, clear-slide becomes usable and only the logo button is named
    // as on air.
    LiveView logo = live_song_view(4, 1);
    logo.override_layer = show::Override::Logo;
    w.sync(logo);
    EXPECT_TRUE(interactive("clear-slide"));
    EXPECT_TRUE(w.button("logo")->accessibleName().contains(QStringLiteral("On air")));
    EXPECT_FALSE(w.button("black")->accessibleName().contains(QStringLiteral("On air")));
    click(*w.button("black"));
    // The click sends exactly one command, and focusing the main window is the last call recorded.
    EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("act"), command::Black{}}}));
    EXPECT_EQ(w.calls.calls.last(), QStringLiteral("focus_main"));
}

TEST(LayerBar, EachButtonSendsItsCommandThroughAct)
{
    LiveView view = live_song_view(4, 1);
    view.media_active = true;
    view.audio_idle = false;
    // Media is made active so that the clear-all and clear-audio buttons are enabled and their
    // clicks send commands.
    BarWindow w(view);
    const struct {
        const char* id;
        appcore::Command command;
    } cases[] = {
        {"clear-slide", command::Clear{show::ClearKind::Slide}},
        {"clear-all", command::Clear{show::ClearKind::All}},
        {"clear-audio", command::ClearAudio{}},
        {"logo", command::Logo{}},
        {"black", command::Black{}},
        {"show-prev", command::Prev{}},
        {"show-next", command::Next{}},
    };
    for (const auto& c : cases) {
        // Clearing between clicks leaves only this button's call in the record.
        w.calls.clear();
        click(*w.button(c.id));
        EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("act"), c.command}})) << c.id;
        EXPECT_EQ(w.calls.calls.last(), QStringLiteral("focus_main")) << c.id;
        // Each button has a sibling named "<id>-tip" that carries a non-empty tooltip.
        EXPECT_FALSE(find<QWidget>(w.bar, QString::fromLatin1(c.id) + QStringLiteral("-tip"))->toolTip().isEmpty()) << c.id;
    }
}

TEST(LayerBar, ModesAndHeights)
{
    LiveView quiet = song_view(4);
    BarWindow w(quiet);
    // Setting present_phase to false switches to the preparing phase, and it only takes effect
    // after the sync that follows.
    w.context.present_phase = false;
    w.sync(quiet);
    // With a quiet view while preparing, the bar drops to mode 2, a 36-pixel strip showing
    // strip-present and the save line.
    EXPECT_EQ(w.bar.mode(), 2);
    EXPECT_EQ(w.bar.height(), 36);
    EXPECT_TRUE(w.visible("strip-present"));
    EXPECT_FALSE(w.visible("strip-black"));
    EXPECT_TRUE(w.visible("save-status"));
    EXPECT_FALSE(w.visible("clear-slide"));
    click(*w.button("strip-present"));
    // This strip button records a navigation to the present phase rather than sending a command.
    EXPECT_EQ(w.calls.navigations, std::vector<Navigation>{Navigation::phase(true)});

    LiveView black = live_song_view(4, 1);
    black.override_layer = show::Override::Black;
    w.sync(black);
    // The Black override brings mode 1, a 44-pixel strip that shows the override status and marks
    // strip-black as on air.
    EXPECT_EQ(w.bar.mode(), 1);
    EXPECT_EQ(w.bar.height(), 44);
    EXPECT_TRUE(w.visible("override-status"));
    EXPECT_TRUE(w.button("strip-black")->accessibleName().contains(QStringLiteral("On air")));
    w.calls.clear();
    click(*w.button("strip-next"));
    EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("act"), command::Next{}}}));

    LiveView editing = live_song_view(4, 1);
    editing.song_editor = true;
    // The song editor keeps mode 1 but shows live-now in place of the present and next strip
    // buttons.
    w.sync(editing);
    EXPECT_EQ(w.bar.mode(), 1);
    EXPECT_TRUE(w.visible("live-now"));
    EXPECT_FALSE(w.visible("strip-present"));
    EXPECT_FALSE(w.visible("strip-next"));

    // Pointing at Black from the recap brings the full bar with Black ringed.
    w.context.ring = CoachTarget{CoachTarget::Black};
    w.sync(quiet);
    EXPECT_EQ(w.bar.mode(), 0);
    // Exactly one ring is drawn, and it sits in the grandparent of the black button.
    EXPECT_EQ(w.bar.findChildren<QWidget*>(QStringLiteral("ring")).size(), 1);
    EXPECT_EQ(w.button("black")->parentWidget()->parentWidget()->findChildren<QWidget*>(QStringLiteral("ring")).size(), 1);

    // The ring is cleared before practising so that only practice brings the full bar back here.
    w.context.ring.reset();
    w.context.practising = true;
    w.sync(quiet);
    EXPECT_EQ(w.bar.mode(), 0);
    EXPECT_TRUE(w.visible("practice-status"));
}

TEST(LayerBar, StatusAndNotices)
{
    LiveView view = live_song_view(4, 1);
    view.save_subject = "Great Is Thy Faithfulness";
    BarWindow w(view);
    EXPECT_TRUE(w.visible("screen-status"));
    // A good screen status shows the success dot with no icon; a screen problem switches the icon
    // to a warning.
    EXPECT_EQ(find<PillWidget>(w.bar, QStringLiteral("screen-status"))->pill().dot, light.success);
    EXPECT_EQ(find<PillWidget>(w.bar, QStringLiteral("screen-status"))->pill().icon, Icon::None);
    EXPECT_TRUE(w.visible("save-status"));

    view.screen_problem = "The audience display is at 30 Hz";
    w.sync(view);
    EXPECT_EQ(find<PillWidget>(w.bar, QStringLiteral("screen-status"))->pill().icon, Icon::Warning);

    view.can_undo_clear = true;
    view.live_stale = true;
    // When both notices apply, undo-clear wins and refresh-live stays hidden until undo is no
    // longer offered.
    w.sync(view);
    EXPECT_TRUE(w.visible("undo-clear"));
    EXPECT_FALSE(w.visible("refresh-live"));
    w.calls.clear();
    click(*w.button("undo-clear"));
    EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("act"), command::UndoClear{}}}));

    view.can_undo_clear = false;
    w.sync(view);
    EXPECT_TRUE(w.visible("refresh-live"));
    w.calls.clear();
    click(*w.button("refresh-live"));
    EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("act"), command::RefreshLive{}}}));

    view.live_stale = false;
    w.context.typing = true;
    w.sync(view);
    EXPECT_TRUE(w.visible("typing-chip"));
    // Typing is switched off again so that it does not carry into the later syncs.
    w.context.typing = false;

    LiveView finished = live_song_view(4, 3);
    // Dropping the trailing video row leaves the song as the last item, so its last slide (index 3
    // of 4) finishes the program and offers finish-logo.
    finished.program_rows->pop_back();
    w.sync(finished);
    EXPECT_TRUE(w.visible("finish-logo"));
    w.calls.clear();
    click(*w.button("finish-logo"));
    EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("act"), command::Logo{}}}));
    // finished is a fresh fixture without save_subject, which is why the save line disappears.
    EXPECT_FALSE(w.visible("save-status")); // no save subject
}

TEST(LayerBar, TheSaveLine)
{
    LiveView view = song_view(4);
    view.save_subject = "Amazing Grace";
    BarWindow w(view);
    auto line = [&] { return find<PillWidget>(w.bar, QStringLiteral("save-status")); };
    EXPECT_EQ(line()->pill().text, QStringLiteral("Saved"));
    // The fields are the kind, the failure text shown in the tooltip, and the retry flag that is
    // set below.
    w.context.save = {appcore::SaveStatus::Kind::Saving, {}, false};
    w.sync(view);
    EXPECT_EQ(line()->pill().text, QString::fromUtf8("Saving\u2026"));
    w.context.save = {appcore::SaveStatus::Kind::Failed, "the disk is full", false};
    w.sync(view);
    EXPECT_EQ(line()->pill().tooltip, QStringLiteral("Your changes are not saved: the disk is full"));
    EXPECT_NE(line()->cursor().shape(), Qt::PointingHandCursor);
    click(*line());
    // Without retry the failed save line is not clickable, so the click records no call at all.
    EXPECT_TRUE(w.calls.calls.isEmpty());
    w.context.save.retry = true;
    w.sync(view);
    EXPECT_EQ(line()->pill().tooltip, QStringLiteral("Your changes are not saved: the disk is full. Click to try again."));
    EXPECT_EQ(line()->cursor().shape(), Qt::PointingHandCursor);
    click(*line());
    // With retry set, a click records exactly one toast action, and that action is Retry.
    ASSERT_EQ(w.calls.toast_actions.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<appcore::toast_action::Retry>(w.calls.toast_actions.front()));
    w.context.practising = true;
    w.sync(view);
    EXPECT_FALSE(w.visible("save-status"));
}

TEST(LayerBar, Pictures)
{
    // Every state is grabbed once for the light palette and once for the dark one, each into its
    // own picture sheet.
    for (const auto* palette : {&light, &dark}) {
        PictureSheet sheet(QStringLiteral("layer-bar-%1").arg(scheme_name(*palette)), *palette);
        LiveView live = live_song_view(4, 1);
        live.save_subject = "Great Is Thy Faithfulness";
        live.media_active = true;
        live.audio_idle = false;
        BarWindow w(live, 1320, *palette);
        sheet.add(QStringLiteral("live"), grab(w.bar, *palette));
        LiveView black = live;
        black.override_layer = show::Override::Black;
        black.can_undo_clear = true;
        w.sync(black, *palette);
        sheet.add(QStringLiteral("black-undo"), grab(w.bar, *palette));
        w.context.window_width = 1279;
        LiveView down = song_view(4);
        down.screen = {"renderer.down", appcore::ScreenStatus::Tone::Error};
        w.context.typing = true;
        w.sync(down, *palette);
        sheet.add(QStringLiteral("narrow-typing-down"), grab(w.bar, *palette));
        // Resetting the whole context also drops the narrow width and the typing flag before the
        // preparing pictures are taken.
        w.context = {};
        w.context.present_phase = false;
        w.context.save = {appcore::SaveStatus::Kind::Failed, "the disk is full", true};
        w.sync(song_view(4), *palette);
        sheet.add(QStringLiteral("prepare-quiet"), grab(w.bar, *palette));
        w.sync(black, *palette);
        sheet.add(QStringLiteral("prepare-black"), grab(w.bar, *palette));
    }
}

} // namespace
} // namespace kelvra::views
