#pragma once

// The Bible panel in the centre of the window: the search row with the
// Operator's Bible search field, the reference chip and the translation
// picker; the help line; the hits, the passage or a note; and, while
// preparing, the translation import card. With no translation installed it
// shows the empty state alone.

#include "views/bible/passage_pane.hpp"
#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include <QWidget>

class QLabel;

namespace kelvra::shell {
class SearchInput;
}

namespace kelvra::views {
class PopupButtonWidget;
}

namespace kelvra::views::bible {

class EmptyState;
class ImportCard;

// The reference chip's text: hit 0's label when the query is not blank and
// hit 0 is a reference, else nothing.
std::optional<QString> reference_chip(const appcore::BibleView& bible);

class BiblePanel : public QWidget {
public:
    explicit BiblePanel(OperatorCalls& calls, QWidget* parent = nullptr);

    void sync(const theme::Palette& palette, const PassageContext& context);

    shell::SearchInput& search_field() const { return *field_; }

private:
    void sync_search_row(const theme::Palette& palette);
    QWidget* body(const theme::Palette& palette, const PassageContext& context);
    void open_translation_menu();

    OperatorCalls& calls_;
    theme::Palette palette_;
    EmptyState* empty_;
    QWidget* content_;
    QWidget* field_box_;
    shell::SearchInput* field_;
    QLabel* chip_;
    PopupButtonWidget* translation_;
    QLabel* help_;
    QWidget* body_holder_;
    ImportCard* card_;
};

} // namespace kelvra::views::bible
