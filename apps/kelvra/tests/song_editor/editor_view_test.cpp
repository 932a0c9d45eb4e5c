// The editor's screen: toolbar texts, Script rows, the properties panel's
// controls, the sung order, the canvas sizes, keys and the input method on
// the slide canvas, and the background picker.

#include "editor_fixture.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "views/arrangement/arrangement.hpp"
#include "views/song_editor/slide_canvas.hpp"
#include "window/kit/segmented.hpp"

#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace kelvra::views::song_editor {
namespace {

using namespace testing;
using views::testing::RecordingOperator;
namespace command = appcore::command;

// Each test starts from a three-slide song, Verse 1 and two Chorus sections with their own ids,
// placed in the RecordingOperator's state, and a SongEditor shown at 1320 x 820. Tests change
// view() and call render() to push the new state; the commands the editor sends are read back from
// calls.sent.
class EditorViewTest : public ::testing::Test {
protected:
    // Holds the state the editor reads and the list of commands it sends.
    RecordingOperator calls;
    // Its fields pasted, pictures, library, chosen and toasts are set or read by the tests below.
    TestHost host;
    std::unique_ptr<SongEditor> editor;
    model::ItemId song = model::ItemId::generate();
    // One id per heading in the text, so the two Chorus headings can be told apart.
    std::vector<model::SectionId> sections { model::SectionId::generate(), model::SectionId::generate(),
        model::SectionId::generate() };

    void SetUp() override
    {
        appcore::i18n::set_current_language(appcore::i18n::Lang::En);
        appcore::EditorView view;
        view.id = song;
        // Two headings share the label Chorus; the sections list below gives them sections[1] and
        // sections[2], in that order.
        view.text = "[Verse 1]\nfirst line here\n\n[Chorus]\nsing it now\n\n[Chorus]\nsing again\n";
        view.meta.title = "Song";
        view.lines_per_slide = 2;
        view.sections = { { "Verse 1", sections[0] }, { "Chorus", sections[1] }, { "Chorus", sections[2] } };
        // 26 pt is the size the toolbar shows, and 30 is the lyric base size that size steps
        // compare against.
        view.look.size_pt = 26;
        view.look.min_size_pt = 20;
        view.lyric_size_pt = 30;
        view.look.family = "Inter";
        view.look.align = model::Align::Center;
        view.look.background_color = { 10, 20, 40, 255 };
        const std::vector<std::string> texts { "first line here", "sing it now", "sing again" };
        // One slide per section, each the first of its section, with one lyric line and a fitted
        // copy of it.
        for (std::size_t at = 0; at < 3; ++at) {
            appcore::EditorSlide slide;
            slide.source.label = view.sections[at].label;
            slide.source.lines = { texts[at] };
            slide.source.section = sections[at];
            slide.source.first = true;
            slide.fit.lines = slide.source.lines;
            slide.fit.size_pt = 31.5f;
            view.slides.push_back(slide);
            appcore::PictureSpec spec;
            // Keys 500, 501 and 502 identify the pictures, so a test can fill host.pictures for
            // them.
            spec.key = 500 + at;
            spec.state.slide.emplace();
            spec.state.slide->lines = slide.source.lines;
            view.pictures.push_back(spec);
            show::SlideContent content;
            content.lines = slide.source.lines;
            content.label = slide.source.label;
            // The subtitle counts these focused slides rather than view.slides.
            calls.state.view.focused_slides.push_back(content);
        }
        calls.state.view.editor = view;
        // The debounce factory hands out ManualDebounce objects, and the executor runs each task
        // at once, so background work finishes inside the call that starts it.
        editor = std::make_unique<SongEditor>(
            calls, host, nullptr, [] { return std::make_unique<ManualDebounce>(); },
            [](std::function<void()> task) { task(); });
        editor->resize(1320, 820);
        editor->show();
        render();
    }

    void render()
    {
        // Every state change must pass through here before widgets are inspected.
        editor->render(views::testing::light);
        settle();
    }

    appcore::EditorView& view() { return *calls.state.view.editor; }

    // Returns the first visible child with that object name, or nullptr, so hidden widgets count
    // as absent in EXPECT_FALSE(find(...)).
    QWidget* find(const QString& name) const
    {
        for (QWidget* widget : editor->findChildren<QWidget*>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    QString text_of(const QString& name) const
    {
        // Empty when the widget is missing or is not a QLabel.
        auto* label = qobject_cast<QLabel*>(find(name));
        return label ? label->text() : QString();
    }

    // Only valid after at least one command has been sent.
    const appcore::Command& last() const { return calls.sent.back().command; }
};

TEST_F(EditorViewTest, SubtitleCountsSlidesAndNamesAPastedSong)
{
    // The count comes from focused_slides, with a singular form for one.
    EXPECT_EQ(text_of("editor-subtitle"), "3 slides");
    calls.state.view.focused_slides.resize(1);
    render();
    EXPECT_EQ(text_of("editor-subtitle"), "1 slide");
    calls.state.view.focused_slides.clear();
    // Marking the song as pasted adds the clipboard prefix before the count.
    host.pasted = song;
    render();
    EXPECT_EQ(text_of("editor-subtitle"), QString::fromUtf8("New Song from Clipboard · 0 slides"));
}

TEST_F(EditorViewTest, ScriptRowsSelectOnlyInSlidesMode)
{
    // The row's last child takes the click.
    views::testing::click(*find("manus-slide-2")->findChildren<QWidget*>().back());
    EXPECT_EQ(editor->selected_slide(), 2u);
    // In Text mode a row click must leave the selection at 2.
    editor->set_mode(EditorMode::Text);
    settle();
    views::testing::click(*find("manus-slide-0")->findChildren<QWidget*>().back());
    EXPECT_EQ(editor->selected_slide(), 2u) << "passive in Text mode";
}

TEST_F(EditorViewTest, ModeSwitchAndNewSectionButtons)
{
    auto* mode = dynamic_cast<SegmentedWidget*>(find("editor-mode"));
    ASSERT_TRUE(mode);
    // Segment 1 is Text and segment 0 is Slides.
    views::testing::click(*mode, mode->segment_rect(1).center());
    EXPECT_EQ(editor->mode(), EditorMode::Text);
    settle();
    views::testing::click(*mode, mode->segment_rect(0).center());
    EXPECT_EQ(editor->mode(), EditorMode::Slides);
    settle();
    // The button switches to Text mode and appends the next heading, here [Verse 4] after the
    // three existing headings.
    views::testing::click(*find("manus-new-section"));
    EXPECT_EQ(editor->mode(), EditorMode::Text);
    EXPECT_TRUE(editor->lyrics().toPlainText().endsWith("[Verse 4]\n"));
}

TEST_F(EditorViewTest, LinesPerSlideSizeStepsAndFollowTheLook)
{
    // Starting from 6 makes the click on segment 1 a real change, which is sent as 2.
    view().lines_per_slide = 6;
    render();
    auto* lines = dynamic_cast<SegmentedWidget*>(find("lines-per-slide"));
    ASSERT_TRUE(lines);
    views::testing::click(*lines, lines->segment_rect(1).center());
    EXPECT_EQ(last(), appcore::Command(command::SetLinesPerSlide { song, 2 }));

    // With no style of its own, the look's 26 pt is shown and no reset button exists.
    EXPECT_EQ(text_of("lys-size"), "26 pt");
    EXPECT_FALSE(find("lys-reset")) << "no overrides";
    views::testing::click(*find("lys-smaller"));
    model::SongStyle smaller;
    // 26 - 4 = 22 is below 24, so the smaller step sends 24, as in the SizeSteps rule.
    smaller.size_pt = 22 < 24 ? 24 : 22;
    EXPECT_EQ(last(), appcore::Command(command::SetSongStyle { song, smaller }));
    // The recorded command did not change view(), so the step starts again from 26: 26 + 4 = 30
    // equals lyric_size_pt, and the style goes back to empty.
    views::testing::click(*find("lys-larger"));
    EXPECT_EQ(last(), appcore::Command(command::SetSongStyle { song, model::SongStyle {} }))
        << "the look's own size is no override";

    // Shadow counts as an override, so reset appears; a plain background shows as "None".
    view().style.shadow = true;
    view().style.background = model::SongBackground { model::SongBackground::Case::Plain, "" };
    render();
    ASSERT_TRUE(find("lys-reset"));
    EXPECT_EQ(text_of("bg-name"), "None");
    // Reset keeps the song's background and drops everything else.
    views::testing::click(*find("lys-reset"));
    model::SongStyle followed;
    followed.background = view().style.background;
    EXPECT_EQ(last(), appcore::Command(command::SetSongStyle { song, followed }));
    // The theme button removes only the background and keeps the shadow.
    views::testing::click(*find("bg-theme"));
    model::SongStyle without;
    without.shadow = true;
    EXPECT_EQ(last(), appcore::Command(command::SetSongStyle { song, without }));
}

TEST_F(EditorViewTest, AppearanceOffersTheServiceOrTheSwatches)
{
    // Outside a service entry, with no swatches, the editor offers adding the song to the service.
    ASSERT_TRUE(find("editor-add-to-program"));
    views::testing::click(*find("editor-add-to-program"));
    EXPECT_EQ(last(), appcore::Command(command::AddToService { song }));
    appcore::ThemeSwatch swatch;
    swatch.id = model::ItemId::generate();
    swatch.name = "Fjord";
    view().swatches = { swatch };
    // With swatches and from_entry set, the add button goes away and one card per swatch appears,
    // named after the swatch id's debug string.
    view().from_entry = true;
    render();
    EXPECT_FALSE(find("editor-add-to-program"));
    QWidget* card = find(QStringLiteral("swatch-") + QString::fromStdString(model::debug_string(swatch.id)));
    ASSERT_TRUE(card);
    // The card's first child takes the click and sends the entry theme.
    views::testing::click(*card->findChildren<QWidget*>().front());
    EXPECT_EQ(last(), appcore::Command(command::SetEntryTheme { swatch.id }));
}

TEST_F(EditorViewTest, TheSungOrderFromTheBottomStrip)
{
    // No order of its own: the row shows the sections; a pick sends them all and the pick.
    views::testing::click(*find("section-chip-1"));
    // With no arrangement of its own, the row shows all three sections, so picking chip 1 sends
    // them all plus sections[1].
    EXPECT_EQ(last(), appcore::Command(command::SetArrangement { song, { sections[0], sections[1], sections[2], sections[1] } }));
    // Chip 2 is the second Chorus heading and maps to sections[2], not sections[1].
    views::testing::click(*find("section-chip-2"));
    EXPECT_EQ(last(), appcore::Command(command::SetArrangement { song, { sections[0], sections[1], sections[2], sections[2] } }))
        << "two Chorus headings take the two ids in order";
    // Removing index 0 from the implied order sends the other two sections.
    views::testing::click(*find("arrangement-remove-0"));
    EXPECT_EQ(last(), appcore::Command(command::SetArrangement { song, { sections[1], sections[2] } }));

    // With a one-item arrangement, removing that item sends an empty order.
    view().arrangement = { view().sections[0] };
    render();
    views::testing::click(*find("arrangement-remove-0"));
    EXPECT_EQ(last(), appcore::Command(command::SetArrangement { song, {} }));

    // A heading typed but not committed is offered without an id.
    editor->set_mode(EditorMode::Text);
    editor->lyrics().moveCursor(QTextCursor::End);
    // The new Bridge heading exists only in the text, so its chip at index 3 has no id.
    editor->lyrics().insertPlainText("\n[Bridge]\nsomething new\n");
    settle();
    const std::size_t before = calls.sent.size();
    views::testing::click(*find("section-chip-3"));
    EXPECT_EQ(calls.sent.size(), before);
}

TEST_F(EditorViewTest, CanvasAt900And1700Pixels)
{
    // At 900 pixels wide the canvas is 320 x 180 at 1/6 scale and the slide counter is hidden; at
    // 1700 it is 768 x 432 and the counter shows.
    editor->resize(900, 700);
    render();
    EXPECT_EQ(editor->canvas().size(), QSize(320, 180));
    EXPECT_FLOAT_EQ(editor->live().canvas_scale, 1.0f / 6.0f);
    EXPECT_FALSE(find("lys-counter"));
    editor->resize(1700, 900);
    render();
    EXPECT_EQ(editor->canvas().size(), QSize(768, 432));
    EXPECT_EQ(text_of("lys-counter"), "Slide 1 of 3");
}

TEST_F(EditorViewTest, StageOnlyAndTooLongMarks)
{
    // Slide 1 is stage-only and slide 2 is too long.
    view().slides[1].stage_only = true;
    view().slides[2].fit.state = appcore::FitState::TooLong;
    render();
    // The too-long mark appears only for slide 2.
    EXPECT_FALSE(find("too-long-1"));
    EXPECT_TRUE(find("too-long-2"));
    editor->select_slide(1);
    render();
    // Selecting the stage-only slide shows it on the canvas with the dark grey background from
    // stage_only_look.
    EXPECT_TRUE(editor->canvas().frame().stage_only);
    EXPECT_EQ(editor->canvas().frame().face.look.background_color, (model::Color { 0x1A, 0x1A, 0x1A, 255 }));
    // The toggle sends false because the section is stage-only now.
    views::testing::click(*find("lys-stage-only"));
    EXPECT_EQ(last(), appcore::Command(command::SetSectionStageOnly { song, sections[1], false }));
    editor->select_slide(2);
    render();
    auto* fit = find("lys-fit");
    ASSERT_TRUE(fit);
    // Each picture key gets a drawn picture of its lines, so the saved screenshot shows real
    // slides.
    for (const appcore::PictureSpec& spec : view().pictures)
        host.pictures[spec.key] = drawn_picture(spec.state.slide->lines, QColor(10, 20, 40));
    render();
    views::testing::save_png(views::testing::grab(*editor, views::testing::light), "song-editor-too-long");
}

TEST_F(EditorViewTest, AlignmentAndShadowKeepTheOtherOverrides)
{
    // A size override of 40 and a look with shadow on.
    view().style.size_pt = 40;
    view().look.shadow = true;
    render();
    // Changing the alignment sends the existing size override along with it.
    views::testing::click(*find("editor.style.align_left"));
    model::SongStyle left;
    left.size_pt = 40;
    left.align = model::Align::Left;
    EXPECT_EQ(last(), appcore::Command(command::SetSongStyle { song, left }));
    // Since the look has shadow on, toggling writes an explicit false, again keeping size 40.
    views::testing::click(*find("lys-shadow"));
    model::SongStyle off;
    off.size_pt = 40;
    off.shadow = false;
    EXPECT_EQ(last(), appcore::Command(command::SetSongStyle { song, off }));
}

TEST_F(EditorViewTest, KeysAndTheInputMethodOnTheCanvas)
{
    SlideCanvas& canvas = editor->canvas();
    // A click inside the canvas starts typing on the selected slide.
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(editor->typing());
    canvas.setFocus();
    QTest::keyClick(&canvas, Qt::Key_Home);
    // Home puts the caret at the start of "first line here".
    EXPECT_EQ(editor->typing()->edit.cursor, 0u);
    QTest::keyClicks(&canvas, "Oh ");
    EXPECT_EQ(editor->typing()->edit.text, "Oh first line here");
    // Ctrl+Z undoes the whole "Oh " at once.
    QTest::keyClick(&canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->typing()->edit.text, "first line here") << "one undo step for the typing";

    // A composition with a character above U+FFFF, then its commit.
    QInputMethodEvent preedit(QString::fromUtf8("\xF0\x9F\x8E\xB5"), {});
    QCoreApplication::sendEvent(&canvas, &preedit);
    ASSERT_TRUE(editor->typing()->edit.composition);
    // The character is a surrogate pair in UTF-16, so the preedit cursor reports 2.
    EXPECT_EQ(canvas.inputMethodQuery(Qt::ImCursorPosition).toInt(), 2) << "two UTF-16 units";
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    // A Left key during a composition is left to the input method, and the composition stays.
    QCoreApplication::sendEvent(&canvas, &left);
    EXPECT_TRUE(editor->typing()->edit.composition) << "the input method owns the keys";
    // The commit replaces the preedit with the committed character at the caret, before the line's
    // text.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xF0\x9F\x8E\xB5"));
    QCoreApplication::sendEvent(&canvas, &commit);
    EXPECT_FALSE(editor->typing()->edit.composition);
    EXPECT_EQ(editor->typing()->edit.text, "\xF0\x9F\x8E\xB5" "first line here");
    // The input method sees, in UTF-16, the same text that the UTF-8 edit holds.
    EXPECT_EQ(canvas.inputMethodQuery(Qt::ImSurroundingText).toString(), QString::fromUtf8("\xF0\x9F\x8E\xB5" "first line here"));

    // Escape ends typing; after settling, the edited line is sent as SetSlideLines.
    QTest::keyClick(&canvas, Qt::Key_Escape);
    EXPECT_FALSE(editor->typing());
    settle();
    const auto* lines = std::get_if<command::SetSlideLines>(&last());
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->text, "\xF0\x9F\x8E\xB5" "first line here");
}

TEST_F(EditorViewTest, CompositionPicture)
{
    // Rendering while a composition is open must not end it.
    QTest::mouseClick(&editor->canvas(), Qt::LeftButton, {}, QPoint(5, 5));
    QInputMethodEvent preedit(QStringLiteral("ka"), {});
    QCoreApplication::sendEvent(&editor->canvas(), &preedit);
    render();
    EXPECT_TRUE(editor->typing()->edit.composition);
}

TEST_F(EditorViewTest, BackgroundPickerCopiesAndSetsTheStyle)
{
    // A fresh library each run; the chosen clip lies in the library root, outside media.
    const std::filesystem::path library = std::filesystem::path(::testing::TempDir()) / "editor-bg-library";
    std::filesystem::remove_all(library);
    std::filesystem::create_directories(library / "media");
    host.library = library;
    const std::filesystem::path clip = library / "Clip.MOV";
    std::ofstream(clip) << "moving";
    // Size and alignment overrides that the picker must keep.
    view().style.size_pt = 40;
    view().style.align = model::Align::Right;
    render();
    host.chosen = clip;
    views::testing::click(*find("bg-pick"));
    settle();
    const auto* style = std::get_if<command::SetSongStyle>(&last());
    ASSERT_TRUE(style);
    ASSERT_TRUE(style->style.background);
    // The upper-case .MOV extension still counts as video, and the file is copied under
    // songs/<song id>/ keeping its name.
    EXPECT_EQ(style->style.background->kind, model::SongBackground::Case::Video);
    EXPECT_EQ(style->style.background->path, "songs/" + model::to_string(song) + "/Clip.MOV");
    EXPECT_EQ(style->style.size_pt, 40);
    EXPECT_EQ(style->style.align, model::Align::Right);

    // A file that cannot be read: a sticky toast, nothing sent.
    const std::size_t before = calls.sent.size();
    // A path with no file behind it.
    host.chosen = library / "missing.png";
    views::testing::click(*find("bg-pick"));
    settle();
    EXPECT_EQ(calls.sent.size(), before);
    ASSERT_EQ(host.toasts.size(), 1u);
    // A toast starting with this text is the only result.
    EXPECT_TRUE(host.toasts[0].starts_with("Could not use the file: "));

    // The editor closed before the copy finished: nothing is sent.
    host.chosen = clip;
    // Receives the copy task instead of running it at once.
    std::function<void()> held;
    SongEditor late(calls, host, nullptr, [] { return std::make_unique<ManualDebounce>(); },
        [&](std::function<void()> task) { held = std::move(task); });
    late.render(views::testing::light);
    // pick_background hands its task to the executor, which holds it.
    late.pick_background();
    // Dropping the editor state before the task runs means the late completion sends nothing.
    calls.state.view.editor.reset();
    held();
    settle();
    EXPECT_EQ(calls.sent.size(), before);
}

TEST_F(EditorViewTest, PropertiesInAndOutOfAService)
{
    // Saves screenshots of the properties panel in both palettes, outside and inside a service
    // entry.
    for (const theme::Palette* palette : { &views::testing::light, &views::testing::dark }) {
        // Reset at the start of each pass, since the previous pass left from_entry set.
        view().from_entry = false;
        editor->render(*palette);
        settle();
        const QString scheme = views::testing::scheme_name(*palette);
        auto* panel = find("editor-properties");
        ASSERT_TRUE(panel);
        views::testing::save_png(views::testing::grab(*panel, *palette), "song-editor-properties-out-" + scheme);
        appcore::ThemeSwatch swatch;
        swatch.id = model::ItemId::generate();
        swatch.name = "Kontrast";
        swatch.background = { 250, 250, 250, 255 };
        swatch.color = { 0, 0, 0, 255 };
        // Five swatches share one id, which is also the current theme.
        view().swatches = { swatch, swatch, swatch, swatch, swatch };
        view().theme = swatch.id;
        view().from_entry = true;
        view().style.background = model::SongBackground { model::SongBackground::Case::Image, "songs/x/sky.png" };
        editor->render(*palette);
        settle();
        views::testing::save_png(views::testing::grab(*find("editor-properties"), *palette), "song-editor-properties-in-" + scheme);
        // Clearing the style keeps the next palette's first screenshot free of the image
        // background.
        view().style = {};
    }
}

}
}
