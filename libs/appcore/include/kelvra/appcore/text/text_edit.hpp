#pragma once

// The window-free model behind typing text straight onto a slide: the text,
// caret and selection, an input-method composition and an undo history that
// merges consecutive keystrokes. Offsets are UTF-8 byte offsets.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra::appcore::text_edit {

struct Snapshot {
    std::string text;
    std::size_t anchor = 0;
    std::size_t cursor = 0;

    bool operator==(const Snapshot&) const = default;
};

// The kind of an edit that may merge with the edit before it.
enum class EditKind {
    Insert,
    Erase,
};

struct ByteRange {
    std::size_t start = 0;
    std::size_t end = 0;

    bool operator==(const ByteRange&) const = default;
};

struct LineCol {
    std::size_t line = 0;
    std::size_t column = 0;

    bool operator==(const LineCol&) const = default;
};

inline constexpr std::size_t undo_limit = 200;

class TextEdit {
public:
    std::string text;
    std::size_t anchor = 0; // the fixed end of the selection
    std::size_t cursor = 0; // the caret, the moving end
    std::optional<ByteRange> composition;
    std::vector<Snapshot> undo_stack; // oldest first
    std::vector<Snapshot> redo_stack; // most recently undone last
    std::optional<EditKind> last_kind;

    std::string selected() const;
    std::size_t para_start() const;
    std::size_t para_end() const;
    LineCol line_col() const;
    std::size_t offset_of(std::size_t line, std::size_t column) const;

    void left(bool extend);
    void right(bool extend);
    void word_left(bool extend);
    void word_right(bool extend);

    void replace(std::optional<ByteRange> range, std::string_view new_text, std::optional<EditKind> kind);
    void backspace();
    void delete_forward();
    void delete_word_back();
    void delete_back_to(std::size_t position);
    std::string cut();
    void paste(std::string_view pasted);
    void compose(
        std::optional<ByteRange> range, std::string_view composed, std::optional<ByteRange> selection);
    // Replaces the open composition by the input method's final text.
    void commit_composition(std::string_view committed);

    void checkpoint();
    bool undo();
    bool redo();

    // Moves `offset` back onto a character boundary of `text`.
    std::size_t boundary(std::size_t offset) const;

private:
    bool has_selection() const { return anchor != cursor; }
    ByteRange selection() const;
    void move_to(std::size_t target, bool extend);
    void remove_selection();
    void restore(Snapshot snapshot);
};

}
