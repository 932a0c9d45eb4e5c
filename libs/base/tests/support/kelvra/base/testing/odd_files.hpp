#pragma once

// Entries that are named like files but are not plain files a program can
// read whole: the cases every reader of the library and the profile refuses.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace kelvra::base::testing {

enum class OddFile { Fifo, Socket, Folder, LinkToZero, OverLimit };

inline constexpr OddFile every_odd_file[] = {
    OddFile::Fifo, OddFile::Socket, OddFile::Folder, OddFile::LinkToZero, OddFile::OverLimit,
};

inline std::string_view name_of(OddFile kind)
{
    switch (kind) {
    case OddFile::Fifo: return "FIFO";
    case OddFile::Socket: return "socket";
    case OddFile::Folder: return "folder";
    case OddFile::LinkToZero: return "link to /dev/zero";
    case OddFile::OverLimit: return "file over the limit";
    }
    return "";
}

// Makes the entry at `path`; a file over the limit is sparse, so it costs
// nothing to make. False when it could not be made.
inline bool make_odd_file(const std::filesystem::path& path, OddFile kind, std::uint64_t limit)
{
    std::error_code error;
    switch (kind) {
    case OddFile::Fifo:
        return ::mkfifo(path.c_str(), 0600) == 0;
    case OddFile::Socket: {
        // The socket's entry stays after its descriptor is closed.
        sockaddr_un address {};
        if (path.native().size() >= sizeof address.sun_path)
            return false;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
    case OddFile::Folder:
        return std::filesystem::create_directory(path, error);
    case OddFile::LinkToZero:
        std::filesystem::create_symlink("/dev/zero", path, error);
        return !error;
    case OddFile::OverLimit: {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return false;
        std::fclose(file);
        std::filesystem::resize_file(path, limit + 1, error);
        return !error;
    }
    }
    return false;
}

}
