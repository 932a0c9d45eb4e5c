#pragma once

// Small edits of a service that the running-order commands apply: a copy
// for next week, an entry's note and song order, and a new date.

#include "kelvra/appcore/core/commands.hpp"
#include "kelvra/model/date.hpp"
#include "kelvra/model/service.hpp"
#include "kelvra/model/song.hpp"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvra::appcore::program {

// Fills `target` from `source` for the week after: the next date, the name
// (a default or date name follows the new date), the entries without their
// notes and stored Bible text.
void duplicate_into(model::Service& target, const model::Service& source, const model::Date& today);

// The service with entries and the latest date (undated counts earliest;
// the later in the list among equals); none when no service has entries.
const model::Service* duplicate_source(std::span<const model::Service> services);

// Sets an operator, stage or section note, the text trimmed at its end.
// False when the entry is missing or a heading, or nothing changed.
bool set_entry_note(model::Service& service, std::size_t entry, const NoteField& field, std::string text);

// Sets the song order of an entry of this song, reduced to the song's
// sections; an empty result or the song's own order removes the override.
bool set_entry_arrangement(model::Service& service, std::size_t entry,
                           const std::optional<std::vector<model::SectionId>>& arrangement, const model::Song& song);

// Moves the service to another date; a name that was the old date's title
// follows. False when the date stays.
bool set_date(model::Service& service, const std::optional<model::Date>& date);

}
