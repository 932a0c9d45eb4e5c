#pragma once

// The audience picture as a scene: overrides, background, safe area, lyric
// and scripture text, designed slides, deck pictures, the message bar, the
// copyright line and the countdown before the service.

#include "kelvra/model/theme.hpp"
#include "kelvra/render/scene.hpp"
#include "kelvra/render/text_layout.hpp"
#include "kelvra/show/state.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::render {

// The theme with that id, else the first of the list, else the first
// built-in theme.
model::Theme resolve_theme(const std::vector<model::Theme>& themes, const std::optional<model::ItemId>& wanted);

// A picture path named by the state, resolved inside `base` (a folder under
// the assets folder). A relative path may not climb out with ".." nor leave
// through a symbolic link; an absolute path is taken only when it lies
// inside the assets folder. Nothing when it fails.
std::optional<std::filesystem::path> inside(const std::filesystem::path& assets, const std::filesystem::path& base,
    const std::string& path);

Bg theme_bg(const model::Theme& theme, const std::filesystem::path& assets);

// An image or video background whose path lies outside the assets folder
// becomes black.
Bg contained(const Bg& bg, const std::filesystem::path& assets);

// The contrast ratio of two colours (alpha ignored).
float contrast(Color a, Color b);

// The role's style (else body, else the fallback style); with a contrast
// colour, a text colour too close to it becomes white or near-black.
Style role_style(const model::Theme& theme, model::TextRole role, std::optional<Color> contrast_with);

// "1:05", "-0:05", "1:00:00": a time in milliseconds, signed.
std::string time_text(std::int64_t ms);

SceneSpec audience_scene(const show::OutputState& state, const model::Theme& theme,
    const std::optional<std::string>& logo, const std::filesystem::path& assets, TextLayout& text);

// One slide as the audience would see it, drawn into `r` of another scene.
Layer slide_picture(const show::SlideContent& slide, const model::Theme& theme, Rect r, float radius,
    const std::filesystem::path& assets, TextLayout& text);

}
