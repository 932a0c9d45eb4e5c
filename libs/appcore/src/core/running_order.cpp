// The doors through which the running-order commands change the open
// service: each change marks it for the autosave table; new services are
// written at once.

#include "kelvra/appcore/core/app_core.hpp"

#include "program/entry_parts.hpp"

#include "kelvra/appcore/program/dates.hpp"
#include "kelvra/appcore/text/i18n.hpp"

#include <algorithm>

namespace kelvra::appcore {
// The change always counts as made, so an open service is always marked for autosave. The result
// is false only when no service is open.
bool AppCore::edit_service(const show::Now& now, const std::function<void(model::Service&)>& change)
{
    return edit_service_if(now, [&](model::Service& service) {
        change(service);
        return true;
    });
}

bool AppCore::edit_service_if(const show::Now& now, const std::function<bool(model::Service&)>& change)
{
    // An open_service id that names no stored service returns false as well.
    model::Service* service = open_service ? services.get_mut(*open_service) : nullptr;
    if (!service)
        return false;
    if (!change(*service))
        return false;
    // The pending time is keyed by service id, so later edits overwrite the time instead of adding
    // entries.
    autosave.pending[SaveKey { SaveKey::Kind::Service, service->id }] = now.instant;
    return true;
}

std::optional<std::size_t> AppCore::add_entry(const show::Now& now, model::ServiceEntry entry)
{
    const model::Service* open = open_service_record();
    if (!open)
        return std::nullopt;
    // Entries append by default. An insert point for this service wins, clamped to the current end
    // of the list.
    std::size_t at = open->entries.size();
    if (insert_point && insert_point->first == open->id)
        at = std::min(insert_point->second, at);
    edit_service(now, [&](model::Service& service) {
        service.entries.insert(service.entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    });
    if (insert_point)
        insert_point->second = at + 1;
    // An entry added above the focused or the live entry moves it down, so
    // that both stay on their entries.
    for (std::optional<Focus>* held : { &focus, &live_focus }) {
        // The comparison is >=, so a holder on the slot itself also moves down.
        if (*held && (*held)->entry && *(*held)->entry >= at)
            ++*(*held)->entry;
    }
    return at;
}

model::ServiceEntry AppCore::entry_of(const model::ItemId& item) const
{
    // Media is checked first, and audio defaults to playing under the slides. Presentations come
    // next, and anything else becomes a plain item entry.
    if (const model::MediaItem* media = media_items.get(item)) {
        model::MediaCueSettings cue;
        cue.play_under_slides = media->kind == model::MediaKind::Audio;
        return { model::MediaEntry { item, cue, {} } };
    }
    if (presentations.contains(item))
        return { model::PresentationEntry { item, {} } };
    return { model::ItemEntry { item, std::nullopt, std::nullopt, {} } };
}

model::Service AppCore::blank_service(const model::Date& date) const
{
    model::Service service;
    // Each blank service gets a newly generated id.
    service.id = model::ItemId::generate();
    service.name = std::string(i18n::t_in(i18n::current_language(), "service.default_name"));
    service.date = date;
    return service;
}

Effects AppCore::new_service(std::vector<model::ServiceEntry> entries, std::optional<std::string> name,
                             const show::Now& now)
{
    model::Service service = blank_service(program::local_date(now));
    if (name)
        service.name = std::move(*name);
    service.entries = std::move(entries);
    return add_service(std::move(service), now);
}

Effects AppCore::add_service(model::Service service, const show::Now& now)
{
    const model::ItemId id = service.id;
    services.push(std::move(service));
    // The new service becomes the open one. The focus keeps its item but drops its entry index,
    // because that index pointed into the previous service. Unlike edits, the new service is saved
    // at once rather than through autosave.
    open_service = id;
    if (focus)
        focus->entry.reset();
    Effects effects;
    effects.saves = save_now(SaveKey { SaveKey::Kind::Service, id }, now);
    return effects;
}

const model::EntryNotes* AppCore::entry_notes(const Focus& of) const
{
    const model::Service* service = open_service_record();
    // Notes are given only while the index is in range and the entry still holds the focused item;
    // otherwise the result is nullptr.
    if (!of.entry || !service || *of.entry >= service->entries.size())
        return nullptr;
    const model::ServiceEntry& entry = service->entries[*of.entry];
    if (entry_item(entry) != of.item)
        return nullptr;
    return entry_notes_of(entry);
}

}
