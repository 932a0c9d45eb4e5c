/*
 * Records each live song to a usage log in the library folder, tagged with this machine's id from
 * the profile folder; NoUsage records nothing and always succeeds.
 */
#include "kelvra/appcore/usage/recorder.hpp"

namespace kelvra::appcore {

std::expected<void, std::string> NoUsage::record_live(const model::Song&, const std::optional<usage::ServiceRef>&,
                                                      const show::Now&)
{
    return {};
}

FileUsage::FileUsage(std::filesystem::path library, std::filesystem::path profile)
    : library_(std::move(library))
    , profile_(std::move(profile))
{
}

std::expected<void, std::string> FileUsage::record_live(const model::Song& song,
                                                        const std::optional<usage::ServiceRef>& service,
                                                        const show::Now& now)
{
    // The log is opened on the first record and then kept; if getting the id or opening the log
    // fails, nothing is cached, so the next call tries again.
    if (!log_) {
        auto id = machine_id(profile_);
        if (!id)
            return std::unexpected(std::move(id.error()));
        auto opened = usage::UsageLog::open(library_, *id);
        if (!opened)
            return std::unexpected(to_string(opened.error()));
        log_ = std::move(*opened);
    }
    auto recorded = log_->record_live(song, service, usage::ZonedTime { now.instant, now.zone });
    if (!recorded)
        return std::unexpected(to_string(recorded.error()));
    return {};
}

}
