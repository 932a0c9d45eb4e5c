#pragma once

// What the attention ring points at: a lesson step's target while practising,
// else the recap's pointer for its first six seconds.

#include <chrono>
#include <cstdint>
#include <optional>

namespace kelvra::views {

struct CoachTarget {
    enum Kind : std::uint8_t {
        Nothing = 0,
        Preview = 1,
        Slide = 2,         // entry and slide
        Next = 3,
        SectionChip = 4,   // number: the section number
        Clear = 5,         // number: the clear kind
        UndoClear = 6,
        Entry = 7,         // entry
        Logo = 8,
        Black = 9,
        AllChips = 10,
        Program = 11,
        StageMessage = 12,
    };
    std::uint8_t kind = Nothing;
    std::uint8_t number = 0;
    std::uint32_t entry = 0;
    std::uint32_t slide = 0;

    // Kinds compare their own payload only.
    friend bool operator==(const CoachTarget& a, const CoachTarget& b)
    {
        if (a.kind != b.kind)
            return false;
        switch (a.kind) {
        case SectionChip:
        case Clear:
            return a.number == b.number;
        case Entry:
            return a.entry == b.entry;
        case Slide:
            return a.entry == b.entry && a.slide == b.slide;
        default:
            return true;
        }
    }
};

// How long the recap's pointer rings a control.
inline constexpr std::chrono::seconds pointer_ring_time{6};

// The ring target of this render: the practice step's while practising
// (none once the lesson is done), else the pointer while fewer than six whole
// seconds have passed since it was set; a clock that went back counts as
// within.
std::optional<CoachTarget> ring_target(bool practising, std::optional<CoachTarget> practice_step,
    std::optional<CoachTarget> pointer, std::chrono::steady_clock::duration pointer_age);

} // namespace kelvra::views
