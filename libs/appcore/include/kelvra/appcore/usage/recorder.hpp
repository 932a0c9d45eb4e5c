#pragma once

// The application core's recorder of songs shown live. The core hands it
// each display; a worker thread writes it to this computer's usage log, so
// the live show never waits for the disk.

#include "kelvra/ipc/channel.hpp"
#include "kelvra/model/song.hpp"
#include "kelvra/show/clock.hpp"
#include "kelvra/usage/usage_log.hpp"

#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvra::appcore {

class UsageRecorder {
public:
    virtual ~UsageRecorder() = default;

    // Records one live display of the song, shown from the service when one
    // is given; the error is a text for the operator.
    virtual std::expected<void, std::string> record_live(const model::Song& song,
                                                         const std::optional<usage::ServiceRef>& service,
                                                         const show::Now& now)
        = 0;

    // The errors met since the last call, in the order met, each once.
    virtual std::vector<std::string> take_errors() { return {}; }

    // Returns once the displays handed over so far are in the log.
    virtual void flush() { }
};

// The recorder of practice mode: it accepts every display and keeps none.
class NoUsage final : public UsageRecorder {
public:
    std::expected<void, std::string> record_live(const model::Song& song,
                                                 const std::optional<usage::ServiceRef>& service,
                                                 const show::Now& now) override;
};

// Writes displays to this computer's usage log in the library, there and
// then. The machine id and the log are read at the first display and kept;
// a failure to open them is retried at the next one.
class FileUsage final : public UsageRecorder {
public:
    FileUsage(std::filesystem::path library, std::filesystem::path profile);

    std::expected<void, std::string> record_live(const model::Song& song,
                                                 const std::optional<usage::ServiceRef>& service,
                                                 const show::Now& now) override;

private:
    std::filesystem::path library_;
    std::filesystem::path profile_;
    std::optional<usage::UsageLog> log_;
};

// One message to the worker thread.
struct RecordJob {
    model::Song song;
    std::optional<usage::ServiceRef> service;
    show::Now now;
};
struct FlushJob {
    ipc::Channel<std::monostate>::Sender done;
};
using Job = std::variant<RecordJob, FlushJob>;

// How long flush waits for the thread.
inline constexpr std::chrono::milliseconds usage_flush_limit { 2000 };

// Hands each display to the thread "ccli-usage", which records it with its
// own recorder (a FileUsage) in the order given. Dropping the worker lets
// the thread finish the queued jobs and end.
class UsageWorker final : public UsageRecorder {
public:
    static UsageWorker spawn(FileUsage writer);
    // The same over any recorder, which the thread then owns, and with
    // another limit for flush.
    static UsageWorker spawn(std::unique_ptr<UsageRecorder> writer,
                             std::chrono::milliseconds flush_limit = usage_flush_limit);

    // Never waits. Once the thread has ended, every display fails with
    // "The CCLI log has stopped".
    std::expected<void, std::string> record_live(const model::Song& song,
                                                 const std::optional<usage::ServiceRef>& service,
                                                 const show::Now& now) override;
    std::vector<std::string> take_errors() override;
    // Waits at most the flush limit on the steady clock; returns at once
    // when the thread has ended.
    void flush() override;

private:
    UsageWorker(ipc::Channel<Job>::Sender jobs, ipc::Channel<std::string>::Receiver errors,
                std::chrono::milliseconds flush_limit);

    ipc::Channel<Job>::Sender jobs_;
    ipc::Channel<std::string>::Receiver errors_;
    std::chrono::milliseconds flush_limit_;
};

// This computer's id for the usage log, from "machine-id" in the profile
// folder; a missing or malformed one is replaced by a new random id, written
// atomically. The error is a text for the operator.
std::expected<std::string, std::string> machine_id(const std::filesystem::path& profile);

}
