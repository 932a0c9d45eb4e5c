/*
 * Reads only the leading revision of an encoded output state, keeping the bytes whole; nothing is
 * returned if the revision cannot be read.
 */
#include "kelvra/ipc/payloads.hpp"

namespace kelvra::ipc {

std::optional<OutputState> output_state_from(Bytes encoded)
{
    WireReader in(encoded);
    const std::uint64_t revision = in.u64();
    if (!in.ok())
        return std::nullopt;
    return OutputState { revision, std::move(encoded) };
}

}
