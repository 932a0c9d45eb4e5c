/*
 * Holds the editing state for one slide of a song while it is typed into. It produces a
 * SetSlideLines command only when the normalized text differs from the last committed text. sync
 * takes lines from the core and drops local history when they differ. spill reports when typing
 * has run past the slide's line count, and where the caret lands on the next slide.
 */
#include "kelvra/appcore/text/slide_typing.hpp"

#include "kelvra/appcore/text/text_navigation.hpp"
#include "text/utf8.hpp"

#include "kelvra/base/lines.hpp"

#include <algorithm>

namespace kelvra::appcore::text_edit {

namespace {

bool is_blank(std::string_view line)
{
    return trim_white_space(line).empty();
}

// The bytes of white space at the start of a line.
std::size_t leading_white_space(std::string_view line)
{
    const auto trimmed = trim_white_space(line);
    // A line that is all white space counts as white space in full. Example: "  ab" gives 2.
    return trimmed.empty() ? line.size() : static_cast<std::size_t>(trimmed.data() - line.data());
}

}

SlideTyping::SlideTyping(model::ItemId song_id, std::size_t slide_index, std::size_t lines_per_slide,
    const std::vector<std::string>& slide_lines, std::optional<std::size_t> caret)
    : song(song_id)
    , slide(slide_index)
    , per_slide(std::max<std::size_t>(lines_per_slide, 1))
{
    edit.text = base::join_lines(slide_lines);
    // With no caret the cursor goes to the end, snapped to a code point start.
    edit.cursor = edit.boundary(caret.value_or(edit.text.size()));
    edit.anchor = edit.cursor;
    committed = normalized(edit.text);
}

// Splits on '\n' only and keeps empty lines; empty text gives one empty line.
std::vector<std::string> SlideTyping::lines() const
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (true) {
        const auto feed = edit.text.find('\n', start);
        if (feed == std::string::npos) {
            result.push_back(edit.text.substr(start));
            return result;
        }
        result.push_back(edit.text.substr(start, feed - start));
        start = feed + 1;
    }
}

void SlideTyping::sync(const std::vector<std::string>& core_lines)
{
    auto incoming = base::join_lines(core_lines);
    committed = normalized(incoming);
    // When the content matches after normalizing, the local text, caret and undo history stay as
    // typed.
    if (committed == normalized(edit.text))
        return;
    edit.text = std::move(incoming);
    edit.composition.reset();
    edit.last_kind.reset();
    // Positions are snapped into the new text, which may be shorter than the old one.
    edit.anchor = edit.boundary(edit.anchor);
    edit.cursor = edit.boundary(edit.cursor);
    edit.undo_stack.clear();
    edit.redo_stack.clear();
}

std::optional<command::SetSlideLines> SlideTyping::commit()
{
    auto text = normalized(edit.text);
    if (text == committed)
        return std::nullopt;
    committed = text;
    return command::SetSlideLines {song, slide, std::move(text)};
}

std::optional<Spill> SlideTyping::spill()
{
    const auto all = lines();
    // Overflow needs a non-blank line beyond per_slide; trailing blank lines alone don't count.
    const bool overflows = all.size() > per_slide
        && std::any_of(all.begin() + static_cast<std::ptrdiff_t>(per_slide), all.end(),
            [](const std::string& line) { return !is_blank(line); });
    if (!overflows)
        return std::nullopt;

    const auto caret = edit.line_col();
    if (caret.line < per_slide)
        return std::nullopt;

    const auto line
        = static_cast<std::size_t>(std::count_if(all.begin() + static_cast<std::ptrdiff_t>(per_slide),
            all.begin() + static_cast<std::ptrdiff_t>(caret.line),
            [](const std::string& l) { return !is_blank(l); }));
    const auto indent = leading_white_space(all[caret.line]);
    // Committed lines lose their leading white space, so the column is measured from after the
    // indent.
    const auto column = caret.column > indent ? caret.column - indent : 0;

    // Gives nothing when the text equals what was already committed.
    auto command = commit();
    if (!command)
        return std::nullopt;
    return Spill {std::move(*command), slide + 1, line, column};
}

}
