#pragma once

// One finished slide picture as the console's views draw it: a QImage over
// the renderer's blue-green-red-alpha bytes (ARGB32 on little-endian
// machines) and the geometry of the slide's text, both shared read-only.

#include "kelvra/layout/geometry.hpp"
#include "kelvra/render/scene.hpp"

#include <QImage>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kelvra::console::pictures {

using TextGeometries = std::vector<std::pair<render::TextTag, layout::TextGeometry>>;

struct Picture {
    std::shared_ptr<const QImage> image;
    std::shared_ptr<const TextGeometries> text;
};

// Takes the bytes over without copying them; the image frees them.
std::shared_ptr<const QImage> bgra_image(std::vector<std::uint8_t> bgra, std::uint32_t width, std::uint32_t height);

}
