#pragma once

#include <span>
#include <string>
#include <vector>

namespace kelvra::base {

// The lines as one text, separated by line feeds (none after the last).
std::string join_lines(std::span<const std::string> lines);

}
