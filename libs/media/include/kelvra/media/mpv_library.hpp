#pragma once

// libmpv, loaded on first use rather than at start. Callers take its
// functions from here instead of linking the library.

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

namespace kelvra::media {

struct MpvLibrary {
    decltype(&::mpv_command) mpv_command;
    decltype(&::mpv_command_async) mpv_command_async;
    decltype(&::mpv_create) mpv_create;
    decltype(&::mpv_error_string) mpv_error_string;
    decltype(&::mpv_free_node_contents) mpv_free_node_contents;
    decltype(&::mpv_get_property) mpv_get_property;
    decltype(&::mpv_initialize) mpv_initialize;
    decltype(&::mpv_render_context_create) mpv_render_context_create;
    decltype(&::mpv_render_context_free) mpv_render_context_free;
    decltype(&::mpv_render_context_render) mpv_render_context_render;
    decltype(&::mpv_render_context_update) mpv_render_context_update;
    decltype(&::mpv_set_option_string) mpv_set_option_string;
    decltype(&::mpv_set_property) mpv_set_property;
    decltype(&::mpv_set_property_string) mpv_set_property_string;
    decltype(&::mpv_stream_cb_add_ro) mpv_stream_cb_add_ro;
    decltype(&::mpv_terminate_destroy) mpv_terminate_destroy;
    decltype(&::mpv_wait_event) mpv_wait_event;
};

// The library, loaded by the first call from any thread. Null when it cannot
// be loaded: one "[media] " line says why, and no video plays.
const MpvLibrary* mpv_library();

// What callers say when `mpv_library()` is null.
inline constexpr const char* mpv_missing = "video playback is not available (libmpv could not be loaded)";

}
