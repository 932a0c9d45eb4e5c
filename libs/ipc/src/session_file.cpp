/*
 * Saves, loads and removes renderer.json in a given directory. The file holds a schema number, the
 * session token as hex, the socket name and an optional renderer pid. Loading parses the JSON
 * through a record shape, then checks the socket name and decodes the token; any failure gives
 * nullopt rather than an error.
 */
#include "kelvra/ipc/session_file.hpp"

#include "kelvra/base/atomic_write.hpp"
#include "kelvra/base/json_read.hpp"
#include "kelvra/base/json_write.hpp"
#include "kelvra/base/log.hpp"
#include "kelvra/ipc/transport.hpp"

#include <fstream>
#include <sstream>

namespace kelvra::ipc {

namespace {

constexpr std::string_view file_name = "renderer.json";
// This schema number is written into every saved file.
constexpr std::uint32_t schema = 3;

constexpr json::Field session_fields[] = {
    { "schema", true },
    { "session", true },
    { "socket_name", true },
    { "renderer_pid", false },
};
constexpr json::RecordShape session_shape { "struct SessionFile", session_fields, 3 };

struct SessionFile {
    std::uint32_t schema = 0;
    std::string session;
    std::string socket_name;
    std::optional<std::uint32_t> renderer_pid;
};

json::Status read(const json::Value& value, SessionFile& out)
{
    // The index follows the order of session_fields, so the default arm reads renderer_pid.
    return json::read_record(value, session_shape, [&](std::size_t index, const json::Value& field) -> json::Status {
        switch (index) {
        case 0:
            return json::read(field, out.schema);
        case 1:
            return json::read(field, out.session);
        case 2:
            return json::read(field, out.socket_name);
        default:
            return json::read(field, out.renderer_pid);
        }
    });
}

}

std::string session_file_text(const RendererSession& session)
{
    json::Writer writer(json::Layout::Pretty);
    writer.begin_object();
    writer.key("schema");
    writer.unsigned_number(schema);
    writer.key("session");
    // The token is stored as hex text, and parse_session_file decodes it back with
    // session_from_hex.
    writer.string(session_to_hex(session.session));
    writer.key("socket_name");
    writer.string(session.socket_name);
    writer.key("renderer_pid");
    if (session.renderer_pid)
        writer.unsigned_number(*session.renderer_pid);
    else
        writer.null();
    writer.end_object();
    // If the writer fails, an empty string is saved.
    return writer.finish().value_or(std::string());
}

std::optional<RendererSession> parse_session_file(std::string_view text)
{
    const auto file = json::read_text<SessionFile>(text);
    if (!file)
        return std::nullopt;
    // The name becomes the path of a socket, so only names of the form the
    // console makes are taken.
    if (!is_session_name(file->socket_name))
        return std::nullopt;
    const auto token = session_from_hex(file->session);
    // A token that does not decode from hex rejects the whole file.
    if (!token)
        return std::nullopt;
    return RendererSession { file->socket_name, *token, file->renderer_pid };
}

std::optional<RendererSession> RendererSession::load(const std::filesystem::path& dir)
{
    std::ifstream file(dir / file_name, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    // bad() catches a read error during the copy; an empty file still goes on to parsing and fails
    // there.
    if (file.bad())
        return std::nullopt;
    return parse_session_file(text.str());
}

std::expected<void, std::string> RendererSession::save(const std::filesystem::path& dir) const
{
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
        return std::unexpected("i/o error: " + base::system_error_text(error.value()));
    // The file is written atomically with mode 0600, so only the owner can read or write it.
    auto written = base::write_atomic(dir / file_name, session_file_text(*this), 0600);
    if (!written)
        return std::unexpected("i/o error: " + written.error().message);
    return {};
}

void RendererSession::remove(const std::filesystem::path& dir)
{
    const auto path = dir / file_name;
    std::error_code error;
    // A missing file is not reported; any other failure is only logged and never returned.
    if (!std::filesystem::remove(path, error) && error && error != std::errc::no_such_file_or_directory)
        base::log("[supervisor] cannot remove {}: {}", path.string(), base::system_error_text(error.value()));
}

}
