/*
 * Forwards to the base reader of regular files with its size limit.
 */
#include "saving/file_text.hpp"

namespace kelvra::appcore {

std::expected<std::string, base::ReadError> read_whole_file(const std::filesystem::path& path, std::uint64_t limit)
{
    return base::read_regular_file(path, limit);
}

}
