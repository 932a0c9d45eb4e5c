#pragma once

// The chosen passage under the Bible search: its text with verse labels,
// the slides it makes in the scripture look, and the buttons that show it,
// add it to the service or save it. Rebuilt from the view model on every
// render; it keeps nothing.

#include "views/live/picture_source.hpp"
#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include "kelvra/appcore/bible/bible_view.hpp"
#include "kelvra/show/state.hpp"

#include <QString>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::views::bible {

// What the pane reads beyond the view model.
struct PassageContext {
    std::optional<show::Override> cover;
    // The name of the library's default theme, when there is one.
    std::optional<std::string> default_theme_name;
    PictureSource* pictures = nullptr;
};

// The verse labels of a passage: the verse alone, or "{chapter}:{verse}" on
// the first line of a new chapter (never on the first line).
std::vector<QString> verse_labels(const std::vector<appcore::bible_view::VerseLine>& lines);

// "Look: {look}", with the default look's text when it is in use.
QString look_label(const appcore::bible_view::BibleScreen& screen, const std::optional<std::string>& default_theme_name);

// One item of the look menu; `index` is the theme's place, absent for the
// default look and the separator.
struct LookItem {
    QString text;
    bool ticked = false;
    bool separator = false;
    std::optional<std::size_t> index;
    bool operator==(const LookItem&) const = default;
};
std::vector<LookItem> look_menu(const appcore::ViewState& view, const std::optional<std::string>& default_theme_name);

// Sends `SetScriptureTheme` for theme `index` of the console's own view
// model, or without a theme for none; an index past the themes sends nothing.
void pick_scripture_look(OperatorCalls& calls, std::optional<std::size_t> index);

// "Show Now": slide 0 goes live when the focus is the passage with at least
// one slide. While practising it goes to the practice session, checked
// against its view model, so nothing reaches the room.
void show_now(OperatorCalls& calls);

QWidget* passage(OperatorCalls& calls, const PassageContext& context, const theme::Palette& palette);

} // namespace kelvra::views::bible
