#pragma once

// One line of plain text cut with an ellipsis where its row has no room for
// it; it never asks for width of its own.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace kelvra::views {

class ElidedText : public QWidget {
public:
    ElidedText(QString text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The text as drawn at the current width.
    QString shown() const;
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor colour_;
};

} // namespace kelvra::views
