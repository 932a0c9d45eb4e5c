// The song editor, the canvas editor and the looks of the view.

#include "core/core_fixture.hpp"

#include "kelvra/model/builtin_themes.hpp"

namespace kelvra::appcore::testing {
namespace {

// Saves the hymn into the library before each test, so the core opens with it and tests can point
// the editor at its id.
class EditorViews : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        model::Library library = store();
        song = hymn();
        ASSERT_TRUE(library.save(song));
    }

    // Builds a presentation with exactly count titled slides, first clearing whatever slides
    // create added.
    model::Presentation slides(std::size_t count)
    {
        model::Presentation made = model::Presentation::create("Notices");
        made.slides.clear();
        for (std::size_t at = 0; at < count; ++at)
            made.slides.push_back(model::CanvasSlide::titled("Slide " + std::to_string(at)));
        return made;
    }

    model::Song song;
};

TEST_F(EditorViews, TheSongEditorShowsTheSongItsChipsSlidesAndSwatches)
{
    AppCore& core = open();
    // An arrangement entry naming a section that no longer exists.
    core.songs.get_mut(song.id)->arrangement.push_back(model::SectionId::generate());
    // editor_text names the song being edited and the text in the editor, and rebuild_view builds
    // the editor view from it.
    core.editor_text = { song.id, "the text" };
    core.rebuild_view(now());
    ASSERT_TRUE(core.view.editor);
    const EditorView editor = *core.view.editor;
    EXPECT_EQ(editor.id, song.id);
    EXPECT_EQ(editor.text, "the text");
    EXPECT_EQ(editor.sections.size(), 3u);
    EXPECT_EQ(editor.arrangement.size(), 4u); // five entries, one names nothing
    EXPECT_EQ(editor.arrangement[1].label, "Chorus");
    ASSERT_EQ(editor.slides.size(), 4u);
    EXPECT_EQ(editor.slides[0].source.lines, (std::vector<std::string> { "v1 a", "v1 b" }));
    EXPECT_EQ(editor.slides[0].fit.state, FitState::Fits);
    EXPECT_EQ(editor.pictures.size(), 4u);
    // There is one swatch per theme, and with no override the editor uses the first theme.
    EXPECT_EQ(editor.swatches.size(), core.themes.size());
    EXPECT_EQ(editor.theme, core.themes.front().id);
    EXPECT_FALSE(editor.from_entry);

    // The pictures of unchanged slides are reused on the next rebuild.
    const std::uint64_t first = editor.pictures[0].key;
    // Changing a line in the third section keeps the first picture's key and gives the third
    // picture a new one.
    core.songs.get_mut(song.id)->sections[2].lines[0] = "changed";
    core.rebuild_view(now());
    EXPECT_EQ(core.view.editor->pictures[0].key, first);
    EXPECT_NE(core.view.editor->pictures[2].key, editor.pictures[2].key);
}

TEST_F(EditorViews, AnEditorOfADeletedSongShowsNothing)
{
    AppCore& core = open();
    // An id with no song behind it leaves the editor view empty instead of failing.
    core.editor_text = { model::ItemId::generate(), "gone" };
    core.rebuild_view(now());
    EXPECT_FALSE(core.view.editor);
}

TEST_F(EditorViews, TheLyricSizeFallsBackToTheBodyStyle)
{
    AppCore& core = open();
    model::Theme& theme = core.themes.front();
    // With no Lyric style in the theme, the editor takes its lyric size from the Body style, here
    // 40 points.
    theme.styles.erase(model::TextRole::Lyric);
    theme.styles[model::TextRole::Body].size_pt = 40;
    core.editor_text = { song.id, "" };
    core.rebuild_view(now());
    ASSERT_TRUE(core.view.editor);
    EXPECT_FLOAT_EQ(core.view.editor->lyric_size_pt, 40.0f);
}

TEST_F(EditorViews, TheEditorOfAFocusedEntryUsesItsThemeOverride)
{
    model::Library library = store();
    model::Service service = sunday({ item_entry(song.id) });
    AppCore& core = open();
    const model::ItemId other = core.themes.at(1).id;
    // Once the entry is focused, its theme override becomes the editor theme instead of the
    // library default, and from_entry records where the theme came from.
    std::get<model::ItemEntry>(service.entries[0].value).theme_override = other;
    ASSERT_TRUE(library.save_service(service));
    core.services.push(service);
    dispatch(command::OpenService { service.id });
    dispatch(command::FocusEntry { 0 });
    core.editor_text = { song.id, "" };
    core.rebuild_view(now());
    ASSERT_TRUE(core.view.editor);
    EXPECT_EQ(core.view.editor->theme, other);
    EXPECT_TRUE(core.view.editor->from_entry);
}

TEST_F(EditorViews, TheCanvasEditorKeepsItsSlideInsideThePresentation)
{
    AppCore& core = open();
    const model::Presentation three = slides(3);
    const model::Presentation none = slides(0);
    core.presentations.push(three);
    core.presentations.push(none);
    for (const auto& [presentation, expected] : { std::pair { three.id, 2u }, std::pair { none.id, 0u } }) {
        // Slide 7 is out of range, so it is clamped to the last index: 2 for three slides and 0
        // for a presentation with no slides.
        core.canvas_session = CanvasSession { presentation, 7, {}, {} };
        core.rebuild_view(now());
        ASSERT_TRUE(core.view.canvas);
        EXPECT_EQ(core.view.canvas->slide, expected);
    }

    core.canvas_session = CanvasSession { three.id, 0, {}, {} };
    canvas_edit::Snapshot before { three, {}, 0 };
    // Recording one edit allows undo but not redo, and undoing it swaps the two.
    core.canvas_session->history.record(before, canvas_edit::SetTitle { "New" }, now().instant);
    core.rebuild_view(now());
    EXPECT_TRUE(core.view.canvas->can_undo);
    EXPECT_FALSE(core.view.canvas->can_redo);
    EXPECT_EQ(core.view.canvas->pictures.size(), 3u);
    EXPECT_EQ(core.view.canvas->look.fits.size(), 3u); // one title box per slide
    core.canvas_session->history.undo(before);
    core.rebuild_view(now());
    EXPECT_FALSE(core.view.canvas->can_undo);
    EXPECT_TRUE(core.view.canvas->can_redo);

    // A canvas the same in content is no change to the view.
    const auto revision = core.view_revision;
    // Rebuilding with unchanged content leaves view_revision as it was, so the view counts as
    // unchanged.
    core.rebuild_view(now());
    EXPECT_EQ(core.view_revision, revision);

    // A session on an unknown presentation shows no canvas.
    core.canvas_session->presentation = model::ItemId::generate();
    core.rebuild_view(now());
    EXPECT_FALSE(core.view.canvas);
}

TEST_F(EditorViews, TheFocusedPresentationsLookReusesTheCanvasFits)
{
    AppCore& core = open();
    model::Presentation shown = slides(2);
    // Two text elements with one id: the later one's fit is kept.
    model::Element copy = shown.slides[0].elements[0];
    std::get<model::CanvasText>(copy.kind.value).text = "A much longer title than the first";
    shown.slides[1].elements.push_back(copy);
    core.presentations.push(shown);
    dispatch(command::FocusItem { shown.id });
    ASSERT_TRUE(core.view.canvas_look);
    const auto& fits = core.view.canvas_look->fits;
    // The two distinct ids give two fits. The shared id holds the fit of the longer text on the
    // second slide, measured with that element's own style, autofit and frame.
    EXPECT_EQ(fits.size(), 2u);
    EXPECT_EQ(fits.at(copy.id), core.fitter.fit_box(std::get<model::CanvasText>(copy.kind.value).text,
        std::get<model::CanvasText>(copy.kind.value).style, std::get<model::CanvasText>(copy.kind.value).autofit,
        copy.frame.w, copy.frame.h));

    core.canvas_session = CanvasSession { shown.id, 0, {}, {} };
    core.rebuild_view(now());
    ASSERT_TRUE(core.view.canvas);
    // Once the same presentation is open on the canvas, the canvas view's look equals the focused
    // look.
    EXPECT_EQ(core.view.canvas_look, core.view.canvas->look);
}

TEST_F(EditorViews, ThemesResolveToTheFirstWhenTheirIdIsGone)
{
    AppCore& core = open();
    core.library_settings.default_theme = model::ItemId::generate();
    // An unknown default theme and an unknown requested id both resolve to the first theme.
    EXPECT_EQ(core.theme_or_default(std::nullopt), core.themes.front().id);
    EXPECT_EQ(core.default_theme_name(), core.themes.front().name);
    core.library_settings.default_theme = core.themes.at(1).id;
    EXPECT_EQ(core.theme_or_default(model::ItemId::generate()), core.themes.front().id);
    EXPECT_EQ(core.default_theme_name(), core.themes.at(1).name);

    core.songs.get_mut(song.id)->style.size_pt = 30;
    const model::Theme styled = core.song_theme(core.themes.front().id, *core.songs.get(song.id));
    // song_theme gives a variant styled with the song's size, and picture_theme can find that
    // variant by its id.
    EXPECT_EQ(core.picture_theme(styled.id).id, styled.id); // found among the styled variants

    core.themes.clear();
    EXPECT_FALSE(core.default_theme_name());
    EXPECT_FALSE(core.canvas_look(model::ItemId::generate()));
    // With no themes left there is no default name and no canvas look, and pictures fall back to
    // the first bundled theme.
    EXPECT_EQ(core.picture_theme(std::nullopt).id, model::bundled_themes().front().id);
}

TEST_F(EditorViews, AudienceStatesCarryTheThemeCopyrightAndTheBackgroundOnAir)
{
    AppCore& core = open();
    const model::ItemId theme = core.themes.front().id;
    std::vector<show::SlideContent> two(2);
    two[0].lines = { "a" };
    const auto states = core.audience_states(two, theme, "(c) Someone");
    ASSERT_EQ(states.size(), 2u);
    for (const show::AudienceState& state : states) {
        EXPECT_EQ(state.theme, theme);
        EXPECT_EQ(state.copyright, "(c) Someone");
        EXPECT_EQ(state.background, core.show.state().audience.background);
        EXPECT_FALSE(state.message);
        EXPECT_FALSE(state.override_);
    }
    // No slide contents give no states.
    EXPECT_TRUE(core.audience_states({}, theme, std::nullopt).empty());
}

}
}
