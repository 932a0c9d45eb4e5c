#pragma once

// Picks one of a few labelled options. The picker never stores the pick: it
// calls `on_change`, and the next sync shows the new selection.

#include "window/kit/control.hpp"
#include "window/kit/palette.hpp"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kelvra::views {

struct Segmented {
    Segmented() = default;
    Segmented(QString id, std::vector<QString> labels, const theme::Palette& palette)
        : id(std::move(id))
        , labels(std::move(labels))
        , palette(palette)
    {
    }

    QString id;
    std::vector<QString> labels;
    theme::Palette palette;
    std::optional<std::size_t> selected;
    std::vector<std::size_t> disabled;
    std::function<void(std::size_t)> on_change;
    float height = 26;
};

class SegmentedWidget : public Control {
public:
    explicit SegmentedWidget(QWidget* parent = nullptr);

    void sync(Segmented picker);
    QSize sizeHint() const override;
    // Where segment `index` is drawn; every segment is as wide as the others.
    QRect segment_rect(std::size_t index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void clicked(QPoint point) override;

private:
    std::optional<std::size_t> segment_at(QPoint point) const;
    bool pickable(std::size_t index) const;

    Segmented picker_;
    std::optional<std::size_t> hovered_;
};

} // namespace kelvra::views
