/*
 * Tests the per-entry cue settings and the media title field, each driven through a
 * RecordingOperator. CueSettings is built on top of a MediaTitle and is synced with an entry
 * index, an audio flag and a cue. Clicks on its segmented controls and toggle must each send one
 * SetEntryMediaCue that changes a single field. MediaTitle sits in a real, active window beside a
 * second line edit, so focus moving in and out of it can trigger renames.
 */
#include "views/media/cue_settings.hpp"
#include "views/media/media_title.hpp"

#include "recording_operator.hpp"
#include "widget_test_support.hpp"
#include "window/kit/segmented.hpp"
#include "window/kit/toggles.hpp"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace kelvra::views::media {
namespace {

using namespace views::testing;

// The id every focused clip and every expected RenameMedia carries.
const model::ItemId clip_id {{0x42}};

// An audio clip with the given title, focused on entry 4; entry 4 is also the index the settings
// are synced with.
appcore::FocusedMedia focused_clip(const std::string& title)
{
    appcore::FocusedMedia focused;
    focused.row.id = clip_id;
    focused.row.title = title;
    focused.row.kind = model::MediaKind::Audio;
    focused.entry = 4;
    return focused;
}

struct CueSettingsTest : ::testing::Test {
    CueSettingsTest()
    {
        // The focused title gives the title field text to show; the cue below is the baseline
        // every expected command is built from.
        calls.state.view.media.focused = focused_clip("Prelude");
        cue.fade_in_ms = 3000; // no option of its own
        cue.fade_out_ms = 2000;
        cue.start_ms = 1200;
        cue.volume = 80;
        cue.play_under_slides = false;
        settings.resize(640, 240);
    }

    RecordingOperator calls;
    MediaTitle title {calls};
    // Declared after title because it is built with a reference to it, and members are initialised
    // in declaration order.
    CueSettings settings {calls, title};
    model::MediaCueSettings cue;
};

// Audio shows the under-slides row, and a click on segment 2 of the end-action control sends
// nothing. Video hides the row, and the same click sends HoldLastFrame with the rest of the cue
// unchanged.
TEST_F(CueSettingsTest, AudioHasTheUnderSlidesRowAndNoHoldLastFrame)
{
    settings.sync(4, true, cue, light);
    settings.show();
    EXPECT_FALSE(settings.under_slides_row().isHidden());
    click(settings.end_action(), settings.end_action().segment_rect(2).center());
    EXPECT_TRUE(calls.sent.empty());

    settings.sync(4, false, cue, light);
    EXPECT_TRUE(settings.under_slides_row().isHidden());
    click(settings.end_action(), settings.end_action().segment_rect(2).center());
    ASSERT_EQ(calls.sent.size(), 1u);
    auto expected = cue;
    expected.end_action = model::EndAction::HoldLastFrame;
    EXPECT_EQ(calls.sent[0].command, appcore::Command(appcore::command::SetEntryMediaCue {4, expected}));
}

// Each expected command starts from the unchanged baseline cue, since nothing re-syncs the widget
// between gestures. A command that carried an earlier gesture's change would therefore fail.
TEST_F(CueSettingsTest, EachChangeCarriesOnlyItsField)
{
    settings.sync(4, true, cue, light);
    settings.show();
    struct Case {
        std::function<void()> gesture;
        std::function<void(model::MediaCueSettings&)> change;
    };
    const Case cases[] = {
        {[&] { click(settings.end_action(), settings.end_action().segment_rect(3).center()); },
            [](auto& c) { c.end_action = model::EndAction::Next; }},
        {[&] { click(settings.fade_in(), settings.fade_in().segment_rect(1).center()); },
            [](auto& c) { c.fade_in_ms = 1000; }},
        {[&] { click(settings.fade_out(), settings.fade_out().segment_rect(3).center()); },
            [](auto& c) { c.fade_out_ms = 4000; }},
        {[&] { click(settings.under_slides()); }, [](auto& c) { c.play_under_slides = true; }},
    };
    for (const auto& c : cases) {
        calls.clear();
        c.gesture();
        auto expected = cue;
        c.change(expected);
        ASSERT_EQ(calls.sent.size(), 1u);
        EXPECT_EQ(calls.sent[0].via, QStringLiteral("act"));
        EXPECT_EQ(calls.sent[0].command, appcore::Command(appcore::command::SetEntryMediaCue {4, expected}));
        EXPECT_EQ(calls.calls.back(), QStringLiteral("focus_main"));
    }
}

// Maps a segment index to milliseconds; the step from index 2 to 3 doubles to four seconds instead
// of adding one.
TEST(FadeOptions, AreNoneOneTwoAndFourSeconds)
{
    EXPECT_EQ(fade_option_ms(0), 0u);
    EXPECT_EQ(fade_option_ms(1), 1000u);
    EXPECT_EQ(fade_option_ms(2), 2000u);
    EXPECT_EQ(fade_option_ms(3), 4000u);
}

TEST_F(CueSettingsTest, Pictures)
{
    for (const auto* palette : {&light, &dark}) {
        for (const bool audio : {true, false}) {
            settings.sync(4, audio, cue, *palette);
            // Shrinks the widget to its contents so the picture shows only what the audio or video
            // layout needs.
            settings.adjustSize();
            save_png(grab(settings, *palette),
                QStringLiteral("cue_settings_%1_%2").arg(audio ? "audio" : "video", scheme_name(*palette)));
        }
    }
}

struct MediaTitleTest : ::testing::Test {
    // The window has to be active before focus is moved: focus-in and focus-out events, which
    // drive the rename-on-leave logic, need it. Focus starts on the other field so the title
    // begins unfocused, and sync then fills it from the focused clip.
    MediaTitleTest()
    {
        calls.state.view.media.focused = focused_clip("Prelude");
        window.resize(500, 80);
        title.setParent(&window);
        other.setParent(&window);
        other.move(0, 40);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        other.setFocus();
        title.sync(light);
    }

    // Selecting everything first makes the typed text replace the current title instead of being
    // appended to it.
    void type(const QString& text)
    {
        title.input().setFocus();
        title.input().selectAll();
        QTest::keyClicks(&title.input(), text);
    }

    RecordingOperator calls;
    QWidget window;
    MediaTitle title {calls};
    QLineEdit other;
};

// While the field has focus, a sync keeps the typed text instead of taking the new focused title.
// With no focused clip and focus elsewhere, the field reports it is no longer synced.
TEST_F(MediaTitleTest, ShowsTheFocusedTitleUnlessTyping)
{
    EXPECT_EQ(title.input().text(), QStringLiteral("Prelude"));
    type(QStringLiteral("Post"));
    calls.state.view.media.focused = focused_clip("Renamed elsewhere");
    title.sync(light);
    EXPECT_EQ(title.input().text(), QStringLiteral("Post"));
    calls.state.view.media.focused.reset();
    other.setFocus();
    title.sync(light);
    EXPECT_FALSE(title.synced());
}

// Return sends RenameMedia with surrounding spaces trimmed through "dispatch" and hands focus back
// to the main window.
TEST_F(MediaTitleTest, ReturnRenamesWithTheTrimmedTitleAndGivesBackTheKeys)
{
    type(QStringLiteral("  Postlude  "));
    QTest::keyClick(&title.input(), Qt::Key_Return);
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_EQ(calls.sent[0].via, QStringLiteral("dispatch"));
    EXPECT_EQ(calls.sent[0].command, appcore::Command(appcore::command::RenameMedia {clip_id, "Postlude"}));
    EXPECT_TRUE(calls.calls.contains(QStringLiteral("focus_main")));
}

// Leaving the field sends a rename even when the text is unchanged. If the trimmed text is empty,
// nothing is sent and the field goes back to the focused title.
TEST_F(MediaTitleTest, LeavingTheFieldRenamesEvenUnchangedButNeverToNothing)
{
    title.input().setFocus();
    other.setFocus();
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_EQ(calls.sent[0].command, appcore::Command(appcore::command::RenameMedia {clip_id, "Prelude"}));

    calls.clear();
    title.sync(light);
    type(QStringLiteral("   "));
    other.setFocus();
    EXPECT_TRUE(calls.sent.empty());
    EXPECT_EQ(title.input().text(), QStringLiteral("Prelude"));
}

TEST_F(MediaTitleTest, Pictures)
{
    for (const auto* palette : {&light, &dark}) {
        title.sync(*palette);
        save_png(grab(title, *palette), QStringLiteral("media_title_%1").arg(scheme_name(*palette)));
    }
}

} // namespace
} // namespace kelvra::views::media
