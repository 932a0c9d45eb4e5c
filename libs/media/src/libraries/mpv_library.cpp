/*
 * Loads libmpv under the soname derived from the client API version and binds every function
 * callers use into an MpvLibrary. If the library or any function is missing it logs once and
 * yields none. `mpv_library` loads it once and keeps it in a static for the process.
 */
#include "libraries/mpv_loading.hpp"

#include "libraries/shared_library.hpp"

#include <optional>
#include <string>

namespace kelvra::media {

// MPV_CLIENT_API_VERSION keeps the major in its upper 16 bits; for example, a 2.x API gives
// "libmpv.so.2".
std::string mpv_file_name()
{
    // The library's major version follows the client interface's.
    return "libmpv.so." + std::to_string(MPV_CLIENT_API_VERSION >> 16);
}

// Taking the name as a parameter lets a name that does not exist be passed in to exercise the
// failure path.
std::optional<MpvLibrary> load_mpv(const std::string& name)
{
    auto library = SharedLibrary::open(name);
    if (!library) {
        log_missing_library("video playback", library.error());
        return std::nullopt;
    }
    MpvLibrary calls {};
#define KELVRA_BIND(function) library->bind(#function, calls.function)
    KELVRA_BIND(mpv_command);
    KELVRA_BIND(mpv_command_async);
    KELVRA_BIND(mpv_create);
    KELVRA_BIND(mpv_error_string);
    KELVRA_BIND(mpv_free_node_contents);
    KELVRA_BIND(mpv_get_property);
    KELVRA_BIND(mpv_initialize);
    KELVRA_BIND(mpv_render_context_create);
    KELVRA_BIND(mpv_render_context_free);
    KELVRA_BIND(mpv_render_context_render);
    KELVRA_BIND(mpv_render_context_update);
    KELVRA_BIND(mpv_set_option_string);
    KELVRA_BIND(mpv_set_property);
    KELVRA_BIND(mpv_set_property_string);
    KELVRA_BIND(mpv_stream_cb_add_ro);
    KELVRA_BIND(mpv_terminate_destroy);
    KELVRA_BIND(mpv_wait_event);
#undef KELVRA_BIND
    // Any unbound function drops the whole table.
    if (const std::string missing = library->missing(); !missing.empty()) {
        log_missing_library("video playback", missing);
        return std::nullopt;
    }
    return calls;
}

const MpvLibrary* mpv_library()
{
    // The static is initialised once and thread-safely by the first caller. Later calls return the
    // same table or the same null.
    static const std::optional<MpvLibrary> loaded = load_mpv(mpv_file_name());
    return loaded ? &*loaded : nullptr;
}

}
