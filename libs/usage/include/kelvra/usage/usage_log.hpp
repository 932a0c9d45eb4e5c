#pragma once

// The song-usage log of a library: which songs were shown live, on which
// local date, from which service. Every computer that shares the library
// appends to its own file, usage/<machine-id>.jsonl; readers merge them all,
// counting a song once per day and service.

#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"
#include "kelvra/model/date.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/song.hpp"

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace date {
class time_zone;
}

namespace kelvra::usage {

// A local time of day, as the log keeps it.
struct TimeOfDay {
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;

    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
    friend auto operator<=>(const TimeOfDay&, const TimeOfDay&) = default;
};

// "09:05:00".
std::string time_text(const TimeOfDay& time);

// "HH:MM:SS", optionally followed by a fraction of a second, which is dropped.
std::optional<TimeOfDay> parse_time(std::string_view text);

// A time is stored as its text.
json::Status read(const json::Value& value, TimeOfDay& out);

enum class UsageKind { Displayed };

// One live display of one song: one line of a log file.
struct UsageEvent {
    model::ItemId song_id;
    std::string title;
    std::optional<std::string> ccli_number;
    std::vector<std::string> authors;
    std::optional<std::string> copyright;
    model::Date date;
    UsageKind kind = UsageKind::Displayed;
    std::optional<model::ItemId> service;
    std::optional<std::string> service_name;
    std::optional<TimeOfDay> time;

    friend bool operator==(const UsageEvent&, const UsageEvent&) = default;
};

json::Status read(const json::Value& value, UsageEvent& out);
void write(json::Writer& writer, const UsageEvent& event);

// The events of a log file's text, one a line. Lines that do not read as an
// event are skipped: a line torn by a crash costs that line only.
std::vector<UsageEvent> read_events(std::string_view text);

// What the once-per-day rule counts: a song on a local date, shown from a
// service or outside any.
struct UsageKey {
    model::ItemId song;
    model::Date date;
    std::optional<model::ItemId> service;

    friend bool operator==(const UsageKey&, const UsageKey&) = default;
};

struct UsageDay {
    model::ItemId song;
    model::Date date;

    friend bool operator==(const UsageDay&, const UsageDay&) = default;
};

struct UsageKeyHash {
    std::size_t operator()(const UsageKey& key) const noexcept;
    std::size_t operator()(const UsageDay& day) const noexcept;
};

// The keys already counted. A song counts once per day and service; a
// display outside any service counts once per day and covers every service
// of that day.
struct Seen {
    std::unordered_set<UsageKey, UsageKeyHash> by_service;
    std::unordered_set<UsageDay, UsageKeyHash> by_day;

    bool counted(const UsageKey& key) const;
    // False, changing nothing, when the key is already counted.
    bool insert(const UsageKey& key);
};

struct UsageError {
    enum class Kind {
        InvalidInput, // a bad machine id
        InvalidData,  // a log file too large to be one
        Unsupported,  // recording into a log opened for reading only
        WouldBlock,   // this computer's file is still a cloud-drive placeholder
        Io,           // the system refused; `message` is its text
    };
    Kind kind = Kind::Io;
    std::string message;

    friend bool operator==(const UsageError&, const UsageError&) = default;
};

std::string to_string(const UsageError& error);

// The service a song was shown from.
struct ServiceRef {
    model::ItemId id;
    std::string name;
};

// An instant and the time zone its local date and time are read in (UTC
// when none is given).
struct ZonedTime {
    std::chrono::sys_time<std::chrono::nanoseconds> instant;
    const date::time_zone* zone = nullptr;
};

// Log files larger than this are refused: files are read whole.
inline constexpr std::uint64_t max_log_file_size = 64ull * 1024 * 1024;

struct UsageTotals {
    std::size_t songs = 0;
    std::size_t services = 0;

    friend bool operator==(const UsageTotals&, const UsageTotals&) = default;
};

// The first and the last date of a report, both included.
struct DateRange {
    model::Date first;
    model::Date last;

    bool contains(const model::Date& date) const { return first <= date && date <= last; }
};

struct UsageLog {
    // Merged from every computer's file in path order, duplicates dropped;
    // this computer's new events are appended.
    std::vector<UsageEvent> events;
    // Logs that are only cloud-drive placeholders, by the real file's path.
    std::vector<std::filesystem::path> not_downloaded;
    // This computer's file; none in a log made for reading only.
    std::optional<std::filesystem::path> own_file;
    Seen seen;

    // This computer's log. The machine id names its file and may hold only
    // ASCII letters, digits, "-" and "_". Another computer's file that cannot
    // be read is left out with a "[ccli] " line, so that one broken file
    // never stops this computer's recording; the merge of a later report
    // drops any duplicate this causes.
    static std::expected<UsageLog, UsageError> open(const std::filesystem::path& library,
                                                    std::string_view machine_id);

    // All computers' logs, for a report: any file that cannot be read fails.
    static std::expected<UsageLog, UsageError> read(const std::filesystem::path& library);

    // Records one live display in this computer's file, unless the song was
    // already counted that local day for that service. True when a line was
    // written. Nothing is counted unless the line reached the disk.
    std::expected<bool, UsageError> record_live(const model::Song& song, const std::optional<ServiceRef>& service,
                                                const ZonedTime& now);

    // The distinct songs, and the distinct occasions (date and service; all
    // displays outside a service on one date are one occasion), in the range.
    UsageTotals totals(const DateRange& range) const;
};

}
