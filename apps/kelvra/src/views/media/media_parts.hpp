#pragma once

// Two small pieces the media views share: an icon of a fixed size and a
// single line of text cut with an ellipsis when too wide.

#include "views/media/media_icons.hpp"
#include "window/kit/palette.hpp"

#include <QFont>
#include <QString>
#include <QWidget>

namespace kelvra::views::media {

class IconMark : public QWidget {
public:
    IconMark(int size, QWidget* parent = nullptr);

    void sync(Icon icon, const theme::Hsla& colour);
    Icon icon() const { return icon_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon icon_ = Icon::Play;
    theme::Hsla colour_;
};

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
