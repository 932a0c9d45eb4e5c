#pragma once

// The inspector's title editor for the focused clip. While it does not have
// the keyboard it shows the view model's title; a commit (Return or leaving
// the field) renames the clip, also to the same title, and an empty entry
// sends nothing and brings the current title back.

#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include "kelvra/model/ids.hpp"

#include <QWidget>

#include <optional>
#include <string>

class QLineEdit;

namespace kelvra::views::media {

class MediaTitle : public QWidget {
public:
    explicit MediaTitle(OperatorCalls& calls, QWidget* parent = nullptr);

    // Writes the focused clip's title into the field unless it has the keyboard.
    void sync(const theme::Palette& palette);
    void commit();

    QLineEdit& input() const { return *input_; }
    const std::optional<std::string>& synced() const { return synced_; }
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    OperatorCalls& calls_;
    QLineEdit* input_;
    model::ItemId item_;
    std::optional<std::string> synced_;
    theme::Palette palette_;
    bool hovered_ = false;
};

} // namespace kelvra::views::media
