/*
 * Builds typed IpcError values and renders them as readable text. It also packs and unpacks the
 * 4-byte little-endian length that leads a frame, so put_length and get_length must stay exact
 * inverses.
 */
#include "kelvra/ipc/frame.hpp"

#include "kelvra/base/atomic_write.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace kelvra::ipc {

IpcError IpcError::too_large(std::uint64_t length)
{
    IpcError error;
    error.kind = Kind::TooLarge;
    // Lengths above the 32-bit range are clamped rather than wrapped, so 5,000,000,000 is reported
    // as 4294967295.
    error.length = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(length, std::numeric_limits<std::uint32_t>::max()));
    return error;
}

IpcError IpcError::malformed(std::string text)
{
    IpcError error;
    error.kind = Kind::Malformed;
    error.text = std::move(text);
    return error;
}

IpcError IpcError::protocol_mismatch(std::uint16_t ours, std::uint16_t theirs)
{
    IpcError error;
    error.kind = Kind::ProtocolMismatch;
    error.ours = ours;
    error.theirs = theirs;
    return error;
}

IpcError IpcError::token_rejected()
{
    IpcError error;
    error.kind = Kind::TokenRejected;
    return error;
}

IpcError IpcError::io_error(IoKind kind, std::string text)
{
    IpcError error;
    error.kind = Kind::Io;
    error.io = kind;
    error.text = std::move(text);
    return error;
}

IpcError IpcError::from_errno(int error)
{
    IoKind kind = IoKind::Other;
    // Only these four errno values get a specific kind; every other code becomes IoKind::Other,
    // with the system text kept either way.
    if (error == EAGAIN || error == ETIMEDOUT)
        kind = IoKind::TimedOut;
    else if (error == EACCES || error == EPERM)
        kind = IoKind::PermissionDenied;
    return io_error(kind, base::system_error_text(error));
}

std::string to_string(const IpcError& error)
{
    switch (error.kind) {
    case IpcError::Kind::TooLarge:
        return "frame of " + std::to_string(error.length) + " bytes exceeds the maximum";
    case IpcError::Kind::Malformed:
        return "malformed frame: " + error.text;
    case IpcError::Kind::ProtocolMismatch:
        return "protocol mismatch: ours " + std::to_string(error.ours) + ", theirs " + std::to_string(error.theirs);
    case IpcError::Kind::TokenRejected:
        return "session token rejected by the renderer";
    case IpcError::Kind::Io:
        return error.text;
    }
    // Reached only if kind holds a value outside the enum's named cases; the result is then an
    // empty string.
    return {};
}

void put_length(std::uint8_t* into, std::uint32_t size)
{
    // Byte 0 takes the lowest eight bits, so 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        into[i] = static_cast<std::uint8_t>(size >> (8 * i));
}

std::uint32_t get_length(const std::uint8_t* from)
{
    std::uint32_t size = 0;
    // Walks from the highest byte down, shifting left each time, which undoes put_length: the
    // bytes 04 03 02 01 give 0x01020304.
    for (int i = 3; i >= 0; --i)
        size = (size << 8) | from[i];
    return size;
}

}
