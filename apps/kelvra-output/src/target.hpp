#pragma once

#include "kelvra/ipc/protocol.hpp"

#include <cstddef>
#include <string>

namespace kelvra::output {

// The role of a window in the event loop: an output, or the identify panel
// of the display at that position in the display list.
struct Target {
    enum class Kind { Output, Identify };
    Kind kind = Kind::Output;
    ipc::OutputKind output = ipc::OutputKind::Audience;
    std::size_t index = 0;

    static Target of(ipc::OutputKind output) { return { Kind::Output, output, 0 }; }
    static Target identify(std::size_t index) { return { Kind::Identify, ipc::OutputKind::Audience, index }; }

    friend bool operator==(const Target&, const Target&) = default;
};

// "Output(Audience)", "Output(Stage)", "Identify(2)".
inline std::string to_string(const Target& target)
{
    if (target.kind == Target::Kind::Identify)
        return "Identify(" + std::to_string(target.index) + ")";
    return "Output(" + ipc::describe(target.output) + ")";
}

}
