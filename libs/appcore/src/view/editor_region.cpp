// The song editor and the canvas editor of the view: the edited song's
// slides with their fits and pictures, its chips and the theme swatches; the
// open presentation with its look, fits and pictures.

#include "kelvra/appcore/core/app_core.hpp"

#include "kelvra/show/build.hpp"

#include <algorithm>

namespace kelvra::appcore {
namespace {

// Finds the first section with the id and pairs its label with that id; gives nullopt when no
// section has it.
std::optional<SectionChip> chip_for(const model::Song& song, const model::SectionId& id)
{
    const auto found = std::find_if(song.sections.begin(), song.sections.end(),
        [&](const model::Section& section) { return section.id == id; });
    if (found == song.sections.end())
        return std::nullopt;
    return SectionChip { found->label, id };
}

}

// Builds the editor view only while editor text is open for a song that is still in the store;
// otherwise next.editor is left as it was.
void AppCore::view_editor(ViewState& next)
{
    if (!editor_text)
        return;
    const model::Song* stored = songs.get(editor_text->first);
    if (!stored)
        return;
    const model::Song song = *stored;

    EditorView editor;
    const std::optional<FocusedSong> built = focused_build();
    // The theme comes from the focused build only when that build is of this same song; otherwise
    // the default theme is used.
    editor.theme = built && built->song->id == song.id ? built->theme : theme_or_default(std::nullopt);
    const auto base = std::find_if(themes.begin(), themes.end(),
        [&](const model::Theme& theme) { return theme.id == editor.theme; });
    // A theme id that is not in the list gives a lyric size of 0.
    editor.lyric_size_pt = base != themes.end() ? lyric_style(*base).size_pt : 0.0f;
    const model::Theme styled = song_theme(editor.theme, song);

    const std::vector<model::SectionId> arrangement = editor_arrangement(song.id);
    const std::vector<PictureSpec> none;
    // When the editor already shows this song, its current pictures are offered for reuse; a
    // different song starts from none.
    const bool same_song = view.editor && view.editor->id == song.id;
    const std::vector<show::AudienceState> states = audience_states(
        show::song_slides(song, arrangement, song.lines_per_slide), styled.id, song.meta.copyright);
    editor.pictures = PictureSpec::for_slides_reusing(states, styled, same_song ? view.editor->pictures : none);

    for (SlideSource& source : slide_sources(song, arrangement)) {
        EditorSlide slide;
        slide.fit = fitter.fit(styled, source.lines);
        // A slide is stage-only when its section is listed in the song's stage_only.
        slide.stage_only = std::find(song.stage_only.begin(), song.stage_only.end(), source.section)
            != song.stage_only.end();
        slide.source = std::move(source);
        editor.slides.push_back(std::move(slide));
    }
    for (const model::Theme& theme : themes) {
        const SlideLook swatch = look(theme);
        editor.swatches.push_back({ swatch.bold, theme.id, theme.name, swatch.background_color, swatch.color,
            swatch.family });
    }
    // from_entry holds only when the focus came from a running-order entry and points at this
    // song.
    editor.from_entry = focus && focus->entry && focus->item == song.id;
    for (const model::Section& section : song.sections)
        editor.sections.push_back(*chip_for(song, section.id));
    // Arrangement ids with no matching section are skipped.
    for (const model::SectionId& id : song.arrangement) {
        if (std::optional<SectionChip> chip = chip_for(song, id))
            editor.arrangement.push_back(std::move(*chip));
    }
    editor.meta = song.meta;
    editor.style = song.style;
    editor.lines_per_slide = song.lines_per_slide;
    editor.look = look(styled);
    editor.id = song.id;
    editor.text = editor_text->second;
    next.editor = std::move(editor);
}

// The canvas view is built only when the session's presentation still exists and yields a canvas
// look; otherwise next.canvas stays as it was.
void AppCore::view_canvas(ViewState& next)
{
    if (canvas_session) {
        const model::Presentation* presentation = presentations.get(canvas_session->presentation);
        std::optional<CanvasLook> canvas_fits = presentation ? canvas_look(presentation->id) : std::nullopt;
        if (canvas_fits) {
            auto canvas = std::make_shared<CanvasView>();
            const model::ItemId theme = theme_or_default(presentation->theme);
            const std::vector<show::AudienceState> states
                = audience_states(show::presentation_slides(*presentation), theme, std::nullopt);
            const std::vector<PictureSpec> none;
            const bool same = view.canvas && view.canvas->presentation.id == presentation->id;
            canvas->pictures
                = PictureSpec::for_slides_reusing(states, picture_theme(theme), same ? view.canvas->pictures : none);
            // The session's slide index is clamped to the last slide, and an empty presentation
            // gives 0.
            canvas->slide = presentation->slides.empty()
                ? 0
                : std::min(canvas_session->slide, presentation->slides.size() - 1);
            canvas->can_undo = !canvas_session->history.undo_entries().empty();
            canvas->can_redo = !canvas_session->history.redo_entries().empty();
            canvas->presentation = *presentation;
            canvas->selection = canvas_session->selection;
            canvas->look = std::move(*canvas_fits);
            next.canvas.view = std::move(canvas);
        }
    }

    if (!focus)
        return;
    // When the focused item is the presentation just built, its canvas look is reused instead of
    // being computed again.
    if (next.canvas && next.canvas->presentation.id == focus->item)
        next.canvas_look = next.canvas->look;
    else
        next.canvas_look = canvas_look(focus->item);
}

}
