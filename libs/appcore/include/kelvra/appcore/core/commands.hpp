#pragma once

// The operator's intents as one value type. Each kind is a small struct; the
// kinds here are the ones the keyboard and slide typing produce, in the order
// of the full command set.

#include "kelvra/model/ids.hpp"
#include "kelvra/show/state.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace kelvra::appcore {

using show::ClearKind;

namespace command {

struct Next {
    bool operator==(const Next&) const = default;
};
struct Prev {
    bool operator==(const Prev&) const = default;
};
// Puts a slide of the focused item live.
struct Trigger {
    std::size_t slide = 0;
    bool operator==(const Trigger&) const = default;
};
// Puts the first slide of the n-th section chip live, counted from 1.
struct JumpSection {
    std::uint8_t section = 0;
    bool operator==(const JumpSection&) const = default;
};
struct NextChorus {
    bool operator==(const NextChorus&) const = default;
};
struct Clear {
    ClearKind kind = ClearKind::Slide;
    bool operator==(const Clear&) const = default;
};
struct Logo {
    bool operator==(const Logo&) const = default;
};
struct Black {
    bool operator==(const Black&) const = default;
};
struct UndoClear {
    bool operator==(const UndoClear&) const = default;
};
struct ClearAudio {
    bool operator==(const ClearAudio&) const = default;
};
struct CueNext {
    bool operator==(const CueNext&) const = default;
};
struct CuePrev {
    bool operator==(const CuePrev&) const = default;
};
struct EnterEdit {
    bool operator==(const EnterEdit&) const = default;
};
struct ExitEdit {
    bool operator==(const ExitEdit&) const = default;
};
// Retypes the lines of one slide of a song.
struct SetSlideLines {
    model::ItemId item;
    std::size_t slide = 0;
    std::string text;
    bool operator==(const SetSlideLines&) const = default;
};
struct NewService {
    bool operator==(const NewService&) const = default;
};
struct DuplicateLastService {
    bool operator==(const DuplicateLastService&) const = default;
};
// Moves the focused running-order entry one place up or down.
struct MoveFocusedEntry {
    bool up = false;
    bool operator==(const MoveFocusedEntry&) const = default;
};
struct RemoveFocusedEntry {
    bool operator==(const RemoveFocusedEntry&) const = default;
};
struct UndoRemoveEntry {
    bool operator==(const UndoRemoveEntry&) const = default;
};

}

using Command = std::variant<command::Next, command::Prev, command::Trigger, command::JumpSection,
    command::NextChorus, command::Clear, command::Logo, command::Black, command::UndoClear,
    command::ClearAudio, command::CueNext, command::CuePrev, command::EnterEdit, command::ExitEdit,
    command::SetSlideLines, command::NewService, command::DuplicateLastService, command::MoveFocusedEntry,
    command::RemoveFocusedEntry, command::UndoRemoveEntry>;

// The kind's name as written in code ("ClearAudio"), without its fields.
std::string_view kind_name(const Command& command);

}
