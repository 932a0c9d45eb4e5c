#pragma once

// The ten regions of the console window. Each is a widget of its own that
// syncs only when notified, so one part of the window redraws without the
// others; the window shell only places them.

#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kelvra::frame_timing {

// Region name to how often it rendered, kept while the frame log is on; the
// frame-timing report reads it.
inline thread_local std::map<std::string, std::uint32_t, std::less<>> REGIONS;

} // namespace kelvra::frame_timing

namespace kelvra::region {

enum class RegionName : std::uint8_t {
    Sidebar,
    ShowCenter,
    Audience,
    Stage,
    Program,
    Bible,
    Empty,
    SongEditor,
    CanvasEditor,
    Shell,
};

inline constexpr std::size_t region_count = 10;

std::string_view region_name(RegionName name);

// Syncs a region's body from the Operator. The body is the region's one
// persistent child: a render builds its content on first use and then only
// updates it.
using RenderFn = std::function<void(QWidget& body, views::OperatorCalls& calls, const theme::Palette& palette)>;

class Region : public QWidget {
public:
    Region(RegionName name, QPointer<QObject> owner, views::OperatorCalls& calls,
        std::function<theme::Palette()> palette, bool count_renders, QWidget* parent);

    RegionName which() const { return name_; }
    std::string_view name() const { return region_name(name_); }
    void set_render(RenderFn render);
    // Asks for a render on the next turn of the event loop. A region the
    // window does not place stays stale until it is shown.
    void notify();
    QWidget& body() const { return *body_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    RegionName name_;
    QPointer<QObject> owner_;
    views::OperatorCalls& calls_;
    std::function<theme::Palette()> palette_;
    bool count_renders_;
    RenderFn render_;
    QWidget* body_;
    bool stale_ = false;
    bool queued_ = false;
};

class Regions {
public:
    // `owner` is the Operator behind `calls`; once it is gone the regions show
    // nothing. `parent` holds them until the shell places them.
    Regions(QObject& owner, views::OperatorCalls& calls, std::function<theme::Palette()> palette,
        bool count_renders, QWidget& parent);

    Region& operator[](RegionName name) const { return *regions_[static_cast<std::size_t>(name)]; }
    // Every region, in their fixed order.
    void notify_all();

private:
    std::array<Region*, region_count> regions_{};
};

} // namespace kelvra::region
