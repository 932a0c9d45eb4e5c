/*
 * Converts the song editor's data to and from what its fields and controls show, with no widgets
 * involved. Song information goes out through meta_texts and comes back through meta_from_texts.
 * The lyrics are parsed by lyrics::parse_with in pasted-text mode for the first line and the
 * section counts, and those counts feed palette_ids. size_step builds on rounded_away, and
 * look_picture and is_video_file share lower_extension for extension checks that ignore case. No
 * function keeps state, so they can be called in any order.
 */
#include "views/song_editor/editor_rules.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/utf8.hpp"
#include "kelvra/lyrics/parse.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <system_error>

namespace kelvra::views::song_editor {

namespace {

// Returns the extension without its dot, lowercased byte by byte: "Photo.JPG" gives "jpg" and a
// name with no extension gives "". The unsigned char cast keeps std::tolower defined for bytes
// above 127.
std::string lower_extension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}

std::string trimmed(std::string_view text)
{
    return std::string(base::trim_white_space(text));
}

MetaTexts meta_texts(const model::SongMeta& meta)
{
    MetaTexts texts;
    texts.title = meta.title;
    for (const std::string& author : meta.authors) {
        if (!texts.authors.empty())
            texts.authors += ", ";
        texts.authors += author;
    }
    texts.copyright = meta.copyright.value_or("");
    texts.ccli = meta.ccli_number.value_or("");
    return texts;
}

model::SongMeta meta_from_texts(const MetaTexts& texts, const model::SongMeta& base)
{
    model::SongMeta meta = base;
    // A field that is empty or only white space keeps base's title, so clearing the field never
    // blanks the song's title.
    if (std::string title = trimmed(texts.title); !title.empty())
        meta.title = std::move(title);
    // Authors are split at every ',' or '|', and each piece is trimmed; empty pieces are dropped.
    // For example, "Ann, Bo|  |Cy," gives Ann, Bo, Cy, and an empty field gives no authors.
    meta.authors.clear();
    std::size_t start = 0;
    const std::string& authors = texts.authors;
    // The `<=` lets an empty string or a trailing separator run one last pass with an empty piece.
    // The npos break is what ends the loop.
    while (start <= authors.size()) {
        const std::size_t cut = authors.find_first_of(",|", start);
        const std::size_t end = cut == std::string::npos ? authors.size() : cut;
        if (std::string name = trimmed(std::string_view(authors).substr(start, end - start)); !name.empty())
            meta.authors.push_back(std::move(name));
        if (cut == std::string::npos)
            break;
        start = cut + 1;
    }
    const auto optional_text = [](const std::string& text) -> std::optional<std::string> {
        std::string value = trimmed(text);
        if (value.empty())
            return std::nullopt;
        return value;
    };
    meta.copyright = optional_text(texts.copyright);
    meta.ccli_number = optional_text(texts.ccli);
    return meta;
}

std::optional<std::string> first_lyric_line(std::string_view text)
{
    // Sections with no lines are skipped, so a heading with nothing under it never supplies the
    // first line.
    for (const lyrics::ParsedSection& section : lyrics::parse_with(text, true).sections) {
        if (!section.lines.empty())
            return section.lines.front();
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::size_t>> section_counts(std::string_view text)
{
    std::vector<std::pair<std::string, std::size_t>> counts;
    for (const lyrics::ParsedSection& section : lyrics::parse_with(text, true).sections)
        counts.emplace_back(section.label, section.lines.size());
    return counts;
}

NewSection with_new_section(std::string_view text, std::string_view label)
{
    // Only the end's white space goes: the text up to the end of its trimmed part.
    const std::string_view inner = base::trim_white_space(text);
    // A text that is only white space becomes empty, so the heading then starts the text with no
    // blank line before it.
    const std::string kept(inner.empty() ? std::string_view() : text.substr(0, static_cast<std::size_t>(inner.data() - text.data()) + inner.size()));
    NewSection result;
    // Example: "A\n  " with label Chorus keeps "A" and gives "A\n\n[Chorus]\n".
    result.text = kept.empty() ? "[" + std::string(label) + "]\n" : kept + "\n\n[" + std::string(label) + "]\n";
    result.caret_line = static_cast<std::size_t>(std::count(result.text.begin(), result.text.end(), '\n'));
    return result;
}

std::pair<appcore::SlideLook, std::optional<std::filesystem::path>> stage_only_look(
    const appcore::SlideLook& look, std::optional<std::filesystem::path> background, bool stage_only)
{
    if (!stage_only)
        return { look, std::move(background) };
    // Only the background colour changes; the rest of the look is kept and the picture is dropped.
    appcore::SlideLook grey = look;
    grey.background_color = model::Color { 0x1A, 0x1A, 0x1A, 255 };
    return { grey, std::nullopt };
}

std::int32_t rounded_away(float value)
{
    if (std::isnan(value))
        return 0;
    // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3. The clamps run before
    // the cast because converting an out-of-range value to int32 is undefined; infinities land on
    // the bounds.
    const double rounded = std::round(static_cast<double>(value));
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

std::string points(float value)
{
    if (!std::isfinite(value))
        return "0";
    // std::nearbyint follows the current rounding mode, which by default is to nearest with halves
    // to even.
    return std::to_string(static_cast<long long>(std::nearbyint(static_cast<double>(value))));
}

model::SongStyle size_step(const model::SongStyle& style, float look_size, float base_size, int step)
{
    // The sum is done in int64 so adding `step` cannot overflow when rounded_away has clamped to
    // an int32 bound. Example: look 40.4 with +4 gives 44; if base is 44 the override is removed,
    // otherwise size_pt becomes 44. Look 158 with +4 stops at 160.
    const std::int64_t next = std::clamp<std::int64_t>(std::int64_t { rounded_away(look_size) } + step, 24, 160);
    model::SongStyle result = style;
    if (next == rounded_away(base_size))
        result.size_pt.reset();
    else
        result.size_pt = static_cast<std::uint16_t>(next);
    return result;
}

model::SongStyle following_look(model::SongStyle style)
{
    // The background override is left as it was.
    style.align.reset();
    style.shadow.reset();
    style.size_pt.reset();
    return style;
}

bool overrides_look(const model::SongStyle& style)
{
    return style.align || style.shadow || style.size_pt;
}

std::string background_name(const model::SongBackground& background, const std::vector<ThemeBackground>& themes)
{
    if (background.kind == model::SongBackground::Case::Plain)
        return appcore::i18n::tf("editor.background.plain", {});
    for (const ThemeBackground& theme : themes) {
        // Only paths starting with "kelvra/" are named after a theme, and the first theme whose
        // video matches wins.
        if (theme.video.starts_with("kelvra/") && theme.video == background.path)
            return theme.name;
    }
    // Otherwise the name is the part after the last '/', or the whole path when it has none.
    const std::size_t slash = background.path.rfind('/');
    return slash == std::string::npos ? background.path : background.path.substr(slash + 1);
}

bool is_video_file(const std::filesystem::path& path)
{
    const std::string extension = lower_extension(path);
    return extension == "mp4" || extension == "mov" || extension == "m4v";
}

std::optional<std::filesystem::path> look_picture(const std::optional<std::string>& name,
    const std::filesystem::path& library)
{
    if (!name || name->empty())
        return std::nullopt;
    static constexpr std::array<std::string_view, 8> pictures { "jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff",
        "webp" };
    const std::filesystem::path relative(*name);
    // The check compares against lower_extension's result, so "Photo.PNG" is accepted.
    if (std::find(pictures.begin(), pictures.end(), lower_extension(relative)) == pictures.end())
        return std::nullopt;
    // Absolute names, rooted names and any ".." part are refused before the file system is
    // touched.
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return std::nullopt;
    for (const std::filesystem::path& part : relative) {
        if (part == "..")
            return std::nullopt;
    }
    const std::filesystem::path folder = library / "media";
    const std::filesystem::path file = folder / relative;
    std::error_code error;
    // weakly_canonical resolves links along the existing part of each path, so a link inside media
    // that points elsewhere shows up as a path outside real_folder. Any error gives no picture.
    const std::filesystem::path real_folder = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return std::nullopt;
    const std::filesystem::path real_file = std::filesystem::weakly_canonical(file, error);
    if (error)
        return std::nullopt;
    // real_folder must be a full prefix of real_file, and real_file must have at least one more
    // part, so the media folder itself is refused. The unresolved path is the one returned.
    const auto [folder_end, file_at] = std::mismatch(real_folder.begin(), real_folder.end(), real_file.begin(),
        real_file.end());
    if (folder_end != real_folder.end() || file_at == real_file.end())
        return std::nullopt;
    return file;
}

CanvasSize canvas_size(float window_width)
{
    CanvasSize size;
    // 290 and 280 are the fixed widths of the Script and properties panels. Example: a 1400 window
    // gives centre 830, width 768 (782 clamped), scale 0.4 and labels on; a 1000 window gives
    // centre 430, width 382 and labels off.
    size.centre = window_width - 290.0f - 280.0f;
    size.width = std::clamp(size.centre - 48.0f, 320.0f, 768.0f);
    size.scale = size.width / 1920.0f;
    size.labels = size.centre >= 620.0f;
    return size;
}

std::vector<std::optional<model::SectionId>> palette_ids(
    const std::vector<std::pair<std::string, std::size_t>>& parsed, const std::vector<appcore::SectionChip>& sections)
{
    std::vector<std::optional<model::SectionId>> ids;
    // Each section chip can be claimed once. Example: parsed Verse, Chorus, Verse against chips
    // Verse#1, Chorus#2 gives 1, 2, none.
    std::vector<bool> used(sections.size(), false);
    for (const auto& [label, count] : parsed) {
        std::optional<model::SectionId> id;
        for (std::size_t at = 0; at < sections.size(); ++at) {
            if (!used[at] && sections[at].label == label) {
                used[at] = true;
                id = sections[at].id;
                break;
            }
        }
        ids.push_back(id);
    }
    return ids;
}

}
