#pragma once

// The sermon timer of a service: a countdown named after the sermon heading,
// shown on the stage.

#include "kelvra/appcore/live/countdown.hpp"
#include "kelvra/model/service.hpp"

#include <optional>

namespace kelvra::appcore {

// None when no heading of the service is the sermon. Run-sheet notes, which
// could give the sermon's length, are not read yet: the length is 25 minutes.
std::optional<NewTimer> timer_for(const model::Service& service);

}
