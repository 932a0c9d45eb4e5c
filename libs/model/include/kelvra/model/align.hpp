#pragma once

#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"

namespace kelvra::model {

// Horizontal alignment of text lines: theme text styles, a song's style,
// canvas text elements and laid-out blocks.
enum class Align { Left, Center, Right };

// Vertical placement of a text block within its frame.
enum class VAlign { Top, Center, Bottom };

// Written as "left", "center", "right" and "top", "center", "bottom".
json::Status read(const json::Value& value, Align& out);
void write(json::Writer& writer, Align align);
json::Status read(const json::Value& value, VAlign& out);
void write(json::Writer& writer, VAlign align);

}
