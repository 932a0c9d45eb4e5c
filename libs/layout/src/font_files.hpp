#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

typedef struct _FcConfig FcConfig;

namespace kelvra::layout {

// The path under which the engine can open a font file held in memory.
std::optional<std::string> memory_font_path(std::span<const std::byte> data);

// Adds every face of the font file to the configuration.
void add_font_file(FcConfig* config, std::span<const std::byte> data);

}
