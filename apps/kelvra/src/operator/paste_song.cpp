// Pasting the clipboard's text as a new song, in the library or into the
// running order; the editor then opens on it and marks it just pasted.

#include "operator/operator.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/log.hpp"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cctype>

namespace kelvra::console {

namespace {

// Gives nothing when there is no clipboard or its text is empty or only whitespace; std::all_of is
// true for empty text, so empty counts as blank.
std::optional<std::string> clipboard_text()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return std::nullopt;
    const std::string text = clipboard->text().toStdString();
    // Taking each byte as unsigned char keeps std::isspace defined for the bytes above 127 that
    // UTF-8 text contains.
    const bool blank = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank)
        return std::nullopt;
    return text;
}

}

void Operator::paste_song()
{
    std::optional<std::string> text = clipboard_text();
    // An empty clipboard is only logged here, while pasting into the running order tells the
    // operator with a toast.
    if (!text) {
        base::log("[app] paste song: clipboard has no text");
        return;
    }
    dispatch(appcore::command::PasteSong { std::move(*text) });
    mark_pasted_song();
}

void Operator::paste_song_into_service()
{
    std::optional<std::string> text = clipboard_text();
    if (!text) {
        show_toast(appcore::i18n::tf("toast.clipboard_empty", {}));
        return;
    }
    dispatch(appcore::command::PasteSongIntoService { std::move(*text) });
    mark_pasted_song();
}

void Operator::mark_pasted_song()
{
    const std::optional<appcore::EditorView>& editor = core_.view.editor;
    // Read after the dispatch: the new song's id is kept only if the command left the editor open,
    // otherwise the mark is cleared.
    pasted_song_ = editor ? std::optional<model::ItemId>(editor->id) : std::nullopt;
}

}
