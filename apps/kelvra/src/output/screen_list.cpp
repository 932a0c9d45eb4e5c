/*
 * Builds the console's display list from Qt's screens. Each id comes from ipc::display_id over the
 * screen's name, maker, model and serial number, then lower-cased. Geometry is rounded and clamped
 * into the protocol's integer fields, and the list is sorted the same way as the renderer's.
 */
#include "output/screen_list.hpp"

#include "kelvra/ipc/display_id.hpp"
#include "output/renderer_link.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvra::console {

namespace {

std::string console_id(const QScreen& screen)
{
    std::string id = ipc::display_id({ screen.name().toStdString(), screen.manufacturer().toStdString(),
        screen.model().toStdString(), screen.serialNumber().toStdString() });
    // Only ASCII A to Z are lowered; every other byte passes unchanged.
    std::transform(id.begin(), id.end(), id.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return id;
}

template <typename T>
T rounded(double value)
{
    // NaN has no integer to round to, so it becomes 0. Other values are rounded, then clamped into
    // T, so a negative width becomes 0 as uint32.
    if (std::isnan(value))
        return 0;
    return static_cast<T>(std::clamp(std::round(value), static_cast<double>(std::numeric_limits<T>::min()),
        static_cast<double>(std::numeric_limits<T>::max())));
}

}

std::vector<ipc::DisplayInfo> local_displays()
{
    std::vector<ipc::DisplayInfo> displays;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect frame = screen->geometry();
        ipc::DisplayInfo info;
        info.id = console_id(*screen);
        info.width = rounded<std::uint32_t>(frame.width());
        info.height = rounded<std::uint32_t>(frame.height());
        info.x = rounded<std::int32_t>(frame.x());
        info.y = rounded<std::int32_t>(frame.y());
        // Every screen is reported at scale 1.
        info.scale = 1.0F;
        displays.push_back(std::move(info));
    }
    sort_displays(displays);
    return displays;
}

std::optional<std::string> window_display(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return std::nullopt;
    return console_id(*screen);
}

}
