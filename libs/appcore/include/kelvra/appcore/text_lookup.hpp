#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kelvra::appcore {

// Gives the current language's text of a message key. The settings and save
// code takes it as an argument, so it can be shown in either language and
// tested without the catalogues.
using TextLookup = std::function<std::string(std::string_view key)>;

}
