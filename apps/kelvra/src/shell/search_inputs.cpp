/*
 * Builds the two search line edits and decides what Return does in each. SearchInput takes Return
 * and keypad Enter only when `on_return` is set, passing whether Ctrl was held, and reports focus
 * changes to `on_focus` after Qt's own handling. `library_search` sends every text change as
 * `SetSearch` and routes Return to `library_search_return`, which asks the sidebar plan where
 * Return should go. `bible_search` sends only user edits as `SetBibleQuery` and routes Return to
 * `bible_search_return`. The lambdas hold `calls` by reference, so the OperatorCalls must outlive
 * both fields.
 */
#include "shell/search_inputs.hpp"

#include "views/sidebar/library_plan.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <QKeyEvent>

#include <algorithm>

namespace kelvra::shell {

SearchInput::SearchInput(QWidget* parent)
    : QLineEdit(parent)
{
}

void SearchInput::keyPressEvent(QKeyEvent* event)
{
    // With no `on_return` set, Return falls through to QLineEdit, which still handles it as usual;
    // with one set, the event is consumed and the base class never sees it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && on_return) {
        event->accept();
        on_return(event->modifiers().testFlag(Qt::ControlModifier));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SearchInput::focusInEvent(QFocusEvent* event)
{
    // The base handler runs first, so the field's own focus handling is done before `on_focus`
    // reports the change.
    QLineEdit::focusInEvent(event);
    if (on_focus)
        on_focus(true);
}

void SearchInput::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (on_focus)
        on_focus(false);
}

SearchInput* library_search(views::OperatorCalls& calls, QWidget* parent)
{
    auto* field = new SearchInput(parent);
    field->setObjectName(QStringLiteral("library-search"));
    field->setPlaceholderText(views::tr_key("library.search_placeholder"));
    // textChanged also fires for programmatic changes, so each `field.clear()` in
    // `library_search_return` sends an empty `SetSearch` as well.
    QObject::connect(field, &QLineEdit::textChanged, field, [&calls](const QString& text) {
        calls.dispatch(appcore::command::SetSearch{text.toStdString()});
    });
    // The field is captured as a raw pointer; the lambda is stored in that same field, so the
    // field exists whenever the lambda runs.
    field->on_return = [&calls, field](bool command) { library_search_return(calls, *field, command); };
    field->on_focus = [&calls](bool focused) { calls.set_search_focused(focused); };
    return field;
}

SearchInput* bible_search(views::OperatorCalls& calls, QWidget* parent)
{
    auto* field = new SearchInput(parent);
    field->setObjectName(QStringLiteral("bible-search"));
    field->setPlaceholderText(views::tr_key("bible.search_label"));
    // textEdited fires only for edits by the user, unlike the library field's textChanged, so
    // setting the text from code sends no query.
    QObject::connect(field, &QLineEdit::textEdited, field, [&calls](const QString& text) {
        calls.dispatch(appcore::command::SetBibleQuery{text.toStdString()});
    });
    field->on_return = [&calls](bool command) { bible_search_return(calls, command); };
    return field;
}

void library_search_return(views::OperatorCalls& calls, QLineEdit& field, bool command)
{
    const std::string text = field.text().toStdString();
    const appcore::ViewState& view = calls.view();
    const auto& rows = *view.library_rows.rows;
    views::sidebar::PlanInputs in;
    in.rows = rows;
    in.search = text;
    // Whether the text names a scripture reference comes from `view.search_scripture`, which is
    // filled from the `SetSearch` sent for this same text.
    in.reference_recognised = view.search_scripture.has_value();
    const views::sidebar::ReturnTarget target = views::sidebar::return_target(in);
    using Kind = views::sidebar::ReturnTarget::Kind;
    // With nothing to act on, Return only moves the keyboard to the main area and keeps the typed
    // text.
    if (target.kind == Kind::Nothing) {
        calls.focus_main();
        return;
    }
    if (target.kind == Kind::Scripture) {
        const appcore::SearchScripture reference = *view.search_scripture;
        // In the Present phase Return shows the verse; Ctrl+Return, or any
        // Return while preparing, adds it.
        if (calls.presenting() && !command) {
            calls.dispatch(appcore::command::FocusScripture{reference.translation, reference.ranges});
            // The focused verse goes live with `Trigger{0}` only when the show is ready; otherwise
            // it stays focused, without being shown.
            if (calls.show_now_ready())
                calls.dispatch(appcore::command::Trigger{0});
            field.clear();
            calls.focus_main();
            return;
        }
        calls.dispatch(appcore::command::AddScripture{reference.translation, reference.ranges});
        field.clear();
        return;
    }
    // An item target: its title is read from the matching row for the toast before `AddToService`
    // is sent.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const appcore::LibraryRow& r) { return r.id == target.item; });
    const std::string title = row->title;
    calls.dispatch(appcore::command::AddToService{target.item});
    calls.show_toast(appcore::i18n::tf("toast.added_to_program", {{"title", title}}));
    // The keyboard stays in the field for the next search.
    field.clear();
}

void bible_search_return(views::OperatorCalls& calls, bool command)
{
    // Return acts on the first hit (index 0). Ctrl also adds it to the service; otherwise, in the
    // Present phase with the show ready, it is triggered. With no hits, only the focus moves.
    if (calls.bible_hit_count() > 0) {
        calls.dispatch(appcore::command::OpenBibleHit{0});
        if (command)
            calls.dispatch(appcore::command::AddScriptureToService{});
        else if (calls.presenting() && calls.show_now_ready())
            calls.dispatch(appcore::command::Trigger{0});
    }
    // In every case the keyboard goes back to the main area, with or without hits.
    calls.focus_main();
}

} // namespace kelvra::shell
