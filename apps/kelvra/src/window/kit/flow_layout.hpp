#pragma once

// A row of widgets that wraps onto the next line when the width runs out:
// chips of any number, or a page's columns that stack in a narrow window.

#include <QLayout>
#include <QList>

namespace kelvra::views {

class FlowLayout : public QLayout {
public:
    FlowLayout(int gap, QWidget* parent = nullptr);
    ~FlowLayout() override;

    // Horizontal centres each line; vertical centres the items in their line
    // and the lines in the height given. Lines start at the top left unless
    // told.
    void set_centred(Qt::Orientations directions) { centred_ = directions; }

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
    // Places the items in `rect` (only measuring unless `apply`); the height
    // used, margins included.
    int arrange(const QRect& rect, bool apply) const;

    int gap_;
    Qt::Orientations centred_;
    QList<QLayoutItem*> items_;
};

} // namespace kelvra::views
