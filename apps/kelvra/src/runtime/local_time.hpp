#pragma once

// The console's wall clock: the current instant with the machine's time
// zone, taken once per operation and passed on.

#include "kelvra/model/date.hpp"
#include "kelvra/show/clock.hpp"

namespace kelvra::console {

// Now, in the machine's time zone (UTC when it cannot be found).
show::Now now_local();

// The local calendar day of `now`.
model::Date local_date(const show::Now& now);

}
