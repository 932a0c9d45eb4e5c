#pragma once

// What the item readers look at inside records that one kind borrows from
// another, so that an item file is built only as far as its reader reads.

#include "kelvra/base/json_read.hpp"

namespace kelvra::model {

// A list of scripture ranges, as a service's scripture entry holds.
extern const json::Shape scripture_range_list;

// The verses kept with a scripture entry.
extern const json::Shape stored_scripture_record;

// The cue settings of a media entry.
extern const json::Shape cue_settings_record;

}
