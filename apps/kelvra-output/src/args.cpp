/*
 * Turns the arguments after the program name into Args, and reads two optional settings from the
 * environment. Every known option takes the following argument as its value, and both must be
 * valid UTF-8. An unknown option or a missing value ends parsing with an error text, and --socket
 * must appear. A repeated option keeps its last value.
 */
#include "args.hpp"

#include "kelvra/base/debug_text.hpp"
#include "kelvra/base/numbers.hpp"
#include "kelvra/ipc/transport.hpp"
#include "kelvra/ipc/wire.hpp"

#include <cstdlib>

namespace kelvra::output {

std::expected<Args, std::string> parse_args(std::span<const std::string_view> arguments)
{
    Args args;
    bool have_socket = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view option = arguments[i];
        if (!ipc::is_utf8(option))
            return std::unexpected("argument is not valid UTF-8");
        const bool known = option == "--socket" || option == "--session" || option == "--assets"
            || option == "--exit-after" || option == "--audience-title" || option == "--stage-title";
        if (!known)
            return std::unexpected("unknown argument " + base::debug_quoted(option));
        // For example, "--assets" as the last argument gives "--assets needs a value".
        if (i + 1 >= arguments.size())
            return std::unexpected(std::string(option) + " needs a value");
        const std::string_view value = arguments[++i];
        if (!ipc::is_utf8(value))
            return std::unexpected(std::string(option) + " is not valid UTF-8");
        if (option == "--socket") {
            // The name becomes a file name: only names the console makes are taken.
            if (!ipc::is_session_name(value))
                return std::unexpected("--socket must be \"kelvra-\" followed by 32 lower-case hex digits");
            args.socket = value;
            have_socket = true;
        } else if (option == "--session") {
            args.session = ipc::session_from_hex(value);
            if (!args.session)
                return std::unexpected("--session must be 32 hex digits");
        } else if (option == "--assets") {
            args.assets = value;
        } else if (option == "--exit-after") {
            const auto seconds = base::parse_unsigned(value);
            if (!seconds)
                return std::unexpected("bad --exit-after " + base::debug_quoted(value));
            // The seconds are capped at the count type's largest value divided by a billion, so
            // the count still fits when turned into a unit a billion times finer.
            args.exit_after = std::chrono::seconds(static_cast<std::chrono::seconds::rep>(
                std::min<std::uint64_t>(*seconds, std::numeric_limits<std::chrono::seconds::rep>::max() / 1000000000)));
        } else if (option == "--audience-title") {
            args.audience_title = value;
        } else {
            args.stage_title = value;
        }
    }
    if (!have_socket)
        return std::unexpected("--socket <name> is required");
    return args;
}

Settings settings_from_env(std::vector<std::string>& problems)
{
    Settings settings;
    if (const char* text = std::getenv("KELVRA_READBACK_TIMEOUT_MS")) {
        const auto ms = base::parse_unsigned(text);
        // The accepted range is 1 to 600000 ms; "0", an empty value or an unreadable one keeps the
        // 150 ms default and adds a problem line.
        if (ms && *ms > 0 && *ms <= 600'000)
            settings.readback_timeout = std::chrono::milliseconds(*ms);
        else
            problems.push_back("bad KELVRA_READBACK_TIMEOUT_MS " + base::debug_quoted(text) + "; keeping "
                + std::to_string(settings.readback_timeout.count()) + " ms");
    }
    // An empty variable counts as unset, so the players keep their own choice.
    if (const char* text = std::getenv("KELVRA_AUDIO_OUTPUT"); text && *text)
        settings.audio_output = text;
    return settings;
}

}
