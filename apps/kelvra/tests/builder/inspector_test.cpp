// The item inspector of each kind, its strip, the Look menu, the Order
// button, a missing item's box, and the notes editor's debounce, blur,
// refresh and section fields.

#include "builder_fixture.hpp"

#include "views/live/pill.hpp"

#include "window/kit/segmented.hpp"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace kelvra::views::builder::testing {
namespace {

using namespace appcore::command;
using appcore::NoteField;

// `count` slide pictures of the focused song, keyed 1, 2, …
void give_slides(RecordingOperator& calls, std::size_t count)
{
    calls.state.view.focused_pictures.assign(count, appcore::PictureSpec {});
    for (std::size_t i = 0; i < count; ++i)
        calls.state.view.focused_pictures[i].key = i + 1;
}

QImage filled(QColor colour)
{
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The colour in the middle of a widget as drawn.
QColor middle_of(QWidget& widget)
{
    const QImage drawn = widget.grab().toImage();
    return drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
}

class InspectorTest : public BuilderTest {
protected:
    // Focuses row `at` of the demo service (and no other).
    ProgramView focused_on(std::size_t at)
    {
        ProgramView view = demo_service();
        for (auto& row : view.rows)
            row.focused = row.index == at;
        return view;
    }
};

TEST_F(InspectorTest, ASongShowsItsPictureStripOrderLookAndStatus)
{
    ProgramView view = focused_on(1);
    view.rows[1].order_changed = true;
    give_slides(calls, 8);
    calls.state.view.themes = { { model::ItemId::generate(), "Fjord" }, { model::ItemId::generate(), "Advent" } };
    calls.state.view.focused_id = view.rows[1].item;
    open(view);
    QCoreApplication::processEvents();
    sync();
    QCoreApplication::processEvents();
    EXPECT_NE(find(QStringLiteral("program-inspector-picture")), nullptr);
    EXPECT_NE(find(QStringLiteral("program-inspector-strip")), nullptr);
    EXPECT_NE(find(QStringLiteral("program-inspector-edit")), nullptr);
    EXPECT_NE(find(QStringLiteral("program-inspector-order-changed")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("program-inspector-order-text"))->text(),
        QStringLiteral("Verse 1 · Chorus · Verse 1"));
    save(QStringLiteral("builder_inspector_song"));
    palette = views::testing::dark;
    sync();
    save(QStringLiteral("builder_inspector_song_dark"));

    // Edit: the entry is focused, then the editor opens; the Bible view gives way.
    calls.state.sidebar_tab = 2;
    click_widget(QStringLiteral("program-inspector-edit"));
    EXPECT_EQ(sent(), (QStringList { QStringLiteral("act FocusEntry"), QStringLiteral("dispatch EnterEdit") }));
    EXPECT_EQ(calls.navigations.size(), 1u);

    // The Order row's button opens the arrangement editor under it; Done closes it.
    click_widget(QStringLiteral("program-inspector-order"));
    EXPECT_TRUE(builder->inspector_state().editing_order);
    QCoreApplication::processEvents();
    ASSERT_NE(find(QStringLiteral("entry-arrangement")), nullptr);
    EXPECT_TRUE(find(QStringLiteral("entry-arrangement"))->isVisible());
    save(QStringLiteral("builder_inspector_order_editing"));
    // A part picked from the palette is added to this entry's order; the
    // song's own order comes back with "Use the Song’s Order".
    calls.sent.clear();
    click_widget(QStringLiteral("section-chip-1"));
    QCoreApplication::processEvents();
    const auto& grace = view.rows[1];
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_EQ(calls.sent[0].command,
        appcore::Command(SetEntryArrangement { 1, std::vector { grace.order[0].id, grace.order[1].id, grace.order[2].id,
                                                   grace.sections[1].id } }));
    click_widget(QStringLiteral("program-reset-order"));
    QCoreApplication::processEvents();
    ASSERT_EQ(calls.sent.size(), 2u);
    EXPECT_EQ(calls.sent[1].command, appcore::Command(SetEntryArrangement { 1, std::nullopt }));
    calls.sent.clear();
    click_widget(QStringLiteral("program-inspector-order"));
    EXPECT_FALSE(builder->inspector_state().editing_order);
    QCoreApplication::processEvents();
    EXPECT_EQ(find(QStringLiteral("entry-arrangement")), nullptr);

    // The Look menu lists the default and every theme, the one in use ticked.
    menus.clear();
    click_widget(QStringLiteral("program-theme-1"));
    EXPECT_EQ(menus, (std::vector<QString> { QStringLiteral("Default (Fjord)"), QStringLiteral("Fjord"), QStringLiteral("Advent") }));
}

TEST_F(InspectorTest, ThePictureIsAskedForLargeAndShowsTheSmallOneUntilThen)
{
    ProgramView view = focused_on(1);
    give_slides(calls, 8);
    calls.state.view.focused_id = view.rows[1].item;
    pictures.ready[{ 1, 576 }] = filled(Qt::blue);
    pictures.ready[{ 4, 576 }] = filled(Qt::blue);
    open(view);
    QCoreApplication::processEvents();
    const std::pair first { std::uint64_t { 1 }, QSize(1536, 864) };
    EXPECT_EQ(pictures.wanted, first);
    auto* picture = find(QStringLiteral("program-inspector-picture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(middle_of(*picture), QColor(Qt::blue)) << "the small picture until the large one is made";
    // The large picture arrives: the next drawing shows it.
    pictures.ready[{ 1, 1536 }] = filled(Qt::red);
    sync();
    EXPECT_EQ(middle_of(*find(QStringLiteral("program-inspector-picture"))), QColor(Qt::red));

    // Another slide picked in the strip is asked for in its turn.
    builder->inspector_state().selected_slide = 3;
    sync();
    const std::pair fourth { std::uint64_t { 4 }, QSize(1536, 864) };
    EXPECT_EQ(pictures.wanted, fourth);
    EXPECT_EQ(middle_of(*find(QStringLiteral("program-inspector-picture"))), QColor(Qt::blue));

    // A slide not made in any size: the box says so on the backdrop.
    builder->inspector_state().selected_slide = 5;
    sync();
    EXPECT_NE(middle_of(*find(QStringLiteral("program-inspector-picture"))), QColor(Qt::blue));

    // A clip has no slide picture, and the summary none at all: nothing is asked for.
    open(focused_on(5));
    EXPECT_EQ(pictures.wanted, std::nullopt);
    open(focused_on(1));
    EXPECT_TRUE(pictures.wanted.has_value());
    ProgramView none = demo_service();
    for (auto& row : none.rows)
        row.focused = false;
    open(none);
    EXPECT_EQ(pictures.wanted, std::nullopt);
}

TEST_F(InspectorTest, TheStripSelectsAndAnotherItemStartsAtTheFirstSlide)
{
    ProgramView view = focused_on(1);
    give_slides(calls, 40);
    calls.state.view.focused_id = view.rows[1].item;
    open(view);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // The strip measured its width: the columns follow it.
    const std::size_t columns = strip_columns(builder->inspector_state().strip_width);
    ASSERT_GT(builder->inspector_state().strip_width, 0.0F);
    ASSERT_LT(columns, 13u);
    auto* area = find<QScrollArea>(QStringLiteral("program-inspector-strip-area"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->height(), 3 * 77); // more rows than three: three in view
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    // Picking the last slide scrolls its row into view.
    QWidget* cells = find(QStringLiteral("program-inspector-strip"));
    const auto last = static_cast<int>(39);
    const QPoint cell(static_cast<int>(last % columns) * 126 + 60, static_cast<int>(last / columns) * 77 + 30);
    QTest::mouseClick(cells, Qt::LeftButton, {}, cell);
    EXPECT_EQ(builder->inspector_state().selected_slide, 39u);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    area = find<QScrollArea>(QStringLiteral("program-inspector-strip-area"));
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    save(QStringLiteral("builder_inspector_strip_scrolled"));

    // Another item: slide 0 again, the order editor closed.
    builder->inspector_state().editing_order = true;
    ProgramView other = focused_on(2);
    other.rows[1] = view.rows[1];
    other.rows[1].focused = false;
    open(other);
    EXPECT_EQ(builder->inspector_state().selected_slide, 0u);
    EXPECT_FALSE(builder->inspector_state().editing_order);

    // One slide: picture, no strip.
    give_slides(calls, 1);
    sync();
    QCoreApplication::processEvents();
    EXPECT_EQ(find(QStringLiteral("program-inspector-strip")), nullptr);
}

TEST_F(InspectorTest, ClipsShowTheirCueSettingsAndDecksTheirFileAndLoop)
{
    ProgramView view = focused_on(5);
    appcore::FocusedMedia clip;
    clip.row.title = "Welcome loop";
    clip.cue.fade_in_ms = 3000; // no option
    calls.state.view.media.focused = clip;
    open(view);
    QCoreApplication::processEvents();
    EXPECT_NE(find(QStringLiteral("program-inspector-media")), nullptr);
    EXPECT_EQ(find(QStringLiteral("program-inspector-edit")), nullptr);
    auto* fade = find<SegmentedWidget>(QStringLiteral("media-fade-in"));
    ASSERT_NE(fade, nullptr);
    save(QStringLiteral("builder_inspector_video"));

    // A deck: file, reimport and the loop picker; 15 s selects nothing.
    view = focused_on(5);
    view.rows[5].kind = EntryKind::Deck;
    view.rows[5].theme_name = "Fjord";
    calls.state.view.media.focused.reset();
    appcore::DeckView deck;
    deck.source_name = "Easter.pptx";
    deck.images = { "/nowhere/1.png", "/nowhere/2.png" };
    calls.state.view.deck = deck;
    calls.state.view.focused_id = model::ItemId::generate();
    calls.state.view.focused_auto_advance = appcore::AutoAdvanceView { 15, false };
    open(view);
    QCoreApplication::processEvents();
    auto* loop = find<SegmentedWidget>(QStringLiteral("program-inspector-loop"));
    ASSERT_NE(loop, nullptr);
    save(QStringLiteral("builder_inspector_deck"));
    click_widget(QStringLiteral("program-inspector-reimport"));
    EXPECT_TRUE(calls.calls.contains(QStringLiteral("reimport_deck")));
    click_widget(QStringLiteral("program-inspector-remove"));
    EXPECT_EQ(calls.sent.back().command, appcore::Command(RemoveEntry { 5 }));
}

TEST_F(InspectorTest, AMissingItemOffersPasteAgainAndRemove)
{
    ProgramView view = focused_on(2);
    view.rows[2].kind = EntryKind::Missing;
    view.rows[2].missing = true;
    view.rows[2].missing_text = "The song is not in the library any more.";
    open(view);
    QCoreApplication::processEvents();
    EXPECT_FALSE(builder->notes().isVisible());
    EXPECT_FALSE(find(QStringLiteral("program-inspector-remove"))->isVisible());
    save(QStringLiteral("builder_inspector_missing"));

    QApplication::clipboard()->setText(QStringLiteral("   "));
    click_widget(QStringLiteral("program-inspector-relink"));
    EXPECT_TRUE(calls.sent.empty());
    EXPECT_TRUE(calls.calls.contains(QStringLiteral("show_toast The clipboard has no text to paste")))
        << calls.calls.join(" | ").toStdString();
    QApplication::clipboard()->setText(QStringLiteral("  Amazing grace\nhow sweet  "));
    click_widget(QStringLiteral("program-inspector-relink"));
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_EQ(calls.sent[0].command, appcore::Command(PasteIntoEntry { 2, "  Amazing grace\nhow sweet  " }));
    click_widget(QStringLiteral("program-inspector-remove-missing"));
    EXPECT_EQ(calls.sent.back().command, appcore::Command(RemoveEntry { 2 }));
}

TEST_F(InspectorTest, NotesAreSentAfterAPauseOrOnLeavingTheField)
{
    open(focused_on(1));
    QPlainTextEdit* stage = builder->notes().input(NoteField::stage());
    ASSERT_NE(stage, nullptr);
    stage->setFocus();
    QTest::keyClicks(stage, QStringLiteral("Sta"));
    EXPECT_TRUE(calls.sent.empty());
    EXPECT_EQ(timers.waiting(), 1u); // each key restarts one wait
    timers.fire_all();
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_EQ(calls.sent[0].via, QStringLiteral("dispatch"));
    const auto* note = std::get_if<SetEntryNote>(&calls.sent[0].command);
    ASSERT_TRUE(note) << sent().join(", ").toStdString();
    EXPECT_EQ(note->entry, 1u);
    EXPECT_EQ(note->field, NoteField::stage()) << static_cast<int>(note->field.kind) << " " << note->text;
    EXPECT_EQ(note->text, "Sta");

    // Only trailing white space added: nothing to send.
    QTest::keyClicks(stage, QStringLiteral("  "));
    timers.fire_all();
    EXPECT_EQ(calls.sent.size(), 1u);

    // Leaving the field sends at once and cancels the wait.
    QTest::keyClicks(stage, QStringLiteral("nd"));
    builder->name_input().setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(calls.sent.size(), 2u);
    EXPECT_EQ(timers.waiting(), 0u);
    timers.fire_all();
    EXPECT_EQ(calls.sent.size(), 2u);
}

TEST_F(InspectorTest, ARefreshNeverOverwritesAFieldBeingTyped)
{
    ProgramView view = focused_on(1);
    open(view);
    QPlainTextEdit* stage = builder->notes().input(NoteField::stage());
    QPlainTextEdit* note = builder->notes().input(NoteField::operator_note());
    stage->setFocus();
    QTest::keyClicks(stage, QStringLiteral("mine"));
    view.rows[1].notes.stage = "from elsewhere";
    view.rows[1].notes.operator_note = "start the video";
    open(view);
    EXPECT_EQ(stage->toPlainText(), QStringLiteral("mine"));
    EXPECT_EQ(note->toPlainText(), QStringLiteral("start the video"));
}

TEST_F(InspectorTest, SectionNotesOpenInOrderAndRemoveClearsThem)
{
    ProgramView view = focused_on(1);
    const auto verse = view.rows[1].sections[0].id;
    const auto chorus = view.rows[1].sections[1].id;
    open(view);
    EXPECT_EQ(builder->notes().keys(), (std::vector { NoteField::operator_note(), NoteField::stage() }));
    QCoreApplication::processEvents();
    save(QStringLiteral("builder_inspector_notes"));
    click_widget(QStringLiteral("entry-note-add-1"));
    click_widget(QStringLiteral("entry-note-add-0"));
    EXPECT_EQ(builder->notes().keys(), (std::vector { NoteField::operator_note(), NoteField::stage(),
                                           NoteField::of_section(verse), NoteField::of_section(chorus) }));
    // A note arriving from elsewhere opens at the end until a re-sort.
    ProgramView other = focused_on(2);
    other.rows[2].kind = EntryKind::Song;
    other.rows[2].sections = view.rows[1].sections;
    other.rows[2].notes.sections = { { chorus, " wait " } };
    open(other);
    EXPECT_EQ(builder->notes().keys().back(), NoteField::of_section(chorus));
    EXPECT_EQ(builder->notes().input(NoteField::of_section(chorus))->toPlainText(), QStringLiteral("wait"));

    // Remove: the note is cleared in the service, an unsent edit dropped.
    QTest::keyClicks(builder->notes().input(NoteField::of_section(chorus)), QStringLiteral("!"));
    calls.clear();
    click_widget(QStringLiteral("entry-note-remove-1"));
    timers.fire_all();
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_EQ(calls.sent[0].command, appcore::Command(SetEntryNote { 2, NoteField::of_section(chorus), "" }));
}

TEST_F(InspectorTest, PendingNotesGoBeforeAnotherEntryOrAMove)
{
    ProgramView view = focused_on(1);
    open(view);
    QPlainTextEdit* note = builder->notes().input(NoteField::operator_note());
    QTest::keyClicks(note, QStringLiteral("Video on amen"));
    // A move of entries sends the waiting note first, for the entry it was
    // written on.
    builder->dispatch(MoveEntry { 1, 4 });
    ASSERT_EQ(calls.sent.size(), 2u);
    EXPECT_EQ(calls.sent[0].command, appcore::Command(SetEntryNote { 1, NoteField::operator_note(), "Video on amen" }));
    EXPECT_EQ(calls.sent[1].command, appcore::Command(MoveEntry { 1, 4 }));

    calls.clear();
    QTest::keyClicks(note, QStringLiteral("!"));
    open(focused_on(2)); // another entry inspected
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_EQ(calls.sent[0].command, appcore::Command(SetEntryNote { 1, NoteField::operator_note(), "Video on amen!" }));
    EXPECT_EQ(builder->notes().input(NoteField::operator_note())->toPlainText(), QString());
}

}
}
