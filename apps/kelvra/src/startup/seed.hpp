#pragma once

// Fills an empty library with three demo songs and a demo service that uses
// them, so a new operator has something to show.

#include "kelvra/model/date.hpp"
#include "kelvra/model/store.hpp"

#include <expected>

namespace kelvra::console {

// True when the demo content was written; false when the library already
// held a song or a service. Stops at the first store error, keeping what was
// written before it.
std::expected<bool, model::StoreError> seed_if_empty(const model::Library& library, const model::Date& date);

}
