#pragma once

// A single line of text cut with an ellipsis when too wide, which the media
// views share.

#include "window/kit/palette.hpp"

#include <QFont>
#include <QString>
#include <QWidget>

namespace kelvra::views::media {

class LineText : public QWidget {
public:
    LineText(int pixel_size, int weight, QWidget* parent = nullptr);

    void sync(const QString& text, const theme::Hsla& colour);
    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font_;
    QString text_;
    theme::Hsla colour_;
};

} // namespace kelvra::views::media
