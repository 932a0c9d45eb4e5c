/*
 * Loads the sound server's client library once and hands out its calls as a table of function
 * pointers: load_pulse opens the library and binds every call, and pulse_library keeps the result
 * for the life of the process.
 */
#include "libraries/pulse_library.hpp"

#include "libraries/shared_library.hpp"

#include <optional>
#include <string>

namespace kelvra::media {

namespace {

std::optional<PulseLibrary> load_pulse()
{
    auto library = SharedLibrary::open("libpulse.so.0");
    if (!library) {
        log_missing_library("asking the sound server", library.error());
        return std::nullopt;
    }
    PulseLibrary calls {};
// Each member is bound to the library symbol of its own name, so a member and its symbol must be
// spelled alike.
#define KELVRA_BIND(function) library->bind(#function, calls.function)
    KELVRA_BIND(pa_context_connect);
    KELVRA_BIND(pa_context_disconnect);
    KELVRA_BIND(pa_context_get_server_info);
    KELVRA_BIND(pa_context_get_state);
    KELVRA_BIND(pa_context_new);
    KELVRA_BIND(pa_context_unref);
    KELVRA_BIND(pa_mainloop_dispatch);
    KELVRA_BIND(pa_mainloop_free);
    KELVRA_BIND(pa_mainloop_get_api);
    KELVRA_BIND(pa_mainloop_new);
    KELVRA_BIND(pa_mainloop_poll);
    KELVRA_BIND(pa_mainloop_prepare);
    KELVRA_BIND(pa_operation_cancel);
    KELVRA_BIND(pa_operation_unref);
#undef KELVRA_BIND
    // The check runs only after every bind, so a single unbound symbol rejects the whole table and
    // the caller gets null, never a partly filled one.
    if (const std::string missing = library->missing(); !missing.empty()) {
        log_missing_library("asking the sound server", missing);
        return std::nullopt;
    }
    return calls;
}

}

const PulseLibrary* pulse_library()
{
    // A function-local static is initialised once even under concurrent first calls, so the
    // library is opened, and any failure logged, at most once per process.
    static const std::optional<PulseLibrary> loaded = load_pulse();
    return loaded ? &*loaded : nullptr;
}

}
