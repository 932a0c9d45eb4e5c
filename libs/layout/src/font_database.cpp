/*
 * Owns a fontconfig configuration and registers font files that arrive as bytes in memory.
 * system_fonts loads the system's configuration, or creates an empty one when loading fails, and
 * wraps it in a move-only FontDatabase that destroys it. memory_font_path writes a byte buffer
 * into an anonymous in-memory file and returns a /proc/self/fd path to it, caching paths by the
 * hash and length of the bytes under a mutex. add_font_file turns the bytes into such a path and
 * appends the faces found there to a configuration.
 */
#include "font_files.hpp"

#include "kelvra/base/file_io.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/layout/layouter.hpp"

#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace kelvra::layout {

FontDatabase::FontDatabase(FcConfig* config)
    : m_config(config)
{
}

// The source is left null, so only one of the two objects destroys the configuration.
FontDatabase::FontDatabase(FontDatabase&& other) noexcept
    : m_config(std::exchange(other.m_config, nullptr))
{
}

FontDatabase& FontDatabase::operator=(FontDatabase&& other) noexcept
{
    if (this != &other) {
        // The configuration held now is released before the other's is taken; otherwise it would
        // leak.
        if (m_config)
            FcConfigDestroy(m_config);
        m_config = std::exchange(other.m_config, nullptr);
    }
    return *this;
}

FontDatabase::~FontDatabase()
{
    if (m_config)
        FcConfigDestroy(m_config);
}

FontDatabase system_fonts()
{
    // When loading fails, an empty configuration takes its place, so a database is still returned.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        base::log("[fonts] cannot load the system's font configuration");
        config = FcConfigCreate();
    }
    return FontDatabase(config);
}

namespace {

std::optional<std::string> make_memory_file(std::span<const std::byte> data)
{
    // MFD_CLOEXEC keeps programs started through exec from inheriting the descriptor.
    const int fd = memfd_create("kelvra-font", MFD_CLOEXEC);
    if (fd < 0) {
        base::log("[fonts] cannot hold a font file in memory: {}", std::strerror(errno));
        return std::nullopt;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    if (!base::write_all(fd, bytes)) {
        base::log("[fonts] cannot hold a font file in memory: {}", std::strerror(errno));
        ::close(fd);
        return std::nullopt;
    }
    // On success the descriptor stays open, because the path only resolves while it does.
    return "/proc/self/fd/" + std::to_string(fd);
}

}

std::optional<std::string> memory_font_path(std::span<const std::byte> data)
{
    // fontconfig, HarfBuzz and cairo open fonts by path, and cairo keeps
    // faces by path for the life of the process. So each distinct font file
    // becomes one in-memory file, made once and never closed: a path then
    // never names two different fonts.
    static std::mutex mutex;
    static std::map<std::pair<std::size_t, std::size_t>, std::string> paths;

    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    // The hash is taken before the lock, so hashing a large font never holds other callers up.
    const std::pair key { std::hash<std::string_view> {}(bytes), data.size() };
    const std::lock_guard lock(mutex);
    if (const auto found = paths.find(key); found != paths.end())
        return found->second;
    auto path = make_memory_file(data);
    // Failures are not cached, so a later call with the same bytes tries again.
    if (path)
        paths.emplace(key, *path);
    return path;
}

void add_font_file(FcConfig* config, std::span<const std::byte> data)
{
    const auto path = memory_font_path(data);
    if (!path)
        return;
    const auto* file = reinterpret_cast<const FcChar8*>(path->c_str());
    // The path is only appended to this configuration, and a failure is logged without stopping
    // the caller.
    if (!FcConfigAppFontAddFile(config, file))
        base::log("[fonts] a font file given in memory holds no face the engine can read");
}

}
