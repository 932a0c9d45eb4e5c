/*
 * Gives the machine a stable id kept in the profile folder. A stored id is reused when it reads
 * back as UTF-8 made only of letters, digits and hyphens; otherwise a new random UUID is written
 * there atomically.
 */
#include "kelvra/appcore/usage/recorder.hpp"

#include "kelvra/appcore/saving/atomic_file.hpp"
#include "kelvra/base/atomic_write.hpp"
#include "kelvra/base/file_io.hpp"
#include "kelvra/base/utf8.hpp"
#include "kelvra/model/ids.hpp"

#include <system_error>

namespace kelvra::appcore {

namespace {

// An id is a few dozen characters; anything much larger is no id.
constexpr std::uint64_t max_id_file_size = 4096;

bool is_id_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

std::optional<std::string> stored_id(const std::filesystem::path& file)
{
    // An unreadable, oversize or non-UTF-8 file counts as no id, as does an empty or ill-formed
    // one, so machine_id writes a fresh id over it.
    auto bytes = base::read_regular_file(file, max_id_file_size);
    if (!bytes || !base::is_utf8(*bytes))
        return std::nullopt;
    const std::string_view id = base::trim_white_space(*bytes);
    if (id.empty())
        return std::nullopt;
    for (const char c : id) {
        if (!is_id_character(c))
            return std::nullopt;
    }
    return std::string(id);
}

}

std::expected<std::string, std::string> machine_id(const std::filesystem::path& profile)
{
    const std::filesystem::path file = profile / "machine-id";
    if (std::optional<std::string> id = stored_id(file))
        return *id;

    std::string id = model::uuid_text(model::random_uuid());
    std::error_code created;
    // Directories that already exist are no error, so this fails only when the profile folder
    // cannot be made.
    std::filesystem::create_directories(profile, created);
    if (created)
        return std::unexpected(base::system_error_text(created.value()));
    if (auto written = write_atomic(file, id); !written)
        return std::unexpected(to_string(written.error()));
    return id;
}

}
