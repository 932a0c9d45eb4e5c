#pragma once

#include "kelvra/ipc/protocol.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

// "renderer.json" in the profile folder: the renderer the console spawned,
// so that the next console can take it over after a crash.
namespace kelvra::ipc {

struct RendererSession {
    std::string socket_name;
    SessionToken session {};
    std::optional<std::uint32_t> renderer_pid;

    // None when the file is absent or unusable, which is never an error.
    static std::optional<RendererSession> load(const std::filesystem::path& dir);
    // Written atomically and readable by this user only, since it holds the
    // token. The error is the text "i/o error: {}".
    std::expected<void, std::string> save(const std::filesystem::path& dir) const;
    // A missing file is fine; other failures are logged.
    static void remove(const std::filesystem::path& dir);

    bool operator==(const RendererSession&) const = default;
};

// The file's text as save writes it.
std::string session_file_text(const RendererSession& session);
// Reads the file's text; none when it is not a usable session.
std::optional<RendererSession> parse_session_file(std::string_view text);

}
