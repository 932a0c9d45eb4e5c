/*
 * Turns a song's arrangement into slide sources and writes edited slide text back into a section.
 * slide_sources splits each arranged section's lines into slides. set_chunk_lines replaces the
 * block of lines_per_slide lines belonging to one slide, and carries chords across by matching old
 * and new lines with a longest-common-subsequence table. look flattens a theme's lyric style,
 * background and safe area into a SlideLook.
 */
#include "kelvra/appcore/slides/slide_fitting.hpp"

#include "kelvra/base/utf8.hpp"
#include "kelvra/lyrics/split.hpp"

#include <algorithm>

namespace kelvra::appcore {
namespace {

using Chords = std::vector<model::ChordAt>;

std::size_t slide_lines(std::uint8_t lines_per_slide)
{
    // A value of 0 counts as 1, and anything above 4 counts as 4.
    return std::clamp<std::size_t>(lines_per_slide, 1, 4);
}

std::vector<std::string> typed_lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Using <= reads the text after the last newline too, including text with no newline. Each
    // line is trimmed, and empty lines are dropped.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = base::trim_white_space(text.substr(start, end - start));
        if (!line.empty())
            lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

// The chords of the new lines: an unchanged line keeps its own, a reworded
// line those of the old line it stands in for (removed and added lines
// paired in order between two unchanged lines), an added line none.
std::vector<Chords> carried_chords(std::span<const std::string> old_lines, std::span<const Chords> old_chords,
    std::span<const std::string> new_lines)
{
    const std::size_t m = old_lines.size();
    const std::size_t k = new_lines.size();
    // common[i][j] is the length of the longest common run of old lines from i and new lines from
    // j. The extra row and column stay zero.
    std::vector<std::vector<std::size_t>> common(m + 1, std::vector<std::size_t>(k + 1, 0));
    for (std::size_t i = m; i-- > 0;) {
        for (std::size_t j = k; j-- > 0;) {
            common[i][j] = old_lines[i] == new_lines[j] ? common[i + 1][j + 1] + 1
                                                        : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }

    std::vector<Chords> result(k);
    std::vector<std::size_t> removed;
    std::vector<std::size_t> added;
    const auto hand_out = [&] {
        for (std::size_t p = 0; p < std::min(removed.size(), added.size()); ++p)
            result[added[p]] = old_chords[removed[p]];
        removed.clear();
        added.clear();
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < m || j < k) {
        // A matching line pairs directly. Any removed and added lines collected since the last
        // match are first paired in order.
        if (i < m && j < k && old_lines[i] == new_lines[j]) {
            hand_out();
            result[j] = old_chords[i];
            ++i;
            ++j;
        } else if (j == k || (i < m && common[i][j + 1] < common[i + 1][j])) {
            removed.push_back(i++);
        } else {
            added.push_back(j++);
        }
    }
    hand_out();
    return result;
}

}

std::vector<SlideSource> slide_sources(const model::Song& song, std::span<const model::SectionId> arrangement)
{
    std::vector<SlideSource> slides;
    for (const auto& id : arrangement) {
        const auto section = std::ranges::find(song.sections, id, &model::Section::id);
        if (section == song.sections.end())
            continue;
        const auto groups = lyrics::split_slides(section->lines, song.lines_per_slide);
        for (std::size_t k = 0; k < groups.size(); ++k)
            slides.push_back({ section->label, groups[k], section->id, k, k == 0 });
    }
    return slides;
}

bool set_chunk_lines(model::Song& song, const model::SectionId& id, std::size_t slide, std::string_view text)
{
    const auto section = std::ranges::find(song.sections, id, &model::Section::id);
    if (section == song.sections.end())
        return false;
    auto& lines = section->lines;
    const std::size_t n = slide_lines(song.lines_per_slide);
    std::vector<std::string> new_lines = typed_lines(text);
    // Counted so that a slide past the end appends its lines.
    const std::size_t start = slide > lines.size() / n ? lines.size() : std::min(slide * n, lines.size());
    const std::size_t end = std::min(start + n, lines.size());
    // Unchanged text returns false and leaves the section as it was.
    if (std::ranges::equal(std::span(lines).subspan(start, end - start), new_lines))
        return false;

    const bool has_chords = !section->chords.empty();
    if (has_chords) {
        auto& chords = section->chords;
        // Chords are first padded or cut to one entry per line, so the subspan below stays in
        // range.
        chords.resize(lines.size());
        auto carried = carried_chords(std::span(lines).subspan(start, end - start),
            std::span(chords).subspan(start, end - start), new_lines);
        chords.erase(chords.begin() + static_cast<std::ptrdiff_t>(start),
            chords.begin() + static_cast<std::ptrdiff_t>(end));
        chords.insert(chords.begin() + static_cast<std::ptrdiff_t>(start), std::make_move_iterator(carried.begin()),
            std::make_move_iterator(carried.end()));
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(start), lines.begin() + static_cast<std::ptrdiff_t>(end));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(start), std::make_move_iterator(new_lines.begin()),
        std::make_move_iterator(new_lines.end()));
    if (has_chords)
        section->chords.resize(lines.size());
    return true;
}

SlideLook look(const model::Theme& theme)
{
    const model::TextStyleSpec& style = lyric_style(theme);
    SlideLook result;
    result.family = style.family;
    // An image or video background gives its path as media and its backdrop colour, black by
    // default, behind it.
    if (theme.background.kind != model::ThemeBackground::Case::Color)
        result.media = theme.background.path;
    if (theme.background.kind == model::ThemeBackground::Case::Color)
        result.background_color = theme.background.color;
    else
        result.background_color = theme.backdrop.value_or(model::Color { 0, 0, 0, 255 });
    result.color = style.color;
    result.line_height = style.line_height;
    result.size_pt = style.size_pt;
    result.min_size_pt = style.min_size_pt;
    result.weight = style.weight.value_or(style.bold ? 700 : 400);
    result.bold = style.bold;
    result.italic = style.italic;
    result.uppercase = style.uppercase;
    result.lyric_position = theme.lyric_position;
    result.shadow = style.shadow;
    result.align = style.align;
    // The safe rect is x, y, width and height on 1920 by 1080. For example, a safe area of 10
    // gives 192, 108, 1536 and 864.
    const float margin = std::clamp(theme.safe_area_pct, 0.0f, 25.0f) / 100.0f;
    result.safe_rect[0] = margin * 1920;
    result.safe_rect[1] = margin * 1080;
    result.safe_rect[2] = 1920 - 2 * margin * 1920;
    result.safe_rect[3] = 1080 - 2 * margin * 1080;
    return result;
}

}
