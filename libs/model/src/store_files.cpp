// The file system steps of the store: reading an item file whole, the
// atomic replacement of one, folder creation and logged removal.

#include "kelvra/model/store.hpp"
#include "store_internal.hpp"

#include "kelvra/base/file_io.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/base/random.hpp"

#include <fmt/core.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra::model {

// Must be called right after the failing system call, before any other call can overwrite errno.
std::error_code last_error()
{
    return { errno, std::generic_category() };
}

namespace {

// Owns one open file descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) { }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        // A negative fd_ means no descriptor, so a Descriptor built from a failed open closes
        // nothing on destruction.
        if (fd_ >= 0)
            ::close(fd_);
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

StoreError io_at(std::error_code code, const std::filesystem::path& path)
{
    // Appends the path to the code's own message, e.g. a refused open of items/.tmpAb12Cd reads as
    // the message followed by at path "items/.tmpAb12Cd".
    return StoreError::io(code, fmt::format("{} at path \"{}\"", code.message(), display_path(path)));
}

std::string random_suffix()
{
    // Each of the six random bytes picks one of these 62 characters by remainder. A failure to
    // obtain random bytes is handed to base::fatal rather than returned.
    constexpr std::string_view characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<std::uint8_t, 6> bytes {};
    if (const auto filled = base::fill_random(bytes); !filled)
        base::fatal("could not retrieve random bytes for a temporary file name: " + filled.error());
    std::string suffix;
    for (const std::uint8_t byte : bytes)
        suffix.push_back(characters[byte % characters.size()]);
    return suffix;
}

struct TemporaryFile {
    std::filesystem::path path;
    int fd = -1;
};

// Created exclusively, so an existing file or link of the drawn name is never
// opened, and private to the owner until it replaces the target.
std::expected<TemporaryFile, StoreError> create_temporary(const std::filesystem::path& folder)
{
    constexpr int attempts = 64;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::filesystem::path path = folder / (".tmp" + random_suffix());
        // O_CLOEXEC keeps the descriptor from leaking into any program this process starts.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return TemporaryFile { std::move(path), fd };
        // Only a name collision (EEXIST) draws a fresh name, up to 64 times; any other open error
        // stops at once with the path attached.
        if (errno != EEXIST)
            return std::unexpected(io_at(last_error(), path));
    }
    return std::unexpected(StoreError::io(std::make_error_code(std::errc::file_exists),
                                          "too many temporary files exist"));
}

std::expected<void, std::error_code> sync_folder(const std::filesystem::path& folder)
{
    // The folder itself is opened so that fsync flushes its entry list; the Descriptor closes it
    // on every return.
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        return std::unexpected(last_error());
    if (::fsync(fd.get()) != 0)
        return std::unexpected(last_error());
    return {};
}

// The temporary file is written, synchronised and renamed over the target;
// any failure before the rename removes it again, so the target is either the
// old file or the new one.
std::expected<void, StoreError> replace_with_temporary(const TemporaryFile& temporary,
                                                       const std::filesystem::path& target, std::string_view text)
{
    // Takes ownership of the temporary's descriptor, so it is closed on every path, including
    // after a successful rename; nothing else may close temporary.fd.
    const Descriptor fd(temporary.fd);
    if (const auto written = base::write_all(fd.get(), text); !written)
        return std::unexpected(io_at(std::error_code(written.error(), std::generic_category()), temporary.path));
    // Syncing before the rename puts the contents on disk before the target name can point at
    // them; in the other order a crash could leave the target naming a partial file.
    if (::fsync(fd.get()) != 0)
        return std::unexpected(StoreError::io(last_error()));
    if (::rename(temporary.path.c_str(), target.c_str()) != 0)
        return std::unexpected(StoreError::io(last_error()));
    return {};
}

// A non-regular file becomes invalid_argument and an oversized one file_too_large, both keeping
// the reader's text; a plain I/O failure keeps its errno and that code's message.
StoreError read_error(const base::ReadError& error)
{
    switch (error.kind) {
    case base::ReadError::Kind::NotRegular:
        return StoreError::io(std::make_error_code(std::errc::invalid_argument), base::to_string(error));
    case base::ReadError::Kind::TooLarge:
        return StoreError::io(std::make_error_code(std::errc::file_too_large), base::to_string(error));
    case base::ReadError::Kind::Io:
        break;
    }
    return StoreError::io(std::error_code(error.error_number, std::generic_category()));
}

}

namespace detail {

std::expected<std::string, StoreError> read_file(const std::filesystem::path& path)
{
    // Reads at most item_file_limit bytes; a larger or non-regular file comes back as an Io error
    // through read_error.
    std::expected<std::string, base::ReadError> bytes = base::read_regular_file(path, item_file_limit);
    if (!bytes)
        return std::unexpected(read_error(bytes.error()));
    return std::move(*bytes);
}

std::expected<base::DatedBytes, StoreError> read_file_dated(const std::filesystem::path& path)
{
    // Same limit and error mapping as read_file, returning base::DatedBytes instead of a plain
    // string.
    std::expected<base::DatedBytes, base::ReadError> bytes = base::read_regular_file_dated(path, item_file_limit);
    if (!bytes)
        return std::unexpected(read_error(bytes.error()));
    return std::move(*bytes);
}

// Turns an exception escaping a read into an Io error. Out of memory gets its own code, any other
// std::exception keeps its what() text, and anything else gets a fixed message. The pointer must
// hold an exception, since rethrowing a null one is undefined.
StoreError read_exception(std::exception_ptr exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (const std::bad_alloc&) {
        return StoreError::io(std::make_error_code(std::errc::not_enough_memory), "out of memory reading the file");
    } catch (const std::exception& error) {
        return StoreError::io(std::make_error_code(std::errc::io_error), error.what());
    } catch (...) {
        return StoreError::io(std::make_error_code(std::errc::io_error), "reading the file failed");
    }
}

std::expected<void, StoreError> create_folder(const std::filesystem::path& folder)
{
    std::error_code error;
    // Creates every missing level; a folder that already exists is not an error.
    std::filesystem::create_directories(folder, error);
    if (error)
        return std::unexpected(StoreError::io(error));
    return {};
}

std::expected<void, StoreError> write_item_file(const std::filesystem::path& target, std::string_view text)
{
    const std::filesystem::path folder = target.parent_path();
    // The temporary is made in the target's own folder so the rename stays within one file system,
    // which rename needs in order to replace atomically.
    const std::expected<TemporaryFile, StoreError> temporary = create_temporary(folder);
    if (!temporary)
        return std::unexpected(temporary.error());
    if (auto replaced = replace_with_temporary(*temporary, target, text); !replaced) {
        ::unlink(temporary->path.c_str());
        return replaced;
    }
    // The rename itself is durable only once the folder is synchronised too.
    if (const auto synced = sync_folder(folder); !synced)
        return std::unexpected(StoreError::io(synced.error()));
    return {};
}

}

std::error_code remove_entry(const std::filesystem::path& path)
{
    struct stat status {};
    // lstat does not follow a final link, so a missing entry reports its own errno here, while a
    // dangling link still counts as present and is removed.
    if (::lstat(path.c_str(), &status) != 0)
        return last_error();
    // remove_all takes a link itself away and never descends through one.
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return error;
}

void remove_logged(const std::filesystem::path& path)
{
    // Failures are only logged; the caller carries on either way.
    if (const std::error_code error = remove_entry(path))
        base::log("[library] cannot remove {}: {}", display_path(path), error.message());
}

}
