/*
 * Drives Show through navigation: set_cues or focus_song loads a cue list, trigger makes one slide
 * live and fills the audience and stage states, clear and undo_clear remove and restore layers
 * within a time window, and preview overlays the audience until end_preview. Calls that change
 * what is shown take a Now. Timers added with their last flag set put a countdown on the audience
 * until the first audience slide goes live or everything is cleared.
 */
#include "kelvra/show/show.hpp"

#include "test_clock.hpp"
#include "test_song.hpp"

#include "kelvra/model/service.hpp"

#include <gtest/gtest.h>

namespace kelvra::show {
namespace {

using namespace std::chrono_literals;
using testing::at;
using testing::later;

// Builds a one-line slide, optionally stage-only, for cue lists and previews.
SlideContent text_slide(std::string line, bool stage_only = false)
{
    SlideContent slide;
    slide.lines = { std::move(line) };
    slide.stage_only = stage_only;
    return slide;
}

CueList cue_list(std::size_t count, std::vector<std::uint64_t> starts = { 0 })
{
    CueList cues;
    for (std::size_t index = 0; index < count; ++index)
        cues.slides.push_back(text_slide("line " + std::to_string(index)));
    for (std::size_t index = 0; index < starts.size(); ++index)
        cues.strip.push_back("S" + std::to_string(index));
    cues.strip_starts = std::move(starts);
    cues.copyright = "\u00A9 Kirkesang";
    cues.title = "Salme";
    cues.item = model::ItemId::generate();
    cues.theme = model::ItemId::generate();
    return cues;
}

TEST(Navigation, TriggerFillsAudienceAndStage)
{
    Show show;
    show.set_cues(cue_list(5));
    const CueList& cues = *show.cues();
    const Now now = at(10, 0);

    show.trigger(0, now);
    const OutputState& state = show.state();
    EXPECT_EQ(state.revision, 1u);
    EXPECT_EQ(state.audience.slide, cues.slides[0]);
    EXPECT_EQ(state.audience.theme, cues.theme);
    EXPECT_EQ(state.audience.copyright, cues.copyright);
    EXPECT_EQ(state.stage.current, cues.slides[0]);
    EXPECT_EQ(state.stage.next, cues.slides[1]);
    // Position is one-based: slide 0 of 5 shows as 1 of 5.
    EXPECT_EQ(state.stage.position, (std::pair<std::uint64_t, std::uint64_t> { 1, 5 }));
    EXPECT_EQ(state.stage.title, "Salme");
    EXPECT_EQ(state.stage.theme, cues.theme);
    EXPECT_EQ(state.stage.arrangement_strip, cues.strip);
    EXPECT_EQ(show.live(), (LivePointer { cues.item, 0 }));

    show.trigger(2, now);
    EXPECT_EQ(show.state().audience.copyright, std::nullopt);
    show.trigger(4, now);
    EXPECT_EQ(show.state().audience.copyright, cues.copyright);
    EXPECT_EQ(show.state().stage.next, std::nullopt);
    EXPECT_EQ(show.state().revision, 3u);
    // Triggering the live slide again changes nothing, so the revision stays at 3.
    show.trigger(4, now);
    EXPECT_EQ(show.state().revision, 3u);

    Show single;
    single.set_cues(cue_list(1));
    single.trigger(0, now);
    EXPECT_EQ(single.state().audience.copyright, "\u00A9 Kirkesang");
}

TEST(Navigation, StripEntryOfTheLiveSlide)
{
    Show show;
    show.set_cues(cue_list(7, { 0, 2, 5 }));
    // With strip starts 0, 2 and 5 the live entry is the last start not past the slide: slide 4
    // maps to entry 1, slide 5 to entry 2.
    const std::uint64_t expected[] = { 0, 0, 1, 1, 1, 2, 2 };
    for (std::uint64_t index = 0; index < 7; ++index) {
        show.trigger(index, at(10, 0));
        EXPECT_EQ(show.state().stage.arrangement_live, expected[index]) << index;
    }
    Show unstripped;
    unstripped.set_cues(cue_list(2, {}));
    unstripped.trigger(1, at(10, 0));
    // Without strip starts there is no live entry.
    EXPECT_EQ(unstripped.state().stage.arrangement_live, std::nullopt);
}

TEST(Navigation, TriggerOutOfRangeChangesNothing)
{
    Show show;
    // With no cue list a trigger publishes nothing.
    show.trigger(0, at(10, 0));
    EXPECT_EQ(show.state().revision, 0u);
    show.set_cues(cue_list(5));
    show.trigger(1, at(10, 0));
    const OutputState before = show.state();
    // Index 5 is one past the last of five slides, so the revision and the live pointer both stay.
    show.trigger(5, at(10, 1));
    EXPECT_EQ(show.state().revision, before.revision);
    EXPECT_EQ(show.live()->index, 1u);
}

TEST(Navigation, StageOnlySlideLeavesTheAudienceAlone)
{
    Show show;
    CueList cues = cue_list(3);
    cues.slides[1].stage_only = true;
    show.set_cues(cues);
    show.trigger(0, at(10, 0));
    const AudienceState audience = show.state().audience;
    // The last flag puts this countdown on the audience before the start.
    show.add_timer_with("Start", TimerKind::countdown(60'000), false, true);

    show.trigger(1, at(10, 0));
    EXPECT_EQ(show.state().audience, audience);
    EXPECT_EQ(show.state().stage.current, cues.slides[1]);
    EXPECT_EQ(show.state().stage.next, cues.slides[2]);
    EXPECT_EQ(show.state().stage.position, (std::pair<std::uint64_t, std::uint64_t> { 2, 3 }));
    // A stage-only slide does not count as the first audience slide, so the countdown flag
    // survives.
    EXPECT_TRUE(show.timers()[0].display.audience_before_start);
}

TEST(Navigation, FirstAudienceSlideEndsTheCountdown)
{
    Show show;
    show.add_timer_with("Start", TimerKind::countdown(600'000), false, true);
    show.set_cues(cue_list(2));
    show.tick(at(10, 0));
    ASSERT_TRUE(show.state().audience.countdown);

    show.trigger(0, at(10, 0));
    EXPECT_FALSE(show.state().audience.countdown);
    EXPECT_FALSE(show.timers()[0].display.audience_before_start);
    show.clear(ClearKind::Slide, at(10, 0));
    // Clearing the slide does not bring the ended countdown back.
    EXPECT_FALSE(show.state().audience.countdown);
}

TEST(Navigation, ClearSlideAndUndoWithinTheWindow)
{
    Show show;
    show.set_cues(cue_list(3));
    const Now now = at(10, 0);
    show.trigger(1, now);
    const OutputState live = show.state();

    show.clear(ClearKind::Slide, now);
    EXPECT_EQ(show.state().revision, live.revision + 1);
    EXPECT_FALSE(show.state().audience.slide);
    EXPECT_FALSE(show.state().stage.current);
    EXPECT_FALSE(show.state().stage.position);
    EXPECT_FALSE(show.state().stage.arrangement_live);
    EXPECT_EQ(show.state().stage.next, live.stage.next); // never cleared
    EXPECT_EQ(show.state().stage.title, live.stage.title);
    EXPECT_TRUE(show.live()); // a clear leaves the live pointer

    // 9.9 s after the clear lies inside the undo window; the undo publishes a new revision rather
    // than reusing the old one.
    EXPECT_TRUE(show.undo_clear(later(now, 9900ms)));
    EXPECT_EQ(show.state().revision, live.revision + 2);
    // The revision differs yet the states compare equal, so OutputState equality leaves the
    // revision out.
    EXPECT_EQ(show.state(), live);
    EXPECT_EQ(show.live()->index, 1u);
    // The undo is used up, so a second one is refused.
    EXPECT_FALSE(show.undo_clear(later(now, 9900ms)));
}

TEST(Navigation, UndoIsRefusedLateAfterAnEditOrBackwards)
{
    const Now now = at(10, 0);
    // Each call builds a fresh show cleared at 10:00, so every case starts with its own pending
    // undo.
    const auto cleared_show = [&] {
        Show show;
        show.set_cues(cue_list(3));
        show.trigger(0, now);
        show.clear(ClearKind::Slide, now);
        return show;
    };

    Show late = cleared_show();
    // The window includes exactly 10 s; one nanosecond more is too late.
    EXPECT_TRUE(cleared_show().undo_clear(later(now, 10s)));
    EXPECT_FALSE(late.undo_clear(later(now, 10s + 1ns)));
    EXPECT_FALSE(late.state().audience.slide);
    // After the late refusal the undo stays gone, even for an earlier time.
    EXPECT_FALSE(late.undo_clear(later(now, 1s)));

    Show edited = cleared_show();
    // A new message is a content edit: it drops the pending undo, and the refusal publishes
    // nothing.
    edited.set_message("Kaffe", later(now, 1s));
    const std::uint64_t revision = edited.state().revision;
    EXPECT_FALSE(edited.undo_clear(later(now, 2s)));
    EXPECT_EQ(edited.state().revision, revision);
    EXPECT_FALSE(edited.state().audience.slide);

    // A time before the clear is refused as well.
    EXPECT_FALSE(cleared_show().undo_clear(later(now, -1ns)));

    // Timer, label and layout changes are not content edits.
    Show other = cleared_show();
    other.add_timer_with("T", TimerKind::elapsed(), true, false);
    other.start_timer(TimerId { 0 }, later(now, 1s));
    other.set_stage_layout(StageLayout::Speaker, later(now, 1s));
    other.set_church_name("Kirken", later(now, 1s));
    EXPECT_TRUE(other.undo_clear(later(now, 2s)));
}

TEST(Navigation, ClearOfAnEmptyLayerKeepsTheEarlierUndo)
{
    Show show;
    show.set_cues(cue_list(2));
    const Now now = at(10, 0);
    show.trigger(0, now);
    show.set_message("Velkommen", now);
    show.clear(ClearKind::Message, now);
    const std::uint64_t revision = show.state().revision;
    // Clearing a message layer that is already empty publishes nothing and keeps the earlier undo,
    // which still brings the message back.
    show.clear(ClearKind::Message, later(now, 1s));
    EXPECT_EQ(show.state().revision, revision);
    EXPECT_TRUE(show.undo_clear(later(now, 2s)));
    EXPECT_EQ(show.state().audience.message, "Velkommen");
}

TEST(Navigation, ClearAllHidesTheCountdownAndUndoBringsItBack)
{
    Show show;
    const Now now = at(10, 0);
    show.add_timer_with("Start", TimerKind::countdown(600'000), false, true);
    show.add_timer_with("Stage", TimerKind::elapsed(), true, false);
    show.set_message("Velkommen", now);
    show.set_override(Override::Logo, now);
    // No slide has gone live, so the countdown is on the audience before the clear.
    ASSERT_TRUE(show.state().audience.countdown);

    show.clear(ClearKind::All, now);
    EXPECT_FALSE(show.state().audience.countdown);
    EXPECT_FALSE(show.state().audience.message);
    EXPECT_FALSE(show.state().audience.override_);
    EXPECT_FALSE(show.timers()[0].display.audience_before_start);

    // Undo restores the flag on timer 0, which had it, and not on timer 1; the unstarted countdown
    // still shows its full 600'000 ms.
    EXPECT_TRUE(show.undo_clear(later(now, 5s)));
    EXPECT_TRUE(show.timers()[0].display.audience_before_start);
    EXPECT_FALSE(show.timers()[1].display.audience_before_start);
    ASSERT_TRUE(show.state().audience.countdown);
    EXPECT_EQ(show.state().audience.countdown->remaining_ms, 600'000);
    EXPECT_EQ(show.state().audience.message, "Velkommen");
    EXPECT_EQ(show.state().audience.override_, Override::Logo);
}

TEST(Navigation, BackgroundSuppression)
{
    Show show;
    show.set_cues(cue_list(2));
    const Now now = at(10, 0);
    Content content = show.content();
    content.audience.background = BackgroundRef::image("/bilder/kors.jpg");
    show.commit_content(content, now);

    // Clearing the background hides it and marks it suppressed.
    show.clear(ClearKind::Background, now);
    EXPECT_FALSE(show.state().audience.background);
    EXPECT_TRUE(show.state().audience.background_suppressed);
    show.clear(ClearKind::All, now);
    // Clear all leaves the suppression in place; the next trigger lifts it, and a later clear all
    // does not set it again.
    EXPECT_TRUE(show.state().audience.background_suppressed);
    show.trigger(0, now);
    EXPECT_FALSE(show.state().audience.background_suppressed);
    show.clear(ClearKind::All, now);
    EXPECT_FALSE(show.state().audience.background_suppressed);
    EXPECT_TRUE(show.state().audience.theme); // kept by a clear of everything
}

TEST(Navigation, PreviewAndEndPreview)
{
    Show show;
    show.set_cues(cue_list(3));
    const Now now = at(10, 0);
    show.trigger(0, now);
    show.set_message("Velkommen", now);
    const AudienceState before = show.state().audience;
    const StageState stage = show.state().stage;
    const model::ItemId theme = model::ItemId::generate();

    // A preview replaces the audience slide and theme and hides the message, while the stage keeps
    // following the live cues.
    show.preview(text_slide("Preview"), theme, now);
    EXPECT_EQ(show.state().audience.slide, text_slide("Preview"));
    EXPECT_EQ(show.state().audience.theme, theme);
    EXPECT_FALSE(show.state().audience.message);
    EXPECT_EQ(show.state().stage, stage);

    show.preview(text_slide("Second"), theme, now);
    // Even with a second preview and a trigger in between, ending the preview restores the
    // audience captured before the first preview.
    show.trigger(2, now);
    show.end_preview(now);
    EXPECT_EQ(show.state().audience, before);
    const std::uint64_t revision = show.state().revision;
    // With no preview left, ending again publishes nothing.
    show.end_preview(now);
    EXPECT_EQ(show.state().revision, revision);
}

TEST(Navigation, FocusSongBuildsTheCueList)
{
    // A title of only spaces becomes no title in the cue list.
    model::Song song = testing::make_song("   ", { { "Verse 1", { "a", "b", "c" } }, { "Chorus", { "d" } } });
    song.meta.copyright = "\u00A9 Forlag";
    song.lines_per_slide = 2;
    const model::ItemId item = model::ItemId::generate();
    const model::ItemId theme = model::ItemId::generate();
    Show show;
    const auto arrangement = testing::ids_of(song, { 0, 1, 0 });
    show.focus_song(item, song, arrangement, theme);
    ASSERT_TRUE(show.cues());
    const CueList& cues = *show.cues();
    // Two lines per slide from the song: Verse 1 gives 2 and 1, Chorus 1, Verse 1 again 2 and 1,
    // so five slides with strip starts 0, 2 and 3.
    EXPECT_EQ(cues.slides.size(), 5u);
    EXPECT_EQ(cues.strip, (std::vector<std::string> { "Verse 1", "Chorus", "Verse 1" }));
    EXPECT_EQ(cues.strip_starts, (std::vector<std::uint64_t> { 0, 2, 3 }));
    EXPECT_EQ(cues.copyright, "\u00A9 Forlag");
    EXPECT_EQ(cues.title, std::nullopt);
    EXPECT_EQ(cues.item, item);
    EXPECT_EQ(cues.theme, theme);
    // Focusing loads cues without publishing; the trigger is what publishes.
    EXPECT_EQ(show.state().revision, 0u);

    show.trigger(0, at(10, 0));
    EXPECT_EQ(show.state().stage.title, std::nullopt);
}

TEST(Navigation, StageNotesOfTheEntry)
{
    model::Song song = testing::make_song("Salme", { { "Verse 1", { "a" } }, { "Chorus", { "b" } } });
    const auto arrangement = testing::ids_of(song, { 0, 1 });
    Show show;
    show.focus_song(model::ItemId::generate(), song, arrangement, model::ItemId::generate());

    model::EntryNotes blank;
    // Whitespace-only stage notes add nothing, and the operator note does not reach the slide.
    blank.stage = "  \n ";
    blank.operator_note = "only for the operator";
    show.add_stage_notes(blank);
    EXPECT_EQ(show.cues()->slides[0].notes, std::nullopt);

    model::EntryNotes notes;
    notes.stage = " Sakte ";
    // Stage notes are trimmed; a section's own note comes first, then a blank line, then the
    // entry's stage note.
    notes.sections.push_back(model::SectionNote { song.sections[1].id, "Alle synger" });
    show.add_stage_notes(notes);
    EXPECT_EQ(show.cues()->slides[0].notes, "Sakte");
    EXPECT_EQ(show.cues()->slides[1].notes, "Alle synger\n\nSakte");

    model::EntryNotes sections_only;
    // A blank section note adds nothing.
    sections_only.sections.push_back(model::SectionNote { song.sections[0].id, "  " });
    show.add_stage_notes(sections_only);
    // The slides' own notes (now those of the first entry) come first.
    EXPECT_EQ(show.cues()->slides[1].notes, "Alle synger\n\nSakte");
    show.focus_song(model::ItemId::generate(), song, arrangement, model::ItemId::generate());
    // After refocusing, the fresh slides carry no notes, and the blank section note leaves them
    // that way.
    show.add_stage_notes(sections_only);
    EXPECT_EQ(show.cues()->slides[0].notes, std::nullopt);
}

TEST(Navigation, CueAudienceShowsWhatATriggerWould)
{
    Show show;
    // With no cue list there is nothing to show.
    EXPECT_TRUE(show.cue_audience().empty());
    CueList cues = cue_list(3);
    cues.slides[1].stage_only = true;
    show.set_cues(cues);
    Content content = show.content();
    content.audience.background = BackgroundRef::solid({ 1, 2, 3, 255 });
    content.audience.message = "ignored";
    show.commit_content(content, at(10, 0));

    const std::vector<AudienceState> audiences = show.cue_audience();
    ASSERT_EQ(audiences.size(), 3u);
    EXPECT_EQ(audiences[1].slide, cues.slides[1]);
    EXPECT_EQ(audiences[0].copyright, cues.copyright);
    EXPECT_EQ(audiences[1].copyright, std::nullopt);
    EXPECT_EQ(audiences[2].copyright, cues.copyright);
    EXPECT_EQ(audiences[0].background, BackgroundRef::solid({ 1, 2, 3, 255 }));
    EXPECT_EQ(audiences[0].theme, cues.theme);
    EXPECT_FALSE(audiences[0].message);
}

}
}
