#pragma once

#include <expected>
#include <string_view>

namespace kelvra::base {

// Writes every byte to the descriptor, going on after interruptions and short
// writes. The error is the system's error number; a write that takes nothing
// counts as EIO, so the loop can never spin.
std::expected<void, int> write_all(int fd, std::string_view bytes);

}
