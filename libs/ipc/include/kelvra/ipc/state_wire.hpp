#pragma once

#include "kelvra/ipc/wire.hpp"
#include "kelvra/show/state.hpp"

// The output state on the wire: field by field in declaration order, never
// as JSON and never as a difference.
namespace kelvra::ipc {

void write_output_state(WireWriter& out, const show::OutputState& state);
show::OutputState read_output_state(WireReader& in);
// The audience part alone, as it stands inside the output state.
void write_audience_state(WireWriter& out, const show::AudienceState& audience);

}
