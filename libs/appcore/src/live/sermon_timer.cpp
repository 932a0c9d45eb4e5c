/*
 * Builds a countdown timer for a service that contains a sermon section: the first header entry
 * whose title matches the sermon key gives a timer named in the current language that counts down
 * 25 minutes, and a service without one gives none.
 */
#include "kelvra/appcore/live/sermon_timer.hpp"

#include "kelvra/appcore/inbox/header_matches.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include <variant>

namespace kelvra::appcore {

namespace {
constexpr std::string_view sermon_key = "inbox.section.sermon";
// 1500 seconds in milliseconds: 1500 * 1000 = 1,500,000 ms.
constexpr std::int64_t sermon_ms = 1500 * 1000;
}

std::optional<NewTimer> timer_for(const model::Service& service)
{
    for (const model::ServiceEntry& entry : service.entries) {
        const auto* header = std::get_if<model::ServiceEntry::Header>(&entry.value);
        if (!header || !inbox::header_matches(header->title, sermon_key))
            continue;
        NewTimer timer;
        timer.name = std::string(i18n::t_in(i18n::current_language(), sermon_key));
        timer.kind = show::TimerKind::countdown(sermon_ms);
        timer.display = show::TimerDisplay { true, false };
        return timer;
    }
    return std::nullopt;
}

}
