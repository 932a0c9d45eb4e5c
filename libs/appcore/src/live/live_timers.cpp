/*
 * Saves the set of running timers to a JSON file in a folder and reads it back, so timers can be
 * restored later. The file carries a schema number, and a file with any other number is ignored on
 * load. An empty snapshot deletes the file instead of writing it. LiveTimersSaves tracks the last
 * snapshot written and the one waiting to be saved: call take_due with the current timers, save
 * what it returns, then report the result with saved or failed.
 */
#include "kelvra/appcore/live/live_timers.hpp"

#include "saving/file_text.hpp"
#include "kelvra/appcore/saving/atomic_file.hpp"
#include "kelvra/base/atomic_write.hpp"
#include "kelvra/base/log.hpp"

#include <cerrno>

namespace kelvra::appcore {
namespace {

constexpr std::uint32_t timers_schema = 1;
constexpr const char* file_name = "live-timers.json";

// The file's content: the schema number and the snapshot nested whole.
struct TimersFile {
    std::uint32_t schema = timers_schema;
    show::TimersSnapshot timers;
};

constexpr json::Field file_fields[] = { { "schema" }, { "timers" } };
constexpr json::RecordShape file_shape { "struct TimersFile", file_fields, 2 };

json::Status read(const json::Value& value, TimersFile& out)
{
    return json::read_record(value, file_shape, [&](std::size_t index, const json::Value& field) {
        // Field index 0 is schema and index 1 is timers, matching the order in file_fields.
        return index == 0 ? json::read(field, out.schema) : show::read(field, out.timers);
    });
}

void write(json::Writer& writer, const TimersFile& file)
{
    writer.begin_object();
    writer.key("schema");
    writer.unsigned_number(file.schema);
    writer.key("timers");
    show::write(writer, file.timers);
    writer.end_object();
}

}

std::optional<show::TimersSnapshot> load_live_timers(const std::filesystem::path& folder)
{
    const std::expected<std::string, base::ReadError> text = read_whole_file(folder / file_name);
    if (!text)
        return std::nullopt;
    std::expected<TimersFile, json::Error> file = json::read_text<TimersFile>(*text);
    // A missing file, broken JSON and a different schema all give nullopt, so the caller starts
    // with no restored timers.
    if (!file || file->schema != timers_schema)
        return std::nullopt;
    return std::move(file->timers);
}

std::expected<void, CoreError> save_live_timers(const std::filesystem::path& folder,
                                                const show::TimersSnapshot& snapshot)
{
    if (snapshot.timers.empty()) {
        remove_live_timers(folder);
        return {};
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return std::unexpected(CoreError::io(base::system_error_text(error.value())));
    const std::expected<std::string, json::Error> text
        = json::write_text(TimersFile { timers_schema, snapshot }, json::Layout::Compact);
    if (!text)
        return std::unexpected(CoreError::settings(text.error().text()));
    return write_atomic(folder / file_name, *text);
}

void remove_live_timers(const std::filesystem::path& folder)
{
    const std::filesystem::path path = folder / file_name;
    std::error_code error;
    std::filesystem::remove(path, error);
    // A file that is already gone is not an error, so removing twice stays quiet.
    if (error && error.value() != ENOENT)
        base::log("[timers] cannot remove {}: {}", path.string(), base::system_error_text(error.value()));
}

// Starting from the restored snapshot, or an empty one, means an unchanged state right after start
// is not saved again.
LiveTimersSaves::LiveTimersSaves(std::optional<show::TimersSnapshot> restored)
    : written_(restored.value_or(show::TimersSnapshot {}))
{
}

// Compares against the queued snapshot if there is one, otherwise against the last one written, so
// the same change is handed out only once while its save is still pending.
std::optional<show::TimersSnapshot> LiveTimersSaves::take_due(const show::TimersSnapshot& current)
{
    const show::TimersSnapshot& last = queued_ ? *queued_ : written_;
    if (current == last)
        return std::nullopt;
    queued_ = current;
    return current;
}

// The queue is cleared only if it still holds this snapshot; a newer one queued meanwhile stays
// queued.
void LiveTimersSaves::saved(const show::TimersSnapshot& snapshot)
{
    written_ = snapshot;
    if (queued_ == snapshot)
        queued_.reset();
}

void LiveTimersSaves::failed(const show::TimersSnapshot& snapshot)
{
    // The file still holds what was last written; a later snapshot already
    // queued will replace it anyway.
    if (queued_ == snapshot)
        queued_.reset();
}

}
