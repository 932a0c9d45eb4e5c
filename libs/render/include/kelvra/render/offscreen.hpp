#pragma once

// Slides and whole output states drawn without a window, with the output
// renderer's own compositor, into targets of the asked size and read back
// into memory: the console's slide pictures and the exports' images.

#include "kelvra/layout/geometry.hpp"
#include "kelvra/layout/layouter.hpp"
#include "kelvra/model/theme.hpp"
#include "kelvra/render/scene.hpp"
#include "kelvra/show/state.hpp"

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kelvra::render {

struct OffscreenError {
    enum class Case { NoAdapter, NoDevice, BadSize, Readback };
    Case kind { Case::Readback };
    std::string message; // NoAdapter, NoDevice
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };

    bool operator==(const OffscreenError&) const = default;
};

std::string to_string(const OffscreenError& error);

// Rows top first without padding, four bytes a pixel, sRGB-encoded.
struct Bitmap {
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };
    std::vector<std::uint8_t> pixels;
};

// A slide with the geometry of its tagged text blocks, in target pixels, in
// the order the scene draws them.
struct SlideWithText {
    Bitmap bitmap; // BGRA
    std::vector<std::pair<TextTag, layout::TextGeometry>> texts;
};

enum class OutputKind { Audience, Stage };

constexpr std::uint32_t max_offscreen_side = 8192;

// A pixel row as a GPU read-back buffer lays it out: four bytes a pixel,
// rounded up to a multiple of 256 bytes.
std::uint32_t bytes_per_row(std::uint32_t width);

// Where the last render's time went: drawing the scene, measuring its text,
// reading the pixels back, and reordering or un-mixing them.
struct RenderTimings {
    std::chrono::nanoseconds draw { 0 };
    std::chrono::nanoseconds text { 0 };
    std::chrono::nanoseconds readback { 0 };
    std::chrono::nanoseconds convert { 0 };
};

// The window-system surface a renderer draws through. On X11 it must be made
// on the GUI thread; the renderer that takes it may then live on another.
class OffscreenSurface {
public:
    static OffscreenSurface make();

    OffscreenSurface(OffscreenSurface&&) noexcept;
    OffscreenSurface& operator=(OffscreenSurface&&) noexcept;
    ~OffscreenSurface();

    struct Parts;

private:
    friend class OffscreenRenderer;
    explicit OffscreenSurface(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> m_parts;
};

class OffscreenRenderer {
public:
    // Needs the process's Qt application; fails with NoAdapter where no
    // OpenGL 3.3 core context can be had. Makes its surface on the calling
    // thread.
    static std::expected<OffscreenRenderer, OffscreenError> with_fonts(std::vector<model::Theme> themes,
        std::filesystem::path library, layout::FontDatabase fonts);
    // Over a surface made earlier on the GUI thread; may run on any thread,
    // which then owns the renderer.
    static std::expected<OffscreenRenderer, OffscreenError> with_fonts(std::vector<model::Theme> themes,
        std::filesystem::path library, layout::FontDatabase fonts, OffscreenSurface surface);

    OffscreenRenderer(OffscreenRenderer&&) noexcept;
    OffscreenRenderer& operator=(OffscreenRenderer&&) noexcept;
    ~OffscreenRenderer();

    // Ends the renderer with its context and all it drew with, giving back
    // the surface for a later renderer on any thread.
    OffscreenSurface into_surface() &&;

    void use_theme(const model::Theme& theme);

    std::expected<Bitmap, OffscreenError> render_bgra(const show::OutputState& state, OutputKind output,
        std::uint32_t width, std::uint32_t height);
    std::expected<Bitmap, OffscreenError> render(const show::OutputState& state, OutputKind output,
        std::uint32_t width, std::uint32_t height);
    // The audience with everything the scene does not cover transparent;
    // straight alpha, RGBA.
    std::expected<Bitmap, OffscreenError> render_transparent(const show::OutputState& state, std::uint32_t width,
        std::uint32_t height);
    std::expected<Bitmap, OffscreenError> render_slide_transparent(const show::AudienceState& audience,
        const model::Theme& theme, std::uint32_t width, std::uint32_t height);

    std::expected<SlideWithText, OffscreenError> render_slide_with_text_bgra(const show::AudienceState& audience,
        const model::Theme& theme, std::uint32_t width, std::uint32_t height);

    const RenderTimings& timings() const;

    // The sizes of the kept targets, the most recently used first.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> target_sizes() const;

    struct Parts;

private:
    explicit OffscreenRenderer(std::unique_ptr<Parts> parts);
    // A state showing only the slide over the theme.
    show::OutputState slide_state(const show::AudienceState& audience, const model::Theme& theme);

    std::unique_ptr<Parts> m_parts;
};

}
