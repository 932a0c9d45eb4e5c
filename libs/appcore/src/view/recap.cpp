/*
 * Holds the fixed recap topics and their localized text, finds topics by a search, and formats the
 * technical contact from library settings. Topic::text joins the topic's key, a dot and a part
 * name, and translates the result in the current language. search matches the lower-cased title
 * and words of each topic.
 */
#include "kelvra/appcore/view/recap.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/lyrics/text.hpp"

namespace kelvra::appcore::recap {

const std::array<Topic, 9> TOPICS { {
    { 3, "recap.topic.0", "recap.target.next", true },
    { 10, "recap.topic.1", "recap.target.jumps", true },
    { 5, "recap.topic.2", "recap.target.clear", true },
    { 5, "recap.topic.3", "recap.target.clear", true },
    { 8, "recap.topic.4", "recap.target.logo", true },
    { 9, "recap.topic.5", "recap.target.black", true },
    { 11, "recap.topic.6", "recap.target.program", false },
    { 12, "recap.topic.7", "recap.target.stage", false },
    { 0, "recap.topic.8", std::nullopt, true },
} };

std::string Topic::text(std::string_view part) const
{
    std::string full(key);
    full += '.';
    full += part;
    return std::string(i18n::t_in(i18n::current_language(), full));
}

std::vector<std::size_t> search(std::string_view query)
{
    // An empty or all-space query trims to empty, which find matches at position 0, so every topic
    // is returned.
    const std::string wanted = lyrics::to_lower(lyrics::trim(query));
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < TOPICS.size(); ++i) {
        const std::string hay = lyrics::to_lower(TOPICS[i].text("title") + " " + TOPICS[i].text("words"));
        if (hay.find(wanted) != std::string::npos)
            found.push_back(i);
    }
    return found;
}

std::optional<std::string> contact_line(const LibrarySettings& settings)
{
    const auto& name = settings.tech_contact_name;
    const auto& phone = settings.tech_contact_phone;
    // Both parts give the combined message, one part alone picks its own key, and neither gives
    // nullopt.
    if (name && phone)
        return i18n::tf("recap.contact", { { "name", *name }, { "phone", *phone } });
    if (name)
        return i18n::tf("recap.contact_name", { { "name", *name } });
    if (phone)
        return i18n::tf("recap.contact_phone", { { "phone", *phone } });
    return std::nullopt;
}

std::optional<std::string> contact_short(const LibrarySettings& settings)
{
    std::string line;
    for (const auto& part : { settings.tech_contact_name, settings.tech_contact_phone }) {
        if (!part)
            continue;
        // The separator goes only between parts, so a name or a phone alone comes back bare.
        if (!line.empty())
            line += " \u00B7 ";
        line += *part;
    }
    if (line.empty())
        return std::nullopt;
    return line;
}

}
