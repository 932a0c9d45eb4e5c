/*
 * Records when the show last went live as an RFC 3339 text file and reads it back. The time is
 * written to a hidden temporary file and then renamed over the target, so a reader sees either the
 * old text or the new text, not a half-written file. initial_phase uses the stored time to decide
 * whether the app is still within two hours of going live on the same day.
 */
#include "kelvra/appcore/live/route.hpp"

#include "saving/file_text.hpp"
#include "kelvra/base/atomic_write.hpp"
#include "kelvra/base/file_io.hpp"
#include "kelvra/lyrics/text.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kelvra::appcore {
namespace {

constexpr const char* file_name = "last-live.txt";
constexpr auto live_window = std::chrono::seconds(7200);

// Creates or truncates the file and writes all of the text; the data is not
// forced to disk. Gives the system's error number on failure.
int write_text(const std::filesystem::path& path, std::string_view text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    if (const auto written = base::write_all(fd, text); !written) {
        ::close(fd);
        return written.error();
    }
    // An error from close is also returned, since a failed close can mean the write was lost.
    return ::close(fd) == 0 ? 0 : errno;
}

}

std::expected<void, CoreError> store_last_live(const std::filesystem::path& folder, show::Instant at)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return std::unexpected(CoreError::io(base::system_error_text(error.value())));

    const std::filesystem::path target = folder / file_name;
    const std::filesystem::path temporary = folder / (std::string(".") + file_name + ".tmp");
    int failure = write_text(temporary, show::format_rfc3339(at));
    // rename replaces the target in one step; if it fails, the temporary file is removed below.
    if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        failure = errno;
    if (failure == 0)
        return {};
    ::unlink(temporary.c_str());
    return std::unexpected(CoreError::io(base::system_error_text(failure)));
}

std::optional<show::Instant> load_last_live(const std::filesystem::path& folder)
{
    const std::expected<std::string, base::ReadError> text = read_whole_file(folder / file_name);
    if (!text)
        return std::nullopt;
    // Anything but an ASCII date-time, bytes that are not UTF-8 included,
    // fails to parse.
    return show::parse_rfc3339(lyrics::trim(*text));
}

// False when nothing is stored or the stored time lies in the future; otherwise true only if today
// is set and at most 7,200 s have passed, e.g. 7,200 s exactly counts and 7,201 s does not.
bool initial_phase(bool today, std::optional<show::Instant> last_live, show::Instant now)
{
    if (!last_live || *last_live > now)
        return false;
    return now - *last_live <= live_window && today;
}

}
