#pragma once

namespace kelvra::model {

// Horizontal alignment of text lines: theme text styles, a song's style,
// canvas text elements and laid-out blocks.
enum class Align { Left, Center, Right };

// Vertical placement of a text block within its frame.
enum class VAlign { Top, Center, Bottom };

}
