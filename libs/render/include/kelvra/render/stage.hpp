#pragma once

// The stage screen as a scene: the Lyrics, Speaker and Band layouts and the
// stage message bar along the top.

#include "kelvra/model/theme.hpp"
#include "kelvra/render/scene.hpp"
#include "kelvra/render/text_layout.hpp"
#include "kelvra/show/state.hpp"

#include <filesystem>
#include <optional>
#include <vector>

namespace kelvra::render {

// `flash` is the phase of the message bar's blinking (none once it is steady).
SceneSpec stage_scene(const show::OutputState& state, const std::vector<model::Theme>& themes,
    std::optional<bool> flash, const std::filesystem::path& assets, TextLayout& text);

}
