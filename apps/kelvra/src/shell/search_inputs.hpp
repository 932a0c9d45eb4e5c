#pragma once

// The Operator's two search fields: the library search, which finds and adds
// to the service, and the Bible search. Each reports its edits, Return (with
// or without Ctrl) and its focus to handlers that act through the Operator.

#include "window/operator_calls.hpp"

#include <QLineEdit>

#include <functional>

namespace kelvra::shell {

class SearchInput : public QLineEdit {
public:
    explicit SearchInput(QWidget* parent = nullptr);

    std::function<void(bool command)> on_return;
    std::function<void(bool focused)> on_focus;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The library search field, placeholder "library.search_placeholder". Every
// change of its text (also emptying it) sends `SetSearch` with the whole text.
SearchInput* library_search(views::OperatorCalls& calls, QWidget* parent = nullptr);
// The Bible search field, placeholder "bible.search_label". Each edit sends
// `SetBibleQuery`; text set by the Operator sends nothing of itself.
SearchInput* bible_search(views::OperatorCalls& calls, QWidget* parent = nullptr);

// What Return does in each field.
void library_search_return(views::OperatorCalls& calls, QLineEdit& field, bool command);
void bible_search_return(views::OperatorCalls& calls, bool command);

} // namespace kelvra::shell
