#pragma once

// The open running order as the builder and the live sidebar list it: one
// row per entry, with what is missing said instead of failing.

#include "kelvra/appcore/program/program_view.hpp"
#include "kelvra/model/date.hpp"
#include "kelvra/model/ids.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvra::appcore {

struct ServiceView {
    model::ItemId id;
    std::string title;
    std::optional<model::Date> date;
    std::vector<EntryRow> rows;

    friend bool operator==(const ServiceView&, const ServiceView&) = default;
};

// The slide counts of songs by arrangement, for the program view; kept for
// one state of the song store.
struct SlideCounts {
    std::optional<std::uint64_t> generation;
    std::map<std::pair<model::ItemId, std::vector<model::SectionId>>, std::size_t> counts;
};

}
