#pragma once

// What the Bible panel says apart from its drawing: the translation picker's
// label and menu, the pick of a menu item, and the note under the search
// row when no hit list or passage shows.

#include "window/operator_calls.hpp"

#include "kelvra/appcore/view/scripture_view.hpp"

#include <QString>

#include <cstddef>
#include <vector>

namespace kelvra::views::bible {

struct TranslationItem {
    QString text;
    bool ticked = false;
    bool operator==(const TranslationItem&) const = default;
};

// The selected translation's abbreviation, or its name without one; empty
// when none is selected or the selected one is not in the list.
QString translation_label(const appcore::BibleView& bible);

// One item per translation in list order: "{name} ({abbreviation})", or the
// name alone, then "  ·  " and the source label when it has one; the selected
// one ticked.
std::vector<TranslationItem> translation_menu(const appcore::BibleView& bible);

// Makes translation `index` of the console's own view model the default
// Bible; an index past the list does nothing.
void pick_translation(OperatorCalls& calls, std::size_t index);

// "Nothing found for “{query}”" for a query with no hits, else the hint.
QString body_note(const std::string& query, std::size_t hits);

} // namespace kelvra::views::bible
