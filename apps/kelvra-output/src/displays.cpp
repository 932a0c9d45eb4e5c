/*
 * Reads the connected screens from Qt and turns each into a DisplayInfo whose size and position
 * are the screen's logical geometry times its device pixel ratio, rounded. The same ids find a
 * QScreen again and decide which listed display each output gets from the console's wishes. A
 * changed list is spotted by comparing field by field. check_drift decides, using a per-output
 * RepinCount the caller keeps, whether a pinned window that left its display is put back.
 */
#include "displays.hpp"

#include "kelvra/base/debug_text.hpp"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <fmt/core.h>
#include <limits>

namespace kelvra::output::displays {

using ipc::without_trailing_dash;

namespace {

ScreenFacts facts_of(const QScreen& screen)
{
    return { screen.name().toStdString(), screen.manufacturer().toStdString(), screen.model().toStdString(),
        screen.serialNumber().toStdString() };
}

template <typename T>
T rounded(double v)
{
    // NaN becomes 0, and other values are rounded, then clamped into T's range: 1280 × 1.5 gives
    // 1920, and -0.6 as a uint32 gives 0.
    if (std::isnan(v))
        return 0;
    const double r = std::round(v);
    return static_cast<T>(std::clamp(r, static_cast<double>(std::numeric_limits<T>::min()),
        static_cast<double>(std::numeric_limits<T>::max())));
}

}

std::vector<ipc::DisplayInfo> list()
{
    std::vector<ipc::DisplayInfo> out;
    for (QScreen* screen : QGuiApplication::screens()) {
        const ScreenFacts facts = facts_of(*screen);
        double scale = screen->devicePixelRatio();
        // A ratio that is zero, negative, NaN or infinite is read as 1, so the geometry passes
        // through unscaled.
        if (!(scale > 0) || !std::isfinite(scale))
            scale = 1;
        const QRect g = screen->geometry();
        ipc::DisplayInfo info;
        info.id = display_id(facts);
        const std::string_view model = without_trailing_dash(facts.model);
        // With no model, the toolkit's screen name is used; otherwise manufacturer and model are
        // joined by a space, as without_trailing_dash leaves them.
        info.name = model.empty() ? facts.name : std::string(without_trailing_dash(facts.manufacturer)) + " "
                + std::string(model);
        info.width = rounded<std::uint32_t>(g.width() * scale);
        info.height = rounded<std::uint32_t>(g.height() * scale);
        info.x = rounded<std::int32_t>(g.x() * scale);
        info.y = rounded<std::int32_t>(g.y() * scale);
        info.scale = static_cast<float>(scale);
        out.push_back(std::move(info));
    }
    return out;
}

QScreen* find_screen(std::string_view id)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        // Ids are compared with same_id rather than ==, and the first match in the toolkit's order
        // wins.
        if (same_id(display_id(facts_of(*screen)), id))
            return screen;
    }
    return nullptr;
}

std::vector<std::string> present_lines(const std::vector<ipc::DisplayInfo>& list)
{
    std::vector<std::string> lines { fmt::format("[displays] {} present:", list.size()) };
    for (const ipc::DisplayInfo& d : list)
        lines.push_back(fmt::format("[displays]   {} {} {}x{} @({},{}) scale {}", d.id, base::debug_quoted(d.name),
            d.width, d.height, d.x, d.y, d.scale));
    return lines;
}

std::string to_string(const OutputPlacement& placement)
{
    return placement.display ? fmt::format("Fullscreen({})", base::debug_quoted(*placement.display)) : "Windowed";
}

Drift check_drift(RepinCount& count, std::string_view surface, std::string_view display_id, const Frame& window,
    const Frame& display)
{
    // A window counts as in place within one point on each side: x 0.8 on a display at 0 is in
    // place, while x 2 is not.
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1.0; };
    if (near(window.x, display.x) && near(window.y, display.y) && near(window.width, display.width)
        && near(window.height, display.height)) {
        count = {};
        return {};
    }
    constexpr std::uint32_t most_tries = 3;
    // The first three calls that find the window out of place each ask for a repin. The fourth
    // logs once that it gives up, and later calls return nothing until the window is found in
    // place and the count clears.
    if (count.tries < most_tries) {
        ++count.tries;
        const auto list = [](const Frame& f) { return fmt::format("[{}, {}, {}, {}]", f.x, f.y, f.width, f.height); };
        return { true,
            fmt::format("[displays] {} drifted off {} (frame {}, display {}); pinning again", surface, display_id,
                list(window), list(display)) };
    }
    if (count.gave_up)
        return {};
    count.gave_up = true;
    return { false,
        fmt::format("[displays] {} still off {} after {} re-pins; leaving it until the displays change", surface,
            display_id, most_tries) };
}

std::pair<std::optional<std::string>, std::optional<std::string>> reconcile(const ipc::ScreenAssignment& assignment,
    const std::vector<ipc::DisplayInfo>& records)
{
    // The wishes are tried in order, and the matching record's own id is returned rather than the
    // wished spelling.
    auto first_present = [&](const std::vector<std::string>& wished) -> std::optional<std::string> {
        for (const std::string& id : wished)
            for (const ipc::DisplayInfo& record : records)
                if (same_id(id, record.id))
                    return record.id;
        return std::nullopt;
    };
    std::optional<std::string> audience = first_present(assignment.audience);
    std::optional<std::string> stage = first_present(assignment.stage);
    // Example: with audience [A, B] and stage [B], both present gives A and B; with only B
    // present, the audience gets B and the stage gets none.
    if (stage && audience && same_id(*stage, *audience))
        stage.reset();
    return { std::move(audience), std::move(stage) };
}

bool changed(const std::vector<ipc::DisplayInfo>& before, const std::vector<ipc::DisplayInfo>& after)
{
    if (before.size() != after.size())
        return true;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto& a = before[i];
        const auto& b = after[i];
        // Displays are compared by position, so the same displays in another order count as
        // changed, and !(==) makes a NaN scale always differ.
        if (a.width != b.width || a.height != b.height || a.x != b.x || a.y != b.y || !(a.scale == b.scale)
            || a.name != b.name || a.id != b.id)
            return true;
    }
    return false;
}

}
