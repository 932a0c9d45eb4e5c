#pragma once

// A scrolling list of lines of varying height that builds widgets only for
// the lines in view. Lines are measured when first built; until then they
// count at an estimated height.

#include <QAbstractScrollArea>

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

namespace kelvra::views::sidebar {

class VirtualList : public QAbstractScrollArea {
public:
    using Builder = std::function<QWidget*(std::size_t index)>;

    explicit VirtualList(QWidget* parent = nullptr);

    void set_builder(Builder builder) { builder_ = std::move(builder); }
    ~VirtualList() override;

    // Replaces every line by `count` new ones, to be built and measured
    // again; `from_top` scrolls back to the top first.
    void replace(std::size_t count, bool from_top);
    // Builds the lines in view again, for a view model that changed what
    // they show; the lines, their heights and the scroll stay.
    void refresh();
    // While a mouse button pressed on a line is held (and a drag from it
    // runs), replace() and refresh() wait for its release: the line keeps
    // the press, from which a drag starts once the pointer moves.
    bool held() const { return held_; }

    std::size_t count() const { return heights_.size(); }
    // The lines that exist as widgets now, by index.
    const std::map<std::size_t, QWidget*>& built() const { return built_; }
    int scroll_offset() const;
    // Where line `index` stands in the list, from its top.
    int line_top(std::size_t index) const;

    static constexpr int estimated_height = 28;
    static constexpr int bottom_padding = 8;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    void lay_out();
    void update_range();
    int total_height() const;

    Builder builder_;
    std::vector<int> heights_;
    std::vector<bool> measured_;
    std::map<std::size_t, QWidget*> built_;
    bool laying_out_ = false;
    bool held_ = false;
    std::function<void()> held_back_;
};

}
