/*
 * Holds the edits a user makes to a service: duplicating it to the next suitable date, setting
 * entry notes, overriding a song's arrangement and changing the date. Each setter returns whether
 * anything changed, so callers can skip saving and redraw when it did not. A name that is the
 * generated date title follows the date when the date changes. Any other name is kept.
 */
#include "kelvra/appcore/program/service_edits.hpp"

#include "kelvra/appcore/program/dates.hpp"
#include "kelvra/appcore/slides/focused.hpp"
#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/lyrics/text.hpp"
#include "program/entry_parts.hpp"

#include <algorithm>

namespace kelvra::appcore::program {
void duplicate_into(model::Service& target, const model::Service& source, const model::Date& today)
{
    // The copy falls on the source's weekday, on or after today, through next_date.
    const model::Date date = next_date(source.date, today);
    target.date = date;
    target.duplicated_from = source.date;
    // A name that is the default name, or the title of the source's own date, is treated as
    // generated and is rebuilt for the new date.
    const bool default_name = source.name == i18n::t_in(i18n::current_language(), "service.default_name")
        || (source.date && source.name == date_title(*source.date));
    target.name = default_name ? date_title(date) : source.name;
    target.entries = source.entries;
    // Copied entries keep their items and arrangements, but their notes are cleared and scripture
    // text is reset.
    for (model::ServiceEntry& entry : target.entries) {
        if (model::EntryNotes* notes = entry_notes_of(entry))
            *notes = {};
        if (auto* scripture = std::get_if<model::ScriptureEntry>(&entry.value))
            scripture->text.reset();
    }
}

// Returns the latest-dated service that has entries. Among equal dates the later one in the span
// wins, and with no such service the result is nullptr.
const model::Service* duplicate_source(std::span<const model::Service> services)
{
    const model::Service* found = nullptr;
    for (const model::Service& service : services) {
        if (service.entries.empty())
            continue;
        // An absent date orders before any date, so later-or-equal wins.
        if (!found || found->date <= service.date)
            found = &service;
    }
    return found;
}

bool set_entry_note(model::Service& service, std::size_t entry, const NoteField& field, std::string text)
{
    // An out-of-range index or an entry without notes, such as a heading, changes nothing and
    // returns false.
    if (entry >= service.entries.size())
        return false;
    model::ServiceEntry& target = service.entries[entry];
    model::EntryNotes* notes = entry_notes_of(target);
    if (!notes)
        return false;
    // Trailing whitespace is cut, so text that differs only in trailing spaces counts as no
    // change.
    text.resize(lyrics::trim_end(text).size());
    const model::EntryNotes before = *notes;
    switch (field.kind) {
    case NoteField::Case::Operator: notes->operator_note = std::move(text); break;
    case NoteField::Case::Stage: notes->stage = std::move(text); break;
    case NoteField::Case::Section:
        // Per-section notes are accepted only on item entries. Other entries are refused before
        // anything is written.
        if (!std::holds_alternative<model::ItemEntry>(target.value))
            return false;
        notes->set_section(field.section, std::move(text));
        break;
    }
    return *notes != before;
}

bool set_entry_arrangement(model::Service& service, std::size_t entry,
                           const std::optional<std::vector<model::SectionId>>& arrangement, const model::Song& song)
{
    if (entry >= service.entries.size())
        return false;
    auto* item = std::get_if<model::ItemEntry>(&service.entries[entry].value);
    // The entry must refer to this very song, so a stale song cannot set an arrangement on another
    // item.
    if (!item || item->item != song.id)
        return false;
    std::optional<std::vector<model::SectionId>> wanted;
    if (arrangement) {
        std::vector<model::SectionId> kept = known_sections(song, *arrangement);
        // Sections the song does not have are dropped. An order that ends up empty, or equal to
        // the song's own arrangement, clears the override instead of storing it.
        if (!kept.empty() && kept != song.effective_arrangement())
            wanted = std::move(kept);
    }
    if (item->arrangement_override == wanted)
        return false;
    item->arrangement_override = std::move(wanted);
    return true;
}

bool set_date(model::Service& service, const std::optional<model::Date>& date)
{
    if (service.date == date)
        return false;
    // The name follows the date only when both dates exist and the name was the old date's title.
    // Setting a first date or clearing it leaves the name alone.
    if (service.date && date && service.name == date_title(*service.date))
        service.name = date_title(*date);
    service.date = date;
    return true;
}

}
