/*
 * Makes `to` a copy-on-write clone of `from` with the FICLONE ioctl: it opens the source, creates
 * the target exclusively, and asks the kernel to share the source's blocks. Any failure after the
 * target exists removes it again.
 */
#include "kelvra/media/media.hpp"

#include "kelvra/base/file_io.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace kelvra::media {

namespace {

std::error_code last_error()
{
    return { errno, std::system_category() };
}

bool has_nul(const std::filesystem::path& path)
{
    return path.native().find('\0') != std::string::npos;
}

}

std::expected<void, std::error_code> clone_file(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // C calls would stop at an embedded NUL and act on a different, shorter path.
    if (has_nul(from) || has_nul(to))
        return std::unexpected(std::make_error_code(std::errc::invalid_argument));
    // With O_NONBLOCK, opening a FIFO does not hang waiting for a writer.
    const base::FileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!source.valid())
        return std::unexpected(last_error());
    // O_EXCL fails with EEXIST when `to` already exists, so an existing file is never truncated or
    // unlinked.
    const base::FileDescriptor target(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!target.valid())
        return std::unexpected(last_error());
    // errno is read before `unlink`, which could overwrite it.
    if (::ioctl(target.get(), FICLONE, source.get()) == 0)
        return {};
    // The caller copies instead, which needs the name free.
    const std::error_code error = last_error();
    ::unlink(to.c_str());
    return std::unexpected(error);
}

}
