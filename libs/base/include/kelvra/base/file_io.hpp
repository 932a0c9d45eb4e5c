#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra::base {

// Writes every byte to the descriptor, going on after interruptions and short
// writes. The error is the system's error number; a write that takes nothing
// counts as EIO, so the loop can never spin.
std::expected<void, int> write_all(int fd, std::string_view bytes);

// Why a file could not be read whole.
struct ReadError {
    enum class Kind {
        Io,         // a system call failed; `error_number` says why
        NotRegular, // a folder, FIFO, socket or device
        TooLarge,   // more than the limit the caller allows
    };
    Kind kind = Kind::Io;
    int error_number = 0;
    std::uint64_t limit = 0;
};

// "not a regular file", "file is larger than 67108864 bytes", or the system's
// text for the error number.
std::string to_string(const ReadError& error);

// A descriptor that closes itself.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) { }
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Opens a file for reading only if it is a regular file. The open never
// blocks (a FIFO named like a file would otherwise wait for a writer for good)
// and the descriptor is switched back to blocking reads once it is known to be
// a plain file. Links are followed, but a link to a device or a FIFO fails.
std::expected<FileDescriptor, ReadError> open_regular_file(const std::filesystem::path& path);

// Reads a regular file whole, refusing it as soon as it holds more than
// `limit` bytes. The file's size in its metadata is not trusted: a file that
// grows while it is read stops at the limit all the same.
std::expected<std::string, ReadError> read_regular_file(
    const std::filesystem::path& path, std::uint64_t limit);

// A file's bytes with the time it was last written, both from the one open
// file; the time is absent when the system does not give it.
struct DatedBytes {
    std::string bytes;
    std::optional<std::chrono::sys_time<std::chrono::nanoseconds>> modified;
};

// `read_regular_file` with the file's modification time.
std::expected<DatedBytes, ReadError> read_regular_file_dated(
    const std::filesystem::path& path, std::uint64_t limit);

}
