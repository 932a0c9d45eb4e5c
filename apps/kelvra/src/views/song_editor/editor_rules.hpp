#pragma once

// The song editor's rules that need no window: the song information as the
// four fields show it and back, the first lyric line, a new section heading,
// the look of a stage-only slide, text size steps, background names and
// files, the slide canvas's size and the palette chips' section ids.

#include "kelvra/appcore/program/program_view.hpp"
#include "kelvra/appcore/slides/slide_fitting.hpp"
#include "kelvra/model/song.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra::views::song_editor {

// The texts of the title, authors, copyright and CCLI number fields.
struct MetaTexts {
    std::string title;
    std::string authors;
    std::string copyright;
    std::string ccli;

    bool operator==(const MetaTexts&) const = default;
};

// Unicode white space removed at both ends.
std::string trimmed(std::string_view text);

MetaTexts meta_texts(const model::SongMeta& meta);
// `base` gives what the fields do not show (key, tags) and the title kept
// when the title field is empty.
model::SongMeta meta_from_texts(const MetaTexts& texts, const model::SongMeta& base);

// The first line of the first section with lines, parsed as a pasted text is.
std::optional<std::string> first_lyric_line(std::string_view text);

// Label and number of lines of each section of the lyrics.
std::vector<std::pair<std::string, std::size_t>> section_counts(std::string_view text);

// The lyrics with a heading "[label]" appended after one empty line, and the
// line (counted from 0) under the heading where the caret goes.
struct NewSection {
    std::string text;
    std::size_t caret_line = 0;
};
NewSection with_new_section(std::string_view text, std::string_view label);

// The look a slide is drawn with in the editor: a stage-only slide on
// opaque dark grey without a background picture.
std::pair<appcore::SlideLook, std::optional<std::filesystem::path>> stage_only_look(
    const appcore::SlideLook& look, std::optional<std::filesystem::path> background, bool stage_only);

// The nearest whole number, halves away from zero, clamped to int32; NaN gives 0.
std::int32_t rounded_away(float value);
// A point size with no decimals, halves to even (40.5 gives "40").
std::string points(float value);

// The song's style after "Smaller text" (`step` -4) or "Larger text" (+4):
// the look's size stepped and kept within 24..160, stored only when it is
// not the look's own size.
model::SongStyle size_step(const model::SongStyle& style, float look_size, float base_size, int step);
// Without the overrides of alignment, shadow and size; the background stays.
model::SongStyle following_look(model::SongStyle style);
bool overrides_look(const model::SongStyle& style);

// A theme's name and its background's path, as the background row names
// built-in motion backgrounds.
struct ThemeBackground {
    std::string name;
    std::string video;
};
// "None" for a plain background; a built-in motion background by the name
// of the first theme using it; else the file name.
std::string background_name(const model::SongBackground& background, const std::vector<ThemeBackground>& themes);

// A chosen background file is a video for "mp4", "mov" and "m4v" in any case.
bool is_video_file(const std::filesystem::path& path);

// The look's background picture inside the library's media folder: a
// picture extension, and only a plain name that stays inside the folder
// ("..", an absolute name or a link out give none).
std::optional<std::filesystem::path> look_picture(const std::optional<std::string>& name,
    const std::filesystem::path& library);

// The slide canvas for a window `window_width` wide.
struct CanvasSize {
    float centre = 0;
    float width = 0;
    float scale = 0;
    bool labels = false; // the toolbar's labels and the slide counter show
};
CanvasSize canvas_size(float window_width);

// The section id of each palette chip: the first chip of `sections` with the
// same label not taken by an earlier palette chip; none when there is none.
std::vector<std::optional<model::SectionId>> palette_ids(
    const std::vector<std::pair<std::string, std::size_t>>& parsed, const std::vector<appcore::SectionChip>& sections);

}
