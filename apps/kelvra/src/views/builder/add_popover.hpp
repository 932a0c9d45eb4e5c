#pragma once

// The one place for adding to the service: a filter over the seven kinds of
// thing that can be added, each with the shortcut that adds it from
// anywhere. Return takes the first choice left; Escape or a press outside
// closes the popover.

#include "views/builder/builder_rules.hpp"

#include "window/kit/palette.hpp"

#include <QWidget>

#include <functional>

class QLineEdit;
class QVBoxLayout;

namespace kelvra::views::builder {

class AddPopover : public QWidget {
public:
    // `pick` runs a choice, `close` closes without one.
    AddPopover(QLineEdit& filter, std::function<void(const AddChoice&)> pick, std::function<void()> close,
        QWidget* parent);
    ~AddPopover() override;

    // Rebuilds the rows for the filter's text and hangs the popover 6 px
    // below `anchor` (in the parent's coordinates), 8 px inside the parent.
    void sync(QPoint anchor, const theme::Palette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit& filter_;
    std::function<void(const AddChoice&)> pick_;
    std::function<void()> close_;
    QWidget* rows_;
    QVBoxLayout* rows_column_;
    theme::Palette palette_;
};

}
