#pragma once

// The card that invites the operator to add a Bible translation: from a
// file through the import dialog, or from YouVersion. Prominent in the
// Bible panel's empty state, plain at the foot of the panel in Prepare.

#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include "kelvra/appcore/view/scripture_view.hpp"

#include <QWidget>

class QLabel;

namespace kelvra::views {
class PushButtonWidget;
}

namespace kelvra::views::bible {

class ImportCard : public QWidget {
public:
    explicit ImportCard(OperatorCalls& calls, QWidget* parent = nullptr);

    void sync(bool prominent, const appcore::BibleView& bible, const theme::Palette& palette);

    PushButtonWidget& import_button() const { return *import_; }
    PushButtonWidget& youversion_button() const { return *youversion_; }
    // The YouVersion status line, hidden when the view model has none.
    QLabel& status() const { return *status_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OperatorCalls& calls_;
    theme::Palette palette_;
    QLabel* title_;
    QLabel* body_;
    QLabel* status_;
    PushButtonWidget* import_;
    PushButtonWidget* youversion_;
};

} // namespace kelvra::views::bible
