#pragma once

#include <string>
#include <vector>

namespace kelvra::base {

// The lines as one text, separated by line feeds (none after the last).
std::string join_lines(const std::vector<std::string>& lines);

}
