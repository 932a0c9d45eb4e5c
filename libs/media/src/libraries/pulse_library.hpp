#pragma once

// The sound server's client library, loaded on first use rather than at start.

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

namespace kelvra::media {

struct PulseLibrary {
    decltype(&::pa_context_connect) pa_context_connect;
    decltype(&::pa_context_disconnect) pa_context_disconnect;
    decltype(&::pa_context_get_server_info) pa_context_get_server_info;
    decltype(&::pa_context_get_state) pa_context_get_state;
    decltype(&::pa_context_new) pa_context_new;
    decltype(&::pa_context_unref) pa_context_unref;
    decltype(&::pa_mainloop_dispatch) pa_mainloop_dispatch;
    decltype(&::pa_mainloop_free) pa_mainloop_free;
    decltype(&::pa_mainloop_get_api) pa_mainloop_get_api;
    decltype(&::pa_mainloop_new) pa_mainloop_new;
    decltype(&::pa_mainloop_poll) pa_mainloop_poll;
    decltype(&::pa_mainloop_prepare) pa_mainloop_prepare;
    decltype(&::pa_operation_cancel) pa_operation_cancel;
    decltype(&::pa_operation_unref) pa_operation_unref;
};

// The library, loaded by the first call from any thread. Null when it cannot
// be loaded: one "[media] " line says why, and no sound server is asked.
const PulseLibrary* pulse_library();

}
