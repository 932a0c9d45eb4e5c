/*
 * Tests the slide grid through GridWindow, which builds a grid over a recording operator and an
 * empty picture source, sizes it, shows it and syncs it once. Each test syncs LiveView values,
 * with context changes where needed. It then checks the grid's list state, the tiles held by slide
 * index, named child widgets and the commands and calls the operator recorded. The Pictures test
 * instead saves grabs of several states in both palettes.
 */
#include "views/live/grid_parts.hpp"
#include "views/live/pill.hpp"
#include "views/live/slide_grid.hpp"
#include "window/kit/push_button.hpp"

#include "live_fixtures.hpp"
#include "recording_operator.hpp"
#include "widget_test_support.hpp"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace kelvra::views {
namespace {

using namespace testing;
namespace command = appcore::command;
using Sent = RecordingOperator::Sent;

} // namespace
namespace testing {
struct GridWindow {
    RecordingOperator calls;
    NoPicturesYet pictures;
    // calls and pictures are declared first, so both exist when the grid is built over them.
    SlideGrid grid{pictures, calls};
    LiveContext context;

    // By default the window is 1000×700 and light, the size at which a grid of 100 slides lays out
    // four columns.
    explicit GridWindow(const LiveView& view, QSize size = {1000, 700}, const theme::Palette& palette = light)
    {
        grid.resize(size);
        grid.show();
        sync(view, palette);
    }

    void sync(const LiveView& view, const theme::Palette& palette = light)
    {
        // Each sync wraps a fresh copy of the view. Processing events afterwards lets layout and
        // tile building finish before the test looks.
        grid.sync(std::make_shared<const LiveView>(view), context, palette);
        QApplication::processEvents();
    }

    // Returns null for an index with no tile, because only rows near the view have one.
    SlideTile* tile(std::size_t index) const
    {
        const auto& tiles = grid.list()->tiles();
        const auto found = tiles.find(index);
        return found == tiles.end() ? nullptr : found->second;
    }
};
} // namespace testing
namespace {

TEST(SlideGrid, OnlyRowsInViewAndTheOverdrawHaveTiles)
{
    GridWindow w(song_view(100));
    EXPECT_EQ(w.grid.list_state().columns, 4u);
    // 26 rows is one more than the 25 that 100 slides fill at four per row.
    EXPECT_EQ(w.grid.list_state().rows, 26u);
    const auto& tiles = w.grid.list()->tiles();
    EXPECT_TRUE(tiles.contains(0));
    // Fewer than 60 tiles means only the rows in view and the overdraw were built, not all 100
    // slides.
    EXPECT_LT(tiles.size(), 60u);
    EXPECT_FALSE(tiles.contains(99));
    // The widget count before scrolling is the baseline for the reuse check below.
    const auto built = w.grid.findChildren<SlideTile*>().size();
    w.grid.list()->scroll_to(w.grid.list()->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(tiles.contains(99));
    EXPECT_FALSE(tiles.contains(0));
    // Scrolled-out tiles serve the new rows: barely any widgets are added.
    EXPECT_LE(w.grid.findChildren<SlideTile*>().size(), built + 8);
    ASSERT_TRUE(w.grid.list()->up_next());
    EXPECT_TRUE(w.grid.list()->up_next()->isVisible());
}

TEST(SlideGrid, RowsShareOneHeightAndTilesTheirWidth)
{
    GridWindow w(song_view(12), {520, 700});
    EXPECT_EQ(w.grid.list_state().columns, 2u);
    // At 520 px: 24 px margin, 228 px tile, 16 px gap, 228 px tile and 24 px margin make 520. The
    // row height of 146.875 steps tile tops by 147 px once rounded.
    EXPECT_FLOAT_EQ(w.grid.list_state().row_height, 146.875f);
    ASSERT_TRUE(w.tile(0) && w.tile(1) && w.tile(2));
    EXPECT_EQ(w.tile(0)->width(), 228);
    EXPECT_EQ(w.tile(0)->geometry().left(), 24);
    EXPECT_EQ(w.tile(1)->geometry().left(), 24 + 228 + 16);
    EXPECT_EQ(w.tile(2)->geometry().top() - w.tile(0)->geometry().top(), 147);
}

TEST(SlideGrid, TheScrollStaysWhenTheLiveSlideMovesAndResetsForAnotherEntry)
{
    GridWindow w(song_view(100));
    w.grid.list()->scroll_to(600);
    // Moving the live slide to 50 inside the same entry keeps the 600 px scroll.
    w.sync(live_song_view(100, 50));
    EXPECT_EQ(w.grid.list()->scroll(), 600);
    LiveView more = live_song_view(104, 51);
    // Growing the song to 104 slides with slide 51 live still keeps the scroll.
    w.sync(more);
    EXPECT_EQ(w.grid.list()->scroll(), 600);
    LiveView other = more;
    (*other.program_rows)[1].focused = false;
    (*other.program_rows)[2].focused = true;
    // Moving focus from program row 1 to row 2 counts as another entry, so the scroll returns to
    // the top.
    w.sync(other);
    EXPECT_EQ(w.grid.list()->scroll(), 0);
}

TEST(SlideGrid, TheScrollingSceneScrollsByItsStepOnEveryRenderAndNeverOtherwise)
{
    GridWindow w(song_view(100));
    w.sync(song_view(100));
    EXPECT_EQ(w.grid.list()->scroll(), 0) << "the grid does not follow anything by itself";
    // With a step of 6 each sync adds 6 px, giving 6 and then 12. With the default step the scroll
    // stays at 0.
    w.context.scroll_step = 6.0f;
    w.sync(song_view(100));
    EXPECT_EQ(w.grid.list()->scroll(), 6);
    w.sync(song_view(100));
    EXPECT_EQ(w.grid.list()->scroll(), 12);
    EXPECT_TRUE(w.grid.list()->tiles().contains(0)) << "tiles follow the scroll";
}

TEST(SlideGrid, AClickOnATileTakesItLiveAndGivesTheFocusBack)
{
    GridWindow w(song_view(8));
    click(*w.tile(2));
    // Tile 2 sends Trigger{2} through act, and focus_main is the last call.
    EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("act"), command::Trigger{2}}}));
    EXPECT_EQ(w.calls.calls.last(), QStringLiteral("focus_main"));
    w.calls.clear();
    LiveView editing = song_view(8);
    editing.editing_text = true;
    w.sync(editing);
    click(*w.tile(3));
    // While text is being edited, a click still triggers but the focus is not pulled back, so
    // focus_main is absent.
    EXPECT_EQ(w.calls.calls, QStringList{QStringLiteral("act Trigger")});
}

LiveView deck_view(std::size_t slides, std::size_t images)
{
    // The result is a song view turned into deck 77 with notes and `images` image paths. Its chips
    // are dropped and slide 1 is hidden from the room. Slides past the image count have no image.
    LiveView view = song_view(slides);
    view.jump_chips.clear();
    DeckInfo deck;
    deck.file_name = "Announcements.pdf";
    deck.app_name = "PDF";
    deck.deck_id = model::ItemId{77};
    deck.has_notes = true;
    for (std::size_t i = 0; i < images; ++i)
        deck.images.push_back("/tmp/deck/" + std::to_string(i) + ".png");
    view.deck = deck;
    view.slides[1].stage_only = true;
    return view;
}

TEST(SlideGrid, ADeckTileHidesItsSlideFromTheRoomThroughItsMenu)
{
    GridWindow w(deck_view(4, 3));
    auto menu = w.tile(1)->deck_menu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    auto* hidden = menu->actions().front();
    EXPECT_EQ(hidden->text(), QStringLiteral("Hidden from room"));
    EXPECT_TRUE(hidden->isCheckable());
    // The box starts checked because deck_view marks slide 1 stage_only.
    EXPECT_TRUE(hidden->isChecked());
    hidden->trigger();
    // Unchecking sends the flag false for slide 1 of deck 77. Triggering tile 0's unchecked box
    // below sends true for slide 0.
    EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("dispatch"), command::SetDeckSlideStageOnly{model::ItemId{77}, 1, false}}}));
    w.calls.clear();
    w.tile(0)->deck_menu()->actions().front()->trigger();
    EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("dispatch"), command::SetDeckSlideStageOnly{model::ItemId{77}, 0, true}}}));
    // Past the image list a deck slide is drawn from its picture, and keeps the deck.
    EXPECT_FALSE(w.tile(3)->input().deck_image);
    EXPECT_TRUE(w.tile(3)->input().deck_id);
    EXPECT_EQ(w.tile(2)->input().deck_image, "/tmp/deck/2.png");

    GridWindow song(song_view(4));
    // A song tile has no deck, so it has no menu.
    EXPECT_FALSE(song.tile(0)->deck_menu());
}

TEST(SlideGrid, FramesShowLiveCoveredAndHidden)
{
    LiveView view = live_song_view(8, 1);
    view.slides[2].stage_only = true;
    for (const auto* palette : {&light, &dark}) {
        GridWindow w(view, {1000, 700}, *palette);
        // Reads the pixel one in from the tile's left edge at half height, where the frame colour
        // shows.
        auto sample = [&](std::size_t index) {
            const QImage image = grab(*w.tile(index), *palette);
            return image.pixel(1, image.height() / 2);
        };
        EXPECT_TRUE(near(sample(1), palette->live.color().rgb(), 12));
        EXPECT_TRUE(near(sample(0), palette->bg.color().rgb(), 3));
        view.override_layer = show::Override::Logo;
        w.sync(view, *palette);
        // Under the logo override the live tile's frame turns to text_faint blended over bg,
        // within a tolerance of 12.
        EXPECT_TRUE(near(sample(1), blended(palette->text_faint, palette->bg), 12));
        EXPECT_EQ(w.tile(1)->input().cover_key, "grid.behind_logo");
        view.override_layer.reset();
        // The picture box of a slide hidden from the room is very dark grey.
        const QImage hidden = grab(*w.tile(2), *palette);
        EXPECT_TRUE(near(hidden.pixel(hidden.width() / 2, hidden.height() / 2), qRgb(26, 26, 26), 2));
    }
}

TEST(SlideGrid, SectionLabelsOnlyOnTheFirstSlideOfASection)
{
    GridWindow w(song_view(8));
    EXPECT_EQ(w.tile(0)->input().section_label, "Verse 1");
    EXPECT_FALSE(w.tile(1)->input().section_label);
    EXPECT_EQ(w.tile(4)->input().section_label, "Chorus");
    // The accessible name numbers slides from 1 and keeps the section, even on a slide that shows
    // no label.
    EXPECT_EQ(w.tile(1)->accessibleName(), QStringLiteral("Slide 2, Verse 1: Line 2 of the song"));
}

TEST(SlideGrid, ChipsJumpToSections)
{
    GridWindow w(live_song_view(12, 5));
    auto* chip = find<PillWidget>(w.grid, QStringLiteral("section-jump:2"));
    ASSERT_TRUE(chip);
    // With slide 5 live, the chip section-jump:1 is filled with control_hover.
    EXPECT_EQ(find<PillWidget>(w.grid, QStringLiteral("section-jump:1"))->pill().fill, light.control_hover);
    click(*chip);
    // The chip named section-jump:2 sends JumpSection{3}, then gives the focus back.
    EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("act"), command::JumpSection{3}}}));
    EXPECT_EQ(w.calls.calls.last(), QStringLiteral("focus_main"));
    LiveView one_chip = song_view(4);
    w.sync(one_chip);
    // After syncing a four-slide song, the chip section-jump:0 is not shown.
    EXPECT_FALSE(shown(w.grid, QStringLiteral("section-jump:0")));
}

TEST(SlideGrid, TheUpNextCardFocusesTheNextEntryLeavingTheBibleView)
{
    GridWindow w(song_view(4));
    auto* card = w.grid.list()->up_next();
    ASSERT_TRUE(card && card->isVisible());
    click(*card);
    EXPECT_EQ(w.calls.sent, (std::vector<Sent>{{QStringLiteral("act"), command::FocusEntry{2}}}));
    // In the default main view, the card only sends FocusEntry{2} and asks for no navigation.
    EXPECT_TRUE(w.calls.navigations.empty());
    w.calls.clear();
    w.context.main_view = 2;
    w.sync(song_view(4));
    click(*card);
    // With main_view 2, the card first navigates to tab 1, then focuses the entry, then gives the
    // focus back, in that order.
    EXPECT_EQ(w.calls.calls, (QStringList{QStringLiteral("navigate"), QStringLiteral("act FocusEntry"), QStringLiteral("focus_main")}));
    EXPECT_EQ(w.calls.navigations, std::vector<Navigation>{Navigation::to_tab(1)});

    LiveView last = song_view(4);
    (*last.program_rows)[2].kind = RowKind::Heading;
    w.sync(last);
    // Making row 2 a heading leaves no next entry, so the card hides.
    EXPECT_FALSE(card->isVisible());
}

TEST(SlideGrid, HeaderPlaceholdersAndButtons)
{
    LiveView nothing;
    GridWindow w(nothing);
    auto* placeholder = find<QLabel>(w.grid, QStringLiteral("grid-placeholder"));
    EXPECT_EQ(placeholder->text(), QStringLiteral("Choose a song to see its slides"));
    EXPECT_FALSE(w.grid.list()->isVisible());

    w.sync(song_view(0));
    // An entry with zero slides replaces the "choose a song" text. no_slides_text, when set,
    // replaces it in turn.
    EXPECT_EQ(placeholder->text(), QStringLiteral("This song has no lyrics yet"));
    EXPECT_EQ(find<PillWidget>(w.grid, QStringLiteral("grid-meta"))->pill().text, QStringLiteral("0 slides"));
    LiveView reason = song_view(0);
    reason.no_slides_text = "The file could not be read";
    w.sync(reason);
    EXPECT_EQ(placeholder->text(), QStringLiteral("The file could not be read"));

    w.sync(song_view(1));
    EXPECT_FALSE(placeholder->isVisible());
    // The meta pill uses the singular for exactly one slide.
    EXPECT_EQ(find<PillWidget>(w.grid, QStringLiteral("grid-meta"))->pill().text, QStringLiteral("1 slide"));

    // Something else is live: the chip leads there.
    LiveView elsewhere = song_view(4);
    elsewhere.live_item = LiveItem{"Amazing Grace", 2, 5, false};
    w.sync(elsewhere);
    auto* chip = find<PillWidget>(w.grid, QStringLiteral("go-live"));
    ASSERT_TRUE(chip && chip->isVisible());
    // The chip joins the live item's name with its 2/5 position.
    EXPECT_EQ(chip->pill().text, QStringLiteral("Live now: Amazing Grace 2/5"));
    click(*chip);
    EXPECT_EQ(w.calls.sent.back(), (Sent{QStringLiteral("act"), command::FocusLive{}}));
    w.calls.clear();
    click(*find<PushButtonWidget>(w.grid, QStringLiteral("edit-song")));
    EXPECT_EQ(w.calls.calls, QStringList{QStringLiteral("dispatch EnterEdit")});

    w.sync(live_song_view(4, 0));
    EXPECT_FALSE(chip->isVisible());
    w.context.practising = true;
    w.sync(song_view(4));
    // Practising hides the edit tip, and so does a deck view without practising.
    EXPECT_FALSE(shown(w.grid, QStringLiteral("edit-song-tip")));
    w.context.practising = false;
    w.sync(deck_view(4, 4));
    EXPECT_FALSE(shown(w.grid, QStringLiteral("edit-song-tip")));
    EXPECT_EQ(find<PillWidget>(w.grid, QStringLiteral("grid-meta"))->pill().text,
        QString::fromUtf8("4 slides \u00b7 from Announcements.pdf \u00b7 notes shown on stage"));
    LiveView passage = song_view(3);
    passage.passage_preview = true;
    w.sync(passage);
    w.calls.clear();
    click(*find<PushButtonWidget>(w.grid, QStringLiteral("add-scripture")));
    // A passage preview shows the add-scripture button. It acts and then gives the focus back.
    EXPECT_EQ(w.calls.calls, (QStringList{QStringLiteral("act AddScriptureToService"), QStringLiteral("focus_main")}));
}

TEST(SlideGrid, NotesStripsAndLoopLine)
{
    LiveView view = deck_view(4, 4);
    view.live_slide = 1;
    view.slides[1].notes = "  Thank the volunteers  ";
    view.entry_operator_note = "Wait for the pastor's nod";
    view.auto_advance = AutoAdvanceInfo{8, true};
    GridWindow w(view);
    // The live slide's notes are padded with spaces, and the notes strip shows for them along with
    // the entry's operator note.
    EXPECT_TRUE(shown(w.grid, QStringLiteral("deck-notes")));
    EXPECT_TRUE(shown(w.grid, QStringLiteral("operator-note")));
    EXPECT_EQ(find<PillWidget>(w.grid, QStringLiteral("loop-text"))->pill().text, QStringLiteral("Loop: 8 s"));
    auto status = find<PillWidget>(w.grid, QStringLiteral("loop-status"))->pill();
    EXPECT_EQ(status.text, QStringLiteral("Looping"));
    // While the loop runs, both its text and its dot use the success colour.
    EXPECT_EQ(status.text_colour, light.success);
    EXPECT_EQ(status.dot, light.success);

    // Slide 9 lies beyond the four slides, so there are no live notes to show.
    view.live_slide = 9; // outside the slides
    view.auto_advance = AutoAdvanceInfo{8, false};
    w.sync(view);
    EXPECT_FALSE(shown(w.grid, QStringLiteral("deck-notes")));
    EXPECT_EQ(find<PillWidget>(w.grid, QStringLiteral("loop-status"))->pill().text, QStringLiteral("Stopped. Go live again to restart"));
    w.context.practising = true;
    w.sync(view);
    // Practising hides the whole loop line, not just its status.
    EXPECT_FALSE(shown(w.grid, QStringLiteral("loop-line")));
}

TEST(SlideGrid, TheRecapRingsAPointedSlideOfTheFocusedEntry)
{
    GridWindow w(song_view(8));
    w.context.ring = CoachTarget{CoachTarget::Slide, 0, 1, 3};
    w.sync(song_view(8));
    auto rings = [&] { return w.grid.findChildren<QWidget*>(QStringLiteral("ring")).size(); };
    // The ring is a child widget named "ring", so counting those shows whether the target was
    // ringed.
    EXPECT_EQ(rings(), 1);
    w.context.ring = CoachTarget{CoachTarget::Slide, 0, 2, 3};
    w.sync(song_view(8));
    // Changing the target's third field from 1 to 2 leaves no ring.
    EXPECT_EQ(rings(), 0);
}

TEST(SlideGrid, Pictures)
{
    LiveView view = live_song_view(14, 5);
    view.slides[2].stage_only = true;
    view.slides[3].notes = "Capo 2";
    view.too_long[6] = true;
    view.entry_operator_note = "Key change before the last chorus";
    view.auto_advance = AutoAdvanceInfo{8, true};
    for (const auto* palette : {&light, &dark}) {
        // One window is reused across the four states for each palette, so each grab follows a
        // sync from the state before it.
        GridWindow w(view, {1000, 700}, *palette);
        save_png(grab(w.grid, *palette), QStringLiteral("slide-grid-%1").arg(scheme_name(*palette)));
        LiveView covered = view;
        covered.override_layer = show::Override::Black;
        w.sync(covered, *palette);
        save_png(grab(w.grid, *palette), QStringLiteral("slide-grid-black-%1").arg(scheme_name(*palette)));
        LiveView deck = deck_view(6, 6);
        deck.live_slide = 1;
        deck.slides[1].notes = "Thank the volunteers";
        // The deck warning is set on the copy in `deck` only, not on the view used for the earlier
        // grabs.
        deck.deck->warning = "Two slides use a font this computer does not have.";
        w.sync(deck, *palette);
        save_png(grab(w.grid, *palette), QStringLiteral("slide-grid-deck-%1").arg(scheme_name(*palette)));
        w.sync(LiveView{}, *palette);
        save_png(grab(w.grid, *palette), QStringLiteral("slide-grid-empty-%1").arg(scheme_name(*palette)));
    }
}

} // namespace
} // namespace kelvra::views
