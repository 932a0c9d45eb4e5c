/*
 * Turns stored songs and designed presentations into the flat slide lists the outputs show.
 * build_song walks the arrangement in order and splits each section's lines into groups of slides.
 * It records one strip entry per section that produced slides, holding the index of that section's
 * first slide. presentation_slides maps each canvas slide to one slide.
 */
#include "kelvra/show/build.hpp"

#include "kelvra/lyrics/split.hpp"
#include "kelvra/lyrics/text.hpp"

#include <algorithm>

namespace kelvra::show {

SongSlides build_song(const model::Song& song, std::span<const model::SectionId> arrangement,
                      std::uint8_t lines_per_slide)
{
    SongSlides built;
    // A section id that appears twice in the arrangement yields its slides and its strip entry
    // twice. Ids with no matching section are skipped.
    for (const model::SectionId& id : arrangement) {
        const auto section = std::find_if(song.sections.begin(), song.sections.end(),
                                          [&](const model::Section& candidate) { return candidate.id == id; });
        // Sections whose lines split into no groups add neither slides nor a strip label, so every
        // strip entry starts at a real slide.
        if (section == song.sections.end())
            continue;
        const auto groups = lyrics::split_slides(section->lines, lines_per_slide);
        if (groups.empty())
            continue;
        // The entry is pushed before the section's slides, so built.slides.size() is the index its
        // first slide will get. For example, after 3 slides the next section's entry starts at 3.
        built.strip.push_back(StripEntry { section->label, built.slides.size() });
        const bool stage_only = std::find(song.stage_only.begin(), song.stage_only.end(), id) != song.stage_only.end();
        for (const auto& group : groups) {
            SlideContent slide;
            slide.lines = group;
            slide.label = section->label;
            slide.stage_only = stage_only;
            slide.section = id;
            slide.kind = SlideKind::lyric();
            built.slides.push_back(std::move(slide));
        }
    }
    return built;
}

std::vector<SlideContent> song_slides(const model::Song& song, std::span<const model::SectionId> arrangement,
                                      std::uint8_t lines_per_slide)
{
    return build_song(song, arrangement, lines_per_slide).slides;
}

std::vector<SlideContent> presentation_slides(const model::Presentation& presentation)
{
    std::vector<SlideContent> slides;
    slides.reserve(presentation.slides.size());
    for (const model::CanvasSlide& canvas : presentation.slides) {
        SlideContent slide;
        slide.lines = canvas.text_lines();
        // Notes that are only white space are left absent, so the stage display gets no empty
        // notes.
        if (!lyrics::trim(canvas.notes).empty())
            slide.notes = canvas.notes;
        slide.kind = SlideKind::designed(canvas);
        slides.push_back(std::move(slide));
    }
    return slides;
}

}
