#pragma once

// The single-line text input of the live panels: it reports Return with the
// Ctrl (the table's Command) and Shift keys, and is drawn from the palette.

#include "window/kit/palette.hpp"

#include <QLineEdit>

#include <functional>

namespace kelvra::views {

class LineInput : public QLineEdit {
public:
    LineInput(const QString& placeholder, QWidget* parent = nullptr);

    // Return or Enter, with whether Ctrl and Shift were held.
    std::function<void(bool command, bool shift)> on_return;

    void sync(const theme::Palette& palette);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kelvra::views
