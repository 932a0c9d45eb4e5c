/*
 * Maps keystrokes, clicks and input-method ranges onto a `TextEdit`, using the text geometry of
 * the shown picture that `set_shown` stores in `LiveText` together with the text it was laid out
 * for. Vertical moves, Home/End and clicks read that geometry; without it, Up/Down go to the text
 * ends, Home/End use paragraphs and clicks find no offset. `byte_offset` and `utf16_offset`
 * translate the input method's UTF-16 ranges into the byte offsets `TextEdit` works in. `wait_for`
 * and `arrived` measure how long each keystroke takes to reach a new picture and write those
 * latencies to the log.
 */
#include "views/live_text/live_text.hpp"

#include "kelvra/appcore/text/text_navigation.hpp"
#include "kelvra/base/log.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kelvra::views::live_text {

using appcore::text_edit::ByteRange;
using appcore::text_edit::EditKind;

namespace {

constexpr float slide_width = 1920;
constexpr float slide_height = 1080;

// The byte length of a UTF-8 sequence from its lead byte: 110xxxxx gives 2, 1110xxxx gives 3,
// 11110xxx gives 4; a continuation or invalid byte counts as 1, so scans always advance.
std::size_t char_length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    return 1;
}

// An offset from the geometry, limited to both texts and moved back to a
// character start of the edited one.
std::size_t clamp_offset(const LiveText& live, const TextEdit& edit, std::size_t offset)
{
    // A geometry built for older, shorter text would otherwise give offsets past the text it
    // describes.
    if (live.geometry)
        offset = std::min(offset, live.geometry->first.size());
    return edit.boundary(std::min(offset, edit.text.size()));
}

void move_caret(TextEdit& edit, std::size_t offset, bool extend)
{
    edit.cursor = edit.boundary(std::min(offset, edit.text.size()));
    // Without `extend` the anchor follows the cursor, collapsing any selection.
    if (!extend)
        edit.anchor = edit.cursor;
    edit.last_kind.reset();
}

// The renderer lays a picture's text out in the picture's own pixels; the
// overlay and the clicks speak slide units, whatever the picture's size.
layout::SourceGeometry in_slide_units(layout::SourceGeometry geometry, const PictureId& picture)
{
    // A picture with no size is left unscaled, which also avoids a division by zero.
    if (picture.width == 0 || picture.height == 0)
        return geometry;
    // For a 960 x 540 picture both factors are 2, so a caret at x 100 becomes 200 and a line top
    // of 50 becomes 100.
    const float across = slide_width / static_cast<float>(picture.width);
    const float down = slide_height / static_cast<float>(picture.height);
    for (layout::SourceLine& line : geometry.lines) {
        line.top *= down;
        line.height *= down;
        for (layout::Caret& stop : line.carets)
            stop.x *= across;
    }
    return geometry;
}

// Searching back from `offset - 1` keeps a caret just after a newline in the following paragraph:
// in "ab\ncd" offset 3 finds the newline at 2 and returns 3. The zero check stops `offset - 1`
// from wrapping.
std::size_t paragraph_start(std::string_view text, std::size_t offset)
{
    if (offset == 0)
        return 0;
    const auto feed = text.rfind('\n', offset - 1);
    return feed == std::string_view::npos ? 0 : feed + 1;
}

std::size_t paragraph_end(std::string_view text, std::size_t offset)
{
    // The end stops at the newline, not past it, so a caret on the newline itself returns its own
    // offset.
    const auto feed = text.find('\n', offset);
    return feed == std::string_view::npos ? text.size() : feed;
}

std::size_t visual_line_start(const LiveText& live, const TextEdit& edit)
{
    if (!live.geometry)
        return paragraph_start(edit.text, edit.cursor);
    const layout::SourceGeometry& geometry = live.geometry->second;
    const auto at = geometry.locate(edit.cursor);
    // If the cursor cannot be located or its line has no caret stops, Home goes to the text start.
    if (!at || at->line >= geometry.lines.size() || geometry.lines[at->line].carets.empty())
        return 0;
    return clamp_offset(live, edit, geometry.lines[at->line].carets.front().offset);
}

std::size_t visual_line_end(const LiveText& live, const TextEdit& edit)
{
    if (!live.geometry)
        return paragraph_end(edit.text, edit.cursor);
    return clamp_offset(live, edit, live.geometry->second.line_range(edit.cursor).second);
}

std::size_t nearest_stop(const layout::SourceLine& line, float x)
{
    if (line.carets.empty())
        return 0;
    const layout::Caret* best = &line.carets.front();
    // The strict comparison keeps the earlier stop on a tie.
    for (const layout::Caret& caret : line.carets) {
        if (std::fabs(caret.x - x) < std::fabs(best->x - x))
            best = &caret;
    }
    return best->offset;
}

// `goal_x` is the column recorded on the first move of an Up/Down run, so passing through a short
// line returns to the original column on a longer one. `key` clears it on any other key.
void vertical_move(LiveText& live, TextEdit& edit, int direction, bool extend)
{
    if (!live.geometry) {
        live.goal_x.reset();
        move_caret(edit, direction < 0 ? 0 : edit.text.size(), extend);
        return;
    }
    const layout::SourceGeometry& geometry = live.geometry->second;
    const auto at = geometry.locate(edit.cursor);
    if (!live.goal_x && at)
        live.goal_x = at->x;
    if (!at) {
        edit.last_kind.reset();
        return;
    }
    const float goal = live.goal_x.value_or(0.0f);
    // Up from the first line goes to the text start.
    if (direction < 0 && at->line == 0) {
        move_caret(edit, 0, extend);
        return;
    }
    const std::size_t target = direction < 0 ? at->line - 1 : at->line + 1;
    // Down from the last line goes to the end of the geometry's text.
    if (target >= geometry.lines.size()) {
        move_caret(edit, clamp_offset(live, edit, live.geometry->first.size()), extend);
        return;
    }
    move_caret(edit, clamp_offset(live, edit, nearest_stop(geometry.lines[target], goal)), extend);
}

std::optional<ByteRange> to_bytes(std::string_view text, std::optional<Utf16Range> range)
{
    if (!range)
        return std::nullopt;
    // Both ends are converted as given; a reversed range stays reversed.
    return ByteRange { byte_offset(text, range->start), byte_offset(text, range->end) };
}

}

KeyResult key(LiveText& live, TextEdit& edit, const Keystroke& stroke, Clipboard& clipboard)
{
    // While input-method text is marked, every key is left to the input method.
    if (edit.composition)
        return KeyResult::Ignored;
    const std::string& name = stroke.key;
    const bool ctrl = stroke.ctrl;
    const bool shift = stroke.shift;
    // The column goal survives only plain Up and Down, the keys that use it.
    if (!((name == "up" || name == "down") && !ctrl))
        live.goal_x.reset();

    if (name == "up" || name == "down") {
        const int direction = name == "up" ? -1 : 1;
        // Ctrl+Up and Ctrl+Down jump to the start or end of the whole text.
        if (ctrl)
            move_caret(edit, direction < 0 ? 0 : edit.text.size(), shift);
        else
            vertical_move(live, edit, direction, shift);
        return KeyResult::Handled;
    }
    if (name == "left" || name == "right") {
        const bool left = name == "left";
        if (ctrl)
            left ? edit.word_left(shift) : edit.word_right(shift);
        else
            left ? edit.left(shift) : edit.right(shift);
        return KeyResult::Handled;
    }
    if (name == "home" || name == "end") {
        const bool home = name == "home";
        if (ctrl)
            move_caret(edit, home ? 0 : edit.text.size(), shift);
        else
            move_caret(edit, home ? visual_line_start(live, edit) : visual_line_end(live, edit), shift);
        return KeyResult::Handled;
    }
    if (name == "enter" && !ctrl) {
        const bool selected = edit.anchor != edit.cursor;
        // The `Insert` kind is passed only when nothing is selected; replacing a selection passes
        // none.
        edit.replace(std::nullopt, "\n", selected ? std::nullopt : std::optional(EditKind::Insert));
        return KeyResult::Changed;
    }
    if (name == "backspace") {
        // Ctrl+Shift+Backspace deletes back to the start of the visual line; when the cursor is
        // already at or before that start, it deletes back to the paragraph start instead.
        if (ctrl && shift) {
            const std::size_t start = visual_line_start(live, edit);
            edit.delete_back_to(start < edit.cursor ? start : paragraph_start(edit.text, edit.cursor));
        } else if (ctrl || stroke.alt) {
            edit.delete_word_back();
        } else {
            edit.backspace();
        }
        return KeyResult::Changed;
    }
    if (name == "delete") {
        edit.delete_forward();
        return KeyResult::Changed;
    }
    if (name == "escape")
        return KeyResult::Escape;
    // Only Ctrl shortcuts without Alt go on; plain letters are ignored here so the typed character
    // reaches `replace` through the text input path.
    if (!ctrl || stroke.alt)
        return KeyResult::Ignored;
    if (name == "a") {
        edit.anchor = 0;
        edit.cursor = edit.text.size();
        edit.last_kind.reset();
        return KeyResult::Handled;
    }
    if (name == "c") {
        // Copying with nothing selected leaves the clipboard untouched.
        if (const std::string selected = edit.selected(); !selected.empty())
            clipboard.set_text(selected);
        return KeyResult::Handled;
    }
    if (name == "x") {
        const std::string cut = edit.cut();
        // An empty cut changes no text, so it reports `Handled`.
        if (cut.empty())
            return KeyResult::Handled;
        clipboard.set_text(cut);
        return KeyResult::Changed;
    }
    if (name == "v") {
        const std::optional<std::string> text = clipboard.text();
        if (!text)
            return KeyResult::Handled;
        edit.paste(*text);
        return KeyResult::Changed;
    }
    if (name == "z") {
        // Ctrl+Shift+Z redoes and Ctrl+Z undoes; both always report `Changed`.
        shift ? edit.redo() : edit.undo();
        return KeyResult::Changed;
    }
    return KeyResult::Ignored;
}

std::size_t hit_test(const layout::SourceGeometry& geometry, Point slide_point)
{
    if (geometry.lines.empty())
        return 0;
    // With lines at top 0 and top 100, each 100 high, a point at y 150 skips the first line, whose
    // bottom is 100, and hits the second. A point above all lines hits the first.
    const auto below = std::find_if(geometry.lines.begin(), geometry.lines.end(),
        [&](const layout::SourceLine& line) { return line.top + line.height > slide_point.y; });
    const layout::SourceLine& line = below != geometry.lines.end() ? *below : geometry.lines.back();
    return nearest_stop(line, slide_point.x);
}

std::optional<std::size_t> offset_at(const LiveText& live, Point point, std::string_view text)
{
    if (!live.canvas_bounds || !live.geometry)
        return std::nullopt;
    // `canvas_scale` starts at 0, so it is floored to keep the division finite.
    const float scale = std::max(live.canvas_scale, 0.01f);
    // Window pixels become slide units: with bounds x 100 and scale 0.5, a press at x 600 maps to
    // slide x 1000.
    const Point slide { (point.x - live.canvas_bounds->x) / scale, (point.y - live.canvas_bounds->y) / scale };
    std::size_t offset = std::min(hit_test(live.geometry->second, slide), live.geometry->first.size());
    offset = std::min(offset, text.size());
    // The loop steps back over continuation bytes (10xxxxxx), so the offset lands on a character
    // start or at the text end.
    while (offset > 0 && offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
        --offset;
    return offset;
}

void mouse_down(LiveText& live, TextEdit& edit, bool shift, int clicks, Point point)
{
    const std::optional<std::size_t> found = offset_at(live, point, edit.text);
    if (!found)
        return;
    const std::size_t offset = *found;
    live.goal_x.reset();
    // Two clicks anchor at `prev_word` of the position one grapheme past the click and put the
    // cursor at `next_word` from that anchor.
    if (clicks == 2) {
        using appcore::text_edit::next_grapheme;
        using appcore::text_edit::next_word;
        using appcore::text_edit::prev_word;
        const std::size_t start = prev_word(edit.text, next_grapheme(edit.text, offset));
        edit.anchor = start;
        edit.cursor = next_word(edit.text, start);
    } else if (clicks >= 3) {
        // Three or more clicks select the paragraph without its closing newline.
        edit.anchor = paragraph_start(edit.text, offset);
        edit.cursor = paragraph_end(edit.text, offset);
    } else {
        edit.cursor = offset;
        if (!shift)
            edit.anchor = offset;
    }
    edit.last_kind.reset();
    // Only a single click starts a drag; a word or paragraph selection does not.
    live.dragging = clicks < 2;
}

std::size_t byte_offset(std::string_view text, std::size_t utf16)
{
    std::size_t count = 0;
    std::size_t at = 0;
    // A 4-byte sequence counts as a surrogate pair. In "a😀b" the position 2 lies inside the pair:
    // after 'a' the count is 1, the emoji raises it to 3 and ends at byte 5, so 5 is returned. The
    // `min` keeps a truncated sequence at the end from stepping past the text.
    while (at < text.size() && count < utf16) {
        const std::size_t length = char_length(static_cast<unsigned char>(text[at]));
        count += length == 4 ? 2 : 1;
        at = std::min(text.size(), at + length);
    }
    return at;
}

std::size_t utf16_offset(std::string_view text, std::size_t byte)
{
    std::size_t count = 0;
    std::size_t at = 0;
    // A byte inside a character counts the whole character: byte 2 of "a😀b" gives 3.
    while (at < text.size() && at < byte) {
        const std::size_t length = char_length(static_cast<unsigned char>(text[at]));
        count += length == 4 ? 2 : 1;
        at += length;
    }
    return count;
}

void compose(TextEdit& edit, std::optional<Utf16Range> range, std::string_view text,
    std::optional<Utf16Range> selected)
{
    // The selection is converted against the marked text itself, because the input method gives it
    // relative to that text, not to the edited text.
    edit.compose(to_bytes(edit.text, range), text, to_bytes(text, selected));
}

void replace(TextEdit& edit, std::optional<Utf16Range> range, std::string_view text)
{
    const std::optional<ByteRange> bytes = to_bytes(edit.text, range);
    if (bytes) {
        if (!edit.composition) {
            edit.replace(bytes, text, EditKind::Insert);
            return;
        }
        // The range is put in order and becomes the composition, so the committed text replaces
        // what the input method named.
        edit.composition = ByteRange { std::min(bytes->start, bytes->end), std::max(bytes->start, bytes->end) };
        edit.commit_composition(text);
        return;
    }
    if (edit.composition) {
        edit.commit_composition(text);
        return;
    }
    // Without a range or a composition, typed text replaces the selection or is inserted at the
    // caret.
    const bool selected = edit.anchor != edit.cursor;
    edit.replace(std::nullopt, text, selected ? std::nullopt : std::optional(EditKind::Insert));
}

std::optional<std::string> text_for_range(std::string_view text, Utf16Range range, Utf16Range& adjusted)
{
    const std::size_t start = byte_offset(text, range.start);
    const std::size_t end = byte_offset(text, range.end);
    // `adjusted` is written even for a reversed range that then returns none.
    adjusted = { utf16_offset(text, start), utf16_offset(text, end) };
    if (end < start)
        return std::nullopt;
    return std::string(text.substr(start, end - start));
}

void set_shown(LiveText& live, std::optional<PictureId> picture, const TextGeometries* geometries,
    const render::TextTag& tag, std::string_view text)
{
    if (!picture) {
        live.geometry.reset();
        live.picture.reset();
        return;
    }
    // The same picture with geometry for the same text needs no rebuild. A picture whose tag was
    // not found is searched again on every call.
    if (live.picture == picture && live.geometry && live.geometry->first == text)
        return;
    live.picture = picture;
    // The old geometry is dropped first, so a missing list or tag leaves none rather than a stale
    // one.
    live.geometry.reset();
    if (!geometries)
        return;
    const auto found = std::find_if(geometries->begin(), geometries->end(),
        [&](const auto& entry) { return entry.first == tag; });
    if (found != geometries->end())
        live.geometry.emplace(std::string(text), in_slide_units(found->second.for_source(text), *picture));
}

bool typing_log()
{
    // The static is initialised once per process, on the first call.
    static const bool on = std::getenv("KELVRA_TYPING_LOG") != nullptr;
    return on;
}

void wait_for(LiveText& live, PictureId picture, Instant now)
{
    // Dropping the oldest entry at `log_limit` keeps the log at 64 entries at most.
    if (live.log.size() >= log_limit)
        live.log.pop_front();
    live.log.emplace_back(picture, now);
}

std::vector<std::string> arrived(LiveText& live, PictureId picture, Instant now, LatencySamples& samples)
{
    std::vector<std::string> lines;
    // The newest entry for the picture is searched from the back, and every entry up to it ends
    // its wait: older keystrokes count as shown by this picture.
    const auto newest = std::find_if(live.log.rbegin(), live.log.rend(),
        [&](const auto& entry) { return entry.first == picture; });
    if (newest == live.log.rend())
        return lines;
    // `base()` of the reverse iterator points one past the matched entry, so that entry is
    // included.
    const auto end = newest.base();
    for (auto at = live.log.begin(); at != end; ++at) {
        const double ms = std::chrono::duration<double, std::milli>(now - at->second).count();
        lines.push_back(fmt::format("[typing] keystroke -> picture {:.1f} ms", ms));
        samples.ms.push_back(ms);
        if (samples.ms.size() >= 50) {
            std::vector<double> sorted = samples.ms;
            std::sort(sorted.begin(), sorted.end());
            const double last = static_cast<double>(sorted.size() - 1);
            const auto at_fraction = [&](double fraction) {
                // Nearest-rank rounding of `fraction * (n - 1)`: with 50 samples, p50 reads index
                // 25 and p95 reads index 47.
                return sorted[static_cast<std::size_t>(std::floor(fraction * last + 0.5))];
            };
            lines.push_back(fmt::format("\t[typing] {} keys: p50 {:.1f} ms, p95 {:.1f} ms, max {:.1f} ms",
                sorted.size(), at_fraction(0.5), at_fraction(0.95), sorted.back()));
            // The batch starts over after each summary.
            samples.ms.clear();
        }
    }
    live.log.erase(live.log.begin(), end);
    for (const std::string& line : lines)
        base::log_line(line);
    return lines;
}

std::vector<std::string> arrived(LiveText& live, PictureId picture, Instant now)
{
    // Each thread keeps its own batch of samples.
    thread_local LatencySamples samples;
    return arrived(live, picture, now, samples);
}

}
