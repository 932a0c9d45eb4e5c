#pragma once

#include <cstdint>
#include <string>

// Frames on the console-renderer socket: a 4-byte little-endian payload
// length, then the payload, which holds exactly one message.
namespace kelvra::ipc {

inline constexpr std::uint32_t max_frame = 0x4000000;

// The kinds of input/output failure that callers tell apart.
enum class IoKind {
    UnexpectedEof,
    TimedOut,
    InvalidInput,
    WriteZero,
    PermissionDenied,
    Other,
};

// The error of every connection operation.
struct IpcError {
    enum class Kind { TooLarge, Malformed, ProtocolMismatch, TokenRejected, Io };

    Kind kind = Kind::Io;
    std::uint32_t length = 0;     // TooLarge
    std::string text;             // Malformed: the fault; Io: the error's own text
    std::uint16_t ours = 0;       // ProtocolMismatch
    std::uint16_t theirs = 0;
    IoKind io = IoKind::Other;    // Io

    static IpcError too_large(std::uint64_t length);
    static IpcError malformed(std::string text);
    static IpcError protocol_mismatch(std::uint16_t ours, std::uint16_t theirs);
    static IpcError token_rejected();
    static IpcError io_error(IoKind kind, std::string text);
    // From a failed system call's errno.
    static IpcError from_errno(int error);
};

std::string to_string(const IpcError& error);

// The length word of a payload of `size` bytes.
void put_length(std::uint8_t* into, std::uint32_t size);
std::uint32_t get_length(const std::uint8_t* from);

}
