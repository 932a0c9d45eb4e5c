/*
 * Replaces a file's content so that a reader sees either the old bytes or the new, never a partial
 * write. write_atomic names a hidden temporary file in the target's folder after a random UUID,
 * has write_and_sync create, fill and fsync it, renames it over the target and then syncs the
 * folder. A failure before the folder sync removes the temporary file and returns the first error.
 * System errors become WriteError values through io_error and system_error_text.
 */
#include "kelvra/base/atomic_write.hpp"

#include "kelvra/base/file_io.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/base/random.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kelvra::base {

namespace {

std::expected<std::string, WriteError> random_uuid_text()
{
    std::array<std::uint8_t, 16> bytes {};
    if (auto filled = fill_random(bytes); !filled)
        return std::unexpected(WriteError { WriteError::Kind::Io, filled.error() });
    // These bits mark the 16 random bytes as a version 4 UUID with the standard variant; dashes
    // before bytes 4, 6, 8 and 10 give the usual 8-4-4-4-12 hex shape.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(hex[bytes[i] >> 4]);
        text.push_back(hex[bytes[i] & 0x0F]);
    }
    return text;
}

WriteError io_error(int error_number)
{
    return WriteError { WriteError::Kind::Io, system_error_text(error_number) };
}

std::expected<void, WriteError> write_all(int fd, std::string_view bytes)
{
    if (const auto written = base::write_all(fd, bytes); !written)
        return std::unexpected(io_error(written.error()));
    return {};
}

// Retries fsync when a signal interrupts it, and returns the errno of any other failure or zero on
// success.
int sync_retrying(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// After the rename the new name lives only in the folder's entries; syncing the
// folder makes it durable. File systems that cannot sync a folder answer EINVAL,
// which leaves nothing more to do.
void sync_folder(const std::filesystem::path& folder)
{
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        log("[save] cannot open {} to sync it: {}", name, system_error_text(errno));
        return;
    }
    if (const int error = sync_retrying(fd); error != 0 && error != EINVAL)
        log("[save] cannot sync {}: {}", name, system_error_text(error));
    ::close(fd);
}

std::expected<void, WriteError> write_and_sync(const std::string& temp, std::string_view bytes, unsigned permissions)
{
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, permissions);
    if (fd < 0)
        return std::unexpected(io_error(errno));
    std::expected<void, WriteError> result = write_all(fd, bytes);
    if (result) {
        if (const int error = sync_retrying(fd); error != 0)
            result = std::unexpected(io_error(error));
    }
    // A close failure replaces the result only when nothing failed before, so the first error is
    // the one reported; EINTR from close does not count as a failure.
    if (::close(fd) != 0 && result && errno != EINTR)
        result = std::unexpected(io_error(errno));
    return result;
}

}

std::string system_error_text(int error_number)
{
    return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

std::expected<void, WriteError> write_atomic(
    const std::filesystem::path& path, std::string_view bytes, unsigned permissions)
{
    // A path with no file name to replace, such as an empty path or a bare root, has no folder to
    // hold the temporary file.
    if (path.empty() || !path.has_relative_path())
        return std::unexpected(WriteError { WriteError::Kind::NoParent, path.string() });
    const std::filesystem::path folder = path.parent_path();

    std::expected<std::string, WriteError> uuid = random_uuid_text();
    if (!uuid)
        return std::unexpected(uuid.error());
    // The temporary file sits in the target's own folder so that the rename stays on one file
    // system. For a bare file name the folder is empty and the name is relative to the working
    // folder, which is also why sync_folder opens "." then.
    const std::string temp = (folder / ("." + *uuid + ".tmp")).string();

    // The temporary file gets the caller's permissions at creation, so the renamed file carries
    // them.
    std::expected<void, WriteError> result = write_and_sync(temp, bytes, permissions);
    if (result && ::rename(temp.c_str(), path.c_str()) != 0)
        result = std::unexpected(io_error(errno));
    if (!result) {
        ::unlink(temp.c_str());
        return result;
    }
    sync_folder(folder);
    return {};
}

}
