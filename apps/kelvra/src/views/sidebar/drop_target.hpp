#pragma once

// A row of a running order, or the end zone below its last row, as a drop
// target for dragged entries and library items. While a payload is held
// over it a row shows the insertion line along its top and the end zone is
// filled; the drop sends its command through `act`, leaving the view choice
// and the focus alone.

#include "views/sidebar/drops.hpp"

#include "window/operator_calls.hpp"

#include "window/kit/palette.hpp"

#include <QWidget>

#include <optional>

namespace kelvra::views::sidebar {

class EntryDropTarget : public QWidget {
public:
    EntryDropTarget(const QString& id, DropTarget target, OperatorCalls& calls, const theme::Palette& palette,
                    QWidget* parent = nullptr);

    bool held() const { return held_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    DropTarget target_;
    OperatorCalls& calls_;
    theme::Palette palette_;
    bool held_ = false;
};

}
