/*
 * Installs built-in motion loops into the library. loop_name checks that a media path names one
 * plain loop file, source_folder picks the first existing loop folder, and install_loop starts a
 * thread running copy_loop unless the destination already exists. A process-wide set guarded by a
 * mutex holds the destinations being copied, which install_loop enters before starting the thread
 * and copy_loop leaves when it is done. Each copy goes to a ".part" file first and is renamed into
 * place only when complete.
 */
#include "output/motion.hpp"

#include "kelvra/base/log.hpp"

#include <mutex>
#include <set>
#include <system_error>

namespace kelvra::console::motion {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view prefix = "kelvra/";

// The destinations being copied now: two themes chosen in quick succession
// must not write the same temporary file at once.
class Installs {
public:
    bool begin(const fs::path& destination)
    {
        std::lock_guard guard(lock_);
        // insert reports false when the destination is already in the set, so a second install of
        // it does not start.
        return running_.insert(destination).second;
    }
    void end(const fs::path& destination)
    {
        std::lock_guard guard(lock_);
        running_.erase(destination);
    }

private:
    std::mutex lock_;
    std::set<fs::path> running_;
};

Installs& installs()
{
    static Installs running;
    return running;
}

void copy_loop(const fs::path& source, const fs::path& destination)
{
    fs::path temporary = destination;
    // A destination "loop.mp4" is copied first to "loop.mp4.part", so a half-copied file never has
    // the final name.
    temporary.replace_extension("mp4.part");
    std::error_code error;
    fs::create_directories(destination.parent_path(), error);
    if (!error)
        fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(temporary, destination, error);
    if (error) {
        std::error_code ignored;
        // The partial file is removed on any failure, and errors from removing it are ignored.
        fs::remove(temporary, ignored);
        base::log("[motion] cannot install {}: {}", source.string(), error.message());
    } else {
        base::log("[motion] installed {}", destination.string());
    }
    // Runs on success and on failure alike, so the destination can be installed again later.
    installs().end(destination);
}

}

std::optional<std::string_view> loop_name(std::string_view media_path)
{
    // "kelvra/" alone is refused by the length test, so the name below is never empty and front()
    // is valid.
    if (media_path.size() <= prefix.size() || !media_path.starts_with(prefix))
        return std::nullopt;
    const std::string_view name = media_path.substr(prefix.size());
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos || name.front() == '.'
        || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    return name;
}

std::optional<fs::path> source_folder(const std::vector<fs::path>& candidates)
{
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        if (!candidate.empty() && fs::is_directory(candidate, error))
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::thread> install_loop(const fs::path& library, std::string_view media_path,
    const std::vector<fs::path>& source_candidates, bool detach)
{
    const std::optional<std::string_view> name = loop_name(media_path);
    if (!name)
        return std::nullopt;
    const fs::path destination = library / "media" / "kelvra" / fs::path(*name);
    std::error_code error;
    // symlink_status makes a broken link count as present, so it is never overwritten; if the
    // status cannot be read, the install goes ahead.
    if (fs::exists(fs::symlink_status(destination, error)))
        return std::nullopt;
    const std::optional<fs::path> folder = source_folder(source_candidates);
    if (!folder) {
        base::log("[motion] no bundled loops found for {}", media_path);
        return std::nullopt;
    }
    if (!installs().begin(destination))
        return std::nullopt;
    std::thread copier;
    try {
        copier = std::thread(copy_loop, *folder / fs::path(*name), destination);
    } catch (const std::system_error& failure) {
        // The destination is taken off the running set when the thread cannot start, since
        // copy_loop will never end it.
        installs().end(destination);
        base::log("[motion] cannot install {}: {}", (*folder / fs::path(*name)).string(), failure.what());
        return std::nullopt;
    }
    if (detach) {
        // A detached copy returns nothing even though it runs; only a call with detach false gets
        // the thread to join.
        copier.detach();
        return std::nullopt;
    }
    return copier;
}

}
