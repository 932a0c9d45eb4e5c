/*
 * Reads a library's usage log from all its files and appends this computer's new displays to its
 * own file. read_log lists the files, reads each, and merges the events in path order through
 * Seen, so the first display of a song, day and service met is kept and repeats across files are
 * dropped. open also fixes the own file, library/usage/<machine id>.jsonl; its read failure stops
 * the open, while other unreadable files are logged and left out. record_live checks Seen, writes
 * one JSON line, syncs it, and only then adds the event to memory; a log made by read has no own
 * file and refuses to record.
 */
#include "kelvra/usage/usage_log.hpp"

#include "event_lines.hpp"
#include "log_files.hpp"

#include "kelvra/base/debug_text.hpp"
#include "kelvra/base/file_io.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/base/utf8.hpp"
#include "kelvra/model/store_error.hpp"

#include <date/tz.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kelvra::usage {

namespace {

bool is_machine_id(std::string_view id)
{
    // Only letters, digits, '-' and '_' pass, so the id is one plain file name: "/", "." and ".."
    // can never put the own file outside the usage folder.
    if (id.empty())
        return false;
    for (const char c : id) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_';
        if (!allowed)
            return false;
    }
    return true;
}

std::expected<std::string, UsageError> read_log_file(const std::filesystem::path& path)
{
    // Text that is not UTF-8 is passed through lossy_utf8 instead of failing the read.
    auto bytes = base::read_regular_file(path, max_log_file_size);
    if (bytes && !base::is_utf8(*bytes))
        return base::lossy_utf8(*bytes);
    if (bytes)
        return std::move(*bytes);
    // A file over max_log_file_size is an InvalidData error naming the file; every other read
    // failure is Io.
    if (bytes.error().kind == base::ReadError::Kind::TooLarge) {
        return std::unexpected(UsageError { UsageError::Kind::InvalidData,
                                            model::display_path(path) + " is too large to be a usage log" });
    }
    return std::unexpected(UsageError { UsageError::Kind::Io, base::to_string(bytes.error()) });
}

void merge(UsageLog& log, std::string_view text)
{
    // Room is reserved in the events and both Seen sets for the expected new events at once, so a
    // large file does not make them grow step by step.
    const std::size_t expected = log.events.size() + expected_events(text);
    log.events.reserve(expected);
    log.seen.by_service.reserve(expected);
    log.seen.by_day.reserve(expected);
    for_each_event(text, [&](UsageEvent&& event) {
        // Seen decides: an event whose key is already counted, from this file or an earlier one,
        // is dropped.
        if (log.seen.insert(UsageKey { event.song_id, event.date, event.service }))
            log.events.push_back(std::move(event));
    });
}

// Reads every log file. With `lenient_except`, a file other than that one
// which cannot be read is left out with a diagnostic line instead of failing.
std::expected<UsageLog, UsageError> read_log(const std::filesystem::path& library,
                                             const std::filesystem::path* lenient_except)
{
    auto files = find_log_files(library);
    if (!files)
        return std::unexpected(files.error());
    UsageLog log;
    log.not_downloaded = std::move(files->not_downloaded);
    for (const std::filesystem::path& path : files->logs) {
        auto text = read_log_file(path);
        // The own file is never left out, and with no exception given, every failure is returned.
        if (!text && lenient_except && path != *lenient_except) {
            base::log("[ccli] leaving out {}: {}", model::display_path(path), to_string(text.error()));
            continue;
        }
        if (!text)
            return std::unexpected(text.error());
        merge(log, *text);
    }
    return log;
}

struct LocalMoment {
    model::Date date;
    TimeOfDay time;
};

LocalMoment local_moment(const ZonedTime& now)
{
    using namespace std::chrono;
    // The instant is floored to whole seconds; with no zone it is taken as local time as it
    // stands.
    const auto seconds_since = floor<seconds>(now.instant);
    const date::local_seconds local = now.zone
        ? now.zone->to_local(seconds_since)
        : date::local_seconds(seconds_since.time_since_epoch());
    // Flooring to days, rather than truncating, keeps instants before the epoch on the right
    // calendar day.
    const date::local_days day = date::floor<date::days>(local);
    const date::year_month_day calendar(day);
    const date::hh_mm_ss<seconds> clock(local - day);
    // Seconds are set to 0, so 10:05:42 gives the time 10:05:00.
    return {
        model::Date { static_cast<int>(calendar.year()), static_cast<std::uint8_t>(unsigned(calendar.month())),
                      static_cast<std::uint8_t>(unsigned(calendar.day())) },
        TimeOfDay { static_cast<std::uint8_t>(clock.hours().count()), static_cast<std::uint8_t>(clock.minutes().count()),
                    0 },
    };
}

std::expected<std::string, UsageError> event_line(const UsageEvent& event)
{
    json::Writer writer(json::Layout::Compact);
    write(writer, event);
    auto text = writer.finish();
    if (!text)
        return std::unexpected(UsageError { UsageError::Kind::InvalidData, text.error().text() });
    // Each line ends in "\n"; append_line may add one in front too.
    return *text + "\n";
}

bool is_cloud_placeholder(const std::filesystem::path& file)
{
    // Only a missing file can be a placeholder: if the file exists, even as a link, the answer is
    // false. Example: usage/abc.jsonl absent and usage/.abc.jsonl.icloud present gives true.
    struct stat status {};
    if (::lstat(file.c_str(), &status) == 0)
        return false;
    const std::filesystem::path placeholder = file.parent_path() / ("." + file.filename().native() + ".icloud");
    return ::lstat(placeholder.c_str(), &status) == 0;
}

// Appends the line so that it starts a line of its own, then syncs it.
std::expected<void, UsageError> append_line(const std::filesystem::path& file, std::string line)
{
    // The library may be a shared folder: a link put in place of this
    // computer's file is refused rather than written through.
    const base::FileDescriptor fd(
        ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666));
    // O_RDWR rather than write-only lets pread below read the last byte, and O_APPEND makes every
    // write land at the end.
    if (!fd.valid())
        return std::unexpected(system_error(errno));
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return std::unexpected(system_error(errno));
    // A FIFO or device found under the name is refused before anything is written.
    if (!S_ISREG(status.st_mode))
        return std::unexpected(UsageError { UsageError::Kind::Io, "not a regular file" });
    // If the file does not end in a newline, the new line gets one in front, so it does not join a
    // partial last line and make both fail to parse when read.
    if (status.st_size > 0) {
        char last = '\n';
        const ssize_t got = ::pread(fd.get(), &last, 1, status.st_size - 1);
        if (got < 0)
            return std::unexpected(system_error(errno));
        if (got == 1 && last != '\n')
            line.insert(line.begin(), '\n');
    }
    if (auto written = base::write_all(fd.get(), line); !written)
        return std::unexpected(system_error(written.error()));
    // Syncing before returning means record_live updates memory only once the line has been
    // flushed.
    if (::fsync(fd.get()) != 0)
        return std::unexpected(system_error(errno));
    return {};
}

}

std::string to_string(const UsageError& error)
{
    return error.message;
}

std::expected<UsageLog, UsageError> UsageLog::read(const std::filesystem::path& library)
{
    return read_log(library, nullptr);
}

std::expected<UsageLog, UsageError> UsageLog::open(const std::filesystem::path& library, std::string_view machine_id)
{
    // The id is checked before it becomes part of a path.
    if (!is_machine_id(machine_id))
        return std::unexpected(UsageError { UsageError::Kind::InvalidInput, "bad machine id " + base::debug_quoted(machine_id) });
    const std::filesystem::path own = library / "usage" / (std::string(machine_id) + ".jsonl");
    auto log = read_log(library, &own);
    if (!log)
        return log;
    // Only open sets own_file; a log from read stays read-only.
    log->own_file = own;
    return log;
}

std::expected<bool, UsageError> UsageLog::record_live(const model::Song& song, const std::optional<ServiceRef>& service,
                                                      const ZonedTime& now)
{
    const LocalMoment moment = local_moment(now);
    std::optional<model::ItemId> service_id;
    if (service)
        service_id = service->id;
    const UsageKey key { song.id, moment.date, service_id };
    // A repeat is answered with false before any file is touched.
    if (seen.counted(key))
        return false;

    UsageEvent event {
        .song_id = song.id,
        .title = song.meta.title,
        .ccli_number = song.meta.ccli_number,
        .authors = song.meta.authors,
        .copyright = song.meta.copyright,
        .date = moment.date,
        .kind = UsageKind::Displayed,
        .service = service_id,
        .service_name = service ? std::optional(service->name) : std::nullopt,
        .time = moment.time,
    };
    // Checked after building the event but before any folder or file is made.
    if (!own_file)
        return std::unexpected(UsageError { UsageError::Kind::Unsupported, "usage log opened read-only" });
    if (is_cloud_placeholder(*own_file)) {
        return std::unexpected(UsageError { UsageError::Kind::WouldBlock,
                                            model::display_path(*own_file)
                                                + " is not downloaded from the cloud drive yet" });
    }
    std::error_code created;
    // create_directories also succeeds when the folder already exists; only a real failure sets
    // the error code.
    std::filesystem::create_directories(own_file->parent_path(), created);
    if (created)
        return std::unexpected(system_error(created.value()));
    auto line = event_line(event);
    if (!line)
        return std::unexpected(line.error());
    if (auto appended = append_line(*own_file, std::move(*line)); !appended)
        return std::unexpected(appended.error());

    // Memory changes only after the line is written and synced, so a failed write leaves Seen and
    // events as they were and the same display can be recorded again later.
    seen.insert(key);
    events.push_back(std::move(event));
    return true;
}

UsageTotals UsageLog::totals(const DateRange& range) const
{
    std::unordered_set<model::ItemId> songs;
    std::unordered_set<UsageKey, UsageKeyHash> occasions;
    for (const UsageEvent& event : events) {
        if (!range.contains(event.date))
            continue;
        songs.insert(event.song_id);
        // The song is left out of the key: an occasion is a date and a service.
        occasions.insert(UsageKey { model::ItemId {}, event.date, event.service });
    }
    // Example: two songs at service 1 and one song with no service on the same day give three
    // songs and two occasions.
    return { songs.size(), occasions.size() };
}

}
