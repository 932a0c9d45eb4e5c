/*
 * A plain-text editing buffer over UTF-8 bytes. It keeps a cursor and anchor that form the
 * selection, an input-method composition range, and bounded undo and redo stacks of full
 * snapshots. Edits go through replace, compose or commit_composition, which snap offsets to code
 * point starts. replace merges runs of the same edit kind into one undo step, and cursor moves use
 * the grapheme and word boundaries from text_navigation.
 */
#include "kelvra/appcore/text/text_edit.hpp"

#include "kelvra/appcore/text/text_navigation.hpp"

#include <algorithm>

namespace kelvra::appcore::text_edit {

namespace {

bool is_continuation_byte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Both "\r\n" and a lone '\r' become '\n'. Example: "a\r\nb\rc" gives "a\nb\nc".
std::string unify_line_breaks(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            result += text[i];
            continue;
        }
        result += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return result;
}

}

// Clamps to the text length, then steps back over UTF-8 continuation bytes so the offset starts a
// code point. Example: in the two-byte "é", offset 1 becomes 0.
std::size_t TextEdit::boundary(std::size_t offset) const
{
    offset = std::min(offset, text.size());
    while (offset > 0 && offset < text.size() && is_continuation_byte(text[offset]))
        --offset;
    return offset;
}

ByteRange TextEdit::selection() const
{
    return ByteRange {std::min(anchor, cursor), std::max(anchor, cursor)};
}

std::string TextEdit::selected() const
{
    const auto span = selection();
    return text.substr(span.start, span.end - span.start);
}

std::size_t TextEdit::para_start() const
{
    if (cursor == 0)
        return 0;
    // Starting at cursor - 1 means a cursor sitting on its line's ending '\n' still belongs to
    // that line.
    const auto feed = text.rfind('\n', cursor - 1);
    return feed == std::string::npos ? 0 : feed + 1;
}

std::size_t TextEdit::para_end() const
{
    const auto feed = text.find('\n', cursor);
    return feed == std::string::npos ? text.size() : feed;
}

LineCol TextEdit::line_col() const
{
    const auto before = std::string_view(text).substr(0, cursor);
    const auto line = static_cast<std::size_t>(std::ranges::count(before, '\n'));
    // The column is in bytes, not characters.
    return LineCol {line, cursor - para_start()};
}

std::size_t TextEdit::offset_of(std::size_t line, std::size_t column) const
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < line; ++i) {
        const auto feed = text.find('\n', start);
        if (feed == std::string::npos)
            return text.size();
        start = feed + 1;
    }
    auto end = text.find('\n', start);
    if (end == std::string::npos)
        end = text.size();
    // A line past the last one gives the text end, and a column past the line's end is clamped to
    // it.
    return boundary(start + std::min(column, end - start));
}

void TextEdit::move_to(std::size_t target, bool extend)
{
    cursor = boundary(target);
    if (!extend)
        anchor = cursor;
    // Clearing last_kind makes typing after a move start a new undo step.
    last_kind.reset();
}

void TextEdit::left(bool extend)
{
    // Without extend, an existing selection collapses to its start instead of moving further.
    if (!extend && has_selection())
        move_to(selection().start, false);
    else
        move_to(prev_grapheme(text, cursor), extend);
}

void TextEdit::right(bool extend)
{
    if (!extend && has_selection())
        move_to(selection().end, false);
    else
        move_to(next_grapheme(text, cursor), extend);
}

void TextEdit::word_left(bool extend)
{
    move_to(prev_word(text, cursor), extend);
}

void TextEdit::word_right(bool extend)
{
    move_to(next_word(text, cursor), extend);
}

void TextEdit::checkpoint()
{
    // Drops the oldest snapshots so at most undo_limit remain after the push. Example: limit 100
    // and size 100 erases 1, keeps 99, then the push makes 100.
    if (undo_stack.size() >= undo_limit)
        undo_stack.erase(undo_stack.begin(), undo_stack.end() - (undo_limit - 1));
    undo_stack.push_back(Snapshot {text, anchor, cursor});
}

void TextEdit::replace(
    std::optional<ByteRange> range, std::string_view new_text, std::optional<EditKind> kind)
{
    const auto span = range.value_or(selection());
    const auto start = boundary(span.start);
    const auto end = std::max(start, boundary(span.end));
    // Deleting an empty range changes nothing, not even undo.
    if (new_text.empty() && start == end)
        return;

    // An edit of the same kind with no selection joins the previous undo step, so a run of typed
    // characters undoes at once.
    const bool merges = kind && kind == last_kind && !has_selection();
    if (!merges)
        checkpoint();

    text.replace(start, end - start, new_text);
    anchor = cursor = start + new_text.size();
    composition.reset();
    redo_stack.clear();

    // After a newline or an edit with no kind, the next edit starts a new undo step.
    if (!kind || new_text.find('\n') != std::string_view::npos)
        last_kind.reset();
    else
        last_kind = kind;
}

void TextEdit::remove_selection()
{
    replace(std::nullopt, {}, std::nullopt);
}

void TextEdit::backspace()
{
    if (has_selection())
        return remove_selection();
    if (cursor == 0)
        return;
    replace(ByteRange {prev_grapheme(text, cursor), cursor}, {}, EditKind::Erase);
}

void TextEdit::delete_forward()
{
    if (has_selection())
        return remove_selection();
    if (cursor >= text.size())
        return;
    replace(ByteRange {cursor, next_grapheme(text, cursor)}, {}, EditKind::Erase);
}

void TextEdit::delete_word_back()
{
    if (has_selection())
        return remove_selection();
    const auto start = prev_word(text, cursor);
    if (start < cursor)
        replace(ByteRange {start, cursor}, {}, EditKind::Erase);
}

void TextEdit::delete_back_to(std::size_t position)
{
    if (has_selection())
        return remove_selection();
    if (position < cursor)
        replace(ByteRange {position, cursor}, {}, EditKind::Erase);
}

std::string TextEdit::cut()
{
    if (!has_selection())
        return {};
    auto removed = selected();
    remove_selection();
    return removed;
}

void TextEdit::paste(std::string_view pasted)
{
    replace(std::nullopt, unify_line_breaks(pasted), std::nullopt);
}

void TextEdit::compose(
    std::optional<ByteRange> range, std::string_view composed, std::optional<ByteRange> selection_in)
{
    // The span comes from the explicit range first, then the open composition, then the selection.
    const auto span = range ? *range : composition ? *composition : selection();
    // Only the first compose of a composition takes a checkpoint, so one undo removes all of it.
    if (!composition) {
        checkpoint();
        redo_stack.clear();
    }
    const auto start = boundary(span.start);
    const auto end = std::max(start, boundary(span.end));
    text.replace(start, end - start, composed);

    // Empty composed text ends the composition.
    if (composed.empty())
        composition.reset();
    else
        composition = ByteRange {start, start + composed.size()};

    if (selection_in) {
        // The offsets in selection_in are relative to the composed text and clamped to its length.
        anchor = boundary(start + std::min(selection_in->start, composed.size()));
        cursor = boundary(start + std::min(selection_in->end, composed.size()));
    } else {
        anchor = cursor = start + composed.size();
    }
    last_kind.reset();
}

// Replaces the composition, or the selection when none is open, with the final text. It takes no
// checkpoint of its own.
void TextEdit::commit_composition(std::string_view committed)
{
    const auto span = composition.value_or(selection());
    const auto start = boundary(span.start);
    const auto end = std::max(start, boundary(span.end));
    text.replace(start, end - start, committed);
    anchor = cursor = start + committed.size();
    composition.reset();
    last_kind.reset();
}

void TextEdit::restore(Snapshot snapshot)
{
    text = std::move(snapshot.text);
    anchor = snapshot.anchor;
    cursor = snapshot.cursor;
    composition.reset();
    last_kind.reset();
}

bool TextEdit::undo()
{
    if (undo_stack.empty())
        return false;
    auto snapshot = std::move(undo_stack.back());
    undo_stack.pop_back();
    // The current state goes onto redo before restoring, so redo returns to it.
    redo_stack.push_back(Snapshot {text, anchor, cursor});
    restore(std::move(snapshot));
    return true;
}

bool TextEdit::redo()
{
    if (redo_stack.empty())
        return false;
    auto snapshot = std::move(redo_stack.back());
    redo_stack.pop_back();
    undo_stack.push_back(Snapshot {text, anchor, cursor});
    restore(std::move(snapshot));
    return true;
}

}
