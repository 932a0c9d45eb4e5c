#pragma once

#include "kelvra/ipc/protocol.hpp"

#include <chrono>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvra::output {

// The parsed command line.
struct Args {
    std::string socket;
    std::string assets = ".";
    std::string audience_title = "Kelvra \u2013 Publikum";
    std::string stage_title = "Kelvra \u2013 Scene";
    std::optional<std::chrono::seconds> exit_after;
    std::optional<ipc::SessionToken> session;
};

// The arguments after the program name; the error is the text to report.
std::expected<Args, std::string> parse_args(std::span<const std::string_view> arguments);

// Settings read from the environment, for machines that need other values
// than the defaults (slow software OpenGL, no sound device).
struct Settings {
    // KELVRA_READBACK_TIMEOUT_MS: how long a preview readback may take.
    std::chrono::milliseconds readback_timeout { 150 };
    // KELVRA_AUDIO_OUTPUT: the video players' audio output driver ("null"
    // for none); unset: the players' own choice.
    std::optional<std::string> audio_output;
};

// Reads the settings; a value that cannot be read keeps the default and is
// reported in `problems`, one text each.
Settings settings_from_env(std::vector<std::string>& problems);

}
