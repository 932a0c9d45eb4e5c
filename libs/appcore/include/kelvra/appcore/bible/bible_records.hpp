#pragma once

// The Bible records that the library settings carry: passages kept at hand in
// the Bible screen, and (from the Bible library) the Bible-service versions
// added to the library.

#include "kelvra/base/json.hpp"
#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"
#include "kelvra/bible/version.hpp"
#include "kelvra/model/scripture.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::appcore {

// A passage saved from one translation.
struct SavedPassage {
    std::string translation;
    std::vector<model::ScriptureRange> ranges;

    friend bool operator==(const SavedPassage&, const SavedPassage&) = default;
};

json::Status read(const json::Value& value, SavedPassage& out);
void write(json::Writer& writer, const SavedPassage& passage);

}
