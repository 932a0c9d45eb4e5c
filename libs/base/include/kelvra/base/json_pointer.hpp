#pragma once

#include "kelvra/base/json.hpp"

#include <string_view>

namespace kelvra::json {

// The value a JSON pointer names (RFC 6901): "" is the whole document,
// "/a/0" the first item of member "a"; "~1" in a token stands for "/" and
// "~0" for "~". An object's first member of a repeated key is the one named.
// Null when the pointer is malformed or names nothing.
const Value* resolve(const Value& document, std::string_view pointer);

}
