/*
 * Keeps one failure message per save key and turns them into a single status for display. `failed`
 * records or replaces a key's message, and `order` remembers when each key first failed. `clear`
 * drops a key from both. `status` reports the oldest remaining failure, or else saving or saved.
 */
#include "kelvra/appcore/saving/save_status.hpp"

#include "text/ascii.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <algorithm>

namespace kelvra::appcore {

std::string humanize_save_error(const std::string& error)
{
    // Lower-casing first makes the sign match ignore case, so any of these phrases gives one
    // translated read-only reason.
    const std::string lower = ascii_lower(error);
    for (const char* sign : { "permission denied", "read-only file system", "os error 13", "os error 30" }) {
        if (lower.find(sign) != std::string::npos)
            return std::string(i18n::t_in(i18n::current_language(), "toast.reason.read_only"));
    }
    return error;
}

void SaveHealth::failed(const Key& key, const std::string& error)
{
    // A repeated failure replaces the message but keeps the key's first place in `order`.
    const auto [place, inserted] = failures.insert_or_assign(key, humanize_save_error(error));
    if (inserted)
        order.push_back(key);
}

void SaveHealth::clear(const Key& key)
{
    if (failures.erase(key) > 0)
        std::erase(order, key);
}

SaveStatus SaveHealth::status(bool saving) const
{
    if (!order.empty()) {
        if (const auto oldest = failures.find(order.front()); oldest != failures.end()) {
            // Retry is offered when any failing key holds a value.
            const bool retry = std::ranges::any_of(failures, [](const auto& entry) { return entry.first.has_value(); });
            return { SaveStatus::Kind::Failed, oldest->second, retry };
        }
    }
    return { saving ? SaveStatus::Kind::Saving : SaveStatus::Kind::Saved, {}, false };
}

}
