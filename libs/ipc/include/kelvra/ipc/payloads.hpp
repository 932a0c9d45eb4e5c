#pragma once

#include "kelvra/ipc/wire.hpp"

#include <cstdint>
#include <string>

// Message payloads whose records belong to other libraries that are not yet
// part of the build. Each travels as the encoded bytes of its record, which
// is always the last value of its message, so both programs can carry,
// keep and pass these messages on unchanged. When the show and model
// records arrive, each of these types gives way to the record itself.
namespace kelvra::ipc {

// The complete output state. Only the revision, which leads the record, is
// read here; `encoded` holds the whole record, revision included.
struct OutputState {
    std::uint64_t revision = 0;
    Bytes encoded = Bytes(33, 0);

    bool operator==(const OutputState&) const = default;
};

// Builds an output state from its encoded record; none when the bytes do not
// start with a revision.
std::optional<OutputState> output_state_from(Bytes encoded);

// The themes the outputs may use, as the compact JSON text of an array of
// theme records.
struct ThemeList {
    std::string json = "[]";

    bool operator==(const ThemeList&) const = default;
};

// A media cue command, the renderer's media status and a cue's end report,
// each as its encoded record.
struct MediaCommand {
    Bytes encoded;
    bool operator==(const MediaCommand&) const = default;
};

struct MediaStatus {
    Bytes encoded = Bytes(3, 0);
    bool operator==(const MediaStatus&) const = default;
};

struct CueEnded {
    Bytes encoded;
    bool operator==(const CueEnded&) const = default;
};

}
