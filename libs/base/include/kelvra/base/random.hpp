#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace kelvra::base {

// Fills the buffer from the system's cryptographic random source in one
// request; the error is the system's description.
std::expected<void, std::string> fill_random(std::span<std::uint8_t> bytes);

}
