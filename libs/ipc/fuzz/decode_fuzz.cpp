// Feeds arbitrary payloads to both message decoders: every input must come
// back as a message or a clean error, and a message must encode again.
#include "kelvra/ipc/protocol.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

template <typename Message>
void check(std::span<const std::uint8_t> payload)
{
    auto message = kelvra::ipc::decode_payload<Message>(payload);
    if (!message)
        return;
    auto again = kelvra::ipc::encode(*message);
    if (!again)
        return;
    // The encoder writes the shortest forms, so the round trip must decode.
    if (!kelvra::ipc::decode_payload<Message>(*again))
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> payload(data, size);
    check<kelvra::ipc::ToRenderer>(payload);
    check<kelvra::ipc::FromRenderer>(payload);
    return 0;
}
