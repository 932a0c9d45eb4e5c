#pragma once

// What the Bible panel shows while no translation is installed: a book, "No
// Bible Installed", a line on what to do, and the prominent import card.

#include "window/kit/icons.hpp"
#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include <QWidget>

class QLabel;

namespace kelvra::views::bible {

class ImportCard;

class EmptyState : public QWidget {
public:
    explicit EmptyState(OperatorCalls& calls, QWidget* parent = nullptr);

    void sync(const theme::Palette& palette);
    ImportCard& card() const { return *card_; }

private:
    OperatorCalls& calls_;
    IconView* book_;
    QLabel* title_;
    QLabel* body_;
    ImportCard* card_;
};

} // namespace kelvra::views::bible
