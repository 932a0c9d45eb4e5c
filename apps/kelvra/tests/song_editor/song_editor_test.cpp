/*
 * Google Test cases drive a SongEditor widget through a RecordingOperator, which records each
 * command and call instead of acting on it, and a TestHost, which holds pictures by key and the id
 * of a just-pasted song. The fixture puts a two-section song in the operator's state (Verse 1 with
 * two lines, Chorus with one, two lines per slide). It builds the editor with a debounce factory
 * that hands out ManualDebounce timers the tests fire by hand, and a runner that calls each task
 * at once. A test renders, then acts through keys, mouse calls or editor methods. It then calls
 * settle and checks which commands reached calls.sent and in what order. Picture tests add canvas
 * geometry, so clicks and drags in slide units map to known caret offsets.
 */
#include "editor_fixture.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "views/song_editor/slide_canvas.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace kelvra::views::song_editor {
namespace {

using namespace testing;
using views::testing::RecordingOperator;
namespace command = appcore::command;

// Each test gets a fresh fixture: the operator's state holds the song's editor view that render
// reads, and the editor is built over that operator and host.
class SongEditorTest : public ::testing::Test {
protected:
    // Stands in for the core: commands the editor sends land in sent and other calls in calls, and
    // its state.view is what the editor renders from.
    RecordingOperator calls;
    TestHost host;
    // Borrowed pointers to every ManualDebounce the current editor asked for, in the order it
    // asked; the editor owns them, so they are valid only while that editor lives.
    std::vector<ManualDebounce*> timers;
    std::unique_ptr<SongEditor> editor;
    // Fresh ids each test; song is the id the view carries, so setting host.pasted to it marks
    // this very song as just pasted.
    model::ItemId song = model::ItemId::generate();
    model::SectionId verse = model::SectionId::generate();
    model::SectionId chorus = model::SectionId::generate();

    void SetUp() override
    {
        // Set before the editor is built so the strings the tests compare do not depend on the
        // machine's language.
        appcore::i18n::set_current_language(appcore::i18n::Lang::En);
        // Two sections, Verse 1 with two lines and Chorus with one; the slides and sections
        // song_view builds are fixed to agree with this text.
        calls.state.view.editor = song_view("[Verse 1]\nAmazing grace\nhow sweet\n\n[Chorus]\nla la\n");
        make_editor();
    }

    void make_editor()
    {
        // Cleared first because the factory appends each new timer, and commit_timer and
        // slide_timer read positions 0 and 1 of the current editor's timers.
        timers.clear();
        editor = std::make_unique<SongEditor>(
            calls, host, nullptr,
            [this] {
                auto timer = std::make_unique<ManualDebounce>();
                timers.push_back(timer.get());
                return timer;
            },
            [](std::function<void()> task) { task(); });
        // A fixed size so the editor's layout is the same in every run.
        editor->resize(1320, 820);
    }

    // Builds a view of the song with the given text, but its slides, sections and pictures always
    // match the default text; it also appends one focused slide per slide to calls.state.view, so
    // each call adds two more.
    appcore::EditorView song_view(const std::string& text)
    {
        appcore::EditorView view;
        view.id = song;
        view.text = text;
        view.meta.title = "Amazing Grace";
        view.meta.authors = { "John Newton" };
        // Two lines per slide: Verse 1's two lines make slide 0, Chorus's one line slide 1, and a
        // third line typed on a slide spills into the next.
        view.lines_per_slide = 2;
        view.sections = { { "Verse 1", verse }, { "Chorus", chorus } };
        view.look.family = "Inter";
        view.look.size_pt = 48;
        view.look.min_size_pt = 24;
        view.look.background_color = { 20, 30, 60, 255 };
        view.look.safe_rect[0] = 96;
        view.look.safe_rect[1] = 54;
        view.look.safe_rect[2] = 1728;
        view.look.safe_rect[3] = 972;
        view.lyric_size_pt = 48;
        const char* names[] = { "Stillhet", "Arena", "Kontrast", "Fjord", "Bjørk" };
        // Five swatches: background red 20, 60, 100, 140 and 180, bold on swatches 0, 2 and 4; the
        // view's theme is swatch 1.
        for (std::size_t at = 0; at < 5; ++at) {
            appcore::ThemeSwatch swatch;
            swatch.id = model::ItemId::generate();
            swatch.name = names[at];
            swatch.background = { static_cast<std::uint8_t>(20 + 40 * at), 40, 90, 255 };
            swatch.color = { 255, 255, 255, 255 };
            swatch.bold = at % 2 == 0;
            view.swatches.push_back(swatch);
        }
        view.theme = view.swatches[1].id;
        const std::vector<std::pair<std::string, std::vector<std::string>>> slides {
            { "Verse 1", { "Amazing grace", "how sweet" } }, { "Chorus", { "la la" } } };
        for (std::size_t at = 0; at < slides.size(); ++at) {
            appcore::EditorSlide slide;
            slide.source.label = slides[at].first;
            slide.source.lines = slides[at].second;
            slide.source.section = at == 0 ? verse : chorus;
            slide.source.first = true;
            slide.fit.lines = slides[at].second;
            slide.fit.size_pt = 48;
            view.slides.push_back(slide);
            appcore::PictureSpec spec;
            // Picture keys are 1000 for slide 0 and 1001 for slide 1; give_chorus_a_picture fills
            // key 1001 in the host.
            spec.key = 1000 + at;
            spec.state.slide.emplace();
            spec.state.slide->lines = slides[at].second;
            view.pictures.push_back(spec);
            // The focused slides mirror the slides' lines and labels, but go into the operator's
            // state rather than the returned view.
            calls.state.view.focused_slides.push_back({});
            calls.state.view.focused_slides.back().lines = slides[at].second;
            calls.state.view.focused_slides.back().label = slides[at].first;
        }
        return view;
    }

    // The chorus slide's picture: one line "la la" at 500 units from the top,
    // 80 high, with a stop every 100 units from 600.
    std::shared_ptr<live_text::TextGeometries> give_chorus_a_picture()
    {
        // Offset k sits at x 480 + 80k picture pixels, which is 600 + 100k slide units after
        // scaling by 1.25; so a click at 900 units lands on offset 3, at 700 on offset 1 and at
        // 1100 on offset 5.
        layout::TextGeometry geometry;
        layout::GeomLine line;
        line.text = "la la";
        // Laid out in the 1536 x 864 picture's pixels, 0.8 of a slide unit.
        for (std::size_t at = 0; at <= 5; ++at)
            line.carets.push_back({ at, 480.0f + 80.0f * static_cast<float>(at) });
        line.top = 400;
        line.height = 64;
        geometry.lines = { line };
        auto text = std::make_shared<live_text::TextGeometries>();
        // One (tag, geometry) entry; PicturesLightAndDark reads a picture's first entry's first
        // line in the same way.
        text->push_back({ render::TextTag {}, geometry });
        QImage image(QSize(1536, 864), QImage::Format_ARGB32);
        image.fill(QColor(40, 60, 120));
        // Stored under key 1001, the chorus slide's picture; the returned geometry lets a test
        // store typed pictures that share it.
        host.pictures[1001] = { image, text };
        return text;
    }

    // Position 0 is the first timer the editor asked for; this accessor and slide_timer rely on
    // that order, and at throws if fewer were made.
    ManualDebounce& commit_timer() { return *timers.at(0); }
    ManualDebounce& slide_timer() { return *timers.at(1); }

    // Only the commands, without the route name each recorded entry also keeps.
    std::vector<appcore::Command> sent()
    {
        std::vector<appcore::Command> commands;
        for (const auto& entry : calls.sent)
            commands.push_back(entry.command);
        return commands;
    }

    void type_lyrics(const QString& text)
    {
        // Focus first, so the keys arrive as they would when the operator types in the box.
        editor->lyrics().setFocus();
        QTest::keyClicks(&editor->lyrics(), text);
    }
};

// Nothing goes out while the commit debounce is pending; firing it sends one SetSongText through
// dispatch, and a second commit with the same text and untouched information sends nothing.
TEST_F(SongEditorTest, TypingCommitsOnce300msAfterTheLastKey)
{
    editor->render(views::testing::light);
    EXPECT_EQ(editor->mode(), EditorMode::Slides);
    editor->lyrics().moveCursor(QTextCursor::End);
    type_lyrics("abcde");
    EXPECT_TRUE(commit_timer().pending());
    EXPECT_EQ(commit_timer().wait, commit_wait);
    settle();
    EXPECT_TRUE(calls.sent.empty()) << "nothing before the wait";
    commit_timer().fire();
    settle();
    ASSERT_EQ(calls.sent.size(), 1u);
    const auto* text = std::get_if<command::SetSongText>(&calls.sent[0].command);
    ASSERT_TRUE(text);
    // The cursor sat after the text's final newline, so the typed keys form a new last line.
    EXPECT_TRUE(text->text.ends_with("la la\nabcde"));
    EXPECT_EQ(calls.sent[0].via, "dispatch");

    calls.sent.clear();
    editor->commit();
    settle();
    EXPECT_TRUE(calls.sent.empty()) << "unchanged text and clean information send nothing";
}

// The section list is reparsed on every key with no command sent: a [Bridge] heading makes three
// sections.
TEST_F(SongEditorTest, SectionsFollowEveryKey)
{
    editor->render(views::testing::light);
    EXPECT_EQ(editor->sections().size(), 2u);
    editor->lyrics().moveCursor(QTextCursor::End);
    QTest::keyClick(&editor->lyrics(), Qt::Key_Return);
    type_lyrics("[Bridge]");
    QTest::keyClick(&editor->lyrics(), Qt::Key_Return);
    type_lyrics("sing along");
    EXPECT_EQ(editor->sections().size(), 3u);
    EXPECT_TRUE(calls.sent.empty());
}

// Done sends ExitEdit first, then the pending text, then the information, and hands focus back to
// the main view.
TEST_F(SongEditorTest, DoneSendsExitEditThenTextThenInformation)
{
    editor->render(views::testing::light);
    editor->lyrics().moveCursor(QTextCursor::End);
    type_lyrics("x");
    editor->title().setFocus();
    QTest::keyClicks(&editor->title(), "!");
    editor->done();
    settle();
    ASSERT_EQ(calls.sent.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<command::ExitEdit>(calls.sent[0].command));
    EXPECT_TRUE(std::holds_alternative<command::SetSongText>(calls.sent[1].command));
    const auto* meta = std::get_if<command::SetSongMeta>(&calls.sent[2].command);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->meta.title, "Amazing Grace!");
    EXPECT_TRUE(calls.calls.contains("focus_main"));
}

TEST_F(SongEditorTest, EnterInAFieldCommitsAtOnce)
{
    editor->render(views::testing::light);
    editor->lyrics().moveCursor(QTextCursor::End);
    type_lyrics("y");
    editor->copyright().setFocus();
    QTest::keyClicks(&editor->copyright(), "2024 Hymns");
    QTest::keyClick(&editor->copyright(), Qt::Key_Return);
    settle();
    ASSERT_EQ(calls.sent.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<command::SetSongText>(calls.sent[0].command));
    const auto* meta = std::get_if<command::SetSongMeta>(&calls.sent[1].command);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->meta.copyright, "2024 Hymns");
    EXPECT_EQ(meta->meta.authors, (std::vector<std::string> { "John Newton" }));
}

TEST_F(SongEditorTest, ClearingTitleKeepsItClearingCopyrightDropsIt)
{
    calls.state.view.editor->meta.copyright = "Old";
    editor->render(views::testing::light);
    editor->title().setFocus();
    editor->title().selectAll();
    QTest::keyClick(&editor->title(), Qt::Key_Backspace);
    editor->copyright().setFocus();
    editor->copyright().selectAll();
    QTest::keyClick(&editor->copyright(), Qt::Key_Backspace);
    editor->commit();
    settle();
    ASSERT_FALSE(calls.sent.empty());
    const auto* meta = std::get_if<command::SetSongMeta>(&calls.sent.back().command);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->meta.title, "Amazing Grace");
    EXPECT_EQ(meta->meta.copyright, std::nullopt);
}

// A song the host marks as just pasted opens in Text mode with the title following the first lyric
// line: firing the commit timer updates the title field, and settle sends SetSongText and then
// SetSongMeta with that title.
TEST_F(SongEditorTest, JustPastedSongOpensAsTextAndTheTitleFollows)
{
    host.pasted = song;
    calls.state.view.editor->meta.title = "New Song";
    editor->render(views::testing::light);
    EXPECT_EQ(editor->mode(), EditorMode::Text);
    EXPECT_TRUE(editor->title_follows_lyrics());
    QTextCursor cursor = editor->lyrics().textCursor();
    // The heading line "[Verse 1]\n" is 10 characters, so position 11 is one character into the
    // next line.
    cursor.setPosition(11); // after the "A" of "Amazing grace"
    editor->lyrics().setTextCursor(cursor);
    type_lyrics("Z");
    commit_timer().fire();
    EXPECT_EQ(editor->title().text(), "AZmazing grace");
    settle();
    ASSERT_EQ(calls.sent.size(), 2u);
    const auto* meta = std::get_if<command::SetSongMeta>(&calls.sent[1].command);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->meta.title, "AZmazing grace");

    // Once the operator types a title, it stays.
    calls.sent.clear();
    editor->title().setFocus();
    QTest::keyClicks(&editor->title(), "!");
    // Typing in the title field stops the title following the lyrics.
    EXPECT_FALSE(editor->title_follows_lyrics());
}

// The pasted mark counts only at the song's first render: after another song and back, the title
// no longer follows and the editor opens in Slides mode.
TEST_F(SongEditorTest, APastedSongCountsAsPastedAtItsFirstOpeningOnly)
{
    host.pasted = song;
    editor->render(views::testing::light);
    EXPECT_TRUE(editor->title_follows_lyrics());
    // Another song, then the pasted one again while the Operator still names it.
    auto other = *calls.state.view.editor;
    other.id = model::ItemId::generate();
    calls.state.view.editor = other;
    editor->render(views::testing::light);
    calls.state.view.editor->id = song;
    editor->render(views::testing::light);
    EXPECT_FALSE(editor->title_follows_lyrics());
    EXPECT_EQ(editor->mode(), EditorMode::Slides);
}

// new_section switches to Text, appends a blank line and the next verse heading, and arms the
// commit timer.
TEST_F(SongEditorTest, NewSectionAppendsTheNextVerse)
{
    editor->render(views::testing::light);
    editor->new_section();
    EXPECT_EQ(editor->mode(), EditorMode::Text);
    EXPECT_EQ(editor->lyrics().toPlainText(),
        "[Verse 1]\nAmazing grace\nhow sweet\n\n[Chorus]\nla la\n\n[Verse 3]\n");
    // Blocks: 0 [Verse 1], 1 and 2 the verse, 3 blank, 4 [Chorus], 5 la la, 6 blank, 7 [Verse 3],
    // 8 the empty line the cursor lands on.
    EXPECT_EQ(editor->lyrics().textCursor().blockNumber(), 8) << "the empty line under the heading";
    EXPECT_TRUE(commit_timer().pending());
}

// Leaving Text mode with a commit pending sends it at once and stops the timer.
TEST_F(SongEditorTest, SwitchingToSlidesWithin300msCommitsAtOnce)
{
    editor->render(views::testing::light);
    editor->set_mode(EditorMode::Text);
    editor->lyrics().moveCursor(QTextCursor::End);
    type_lyrics("q");
    editor->set_mode(EditorMode::Slides);
    EXPECT_FALSE(commit_timer().pending());
    settle();
    ASSERT_EQ(calls.sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<command::SetSongText>(calls.sent[0].command));
}

// The Operator of these tests answers a slide edit as the core would:
// the view model's text gains the edit.
class CoreLikeOperator : public RecordingOperator {
public:
    // Records like its base, then for SetSlideLines rebuilds the text with those lines under the
    // Verse 1 heading and the unchanged chorus, so it models only edits of slide 0.
    void dispatch(const appcore::Command& command) override
    {
        RecordingOperator::dispatch(command);
        if (const auto* lines = std::get_if<command::SetSlideLines>(&command); lines && state.view.editor)
            state.view.editor->text = "[Verse 1]\n" + lines->text + "\n\n[Chorus]\nla la\n";
    }
};

// Uses its own editor over the core-like operator, whose timers are never fired: the slide edit
// must go out when the mode changes, and the lyrics must come from the text the core rebuilt.
TEST_F(SongEditorTest, SwitchingToTextWithin300msOfSlideTypingShowsTheEdit)
{
    CoreLikeOperator core;
    // Copies the fixture's state, including the song's editor view.
    core.state = calls.state;
    SongEditor local(core, host, nullptr, [] { return std::make_unique<ManualDebounce>(); },
        [](std::function<void()> task) { task(); });
    local.resize(1320, 820);
    local.render(views::testing::light);
    // A press on the canvas with no picture geometry starts typing on slide 0.
    local.slide_mouse_down({ 10, 10 }, false, 1);
    ASSERT_TRUE(local.typing());
    local.slide_text("!");
    local.set_mode(EditorMode::Text);
    ASSERT_EQ(core.sent.size(), 1u) << "the slide's edit reached the core first";
    EXPECT_TRUE(std::holds_alternative<command::SetSlideLines>(core.sent[0].command));
    EXPECT_EQ(local.lyrics().toPlainText().toStdString(), "[Verse 1]\nAmazing grace\nhow sweet!\n\n[Chorus]\nla la\n");
    local.commit();
    settle();
    // The lyrics already equal the core's text, so commit has nothing to send.
    EXPECT_EQ(core.sent.size(), 1u) << "no later text undoes the edit";
}

// pending_commands gathers the unsent text and information for quitting and cancels the commit
// timer; ", Ann" appended to the authors field gives two authors.
TEST_F(SongEditorTest, QuitDeliversWhatWasTyped)
{
    editor->render(views::testing::light);
    editor->lyrics().moveCursor(QTextCursor::End);
    type_lyrics("z");
    editor->authors().setFocus();
    QTest::keyClicks(&editor->authors(), ", Ann");
    const std::vector<appcore::Command> commands = editor->pending_commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<command::SetSongText>(commands[0]));
    const auto* meta = std::get_if<command::SetSongMeta>(&commands[1]);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->meta.authors, (std::vector<std::string> { "John Newton", "Ann" }));
    EXPECT_FALSE(commit_timer().pending());
}

// A commit already queued is taken by pending_commands, so settle afterwards sends nothing and the
// edit goes out once.
TEST_F(SongEditorTest, QuitRightAfterACommitStillDeliversIt)
{
    editor->render(views::testing::light);
    editor->lyrics().moveCursor(QTextCursor::End);
    type_lyrics("w");
    editor->commit(); // queued for after this event, which never comes
    const std::vector<appcore::Command> commands = editor->pending_commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<command::SetSongText>(commands[0]));
    settle();
    EXPECT_TRUE(calls.sent.empty()) << "delivered once, at quit";
}

// With no picture geometry the caret goes to the end of slide 0's text; a key arms the slide
// timer, and firing it sends SetSlideLines with the slide's lines joined by newlines.
TEST_F(SongEditorTest, SlideTypingCommitsAndSpills)
{
    editor->render(views::testing::light);
    editor->slide_mouse_down({ 10, 10 }, false, 1);
    ASSERT_TRUE(editor->typing());
    EXPECT_EQ(editor->typing()->edit.cursor, editor->typing()->edit.text.size()) << "no geometry: the caret at the end";
    editor->slide_text("!");
    EXPECT_TRUE(slide_timer().pending());
    slide_timer().fire();
    // The core takes the lines; the next render shows them.
    calls.state.view.editor->slides[0].source.lines = { "Amazing grace", "how sweet!" };
    settle();
    ASSERT_EQ(calls.sent.size(), 1u);
    const auto* lines = std::get_if<command::SetSlideLines>(&calls.sent[0].command);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->text, "Amazing grace\nhow sweet!");

    // Two lines a slide: a third line with text spills into the next slide.
    calls.sent.clear();
    bool consumed = false;
    // Enter adds a blank third line, which stays on the slide; the first character on it spills:
    // typing ends, slide 1 is selected and the three lines go out at settle without the slide
    // timer.
    editor->slide_key({ "enter" }, consumed);
    EXPECT_TRUE(consumed);
    EXPECT_TRUE(editor->typing()) << "a blank third line does not spill";
    editor->slide_text("c");
    EXPECT_FALSE(editor->typing());
    EXPECT_EQ(editor->selected_slide(), 1u);
    settle();
    ASSERT_EQ(calls.sent.size(), 1u);
    lines = std::get_if<command::SetSlideLines>(&calls.sent[0].command);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->text, "Amazing grace\nhow sweet!\nc");
    // The next render types on the next slide, caret after "c".
    calls.state.view.editor->slides[1].source.lines = { "c", "la la" };
    editor->render(views::testing::light);
    ASSERT_TRUE(editor->typing());
    // Typing resumes on slide 1 only once the core's new lines for it appear in the view.
    EXPECT_EQ(editor->typing()->slide, 1u);
    EXPECT_EQ(editor->typing()->edit.cursor, 1u);
}

TEST_F(SongEditorTest, EscapeSendsOnlyRealChanges)
{
    editor->render(views::testing::light);
    editor->slide_mouse_down({ 10, 10 }, false, 1);
    // Two trailing spaces leave the lines as they were, so escape ends typing and returns focus
    // without any command.
    editor->slide_text("  ");
    bool consumed = false;
    editor->slide_key({ "escape" }, consumed);
    settle();
    EXPECT_FALSE(editor->typing());
    EXPECT_TRUE(calls.sent.empty()) << "trailing spaces change nothing";
    EXPECT_TRUE(calls.calls.contains("focus_main"));
}

// On the last slide, "la la" and "b" fill its two lines; "c" on a third line has nowhere to spill,
// so typing ends and a later render does not start it again.
TEST_F(SongEditorTest, ASpillBeyondTheLastSlideEndsTyping)
{
    editor->render(views::testing::light);
    editor->select_slide(1);
    editor->slide_mouse_down({ 10, 10 }, false, 1);
    bool consumed = false;
    editor->slide_key({ "enter" }, consumed);
    editor->slide_text("b");
    editor->slide_key({ "enter" }, consumed);
    editor->slide_text("c");
    EXPECT_FALSE(editor->typing());
    editor->render(views::testing::light);
    EXPECT_FALSE(editor->typing());
}

TEST_F(SongEditorTest, CanvasPictureAndOverlay)
{
    // A picture whose lyrics geometry has one line with stops every 100 units.
    give_chorus_a_picture();
    editor->render(views::testing::light);
    editor->select_slide(1);
    // Rendered again after select_slide so the canvas takes slide 1's picture, key 1001.
    editor->render(views::testing::light);
    ASSERT_TRUE(editor->canvas_picture());
    EXPECT_EQ(editor->canvas_picture()->first, 1u);
    // Canvas pixels per slide unit; clicks below are given in slide units times s.
    const float s = editor->live().canvas_scale;
    // A click on the stop of offset 3 places the caret there.
    editor->slide_mouse_down({ 900 * s, 540 * s }, false, 1);
    ASSERT_TRUE(editor->typing());
    EXPECT_EQ(editor->typing()->edit.cursor, 3u);
    // Dragging to 1100 units reaches offset 5, the end of "la la", with the anchor kept at 3.
    editor->slide_mouse_move({ 1100 * s, 540 * s }, true);
    EXPECT_EQ(editor->typing()->edit.anchor, 3u);
    EXPECT_EQ(editor->typing()->edit.cursor, 5u);
    editor->render(views::testing::light);
    ASSERT_TRUE(editor->canvas().frame().overlay);
    // A selection on one line gives one rectangle in the overlay.
    EXPECT_EQ(editor->canvas().frame().overlay->selection.size(), 1u);
}

// A double click as the window system delivers it to a widget: the second
// press comes only as the double click.
TEST_F(SongEditorTest, ADoubleClickOnTheSlideSelectsTheWordClicked)
{
    give_chorus_a_picture();
    editor->render(views::testing::light);
    editor->select_slide(1);
    editor->render(views::testing::light);
    const float s = editor->live().canvas_scale;
    // 700 slide units is offset 1, inside the first "la" (offsets 0 to 2); y 540 is the middle of
    // the line, 500 + 80 / 2.
    const QPointF at(700 * s, 540 * s);
    // Sends one mouse event straight to the canvas with the given buttons held and timestamp.
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held, quint64 time) {
        QMouseEvent event(type, at, editor->canvas().mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(&editor->canvas(), &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, 1000);
    send(QEvent::MouseButtonRelease, Qt::NoButton, 1000);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, 1000);
    send(QEvent::MouseButtonRelease, Qt::NoButton, 1000);
    ASSERT_TRUE(editor->typing());
    EXPECT_EQ(editor->typing()->edit.anchor, 0u);
    EXPECT_EQ(editor->typing()->edit.cursor, 2u) << "the first \"la\", not the whole line";
}

// Records the areas a widget paints.
class PaintedAreas : public QObject {
public:
    // Watches the widget's events from construction on.
    explicit PaintedAreas(QWidget& widget) { widget.installEventFilter(this); }
    std::vector<QRect> areas;

protected:
    // Returns false so the widget still receives and handles every paint.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            areas.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

TEST_F(SongEditorTest, AKeystrokeRepaintsOnlyAroundTheCaretAndANewPictureTheWholeSlide)
{
    const auto text = give_chorus_a_picture();
    editor->show();
    editor->render(views::testing::light);
    editor->select_slide(1);
    editor->render(views::testing::light);
    settle();
    const float s = editor->live().canvas_scale;
    // The press at 900 units puts the caret at offset 3.
    editor->slide_mouse_down({ 900 * s, 540 * s }, false, 1);
    settle();
    ASSERT_TRUE(editor->typing());

    PaintedAreas painted(editor->canvas());
    bool consumed = false;
    // Left moves the caret from offset 3 (900 units) to offset 2 (800); the box checked below
    // spans 700 to 900 across and 500 to 580 down, plus 4 pixels slack, and holds both carets.
    editor->slide_key({ "left" }, consumed);
    settle();
    ASSERT_FALSE(painted.areas.empty()) << "the caret moved";
    const QRect canvas = editor->canvas().rect();
    for (const QRect& area : painted.areas) {
        EXPECT_LT(area.width(), canvas.width() / 4) << "only the old and new caret";
        EXPECT_TRUE(area.intersects(QRect(static_cast<int>(700 * s), static_cast<int>(500 * s),
            static_cast<int>(200 * s) + 4, static_cast<int>(80 * s) + 4)));
    }

    // The typed text's picture arrives: the slide is painted again whole.
    editor->slide_text("x");
    settle();
    // The typed text's picture is keyed by the slide's spec with the typing lines; storing an
    // image there and rendering makes the canvas repaint whole.
    const appcore::PictureSpec typed = calls.state.view.editor->pictures[1].with_lines(editor->typing()->lines());
    QImage fresh(QSize(1536, 864), QImage::Format_ARGB32);
    fresh.fill(QColor(120, 60, 40));
    host.pictures[typed.key] = { fresh, text };
    painted.areas.clear();
    editor->render(views::testing::light);
    settle();
    ASSERT_FALSE(painted.areas.empty());
    EXPECT_EQ(painted.areas.back(), canvas);
}

// Keys come faster than their pictures: the stage shows the newest picture
// made of the keys typed so far as soon as it is there, and a late picture
// of an earlier key never replaces a newer one.
TEST_F(SongEditorTest, TheStageShowsTheNewestTypedPictureMadeWhileLaterKeysWaitForTheirs)
{
    const auto text = give_chorus_a_picture();
    editor->render(views::testing::light);
    editor->select_slide(1);
    editor->render(views::testing::light);
    const float s = editor->live().canvas_scale;
    editor->slide_mouse_down({ 900 * s, 540 * s }, false, 1);
    ASSERT_TRUE(editor->typing());
    std::vector<appcore::PictureSpec> typed;
    for (const char* key : { "x", "y", "z" }) {
        editor->slide_text(key);
        // Each spec is the chorus picture with the lines typed so far, so typed[0], [1] and [2]
        // hold one, two and three keys.
        typed.push_back(calls.state.view.editor->pictures[1].with_lines(editor->typing()->lines()));
    }
    const auto make = [&](const appcore::PictureSpec& spec) {
        QImage image(QSize(1536, 864), QImage::Format_ARGB32);
        image.fill(QColor(120, 60, 40));
        host.pictures[spec.key] = { image, text };
    };
    const auto shown = [&] {
        editor->render(views::testing::light);
        // The key of the picture the canvas shows, or none.
        return editor->canvas_picture() ? std::optional(editor->canvas_picture()->second.key) : std::nullopt;
    };
    EXPECT_EQ(shown(), 1001u) << "the slide's picture from before typing, until a typed one is made";

    make(typed[0]);
    EXPECT_EQ(shown(), typed[0].key) << "the first key's picture, while two keys wait for theirs";
    make(typed[2]);
    EXPECT_EQ(shown(), typed[2].key) << "the typed text's own";
    // "w" adds a fourth state whose picture never comes, so typed[2] stays the newest made, and
    // the late typed[1] must not replace it.
    editor->slide_text("w");
    make(typed[1]);
    EXPECT_EQ(shown(), typed[2].key) << "the second key's picture came late";

    // Typing on another slide never shows this one's typed pictures.
    editor->select_slide(0);
    editor->render(views::testing::light);
    editor->slide_mouse_down({ 900 * s, 540 * s }, false, 1);
    ASSERT_TRUE(editor->typing());
    editor->slide_text("q");
    EXPECT_NE(shown(), typed[2].key);
}

TEST_F(SongEditorTest, PicturesLightAndDark)
{
    // Each pass builds a new editor over the same operator state; song_view is not called again,
    // so the view and focused slides stay as SetUp left them.
    for (const theme::Palette* palette : { &views::testing::light, &views::testing::dark }) {
        make_editor();
        // The slides' pictures, and those of the typed texts once asked for.
        const auto draw_wanted = [&] {
            for (const appcore::PictureSpec& spec : calls.state.view.editor->pictures)
                host.pictures[spec.key] = drawn_picture(spec.state.slide->lines, QColor(20, 30, 60));
            for (const std::optional<appcore::PictureSpec>& spec : host.wanted) {
                if (spec && spec->state.slide)
                    host.pictures[spec->key] = drawn_picture(spec->state.slide->lines, QColor(20, 30, 60));
            }
        };
        draw_wanted();
        editor->render(*palette);
        settle();
        const QString scheme = views::testing::scheme_name(*palette);
        views::testing::save_png(views::testing::grab(*editor, *palette), "song-editor-slides-" + scheme);

        // The caret shows while the canvas has the keyboard.
        editor->show();
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        editor->canvas().setFocus();
        // A click after "Amazing" on the first line, in canvas pixels: the
        // picture's pixels are 0.8 of a slide unit.
        const layout::GeomLine first = host.pictures.at(1000).text->front().second.lines.at(0);
        const float s = editor->live().canvas_scale;
        const auto at = [&](std::size_t offset) {
            // Picture x times 1.25 is slide units, times s canvas pixels; y is the middle of the
            // line.
            return live_text::Point { first.carets.at(offset).x * 1.25f * s, (first.top + first.height / 2) * 1.25f * s };
        };
        // Offset 7 falls right after "Amazing".
        editor->slide_mouse_down(at(7), false, 1);
        ASSERT_TRUE(editor->typing());
        EXPECT_EQ(editor->typing()->edit.cursor, 7u);
        editor->render(*palette);
        ASSERT_TRUE(editor->canvas().frame().overlay);
        views::testing::save_png(views::testing::grab(*editor, *palette), "song-editor-slides-caret-" + scheme);

        // "grace" selected by a drag.
        editor->slide_mouse_down(at(8), false, 1);
        editor->slide_mouse_move(at(13), true);
        editor->slide_mouse_up();
        EXPECT_EQ(editor->typing()->edit.anchor, 8u);
        EXPECT_EQ(editor->typing()->edit.cursor, 13u);
        editor->render(*palette);
        EXPECT_EQ(editor->canvas().frame().overlay->selection.size(), 1u);
        views::testing::save_png(views::testing::grab(*editor, *palette), "song-editor-slides-selection-" + scheme);

        // A composition after "Amazing", over the typed text's picture.
        editor->slide_mouse_down(at(7), false, 1);
        // A composition " ka" at the caret: render, draw what the editor now wants, and render
        // again to show it.
        editor->slide_compose(std::nullopt, "", " ka", std::nullopt);
        editor->render(*palette);
        draw_wanted();
        editor->render(*palette);
        ASSERT_TRUE(editor->typing()->edit.composition);
        views::testing::save_png(views::testing::grab(*editor, *palette), "song-editor-slides-composition-" + scheme);
        bool consumed = false;
        editor->slide_key({ "escape" }, consumed);
        editor->slide_key({ "escape" }, consumed);
        settle();

        editor->set_mode(EditorMode::Text);
        settle();
        editor->render(*palette);
        views::testing::save_png(views::testing::grab(*editor, *palette), "song-editor-text-" + scheme);
        // stage_only and from_entry are set for the next screenshot only and reset after it,
        // because the operator state carries into the next palette's pass.
        calls.state.view.editor->slides[0].stage_only = true;
        calls.state.view.editor->from_entry = true;
        editor->set_mode(EditorMode::Slides);
        settle();
        editor->render(*palette);
        views::testing::save_png(views::testing::grab(*editor, *palette), "song-editor-stage-only-" + scheme);
        calls.state.view.editor->slides[0].stage_only = false;
        calls.state.view.editor->from_entry = false;
    }
}

}
}
