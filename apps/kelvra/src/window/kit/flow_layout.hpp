#pragma once

// A row of widgets that wraps onto the next line when the width runs out,
// for chips of any number.

#include <QLayout>
#include <QList>

namespace kelvra::views {

class FlowLayout : public QLayout {
public:
    FlowLayout(int gap, QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (only measuring unless `apply`); the height used.
    int arrange(const QRect& rect, bool apply) const;

    int gap_;
    QList<QLayoutItem*> items_;
};

} // namespace kelvra::views
