#pragma once

// Working on document trees as values: comparing them, finding and setting
// keys, and writing a tree back out.

#include "kelvra/base/json.hpp"
#include "kelvra/base/json_write.hpp"

#include <string_view>

namespace kelvra::json {

// JSON value equality: same kind and content. An integer and a fraction are
// never equal (1 and 1.0 differ); arrays compare element by element in order;
// objects compare as the maps a reader builds of them, in any order, a
// repeated key by its last value. Where they stand in the text does not
// count.
bool equal(const Value& a, const Value& b);

// The value of the key's first member in an object, or null when absent.
const Value* find(const Value& object, std::string_view key);

// Objects in the tree keep each repeated key once, in its first place, with
// its last value: the map a reader builds from such text.
void collapse_repeated_keys(Value& value);

// Writes the tree, objects in their member order. Numbers keep their kind.
void write(Writer& writer, const Value& value);

}
