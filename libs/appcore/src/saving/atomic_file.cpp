/*
 * Maps the base atomic writer's errors onto core errors and checks whether a file was replaced by
 * a cloud-drive placeholder. A missing parent folder is reported as a settings error, and every
 * other write failure is reported as an I/O error.
 */
#include "kelvra/appcore/saving/atomic_file.hpp"

#include "kelvra/base/atomic_write.hpp"
#include "kelvra/model/store_error.hpp"

#include <sys/stat.h>

namespace kelvra::appcore {

std::expected<void, CoreError> write_atomic(const std::filesystem::path& path, std::string_view bytes)
{
    std::expected<void, base::WriteError> written = base::write_atomic(path, bytes);
    if (written)
        return {};
    if (written.error().kind == base::WriteError::Kind::NoParent)
        return std::unexpected(CoreError::settings(written.error().message + " has no parent"));
    return std::unexpected(CoreError::io(written.error().message));
}

bool is_evicted(const std::filesystem::path& path)
{
    const std::filesystem::path name = path.filename();
    // Paths without a real file name cannot have a placeholder.
    if (name.empty() || name == "." || name == "..")
        return false;
    // The cloud drive names its placeholder after the file's name as text.
    const std::filesystem::path placeholder = path.parent_path() / ("." + model::display_path(name) + ".icloud");
    struct stat info {};
    // Any successful stat of the placeholder counts, whatever kind of file it is.
    return ::stat(placeholder.c_str(), &info) == 0;
}

}
