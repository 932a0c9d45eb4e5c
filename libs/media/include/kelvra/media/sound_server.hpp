#pragma once

// The desktop's sound server (PulseAudio, or PipeWire speaking its
// protocol): which output it plays to when none is chosen.

#include <chrono>
#include <optional>
#include <string>

namespace kelvra::media {

// The name of the server's default sink; none when no server answers
// within `limit` (it is never waited on longer) or it names none. `server`
// says where to look ("unix:/path", "tcp:host:port"); none: where the
// desktop's clients look. A server is never started for the question.
std::optional<std::string> default_sink(
    std::chrono::milliseconds limit, const std::optional<std::string>& server = std::nullopt);

// A sink as the renderer's mpv names it among its devices, through the
// driver it plays with (none: mpv's own choice, which is the server's
// "pulse" client); none for a driver that does not play through the server.
std::optional<std::string> sink_device(const std::optional<std::string>& driver, const std::string& sink);

}
