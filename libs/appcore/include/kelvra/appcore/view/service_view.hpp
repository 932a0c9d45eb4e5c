#pragma once

// The open running order as the builder and the live sidebar list it: one
// row per entry, with what is missing said instead of failing.

#include "kelvra/model/date.hpp"
#include "kelvra/model/ids.hpp"
#include "kelvra/model/service.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvra::appcore {

// Video and Audio are Video plus the clip's media kind; Song to Audio can
// be cued.
enum class EntryKind : std::uint8_t { Heading, Song, Deck, Scripture, Presentation, Video, Audio, Missing };

struct EntryRow {
    std::string title;
    std::optional<std::string> detail;
    std::optional<std::string> from; // who sent the item in, for this service
    std::optional<std::string> note; // the operator note, trimmed; absent when blank
    std::optional<model::ItemId> item; // a passage's id for scripture; absent for headings
    bool focused = false;
    bool live = false;
    bool changed = false; // replaced from disk since the service was opened
    EntryKind kind = EntryKind::Heading;

    friend bool operator==(const EntryRow&, const EntryRow&) = default;
};

struct ServiceView {
    model::ItemId id;
    std::string title;
    std::optional<model::Date> date;
    std::vector<EntryRow> rows;

    friend bool operator==(const ServiceView&, const ServiceView&) = default;
};

// The entry's notes; none for a heading.
const model::EntryNotes* notes_of(const model::ServiceEntry& entry);

// The slide counts of songs by arrangement, for the program view; kept for
// one state of the song store.
struct SlideCounts {
    std::optional<std::uint64_t> generation;
    std::map<std::pair<model::ItemId, std::vector<model::SectionId>>, std::size_t> counts;
};

}
