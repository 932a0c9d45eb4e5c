/*
 * Unit-tests the cue panel's free helpers and then drives a real CuePanel against a
 * RecordingOperator. The pure helpers (cue_shown, meta_line, fade_text, cue_summary) are checked
 * against literal strings and states. The widget tests set calls.state before each sync and read
 * the panel's visibility, labels, sent commands and painted pixels. The panel reads the focused
 * clip and the video or audio transport from that state. Each sync must therefore follow the state
 * change it is meant to reflect.
 */
#include "views/media/cue_panel.hpp"

#include "recording_operator.hpp"
#include "widget_test_support.hpp"

#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelvra::views::media {
namespace {

using namespace views::testing;

// The clip every focused fixture points at; transports naming it count as playing the focused
// clip.
const model::ItemId clip_id {{0x6b, 0x1f, 0x0c, 0x52, 0x3a, 0x7e, 0x4d, 0x19, 0x9c, 0x01, 0x5e, 0x0a, 0x2b, 0x7d, 0x10, 0x01}};
// A second id, so a transport busy with some other item can be told apart from one playing the
// clip.
const model::ItemId other_id {{0x11}};

// Builds a focused clip on entry 2, 95 s long, with a 2 s fade-in and Loop at the end. The flag
// only switches the title and the media kind between audio and video; playing is left for each
// test to set.
appcore::FocusedMedia focused_clip(bool audio)
{
    appcore::FocusedMedia focused;
    focused.row.id = clip_id;
    focused.row.title = audio ? "Prelude in the morning" : "Welcome loop";
    focused.row.duration_ms = 95'000;
    focused.row.kind = audio ? model::MediaKind::Audio : model::MediaKind::Video;
    focused.entry = 2;
    focused.cue.fade_in_ms = 2000;
    focused.cue.end_action = model::EndAction::Loop;
    return focused;
}

// A transport of the given item in the given state; every other field keeps its default.
appcore::TransportView transport(model::ItemId item, show::CueState state)
{
    appcore::TransportView view;
    view.item = item;
    view.state = state;
    return view;
}

// Playing or Paused is reported only when focused.playing is set and either transport carries
// clip_id in one of those two states. Another item, Held, Stopping or no transport at all all give
// Idle.
TEST(CueShown, PlayingOrPausedOnlyWhileLoadedAndATransportPlaysTheClip)
{
    struct Case {
        bool loaded;
        std::optional<appcore::TransportView> video;
        std::optional<appcore::TransportView> audio;
        CueShown shown;
    };
    const Case cases[] = {
        {true, transport(clip_id, show::CueState::Playing), std::nullopt, CueShown::Playing},
        {true, std::nullopt, transport(clip_id, show::CueState::Paused), CueShown::Paused},
        {false, transport(clip_id, show::CueState::Playing), std::nullopt, CueShown::Idle},
        {true, transport(other_id, show::CueState::Playing), std::nullopt, CueShown::Idle},
        {true, transport(clip_id, show::CueState::Held), std::nullopt, CueShown::Idle},
        {true, transport(clip_id, show::CueState::Stopping), std::nullopt, CueShown::Idle},
        {true, std::nullopt, std::nullopt, CueShown::Idle},
    };
    // A fresh focused clip each round keeps one case's playing flag from leaking into the next.
    for (const auto& c : cases) {
        auto focused = focused_clip(false);
        focused.playing = c.loaded;
        appcore::MediaView media;
        media.video = c.video;
        media.audio = c.audio;
        EXPECT_EQ(cue_shown(focused, media), c.shown) << c.loaded;
    }
}

// meta_line shows the kind, then " · " and the duration, or the kind alone when there is no
// duration. Durations truncate: 3,599,999 ms is 59:59, and an hour switches to the h:mm:ss form.
TEST(CueTexts, MetaLineSummaryAndFades)
{
    struct Meta {
        model::MediaKind kind;
        std::optional<std::uint64_t> ms;
        QString line;
    };
    const Meta metas[] = {
        {model::MediaKind::Video, 3'599'999, QStringLiteral("Video · 59:59")},
        {model::MediaKind::Video, 3'600'000, QStringLiteral("Video · 1:00:00")},
        {model::MediaKind::Audio, std::nullopt, QStringLiteral("Audio")},
        {model::MediaKind::Video, std::nullopt, QStringLiteral("Video")},
    };
    for (const auto& m : metas) {
        appcore::MediaRow row;
        row.kind = m.kind;
        row.duration_ms = m.ms;
        EXPECT_EQ(meta_line(row), m.line);
    }
    // fade_text gives None only for exactly 0 and otherwise whole seconds rounded down, so 500 ms
    // reads "0 s" and 1500 ms "1 s".
    EXPECT_EQ(fade_text(0), QStringLiteral("None"));
    EXPECT_EQ(fade_text(500), QStringLiteral("0 s"));
    EXPECT_EQ(fade_text(1500), QStringLiteral("1 s"));
    EXPECT_EQ(fade_text(3000), QStringLiteral("3 s"));

    // Left at its defaults, the cue ends with Stop and has no fade-in, which is why both summaries
    // read "Stop" and "None".
    model::MediaCueSettings cue;
    cue.play_under_slides = true;
    cue.fade_out_ms = 1000;
    // With the first argument true, play_under_slides adds the "Keep playing under slides" part.
    // With false, that part is dropped even though the flag is set.
    EXPECT_EQ(cue_summary(true, cue),
        QStringLiteral("When it ends: Stop · Fade in: None · Fade out: 1 s · Keep playing under slides"));
    EXPECT_EQ(cue_summary(false, cue), QStringLiteral("When it ends: Stop · Fade in: None · Fade out: 1 s"));
    cue.end_action = model::EndAction::HoldLastFrame;
    EXPECT_TRUE(cue_summary(false, cue).startsWith(QStringLiteral("When it ends: Hold last frame")));
}

// Creates the panel lazily on first use and keeps it for the whole test, so loops re-sync one
// widget and check that visibility switches back and forth.
struct CuePanelTest : ::testing::Test {
    CuePanel& panel()
    {
        if (!panel_) {
            panel_ = std::make_unique<CuePanel>(calls);
            panel_->resize(720, 560);
        }
        return *panel_;
    }
    // Finds the first QLabel child whose text matches exactly, or nullptr; calling panel() here
    // also creates the panel if no step has yet.
    QLabel* label_with(const QString& text)
    {
        for (auto* label : panel().findChildren<QLabel*>())
            if (label->text() == text)
                return label;
        return nullptr;
    }

    RecordingOperator calls;
    std::unique_ptr<CuePanel> panel_;
};

// With no focused clip, sync returns false and keeps the panel hidden; the same panel shows once a
// clip is focused and it is synced again.
TEST_F(CuePanelTest, NothingWithoutAFocusedClip)
{
    EXPECT_FALSE(panel().sync(light));
    EXPECT_TRUE(panel().isHidden());
    calls.state.view.media.focused = focused_clip(false);
    EXPECT_TRUE(panel().sync(light));
    EXPECT_FALSE(panel().isHidden());
}

// The key hint is hidden only while the clip is loaded and its transport is Playing. The summary
// block is shown only when the focused clip has an entry.
TEST_F(CuePanelTest, TheHintShowsUnlessPlayingAndTheSummaryOnlyForEntries)
{
    struct Case {
        bool loaded;
        show::CueState state;
        std::optional<std::size_t> entry;
        bool hint;
        bool summary;
    };
    const Case cases[] = {
        {true, show::CueState::Playing, 2, false, true},
        {true, show::CueState::Paused, 2, true, true},
        {false, show::CueState::Playing, std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        auto focused = focused_clip(false);
        focused.playing = c.loaded;
        focused.entry = c.entry;
        calls.state.view.media.focused = focused;
        calls.state.view.media.video = transport(clip_id, c.state);
        ASSERT_TRUE(panel().sync(light));
        auto* hint = label_with(QStringLiteral("Return ↩ or a click starts it. M clears audio."));
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(!hint->isHidden(), c.hint) << c.loaded;
        auto* prepare = label_with(QStringLiteral("Change it in Prepare"));
        ASSERT_NE(prepare, nullptr);
        // The summary block is the parent of the "Change it in Prepare" label, so its visibility
        // stands for the whole block.
        EXPECT_EQ(!prepare->parentWidget()->isHidden(), c.summary) << c.loaded;
    }
}

// Clicking the tile sends PlayMedia for the clip's entry through "act" and then returns focus to
// the main window. It does this whether the audio transport is Playing or Paused.
TEST_F(CuePanelTest, TheTileStartsTheClipInEveryState)
{
    for (const auto state : {show::CueState::Playing, show::CueState::Paused}) {
        // Recorded calls and sent commands are cleared so each state's click is checked alone.
        calls.clear();
        auto focused = focused_clip(true);
        focused.playing = true;
        calls.state.view.media.focused = focused;
        calls.state.view.media.audio = transport(clip_id, state);
        panel().sync(light);
        panel().show();
        auto& tile = panel().tile();
        EXPECT_EQ(tile.objectName(), QStringLiteral("media-tile-6b1f0c52-3a7e-4d19-9c01-5e0a2b7d1001"));
        click(tile);
        EXPECT_EQ(calls.calls, QStringList({QStringLiteral("act PlayMedia"), QStringLiteral("focus_main")}));
        ASSERT_EQ(calls.sent.size(), 1u);
        EXPECT_EQ(calls.sent[0].command, appcore::Command(appcore::command::PlayMedia {clip_id, 2}));
    }
}

// In both palettes, a playing tile has the live colour along its top edge and inside its pill,
// each pixel within a tolerance of 8.
TEST_F(CuePanelTest, APlayingTileIsBorderedLiveWithTheLivePill)
{
    for (const auto* palette : {&light, &dark}) {
        auto focused = focused_clip(false);
        focused.playing = true;
        calls.state.view.media.focused = focused;
        calls.state.view.media.video = transport(clip_id, show::CueState::Playing);
        panel().sync(*palette);
        panel().show();
        auto& tile = panel().tile();
        const QImage image = grab(tile, *palette);
        // Row 1 in the middle of the tile falls on the border, away from the rounded corners.
        EXPECT_TRUE(near(image.pixel(tile.width() / 2, 1), palette->live.color().rgb(), 8));
        // An offset of (4, 14) from the pill's top-left corner lands on the pill's fill rather
        // than its text or edge.
        const QPoint in_pill = tile.pill_rect().topLeft() + QPoint(4, 14);
        EXPECT_TRUE(near(image.pixel(in_pill), palette->live.color().rgb(), 8));
    }
}

// Renders idle, playing and paused panels in both palettes and saves each as a PNG named after the
// shot and the colour scheme.
TEST_F(CuePanelTest, Pictures)
{
    QTemporaryDir folder;
    QImage wave(400, 96, QImage::Format_RGB32);
    wave.fill(QColor(40, 90, 160));
    QPainter(&wave).fillRect(0, 30, 400, 36, QColor(220, 230, 255));
    const QString wave_path = folder.filePath(QStringLiteral("wave.png"));
    wave.save(wave_path);

    struct Shot {
        const char* name;
        bool audio;
        bool loaded;
        show::CueState state;
        bool picture;
    };
    const Shot shots[] = {
        {"cue_panel_video_idle", false, false, show::CueState::Playing, false},
        {"cue_panel_video_playing", false, true, show::CueState::Playing, false},
        {"cue_panel_audio_paused", true, true, show::CueState::Paused, true},
    };
    for (const auto* palette : {&light, &dark}) {
        for (const auto& shot : shots) {
            auto focused = focused_clip(shot.audio);
            focused.playing = shot.loaded;
            focused.cue.play_under_slides = true;
            if (shot.picture)
                focused.row.thumbnail = wave_path.toStdString();
            calls.state.view.media.focused = focused;
            // Both transports are cleared first, so only the one matching the shot's kind holds
            // the clip.
            calls.state.view.media.video.reset();
            calls.state.view.media.audio.reset();
            (shot.audio ? calls.state.view.media.audio : calls.state.view.media.video) = transport(clip_id, shot.state);
            // Each shot gets its own panel, taller than the fixture's, so nothing carries over
            // from a previous picture.
            CuePanel panel(calls);
            panel.resize(720, 600);
            panel.sync(*palette);
            save_png(grab(panel, *palette), QStringLiteral("%1_%2").arg(shot.name, scheme_name(*palette)));
        }
    }
}

} // namespace
} // namespace kelvra::views::media
