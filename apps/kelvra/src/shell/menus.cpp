/*
 * Builds the console's menu bar from a plain model. menu_model lists six menus of titled items in
 * one language. Each item holds a window action, a text action or neither for a separator, plus
 * the chord text to show. install_menus turns the model into Qt menus, escaping ampersands and
 * appending the chord after a tab as display text only. Window actions go to run_window_action
 * with the operator calls. Text actions call a slot by name on whichever widget has focus when the
 * item is triggered.
 */
#include "shell/menus.hpp"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace kelvra::app {
namespace {

using appcore::ShortcutId;
using appcore::i18n::Lang;

// Looks up the translated string for lang and returns it as an owned std::string.
std::string text(Lang lang, std::string_view key)
{
    return std::string(appcore::i18n::t_in(lang, key));
}

// An action with no table row, or a row without a menu chord, yields an empty chord, so the item
// shows no tab.
std::string chord_of(WindowAction action)
{
    const auto row = action_row(action);
    if (!row)
        return {};
    const auto& chord = appcore::shortcut(*row).menu_chord;
    return chord ? chord->binding() : std::string();
}

MenuItem item(Lang lang, std::string_view key, WindowAction action)
{
    return {text(lang, key), action, std::nullopt, chord_of(action)};
}

// Shows the first binding of the platform's standard key in portable text; for example, Copy gives
// "Ctrl+C".
MenuItem text_item(Lang lang, std::string_view key, TextAction action, QKeySequence::StandardKey keys)
{
    return {text(lang, key), std::nullopt, action,
        QKeySequence(keys).toString(QKeySequence::PortableText).toStdString()};
}

// A default item has an empty title, which is exactly what MenuItem::separator tests.
MenuItem separator()
{
    return {};
}

// The recap has no chord; its key shows in the title instead.
std::string recap_title(Lang lang)
{
    std::string title = text(lang, "help.recap");
    // Each label of the Recap row is appended after two spaces; with labels A and B the title
    // reads "title  A  B".
    for (const auto& label : appcore::shortcut(ShortcutId::Recap).labels(false))
        title += "  " + label;
    return title;
}

// Does nothing when no widget has focus.
void run_text_action(TextAction action)
{
    auto* focused = QApplication::focusWidget();
    if (!focused)
        return;
    // The array is indexed by the enum's value, so its order must match TextAction's: Undo, Redo,
    // Cut, Copy, Paste, SelectAll.
    static constexpr const char* slots_by_action[] = {"undo", "redo", "cut", "copy", "paste", "selectAll"};
    // Line edits and text edits have these slots; anything else has none.
    QMetaObject::invokeMethod(focused, slots_by_action[static_cast<int>(action)]);
}

// Doubles every '&' so Qt shows it literally instead of taking it as a mnemonic marker; "Songs &
// Hymns" becomes "Songs && Hymns".
QString menu_text(const std::string& title)
{
    return QString::fromStdString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// The six menus, in bar order: the app menu, File, Edit, Show, View and Help.
std::vector<Menu> menu_model(Lang lang)
{
    using A = WindowAction;
    std::vector<Menu> menus;
    // No updater and no Services menu on this platform.
    menus.push_back({text(lang, "app.name"),
        {item(lang, "menu.app.about", A::About), separator(), item(lang, "menu.app.settings", A::OpenSettings),
            separator(), item(lang, "menu.app.quit", A::Quit)}});
    menus.push_back({text(lang, "menu.file"),
        {item(lang, "menu.file.new_service", A::NewService),
            item(lang, "menu.file.new_presentation", A::NewPresentation),
            item(lang, "menu.file.new_from_template", A::NewFromTemplate),
            item(lang, "menu.file.duplicate_last_service", A::DuplicateLastService), separator(),
            item(lang, "menu.file.paste_song", A::PasteSong), separator(),
            item(lang, "menu.file.open_package", A::OpenPackage),
            item(lang, "menu.file.export_package", A::ExportPackage), separator(),
            item(lang, "menu.file.import", A::Import), item(lang, "menu.file.import_plan", A::ImportPlan),
            item(lang, "menu.file.export_song", A::ExportSong),
            item(lang, "menu.file.export_library", A::ExportLibrary)}});
    // Edit's first six items act on the focused field, while Edit song is a window action that
    // goes through the shortcut rows.
    menus.push_back({text(lang, "menu.edit"),
        {text_item(lang, "menu.edit.undo", TextAction::Undo, QKeySequence::Undo),
            text_item(lang, "menu.edit.redo", TextAction::Redo, QKeySequence::Redo), separator(),
            text_item(lang, "menu.edit.cut", TextAction::Cut, QKeySequence::Cut),
            text_item(lang, "menu.edit.copy", TextAction::Copy, QKeySequence::Copy),
            text_item(lang, "menu.edit.paste", TextAction::Paste, QKeySequence::Paste),
            text_item(lang, "menu.edit.select_all", TextAction::SelectAll, QKeySequence::SelectAll), separator(),
            item(lang, "menu.edit.edit_song", A::EditSong)}});
    menus.push_back({text(lang, "menu.show"),
        {item(lang, "menu.show.next", A::ShowNext), item(lang, "menu.show.previous", A::ShowPrevious), separator(),
            item(lang, "menu.show.clear_text", A::ClearText),
            item(lang, "menu.show.clear_background", A::ClearBackground),
            item(lang, "menu.show.clear_all", A::ClearAll), item(lang, "menu.show.clear_audio", A::ClearAudio),
            item(lang, "menu.show.logo", A::ToggleLogo), item(lang, "menu.show.black", A::ToggleBlack),
            item(lang, "menu.show.undo_clear", A::UndoLastClear), separator(),
            item(lang, "menu.show.pairing", A::OpenPairing)}});
    menus.push_back({text(lang, "menu.view"),
        {item(lang, "menu.view.prepare", A::ShowPrepare), item(lang, "menu.view.present", A::ShowPresent),
            separator(), item(lang, "menu.view.program", A::ShowProgramList),
            item(lang, "menu.view.library", A::ShowLibrary), item(lang, "menu.view.bible", A::ShowBible),
            item(lang, "menu.view.search_bible", A::SearchBible), item(lang, "menu.view.find", A::Find),
            separator(), item(lang, "menu.view.toggle_sidebar", A::ToggleSidebar)}});
    // The recap item is built by hand. Its key goes in the title and its chord stays empty, so
    // install_menus adds no tab.
    MenuItem recap{recap_title(lang), A::QuickRecap, std::nullopt, {}};
    menus.push_back({text(lang, "menu.help"),
        {item(lang, "help.practice", A::OpenPractice), recap, separator(),
            item(lang, "menu.help.keyboard", A::KeyboardHelp)}});
    return menus;
}

void install_menus(QMenuBar& bar, views::OperatorCalls& calls)
{
    // Clearing first lets a language change rebuild the bar without doubling the menus.
    bar.clear();
    // The language is read at call time, so calling again after a change shows the new language.
    for (const auto& menu : menu_model(appcore::i18n::current_language())) {
        auto* shown = bar.addMenu(menu_text(menu.title));
        for (const auto& entry : menu.items) {
            if (entry.separator()) {
                shown->addSeparator();
                continue;
            }
            QString title = menu_text(entry.title);
            // The chord is shown as text after a tab; no shortcut is set on the QAction, so it
            // never binds the key.
            if (!entry.chord.empty())
                title += QLatin1Char('\t') + QString::fromStdString(entry.chord);
            auto* action = shown->addAction(title);
            if (entry.action) {
                const auto window_action = *entry.action;
                action->setObjectName(QString::fromUtf8(action_name(window_action).data(),
                    qsizetype(action_name(window_action).size())));
                // The bar is the connection's context, so Qt drops the connection when the bar is
                // destroyed. The captured calls reference must stay valid until then.
                QObject::connect(action, &QAction::triggered, &bar,
                    [&calls, window_action] { run_window_action(calls, window_action); });
            } else if (entry.text_action) {
                const auto text_action = *entry.text_action;
                // A text action needs nothing but the focused widget at the moment it is
                // triggered.
                QObject::connect(action, &QAction::triggered, &bar, [text_action] { run_text_action(text_action); });
            }
        }
    }
}

} // namespace kelvra::app
