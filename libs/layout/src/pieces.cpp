#include "pieces.hpp"

#include "engine.hpp"
#include "text.hpp"

#include <algorithm>

namespace kelvra::layout {

namespace {

// Lines shorter than this are measured whole, exactly as the engine sets them.
constexpr std::size_t measure_piece = 4096;
// A first piece to wrap: a few lines of common text. It doubles while a piece
// holds less than one whole line.
constexpr std::size_t first_wrap_piece = 512;

std::size_t piece_end(std::string_view text, std::size_t start, std::size_t length)
{
    if (text.size() - start <= length)
        return text.size();
    std::size_t end = start + length;
    while (end > start + 1 && !is_char_boundary(text, end))
        --end;
    return end;
}

double line_width(const PangoLayoutLine* line)
{
    double width = 0;
    for (GSList* run = line->runs; run; run = run->next) {
        const PangoGlyphString* glyphs = static_cast<PangoGlyphItem*>(run->data)->glyphs;
        for (int i = 0; i < glyphs->num_glyphs; ++i)
            width += glyphs->glyphs[i].geometry.width;
    }
    return width / PANGO_SCALE;
}

// The line's text between its first and its last glyph, trimmed.
std::string_view line_text(const PangoLayoutLine* line, const char* layout_text)
{
    int start = -1;
    int end = -1;
    for (GSList* run = line->runs; run; run = run->next) {
        const PangoItem* item = static_cast<PangoGlyphItem*>(run->data)->item;
        start = start < 0 ? item->offset : std::min(start, item->offset);
        end = std::max(end, item->offset + item->length);
    }
    if (start < 0)
        return {};
    return trim_white_space(std::string_view(layout_text + start, static_cast<std::size_t>(end - start)));
}

}

double widest_line(PangoContext* context, std::string_view text, const TextAttrs& attrs, float size,
    double stop_above)
{
    double widest = 0;
    // The width so far of the line that the last piece ended in.
    double current = 0;
    std::size_t start = 0;
    do {
        const std::size_t end = piece_end(text, start, measure_piece);
        const LayoutHandle layout = lay_out(context,
            { .text = text.substr(start, end - start), .attrs = &attrs, .size = size, .line_height = size });
        bool first = true;
        for (GSList* line = pango_layout_get_lines_readonly(layout.get()); line; line = line->next) {
            const double width = line_width(static_cast<PangoLayoutLine*>(line->data));
            current = first ? current + width : width;
            first = false;
            widest = std::max(widest, current);
            if (widest > stop_above)
                return widest;
        }
        start = end;
    } while (start < text.size());
    return widest;
}

ShapedText wrap_lines(PangoContext* context, std::string_view text, const TextAttrs& attrs, float size,
    float line_height, float width, WrapLimits limits)
{
    ShapedText result;
    if (limits.max_lines == 0)
        return result;
    std::size_t start = 0;
    std::size_t piece = first_wrap_piece;
    // Whether the line at `start` begins a paragraph of the text.
    bool paragraph_start = true;
    while (true) {
        const std::size_t end = piece_end(text, start, piece);
        const bool to_the_end = end == text.size();
        const LayoutHandle layout = lay_out(context,
            { .text = text.substr(start, end - start),
                .attrs = &attrs,
                .size = size,
                .line_height = line_height,
                .width = std::max(width, 0.0f) });
        // The last line of a piece may go on in the text after it: it is laid
        // out again as the start of the next piece.
        if (!to_the_end && pango_layout_get_line_count(layout.get()) < 2) {
            piece *= 2;
            continue;
        }
        const char* layout_text = pango_layout_get_text(layout.get());
        PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
        bool first = true;
        bool done = to_the_end;
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            const bool starts_paragraph = first ? paragraph_start : line->is_paragraph_start != 0;
            first = false;
            if (!to_the_end && pango_layout_iter_at_last_line(iter)) {
                start += static_cast<std::size_t>(line->start_index);
                paragraph_start = starts_paragraph;
                break;
            }
            const std::string_view shown = line_text(line, layout_text);
            // Falling back to breaks between glyphs, the engine may also break
            // inside a run of spaces at a wrap and give the rest a line of its
            // own. That white space belongs at the end of the line before.
            if (shown.empty() && !starts_paragraph)
                continue;
            result.lines.emplace_back(shown);
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            result.height += static_cast<float>(logical.height) / PANGO_SCALE;
            if (result.height > limits.max_height || result.lines.size() >= limits.max_lines) {
                done = true;
                break;
            }
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        if (done)
            return result;
    }
}

}
