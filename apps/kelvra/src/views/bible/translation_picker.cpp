/*
 * Derives the translation picker's label and menu from the Bible view model, and turns a menu pick
 * or a search outcome into a command or a note. Each function reads only what it is given, or
 * calls.view() for the pick, and keeps no state.
 */
#include "views/bible/translation_picker.hpp"

#include "window/kit/text.hpp"

#include "kelvra/appcore/text/i18n.hpp"

namespace kelvra::views::bible {

QString translation_label(const appcore::BibleView& bible)
{
    // Returns an empty label with no active translation, and also when the active id matches no
    // listed row.
    if (!bible.active)
        return {};
    for (const auto& row : bible.translations)
        if (row.id == *bible.active)
            return qt_text(row.abbreviation.empty() ? row.name : row.abbreviation);
    return {};
}

std::vector<TranslationItem> translation_menu(const appcore::BibleView& bible)
{
    std::vector<TranslationItem> items;
    for (const auto& row : bible.translations) {
        // For example, a row with name and abbreviation shows "name (abbr)"; a source adds "  ·
        // source".
        QString text = row.abbreviation.empty() ? qt_text(row.name) : QStringLiteral("%1 (%2)").arg(qt_text(row.name), qt_text(row.abbreviation));
        if (row.source)
            text += QStringLiteral("  ·  ") + qt_text(*row.source);
        items.push_back({text, bible.active == row.id});
    }
    return items;
}

void pick_translation(OperatorCalls& calls, std::size_t index)
{
    const auto& translations = calls.view().bible.translations;
    // The index is checked against the list read now, so a stale index sends nothing.
    if (index >= translations.size())
        return;
    calls.dispatch(appcore::command::SetDefaultBible {translations[index].id});
}

QString body_note(const std::string& query, std::size_t hits)
{
    // A blank query (only spaces, tabs or newlines) or any hits give the pick hint. Otherwise the
    // query is trimmed, so "  John 3 " is quoted as "John 3".
    const auto first = query.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || hits > 0)
        return tr_key("bible.pick");
    const auto last = query.find_last_not_of(" \t\r\n");
    const auto trimmed = query.substr(first, last - first + 1);
    return qt_text(appcore::i18n::tf("bible.no_results", {{"query", trimmed}}));
}

} // namespace kelvra::views::bible
