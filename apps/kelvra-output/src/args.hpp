#pragma once

#include "kelvra/ipc/protocol.hpp"

#include <chrono>
#include <expected>
#include <optional>
#include <span>
#include <string>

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

}
