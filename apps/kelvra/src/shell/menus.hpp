#pragma once

// The console's menu bar: six menus in the current language. Each item shows
// its chord after a tab and binds nothing; inside the console window the key
// routing runs the chords, and the panic fallbacks take them elsewhere.

#include "window/operator_calls.hpp"
#include "window/window_actions.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <optional>
#include <string>
#include <vector>

class QMenuBar;

namespace kelvra::app {

// The text-editing actions of the Edit menu; they act on the focused field.
enum class TextAction : std::uint8_t { Undo, Redo, Cut, Copy, Paste, SelectAll };

struct MenuItem {
    std::string title; // empty for a separator
    std::optional<WindowAction> action;
    std::optional<TextAction> text_action;
    std::string chord; // the key sequence shown after the title, or empty

    bool separator() const { return title.empty(); }
};

struct Menu {
    std::string title;
    std::vector<MenuItem> items;
};

std::vector<Menu> menu_model(appcore::i18n::Lang lang);

// Replaces the bar's menus with those of the current language. Called at
// start and again after the operator changes the language.
void install_menus(QMenuBar& bar, views::OperatorCalls& calls);

} // namespace kelvra::app
