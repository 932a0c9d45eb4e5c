/*
 * Checks the bottom transport strip, the audience preview and the status banners as real widgets,
 * recording what each button or press sends through a RecordingOperator. Each helper window syncs
 * its widget, then resizes it to its size-hint height so layout settles before widgets are found
 * by object name. Transport commands are expected on the act route followed by focus_main, while
 * banner buttons call operator methods or post toast actions. Picture tests grab each widget in
 * light and dark palettes and save PNG files.
 */
#include "views/live/banners.hpp"
#include "views/live/pill.hpp"
#include "views/live/previews.hpp"
#include "views/live/transport.hpp"
#include "window/kit/push_button.hpp"

#include "live_fixtures.hpp"
#include "recording_operator.hpp"
#include "widget_test_support.hpp"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;
namespace command = appcore::command;
namespace transport = appcore::transport;
using Sent = RecordingOperator::Sent;
using show::MediaSlot;

// Syncs once at a tall size, then shrinks to the strip's own height hint so checks and pictures
// see the laid-out content.
struct StripWindow {
    RecordingOperator calls;
    BottomStrip strip{calls};

    StripWindow(const std::optional<appcore::TransportView>& video, const std::optional<appcore::TransportView>& audio,
        const theme::Palette& palette = light)
    {
        strip.resize(1320, 100);
        strip.show();
        strip.sync(video, audio, true, false, palette);
        strip.resize(1320, strip.sizeHint().height());
        QApplication::processEvents();
    }

    PillWidget* pill(const char* id) const { return find<PillWidget>(strip, QString::fromLatin1(id)); }
};

TEST(Transport, OneRowPerSlotWithItsIds)
{
    // Audio alone hides the video row but keeps the strip; the scrub bar's name uses the
    // capitalised slot while the buttons use lowercase.
    StripWindow only_audio(std::nullopt, playing_audio());
    EXPECT_TRUE(only_audio.strip.isVisible());
    EXPECT_FALSE(only_audio.strip.video_row()->isVisible());
    EXPECT_TRUE(only_audio.pill("transport-audio-toggle"));
    EXPECT_TRUE(find<QWidget>(only_audio.strip, QStringLiteral("transport-Audio-scrub")));
    EXPECT_TRUE(shown(only_audio.strip, QStringLiteral("transport-audio-loop")));

    // No slot at all hides the whole strip.
    StripWindow none(std::nullopt, std::nullopt);
    EXPECT_FALSE(none.strip.isVisible());
    StripWindow not_here(playing_video(), std::nullopt);
    // Re-syncing with the third argument false hides the strip even though a video is loaded.
    not_here.strip.sync(playing_video(), std::nullopt, false, false, light);
    EXPECT_FALSE(not_here.strip.isVisible());
}

TEST(Transport, TheToggleFollowsTheCueState)
{
    // Only Playing offers Pause; paused, held and stopping cues all offer Resume.
    const struct {
        show::CueState state;
        Icon icon;
        const char* tip;
    } cases[] = {
        {show::CueState::Playing, Icon::Pause, "Pause"},
        {show::CueState::Paused, Icon::Play, "Resume"},
        {show::CueState::Held, Icon::Play, "Resume"},
        {show::CueState::Stopping, Icon::Play, "Resume"},
    };
    for (const auto& c : cases) {
        auto video = playing_video();
        video.state = c.state;
        StripWindow w(video, std::nullopt);
        EXPECT_EQ(w.pill("transport-video-toggle")->pill().icon, c.icon);
        EXPECT_EQ(w.pill("transport-video-toggle")->pill().tooltip, QString::fromLatin1(c.tip));
    }
}

TEST(Transport, ButtonsSendTransportActionsThroughAct)
{
    auto video = playing_video();
    // Muted shows Audio cleared in place of the level. From 95 the test expects 85 down and 100
    // up, so a step of 10 that stops at 100.
    video.volume = 95;
    video.muted = true;
    StripWindow w(video, std::nullopt);
    EXPECT_EQ(w.pill("transport-video-volume-value")->pill().text, QStringLiteral("Audio cleared"));
    // The time pill shows position and remaining time joined by a middle dot, with a minus sign on
    // the time left.
    EXPECT_EQ(w.pill("transport-video-time")->pill().text, QString::fromUtf8("1:05 \u00b7 \u22120:20"));
    const struct {
        const char* id;
        appcore::Command command;
    } cases[] = {
        {"transport-video-toggle", command::MediaTransport{transport::TogglePause{MediaSlot::Video}}},
        {"transport-video-stop", command::MediaTransport{transport::Stop{MediaSlot::Video}}},
        {"transport-video-vol-down", command::MediaTransport{transport::SetVolume{MediaSlot::Video, 85}}},
        {"transport-video-vol-up", command::MediaTransport{transport::SetVolume{MediaSlot::Video, 100}}},
    };
    for (const auto& c : cases) {
        w.calls.clear();
        click(*w.pill(c.id));
        EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("act"), c.command}})) << c.id;
        EXPECT_EQ(w.calls.calls.last(), QStringLiteral("focus_main")) << c.id;
    }
}

TEST(Transport, APressOnTheSeekBarSeeks)
{
    auto video = playing_video();
    // The seekable span is 10 000 to 70 000 ms, so a press a quarter of the way along should seek
    // to 10 000 + 60 000 / 4 = 25 000 ms, within one pixel's worth of time.
    video.start_ms = 10'000;
    video.end_ms = 70'000;
    StripWindow w(video, std::nullopt);
    auto* bar = find<QWidget>(w.strip, QStringLiteral("transport-Video-scrub"));
    // A bar wider than 80 px keeps the one-pixel tolerance small.
    ASSERT_TRUE(bar && bar->width() > 80);
    const QPointF quarter(bar->width() / 4.0, bar->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, quarter, bar->mapToGlobal(quarter), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    ASSERT_EQ(w.calls.sent.size(), 1u);
    const auto seek = std::get<transport::Seek>(std::get<command::MediaTransport>(w.calls.sent.front().command).action);
    EXPECT_NEAR(static_cast<double>(seek.ms), 25'000, 60'000.0 / bar->width());
    EXPECT_EQ(bar->cursor().shape(), Qt::PointingHandCursor);

    // Without an end the bar has no span to map a press onto, so the press sends nothing and the
    // pointing cursor goes away.
    video.end_ms.reset();
    w.strip.sync(video, std::nullopt, true, false, light);
    w.calls.clear();
    QCoreApplication::sendEvent(bar, &press);
    EXPECT_TRUE(w.calls.sent.empty());
    EXPECT_NE(bar->cursor().shape(), Qt::PointingHandCursor);
}

TEST(Transport, TimeColours)
{
    auto video = playing_video();
    // At exactly 10 000 ms left the time turns to the warning text colour, while 10 001 ms keeps
    // it muted.
    video.remaining_ms = 10'000;
    StripWindow w(video, std::nullopt);
    EXPECT_EQ(w.pill("transport-video-time")->pill().text_colour, light.warning_text);
    video.remaining_ms = 10'001;
    w.strip.sync(video, std::nullopt, true, false, light);
    EXPECT_EQ(w.pill("transport-video-time")->pill().text_colour, light.text_muted);
}

TEST(Transport, Pictures)
{
    for (const auto* palette : {&light, &dark}) {
        auto audio = playing_audio();
        // Paused audio next to playing video shows both toggle states in one picture.
        audio.state = show::CueState::Paused;
        StripWindow w(playing_video(), audio, *palette);
        save_png(grab(w.strip, *palette), QStringLiteral("transport-%1").arg(scheme_name(*palette)));
    }
}

TEST(Previews, FramesShowPicturesCaptionsAndTheVideoPill)
{
    for (const auto* palette : {&light, &dark}) {
        // Each state's grab goes into one picture sheet per palette.
        PictureSheet sheet(QStringLiteral("previews-%1").arg(scheme_name(*palette)), *palette);
        AudiencePreview preview;
        preview.resize(288, 200);
        LiveContext context;
        context.audience_preview = preview_picture();
        const auto add = [&](const char* state, const LiveView& view, const LiveContext& with) {
            preview.sync(view, with, *palette);
            // The height follows the size hint so each grab fits the preview.
            preview.resize(288, preview.sizeHint().height());
            sheet.add(QString::fromLatin1(state), grab(preview, *palette));
        };
        add("live", live_song_view(4, 1), context);
        LiveView black = live_song_view(4, 1);
        black.override_layer = show::Override::Black;
        add("black", black, context);
        add("nothing", song_view(4), context);
        // An empty context means there is no preview picture.
        add("no-preview", song_view(4), LiveContext{});
        LiveView video = live_song_view(4, 1);
        video.video = playing_video();
        add("video", video, context);

        preview.sync(black, context, *palette);
        // At width 288 the frame is 16:9: 288 × 9 / 16 = 162.
        EXPECT_EQ(preview.frame()->size(), QSize(288, 162));
        // The heading has no dot under the black override and takes the live colour while slides
        // are live.
        EXPECT_EQ(find<PillWidget>(preview, QStringLiteral("audience-heading"))->pill().dot, std::nullopt);
        preview.sync(live_song_view(4, 1), context, *palette);
        EXPECT_EQ(find<PillWidget>(preview, QStringLiteral("audience-heading"))->pill().dot, palette->live);
        // Slide index 1 of 4 is shown one-based, as 2 / 4.
        EXPECT_EQ(find<PillWidget>(preview, QStringLiteral("audience-position"))->pill().text, QStringLiteral("2 / 4"));
        // A black frame while the video's first frame is on its way.
        LiveContext player = context;
        player.preview_video = true;
        preview.sync(video, player, *palette);
        const QImage frame = grab(*preview.frame(), *palette);
        // The pixel must be within 2 per channel of black while the video's first frame is
        // pending.
        EXPECT_TRUE(near(frame.pixel(144, 40), qRgb(0, 0, 0), 2));
    }
}

struct BannerWindow {
    RecordingOperator calls;
    // Both forms share one recorder, so calls from either land in the same lists.
    StatusBanners cards{StatusBanners::Form::Cards, calls};
    StatusBanners lines{StatusBanners::Form::Lines, calls};

    explicit BannerWindow(const std::vector<appcore::Banner>& banners, const theme::Palette& palette = light)
    {
        for (auto* form : {&cards, &lines}) {
            form->resize(900, 200);
            form->show();
            form->sync(banners, palette);
            // Shrunk to its height hint after the sync so positions and line heights are final.
            form->resize(900, form->sizeHint().height());
        }
        QApplication::processEvents();
    }
};

TEST(Banners, CardsAndLinesWithTheirButtons)
{
    using appcore::Banner;
    // An empty banner list hides both forms.
    BannerWindow none({});
    EXPECT_FALSE(none.cards.isVisible());
    EXPECT_FALSE(none.lines.isVisible());

    BannerWindow w({Banner::Down, Banner::Recap});
    // Ids follow the banner kind, not the list position: Recap is second in the list but is
    // banner:2, and Unplugged below is banner:1.
    auto* down = find<QWidget>(w.cards, QStringLiteral("banner:0"));
    auto* recap = find<QWidget>(w.cards, QStringLiteral("banner:2"));
    ASSERT_TRUE(down && recap);
    EXPECT_LT(down->y(), recap->y());
    // The Down card's action posts a restart-renderer toast action rather than calling a method.
    click(*find<PushButtonWidget>(w.cards, QStringLiteral("banner-action:0")));
    ASSERT_EQ(w.calls.toast_actions.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<appcore::toast_action::RestartRenderer>(w.calls.toast_actions.front()));
    w.calls.clear();
    click(*find<PushButtonWidget>(w.cards, QStringLiteral("banner-recap-later")));
    EXPECT_EQ(w.calls.calls, QStringList{QStringLiteral("dismiss_recap_banner")});
    w.calls.clear();
    // Opening the recap first dismisses the banner, then toggles the recap, in that order.
    click(*find<PushButtonWidget>(w.cards, QStringLiteral("banner-recap-open")));
    EXPECT_EQ(w.calls.calls, (QStringList{QStringLiteral("dismiss_recap_banner"), QStringLiteral("toggle_recap")}));
    w.calls.clear();
    click(*find<PushButtonWidget>(w.lines, QStringLiteral("banner-line-open:0")));
    EXPECT_EQ(w.calls.calls, (QStringList{QStringLiteral("dismiss_recap_banner"), QStringLiteral("toggle_recap")}));
    // Each line in the lines form is 40 px high.
    EXPECT_EQ(find<QWidget>(w.lines, QStringLiteral("banner-line:0"))->height(), 40);

    BannerWindow unplugged({Banner::Unplugged});
    EXPECT_TRUE(find<QWidget>(unplugged.cards, QStringLiteral("banner:1")));
    // The Unplugged card carries no push button anywhere under it.
    for (auto* child : unplugged.cards.findChildren<QWidget*>())
        EXPECT_EQ(dynamic_cast<PushButtonWidget*>(child), nullptr) << child->objectName().toStdString();
}

TEST(Banners, Pictures)
{
    using appcore::Banner;
    for (const auto* palette : {&light, &dark}) {
        BannerWindow w({Banner::Down, Banner::Recap}, *palette);
        save_png(grab(w.cards, *palette), QStringLiteral("banners-%1").arg(scheme_name(*palette)));
        save_png(grab(w.lines, *palette), QStringLiteral("banner-lines-%1").arg(scheme_name(*palette)));
        BannerWindow unplugged({Banner::Unplugged}, *palette);
        save_png(grab(unplugged.cards, *palette), QStringLiteral("banners-unplugged-%1").arg(scheme_name(*palette)));
    }
}

} // namespace
} // namespace kelvra::views
