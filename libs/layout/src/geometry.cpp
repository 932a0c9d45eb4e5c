/*
 * Maps laid-out lines to caret positions and back onto the source text they came from. from_shaped
 * and geometry_of_lines build a TextGeometry: each line gets carets at grapheme boundaries, moved
 * from device pixels into layout units by removing the placement offset and dividing by the scale.
 * for_source runs a SourceWalk over the source alongside the shown text, which may be trimmed,
 * collapsed, wrapped or uppercased, mapping shown characters to source offsets. It then builds a
 * SourceGeometry holding one caret list per shown line, in source offsets. locate, selection and
 * line_range answer queries from that, and each relies on every line holding at least one caret.
 */
#include "engine.hpp"
#include "text.hpp"

#include "kelvra/layout/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvra::layout {

namespace {

// The carets of one laid-out line, x in pixels from the layout's left edge.
std::vector<Caret> line_carets(const LaidOutLine& line, float empty_line_x)
{
    std::vector<Caret> carets;
    const std::string_view text = line.text;
    for (const LaidOutGlyph& glyph : line.glyphs) {
        // A glyph whose range is reversed, past the text, or splits a character gets an empty
        // cluster, so only its end caret is added.
        const bool valid = glyph.start <= glyph.end && glyph.end <= text.size()
            && is_char_boundary(text, glyph.start) && is_char_boundary(text, glyph.end);
        const std::string_view cluster = valid ? text.substr(glyph.start, glyph.end - glyph.start) : std::string_view {};
        const std::vector<std::size_t> starts = grapheme_starts(cluster);
        // The glyph's width is split evenly among its graphemes: a glyph at x 10, 12 wide, with 3
        // graphemes gives carets at 10, 14 and 18, then its end caret at 22.
        const float graphemes = starts.empty() ? 1.0f : static_cast<float>(starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i)
            carets.push_back({ glyph.start + starts[i], glyph.x + static_cast<float>(i) * glyph.width / graphemes });
        carets.push_back({ glyph.end, glyph.x + glyph.width });
    }
    // A line without glyphs still gets one caret, at offset 0, so later code may read front() and
    // back().
    if (carets.empty())
        carets.push_back({ 0, empty_line_x });
    // Glyphs can come in visual rather than text order. stable_sort keeps equal offsets in the
    // order they were pushed, and unique then keeps the first caret of each offset.
    std::stable_sort(
        carets.begin(), carets.end(), [](const Caret& a, const Caret& b) { return a.offset < b.offset; });
    carets.erase(std::unique(carets.begin(), carets.end(),
                     [](const Caret& a, const Caret& b) { return a.offset == b.offset; }),
        carets.end());
    return carets;
}

}

TextGeometry geometry_of_lines(const std::vector<LaidOutLine>& lines, const ShapedPlacement& placement)
{
    const float scale = placement.scale;
    TextGeometry geometry;
    for (const LaidOutLine& line : lines) {
        GeomLine out;
        out.text = line.text;
        out.carets = line_carets(line, placement.empty_line_x);
        for (Caret& caret : out.carets)
            caret.x = (caret.x + placement.x - placement.origin_x) / scale;
        out.top = (line.top + placement.y - placement.origin_y) / scale;
        out.height = line.height / scale;
        geometry.lines.push_back(std::move(out));
    }
    return geometry;
}

TextGeometry TextGeometry::from_shaped(const ShapedBlock& shaped, const Block& block, float scale, float origin_x,
    float origin_y)
{
    // A zero or negative scale never divides.
    const float s = std::max(scale, std::ldexp(1.0f, -23));
    const float frame_width = block.w * s;
    // shaped.x already includes alignment_shift, so adding it back to this value puts an empty
    // line's caret at the frame's aligned point.
    const float empty_x
        = frame_width * alignment_fraction(block.align) - alignment_shift(shaped.buffer(), block.align, frame_width);
    return geometry_of_lines(laid_out_lines(shaped.buffer()),
        { .x = shaped.x, .y = shaped.y, .scale = s, .origin_x = origin_x, .origin_y = origin_y, .empty_line_x = empty_x });
}

namespace {

// One shown line while the source is walked along it.
struct ShownLine {
    // The shown line's characters, with their byte offsets into the shown text.
    std::vector<Utf8Char> chars;
    // The source offset mapped onto each shown character.
    std::vector<std::optional<std::size_t>> mapped;
    // One past the last source character mapped into the line.
    std::optional<std::size_t> end;
    // The count of source line feeds seen when the walk entered this shown line.
    std::size_t entry_line { 0 };
};

// Walks the source once, front to back, keeping a position in the shown lines. Each source
// character either maps onto the shown character at that position or maps to nothing.
class SourceWalk {
public:
    SourceWalk(const TextGeometry& geometry, std::string_view source)
        : m_source(source)
        , m_uppercase(geometry.uppercase)
    {
        for (const GeomLine& line : geometry.lines) {
            ShownLine shown;
            shown.chars = utf8_chars(line.text);
            shown.mapped.resize(shown.chars.size());
            m_shown.push_back(std::move(shown));
        }
    }

    std::vector<ShownLine> walk()
    {
        // A line feed moves to the next shown line. White space maps only where the shown text
        // also has white space. Any other character skips shown white space, and may cross into a
        // wrapped continuation line, before it maps.
        for (const Utf8Char& c : utf8_chars(m_source)) {
            if (c.code == '\n')
                line_feed();
            else if (is_white_space(c.code))
                white_space(c);
            else
                other(c);
        }
        // m_shown is moved out, so walk is meant to be called once. The constructor's geometry
        // must hold at least one line, because current() indexes into m_shown.
        return std::move(m_shown);
    }

private:
    ShownLine& current() { return m_shown[m_line]; }

    bool at_shown_white_space() const
    {
        const ShownLine& shown = m_shown[m_line];
        return m_position < shown.chars.size() && is_white_space(shown.chars[m_position].code);
    }

    bool at_line_end() const { return m_position >= m_shown[m_line].chars.size(); }

    // Records the source offset for the shown character at the position, and extends the line's
    // end to one past that source character.
    void map(const Utf8Char& c)
    {
        current().mapped[m_position] = c.offset;
        current().end = c.offset + c.size;
        ++m_position;
    }

    void enter_next_line()
    {
        ++m_line;
        m_position = 0;
        current().entry_line = m_source_line;
    }

    // A line feed with no shown line left only counts the source line, and the walk stays on the
    // last shown line.
    void line_feed()
    {
        ++m_source_line;
        if (m_line + 1 < m_shown.size())
            enter_next_line();
    }

    // Source white space that the shown text trimmed, collapsed or turned
    // into a line break maps to nothing.
    void white_space(const Utf8Char& c)
    {
        if (at_shown_white_space())
            map(c);
    }

    void skip_shown_white_space()
    {
        while (at_shown_white_space())
            ++m_position;
    }

    void other(const Utf8Char& c)
    {
        // Uppercasing can turn one character into several, as U+00DF becomes "SS". Each of them
        // maps back to the same source character.
        const std::size_t repeats = m_uppercase ? uppercase_length(c.code) : 1;
        for (std::size_t i = 0; i < repeats; ++i) {
            skip_shown_white_space();
            // Past the end of a line that was wrapped, not ended by a line feed.
            while (at_line_end() && m_line + 1 < m_shown.size() && current().entry_line == m_source_line) {
                enter_next_line();
                skip_shown_white_space();
            }
            // A character that still finds no room is left unmapped. This happens when the next
            // shown line begins after a line feed, or when no shown line remains.
            if (!at_line_end())
                map(c);
        }
    }

    std::string_view m_source;
    bool m_uppercase;
    std::vector<ShownLine> m_shown;
    // m_source_line counts line feeds read, m_line indexes m_shown, and m_position indexes chars
    // within that line.
    std::size_t m_source_line { 0 };
    std::size_t m_line { 0 };
    std::size_t m_position { 0 };
};

// A caret at or past the shown text's end maps to one past the last mapped source character, or to
// line_start when nothing mapped. A caret on a mapped character maps to its source offset. Any
// other caret is dropped, unless the line mapped nothing, in which case it maps to line_start.
std::optional<std::size_t> source_offset_of_caret(const ShownLine& shown, std::size_t shown_offset,
    std::size_t text_size, std::size_t line_start)
{
    if (shown_offset >= text_size)
        return shown.end.value_or(line_start);
    const auto found = std::find_if(shown.chars.begin(), shown.chars.end(),
        [&](const Utf8Char& c) { return c.offset == shown_offset; });
    if (found != shown.chars.end()) {
        if (const auto mapped = shown.mapped[static_cast<std::size_t>(found - shown.chars.begin())])
            return *mapped;
    }
    if (!shown.end)
        return line_start;
    return std::nullopt;
}

// Carets are kept only while their source offsets strictly rise. Shown "SS" from "ß" gives carets
// mapped to 0, 0 and 2, and keeps 0 and 2.
SourceLine source_line(const GeomLine& line, const ShownLine& shown, std::size_t line_start)
{
    SourceLine out;
    out.line = shown.entry_line;
    out.top = line.top;
    out.height = line.height;
    for (const Caret& caret : line.carets) {
        const auto offset = source_offset_of_caret(shown, caret.offset, line.text.size(), line_start);
        if (offset && (out.carets.empty() || *offset > out.carets.back().offset))
            out.carets.push_back({ *offset, caret.x });
    }
    // The single fallback caret preserves the at-least-one-caret rule that locate, selection and
    // line_range depend on.
    if (out.carets.empty())
        out.carets.push_back({ line_start, line.carets.empty() ? 0.0f : line.carets.front().x });
    return out;
}

}

SourceGeometry TextGeometry::for_source(std::string_view source) const
{
    SourceGeometry geometry;
    geometry.len = source.size();
    // Each line's start is 0 or one past a line feed: "ab\ncd" gives {0, 3}.
    geometry.line_starts.push_back(0);
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\n')
            geometry.line_starts.push_back(i + 1);
    }
    if (lines.empty())
        return geometry;

    const std::vector<ShownLine> shown = SourceWalk(*this, source).walk();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t entry = shown[i].entry_line;
        const std::size_t line_start = entry < geometry.line_starts.size() ? geometry.line_starts[entry] : geometry.len;
        geometry.lines.push_back(source_line(lines[i], shown[i], line_start));
    }
    return geometry;
}

std::optional<LocatedCaret> SourceGeometry::locate(std::size_t offset) const
{
    const auto after = std::upper_bound(line_starts.begin(), line_starts.end(), offset);
    const std::size_t source_line = after == line_starts.begin() ? 0 : static_cast<std::size_t>(after - line_starts.begin()) - 1;

    std::optional<LocatedCaret> found;
    std::optional<std::size_t> first_of_line;
    // Over every shown line of that source line, the last caret at or before the offset wins, so
    // later wrapped lines override earlier ones.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].line != source_line)
            continue;
        if (!first_of_line)
            first_of_line = i;
        for (const Caret& caret : lines[i].carets) {
            if (caret.offset <= offset)
                found = LocatedCaret { i, caret.x };
        }
    }
    if (found)
        return found;
    // An offset before every caret of its source line goes to that line's first caret. A source
    // line with no shown line goes to the end of the last shown line.
    if (first_of_line)
        return LocatedCaret { *first_of_line, lines[*first_of_line].carets.front().x };
    if (lines.empty())
        return std::nullopt;
    return LocatedCaret { lines.size() - 1, lines.back().carets.back().x };
}

namespace {

// x of the last caret at or before the offset; the first caret's when none is.
float caret_x_at(const SourceLine& line, std::size_t offset)
{
    float x = line.carets.front().x;
    for (const Caret& caret : line.carets) {
        if (caret.offset <= offset)
            x = caret.x;
    }
    return x;
}

}

std::vector<Rect> SourceGeometry::selection(std::size_t a, std::size_t b) const
{
    if (a == b)
        return {};
    const std::size_t lo = std::min(a, b);
    const std::size_t hi = std::max(a, b);
    std::vector<Rect> rects;
    for (const SourceLine& line : lines) {
        const std::size_t first = line.carets.front().offset;
        const std::size_t last = line.carets.back().offset;
        // A line is skipped when the selection ends before it, starts after it, or ends exactly
        // where a non-empty line begins.
        if (hi < first || lo > last || (hi == first && first != last))
            continue;
        const float x0 = lo <= first ? line.carets.front().x : caret_x_at(line, lo);
        float x1 = 0;
        if (hi == last)
            x1 = line.carets.back().x;
        else if (hi > last)
            // The selection runs on past the line: its line break shows as selected.
            x1 = line.carets.back().x + 0.25f * line.height;
        else
            x1 = caret_x_at(line, hi);
        // Rects of zero or negative width are dropped.
        if (x1 > x0)
            rects.push_back({ x0, line.top, x1 - x0, line.height });
    }
    return rects;
}

std::pair<std::size_t, std::size_t> SourceGeometry::line_range(std::size_t offset) const
{
    // With no shown lines, the range is the whole source.
    const auto located = locate(offset);
    if (!located)
        return { 0, len };
    const SourceLine& line = lines[located->line];
    return { line.carets.front().offset, line.carets.back().offset };
}

}
