/*
 * Low-level file input and output on descriptors: writing a buffer in full, opening a path only
 * when it names a regular file, and reading such a file whole under a byte limit. FileDescriptor
 * owns a descriptor and closes it when dropped or replaced. open_regular_file hands one to
 * read_regular_file_dated, which reads in 64 KiB blocks and also returns the modification time,
 * and read_regular_file keeps only the bytes. Failures come back as errno values or ReadError
 * kinds that to_string turns into messages.
 */
#include "kelvra/base/file_io.hpp"

#include "kelvra/base/atomic_write.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra::base {

std::expected<void, int> write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return std::unexpected(errno);
        // A write that reports zero bytes would loop forever, so it counts as an I/O error.
        if (written == 0)
            return std::unexpected(EIO);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::string to_string(const ReadError& error)
{
    switch (error.kind) {
    case ReadError::Kind::NotRegular:
        return "not a regular file";
    case ReadError::Kind::TooLarge:
        return fmt::format("file is larger than {} bytes", error.limit);
    case ReadError::Kind::Io:
        break;
    }
    return system_error_text(error.error_number);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(other.fd_)
{
    // The source gives up its descriptor so that only one object closes it.
    other.fd_ = -1;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Self-assignment must not close the descriptor it is about to keep.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {

ReadError io_error(int error_number)
{
    return ReadError { ReadError::Kind::Io, error_number, 0 };
}

}

std::expected<FileDescriptor, ReadError> open_regular_file(const std::filesystem::path& path)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; it is cleared below
    // once the file is known to be regular. O_NOCTTY keeps a terminal from becoming the process's
    // controlling terminal.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    if (!fd.valid()) {
        // A socket cannot be opened at all; say what it is rather than ENXIO.
        const int error_number = errno;
        if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            return std::unexpected(ReadError { ReadError::Kind::NotRegular, 0, 0 });
        return std::unexpected(io_error(error_number));
    }
    if (::fstat(fd.get(), &status) != 0)
        return std::unexpected(io_error(errno));
    if (!S_ISREG(status.st_mode))
        return std::unexpected(ReadError { ReadError::Kind::NotRegular, 0, 0 });
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return std::unexpected(io_error(errno));
    return fd;
}

std::expected<DatedBytes, ReadError> read_regular_file_dated(
    const std::filesystem::path& path, std::uint64_t limit)
{
    auto fd = open_regular_file(path);
    if (!fd)
        return std::unexpected(fd.error());
    const ReadError too_large { ReadError::Kind::TooLarge, 0, limit };
    // The size is only a hint for the buffer: a file can grow while it is read.
    struct stat status {};
    const bool stated = ::fstat(fd->get(), &status) == 0;
    const bool sized = stated && status.st_size > 0;
    // A size already over the limit fails before any read. A size of zero, as some special files
    // report, leaves the buffer unreserved and lets the read loop decide.
    if (sized && static_cast<std::uint64_t>(status.st_size) > limit)
        return std::unexpected(too_large);
    DatedBytes dated;
    // The modification time is set only when fstat succeeded; otherwise it keeps its default.
    if (stated)
        dated.modified = std::chrono::sys_time<std::chrono::nanoseconds>(
            std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec));
    std::string& bytes = dated.bytes;
    if (sized)
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    // Filled by each read before use: no need to clear its 64 KiB per file.
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::read(fd->get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::unexpected(io_error(errno));
        if (got == 0)
            return dated;
        // The limit is checked on every block as well, so a file that grows past it while being
        // read still fails: with a limit of 100000 and 70000 bytes held, a further 65536-byte
        // block fails.
        if (bytes.size() + static_cast<std::size_t>(got) > limit)
            return std::unexpected(too_large);
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

std::expected<std::string, ReadError> read_regular_file(
    const std::filesystem::path& path, std::uint64_t limit)
{
    auto dated = read_regular_file_dated(path, limit);
    if (!dated)
        return std::unexpected(dated.error());
    return std::move(dated->bytes);
}

}
